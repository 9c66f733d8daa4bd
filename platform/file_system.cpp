#include "platform/file_system.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens path only when it is a regular file. The name is looked at before it is opened, so a
// device is never opened, and O_NONBLOCK keeps a FIFO planted in the meantime from waiting for a
// writer; the descriptor is checked again once open. A file for writing must carry a write
// permission bit when it exists: the engine's programs expect a read-only file to refuse writes,
// also for root.
int open_regular_file(const char* path, int flags)
{
    struct stat info;
    bool existed = stat(path, &info) == 0;
    if (existed && !S_ISREG(info.st_mode)) return -1;
    int fd = open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    bool read_only = existed && (flags & O_ACCMODE) != O_RDONLY && (info.st_mode & 0222) == 0;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || read_only ||
        fcntl(fd, F_SETFL, 0) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int platform_open_file_read(const char* path)
{
    return open_regular_file(path, O_RDONLY);
}

int platform_create_file(const char* path)
{
    // Emptied in place, never unlinked and created anew: every hard link of the file sees the new
    // contents, and the file keeps its owner and permissions.
    int fd = open_regular_file(path, O_RDWR | O_CREAT);
    if (fd >= 0 && ftruncate(fd, 0) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int platform_open_file_append(const char* path)
{
    int fd = open_regular_file(path, O_RDWR | O_CREAT);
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

bool platform_same_file(int fd, const char* path)
{
    struct stat open_file;
    struct stat named;
    return fstat(fd, &open_file) == 0 && stat(path, &named) == 0 && open_file.st_dev == named.st_dev &&
           open_file.st_ino == named.st_ino;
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

namespace {

// Temporary files of a write-back are named "<file>.~<process id>~XXXXXX", so one left by a
// process that was killed halfway can be told from one that a live process is still writing. A
// long file name is cut, so the temporary name stays within the file system's limit.
std::string temporary_prefix(const std::string& file_name)
{
    return file_name.substr(0, 200) + ".~";
}

// Removes the temporary files of file_name in folder whose process has ended.
void remove_stale_temporaries(const std::string& folder, const std::string& file_name)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    std::string prefix = temporary_prefix(file_name);
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        char* end = nullptr;
        long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        if (pid <= 0 || pid == getpid() || *end != '~' || std::strlen(end) != 7) continue;
        if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

// Makes a rename in folder survive a power loss.
bool sync_folder(const std::string& folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

// A file with more than one name is rewritten where it is, so every name sees the new contents;
// a crash halfway leaves it cut short, which replacing it would avoid only by splitting its names.
bool rewrite_in_place(const std::string& path, const void* data, size_t size)
{
    int fd = open_regular_file(path.c_str(), O_WRONLY);
    if (fd < 0) return false;
    bool ok = ftruncate(fd, 0) == 0 && platform_write_file(fd, data, size) && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    return ok;
}

}  // namespace

bool platform_replace_file(const std::string& path, const void* data, size_t size)
{
    // Through a symbolic link the file it names changes, and the link stays.
    std::string target = path;
    if (char* real = realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    mode_t mode = 0666;
    struct stat info;
    if (stat(target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode) || (info.st_mode & 0222) == 0) return false;
        if (info.st_nlink > 1) return rewrite_in_place(target, data, size);
        mode = info.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode &= ~mask;
    }
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    std::string file_name = slash == std::string::npos ? target : target.substr(slash + 1);
    remove_stale_temporaries(folder, file_name);

    std::string pattern = (slash == std::string::npos ? "" : target.substr(0, slash + 1)) +
                          temporary_prefix(file_name) + std::to_string(getpid()) + "~XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fchmod(fd, mode) == 0 && platform_write_file(fd, data, size) && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (ok && rename(name.data(), target.c_str()) != 0) ok = false;
    if (!ok) {
        unlink(name.data());
        return false;
    }
    return sync_folder(folder);
}
