#include "platform/file_io.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <vector>
#include <unistd.h>

namespace {

bool write_all(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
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

std::string platform_create_private_temporary_file(const std::string& prefix, const std::string& suffix,
                                                 const void* data, size_t size)
{
    std::string pattern = prefix + "XXXXXX" + suffix;
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back(0);
    // mkostemps creates the file exclusively with mode 0600 (a link or folder planted at a name is
    // never followed) and retries under new random letters while names are taken.
    int fd = mkostemps(path.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) return {};
    bool ok = write_all(fd, data, size);
    if (close(fd) != 0) ok = false;
    if (!ok) {
        unlink(path.data());
        return {};
    }
    return path.data();
}

bool platform_delete_file(const char* path)
{
    return unlink(path) == 0;
}
