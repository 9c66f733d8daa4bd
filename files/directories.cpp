#include "files/file_commands.h"

#include "files/file_stream.h"
#include "foundation/error_commands.h"
#include "foundation/last_error.h"
#include "foundation/name_text.h"
#include "platform/file_io.h"
#include "platform/file_system.h"
#include "platform/paths.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

bool less_ignoring_case(const StringValue& a, const StringValue& b)
{
    return compare_ignoring_case(a.c_str(), b.c_str()) < 0;
}

}  // namespace

// The size of the file (memory files included, no resolver); 0 and error 3 when it does not open.
double file_size(const StringValue& name)
{
    FileStream stream;
    if (!stream.open_read(name.c_str())) {
        set_last_error(error_no_such_file);
        return 0;
    }
    return stream.size;
}

bool file_exists(const StringValue& name)
{
    FileStream stream;
    return stream.open_read(name.c_str());
}

// In blocks of 4096 bytes; the source may be a memory file. The destination is emptied in place
// or created, and deleted again when a block cannot be read or written; a destination that is the
// source itself stays as it is. Error 3 when the source does not open or the destination cannot
// be written (read-only, not a regular file). Names of existing files and folders are found
// without regard to letter case, here and in the commands below.
bool copy_file(const StringValue& source, const StringValue& destination)
{
    FileStream from;
    if (!from.open_read(source.c_str())) {
        set_last_error(error_no_such_file);
        return false;
    }
    // Emptying the destination in place would empty a source that is the same file.
    if (from.is_disk() && platform_same_file(from.handle, existing_system_path(destination.c_str()).c_str())) return true;
    FileStream to;
    if (!to.open_write(destination.c_str())) {
        set_last_error(error_no_such_file);
        return false;
    }
    char block[4096];
    for (int32_t left = from.size; left > 0;) {
        int32_t n = std::min<int32_t>(left, sizeof block);
        if (!from.read(block, n) || !to.write(block, n)) {
            from.close();
            to.close();
            platform_delete_file(existing_system_path(destination.c_str()).c_str());
            return false;
        }
        left -= n;
    }
    return true;
}

bool delete_file(const StringValue& name)
{
    return platform_delete_file(existing_system_path(name.c_str()).c_str());
}

bool create_directory(const StringValue& path)
{
    return platform_make_directory(to_system_path(path.c_str()).c_str());
}

bool is_directory(const StringValue& path)
{
    return platform_is_directory(existing_system_path(path.c_str()).c_str());
}

// With "/" separators and a "/" at the end.
StringValue current_directory()
{
    std::string path = platform_current_directory();
    if (path.empty() || path.back() != '/') path += '/';
    return StringValue(path.c_str());
}

// False and error 3 when the folder cannot be entered.
bool set_current_directory(const StringValue& path)
{
    if (!platform_set_current_directory(to_system_path(path.c_str()))) {
        set_last_error(error_no_such_file);
        return false;
    }
    return true;
}

void path_to_forward_slashes(StringValue& path)
{
    if (path.empty()) return;
    char* text = path.writable_buffer(path.length());
    make_forward_slashes({text, path.length()});
}

// "*.*" matches every name; "*" any run of characters, "?" any one character but "."; other
// characters match without regard to letter case.
bool wildcard_match(const char* pattern, const char* name)
{
    if (std::string_view(pattern) == "*.*") return true;
    // The last "*" and the name position it stands for: a mismatch retries one character further.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != 0) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if ((*pattern == '?' && *name != '.') || (*pattern != 0 && *pattern != '?' && lower_ascii(*pattern) == lower_ascii(*name))) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == 0;
}

// Lists the current directory into names: every folder ("." and ".." included, whatever the
// pattern), then the files that match the pattern, each group sorted without regard to letter
// case. Returns files + 65536 * folders.
double list_directory(const StringValue& pattern, TextArray& names)
{
    std::vector<PlatformDirectoryEntry> entries;
    platform_list_directory(platform_current_directory(), entries);
    std::vector<StringValue> folders;
    std::vector<StringValue> files;
    for (const PlatformDirectoryEntry& entry : entries) {
        if (entry.is_directory) folders.emplace_back(entry.name.c_str());
        else if (wildcard_match(pattern.c_str(), entry.name.c_str())) files.emplace_back(entry.name.c_str());
    }
    std::stable_sort(folders.begin(), folders.end(), less_ignoring_case);
    std::stable_sort(files.begin(), files.end(), less_ignoring_case);
    names.dimension(static_cast<int32_t>(folders.size() + files.size()));
    int32_t at = 0;
    for (const StringValue& name : folders) names(at++) = name;
    for (const StringValue& name : files) names(at++) = name;
    return static_cast<double>(files.size()) + 65536.0 * static_cast<double>(folders.size());
}
