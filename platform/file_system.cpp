#include "platform/file_system.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

int platform_open_file_read(const char* path)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

int platform_create_file(const char* path)
{
    unlink(path);
    return open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int platform_open_file_append(const char* path)
{
    int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    if (lseek(fd, 0, SEEK_END) < 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void platform_close_file(int fd)
{
    if (fd >= 0) close(fd);
}

int64_t platform_read_file(int fd, void* out, size_t count)
{
    char* bytes = static_cast<char*>(out);
    size_t done = 0;
    while (done < count) {
        ssize_t n = read(fd, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

bool platform_write_file(int fd, const void* data, size_t count)
{
    const char* bytes = static_cast<const char*>(data);
    while (count > 0) {
        ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

int64_t platform_seek_file(int fd, int64_t offset, SeekOrigin origin)
{
    int whence = origin == SeekOrigin::start ? SEEK_SET : origin == SeekOrigin::current ? SEEK_CUR : SEEK_END;
    off_t result = lseek(fd, static_cast<off_t>(offset), whence);
    return result < 0 ? -1 : static_cast<int64_t>(result);
}

int64_t platform_file_size(int fd)
{
    struct stat info;
    if (fstat(fd, &info) != 0) return -1;
    return static_cast<int64_t>(info.st_size);
}

bool platform_is_directory(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool platform_make_directory(const char* path)
{
    return mkdir(path, 0777) == 0;
}

namespace {

bool exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// The entry of folder whose name equals name without regard to letter case. When several do,
// the byte-wise smallest wins, so the choice does not depend on the order of the directory.
bool find_entry_ignoring_case(const std::string& folder, const std::string& name, std::string& found)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return false;
    bool any = false;
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name.c_str()) != 0) continue;
        if (!any || found.compare(entry->d_name) > 0) found = entry->d_name;
        any = true;
    }
    closedir(dir);
    return any;
}

}  // namespace

std::string platform_find_path_ignoring_case(const std::string& path)
{
    if (path.empty()) return {};
    if (exists(path)) return path;

    std::string result = path[0] == '/' ? "/" : "";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;

        std::string candidate = result + part;
        if (part != "." && part != ".." && !exists(candidate)) {
            std::string found;
            if (!find_entry_ignoring_case(result, part, found)) return {};
            candidate = result + found;
        }
        result = candidate;
        if (end < path.size()) result += '/';
    }
    return exists(result) ? result : std::string();
}

bool platform_list_directory(const std::string& path, std::vector<PlatformDirectoryEntry>& out)
{
    out.clear();
    DIR* dir = opendir(path.empty() ? "." : path.c_str());
    if (dir == nullptr) return false;
    int folder = dirfd(dir);
    while (dirent* entry = readdir(dir)) {
        bool is_directory = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info;
            is_directory = fstatat(folder, entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        out.push_back({entry->d_name, is_directory});
    }
    closedir(dir);
    return true;
}

bool platform_replace_file(const std::string& path, const void* data, size_t size)
{
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;

    mode_t mode = 0666;
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
        mode = info.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode &= ~mask;
    }
    bool ok = fchmod(fd, mode) == 0 && platform_write_file(fd, data, size) && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (ok && rename(name.data(), path.c_str()) != 0) ok = false;
    if (!ok) unlink(name.data());
    return ok;
}
