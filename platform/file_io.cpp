#include "platform/file_io.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

bool write_all(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, bytes, size);
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool platform_append_private_file(const char* path, const void* data, size_t size)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = write_all(fd, data, size);
    close(fd);
    return ok;
}

bool platform_create_private_file(const char* path, const void* data, size_t size)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = write_all(fd, data, size);
    if (close(fd) != 0) ok = false;
    if (!ok) unlink(path);
    return ok;
}

bool platform_delete_file(const char* path)
{
    return unlink(path) == 0;
}
