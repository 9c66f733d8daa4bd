#include "platform/file_io.h"

#include <fcntl.h>
#include <unistd.h>

bool platform_append_private_file(const char* path, const void* data, size_t size)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const char* bytes = static_cast<const char*>(data);
    bool ok = true;
    while (size > 0) {
        ssize_t n = write(fd, bytes, size);
        if (n <= 0) {
            ok = false;
            break;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    close(fd);
    return ok;
}

bool platform_delete_file(const char* path)
{
    return unlink(path) == 0;
}
