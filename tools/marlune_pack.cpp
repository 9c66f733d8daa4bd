// marlune_pack: builds, appends, lists and extracts resource archives.
//
//   marlune_pack pack    [--best] [--absolute] ARCHIVE FOLDER-OR-FILE...
//   marlune_pack append  [--best] [--absolute] FILE FOLDER-OR-FILE...
//   marlune_pack list    ARCHIVE
//   marlune_pack extract ARCHIVE FOLDER [MEMBER...]
//
// Folders are packed with everything below them; members carry bare file names only, because the
// engine looks members up by the last part of the name a program asks for. Two files with the
// same bare name (letter case aside) are refused: only the first could ever be found.
// "append" replaces an archive the file already carries, so packing a program twice does not
// leave the first archive behind as dead weight.
#include "files/archive.h"
#include "files/file_stream.h"
#include "foundation/name_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Prints all four command forms and returns 2, the wrong-arguments exit code; callers return its
// value directly.
int usage()
{
    std::fprintf(stderr,
                 "usage: marlune_pack pack [--best] [--absolute] ARCHIVE FOLDER-OR-FILE...\n"
                 "       marlune_pack append [--best] [--absolute] FILE FOLDER-OR-FILE...\n"
                 "       marlune_pack list ARCHIVE\n"
                 "       marlune_pack extract ARCHIVE FOLDER [MEMBER...]\n");
    return 2;
}

bool read_file(const fs::path& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The member name is only the last path part, 1 to 255 bytes. It is checked for a clash before the
// file is read, so a clash costs no reading.
bool add_file(const fs::path& path, std::vector<ArchiveInput>& inputs, std::set<std::string>& taken)
{
    std::string name = path.filename().string();
    if (name.empty() || name.size() > 255) {
        std::fprintf(stderr, "marlune_pack: %s: a member name must be 1 to 255 bytes\n", path.c_str());
        return false;
    }
    // The set holds lower-cased names from every source of one run, so "A.bmp" and "a.bmp" in
    // different folders clash. The first keeps the name and the whole run fails.
    if (!taken.insert(to_lower_ascii(name)).second) {
        std::fprintf(stderr, "marlune_pack: %s: another file already has the name %s\n", path.c_str(), name.c_str());
        return false;
    }
    ArchiveInput input;
    input.name = name;
    if (!read_file(path, input.bytes)) {
        std::fprintf(stderr, "marlune_pack: %s: cannot read\n", path.c_str());
        return false;
    }
    inputs.push_back(std::move(input));
    return true;
}

// Sources are taken in argument order and the first failure stops everything; pack then returns 1
// without writing, even though inputs is partly filled.
bool gather(const std::vector<std::string>& sources, std::vector<ArchiveInput>& inputs)
{
    std::set<std::string> taken;
    for (const std::string& source : sources) {
        std::error_code error;
        // A missing path gives false here and falls through to add_file, which reports it as
        // unreadable.
        if (fs::is_directory(source, error)) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::recursive_directory_iterator(source, error))
                if (entry.is_regular_file()) files.push_back(entry.path());
            // The error code reports a failure to start the walk of the folder.
            if (error) {
                std::fprintf(stderr, "marlune_pack: %s: %s\n", source.c_str(), error.message().c_str());
                return false;
            }
            // Sorting makes the member order independent of the order the directory walk happens
            // to return.
            std::sort(files.begin(), files.end());
            for (const fs::path& file : files)
                if (!add_file(file, inputs, taken)) return false;
        } else if (!add_file(source, inputs, taken)) {
            return false;
        }
    }
    return true;
}

// Appending leaves the existing bytes in place; otherwise the file is truncated. Success is judged
// after close, so a failed final flush also counts as failure.
bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes, bool append)
{
    std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

// Options are recognised only before the target. The first argument not starting with "--" is the
// target, and at least one source must follow it. Example: "--best out.pak data" gives at = 1,
// target out.pak and sources {data}.
int pack(const std::vector<std::string>& args, bool append)
{
    bool best = false;
    ArchivePositions positions = ArchivePositions::from_end;
    size_t at = 0;
    for (; at < args.size() && args[at].rfind("--", 0) == 0; ++at) {
        if (args[at] == "--best") best = true;
        else if (args[at] == "--absolute") positions = ArchivePositions::absolute;
        else return usage();
    }
    // An unknown "--" option has already returned through usage above.
    if (args.size() < at + 2) return usage();
    const std::string& target = args[at];
    std::vector<ArchiveInput> inputs;
    if (!gather(std::vector<std::string>(args.begin() + static_cast<ptrdiff_t>(at) + 1, args.end()), inputs)) return 1;

    // base is the offset in the target where the new archive will begin; build_archive receives
    // it.
    int64_t base = 0;
    if (append) {
        FileStream file;
        if (!file.open_read(target.c_str())) {
            std::fprintf(stderr, "marlune_pack: %s: cannot open\n", target.c_str());
            return 1;
        }
        base = file.size;
        // A negative result means the file carries no archive yet, so the new one goes after all
        // of its bytes.
        int64_t start = archive_start(file);
        // Closed before the file is resized and before write_bytes opens it again.
        file.close();
        if (start >= 0) {
            std::error_code error;
            // The old archive is cut off, so the new one is written at its start and replaces it.
            fs::resize_file(target, static_cast<uintmax_t>(start), error);
            if (error) {
                std::fprintf(stderr, "marlune_pack: %s: %s\n", target.c_str(), error.message().c_str());
                return 1;
            }
            base = start;
        }
    }
    std::vector<uint8_t> archive = build_archive(inputs, positions, base, best);
    // An empty result is how build_archive reports positions that do not fit in 32 bits.
    if (archive.empty()) {
        std::fprintf(stderr, "marlune_pack: the archive would not fit 32-bit positions\n");
        return 1;
    }
    if (!write_bytes(target, archive, append)) {
        std::fprintf(stderr, "marlune_pack: %s: cannot write\n", target.c_str());
        return 1;
    }
    return 0;
}

// The stream stays open afterwards, because the callers unpack members from it.
bool open_archive(const std::string& path, FileStream& file, std::vector<ArchiveMember>& members)
{
    if (!file.open_read(path.c_str())) {
        std::fprintf(stderr, "marlune_pack: %s: cannot open\n", path.c_str());
        return false;
    }
    // Any lookup result other than found is reported as carrying no archive.
    if (read_archive_directory(file, members) != ArchiveLookup::found) {
        std::fprintf(stderr, "marlune_pack: %s: carries no archive\n", path.c_str());
        return false;
    }
    return true;
}

int list(const std::vector<std::string>& args)
{
    if (args.size() != 1) return usage();
    FileStream file;
    std::vector<ArchiveMember> members;
    if (!open_archive(args[0], file, members)) return 1;
    for (const ArchiveMember& member : members) {
        UnpackedMember unpacked = unpack_archive_member(file, member);
        // Each member is unpacked in full just to report its unpacked size next to the stored
        // size.
        std::printf("%10d %10d %s\n", member.stored_size, unpacked.size, member.name.c_str());
    }
    return 0;
}

// A member name becomes a file name inside the target folder only when it cannot leave it.
bool safe_member_name(const std::string& name)
{
    // Refuses empty names, "." and "..", and any slash, backslash or NUL. The length 3 is needed:
    // built from the literal alone, the string would stop at the embedded NUL.
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// Needs the archive and the folder. Any further arguments select members by exact, case-sensitive
// name, and with none every member is extracted.
int extract(const std::vector<std::string>& args)
{
    if (args.size() < 2) return usage();
    FileStream file;
    std::vector<ArchiveMember> members;
    if (!open_archive(args[0], file, members)) return 1;
    std::error_code error;
    // A failure here is not reported on its own; it shows up as write failures below.
    fs::create_directories(args[1], error);
    std::set<std::string> wanted(args.begin() + 2, args.end());
    int status = 0;
    // A bad or unwritable member sets status 1, but the remaining members are still extracted.
    for (const ArchiveMember& member : members) {
        // Requested names that the archive lacks are silently ignored.
        if (!wanted.empty() && wanted.count(member.name) == 0) continue;
        if (!safe_member_name(member.name)) {
            std::fprintf(stderr, "marlune_pack: skipping the member name \"%s\"\n", member.name.c_str());
            status = 1;
            continue;
        }
        UnpackedMember unpacked = unpack_archive_member(file, member);
        // The unpacked buffer is copied into a vector because write_bytes takes one.
        std::vector<uint8_t> bytes(unpacked.bytes.get(), unpacked.bytes.get() + unpacked.size);
        if (!write_bytes((fs::path(args[1]) / member.name).string(), bytes, false)) {
            std::fprintf(stderr, "marlune_pack: %s: cannot write\n", member.name.c_str());
            status = 1;
        }
    }
    return status;
}

}  // namespace

// pack and append share one routine that differs only in the append flag; anything unknown ends in
// usage and exit code 2.
int main(int argc, char** argv)
{
    if (argc < 2) return usage();
    std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "pack") return pack(args, false);
    if (command == "append") return pack(args, true);
    if (command == "list") return list(args);
    if (command == "extract") return extract(args);
    return usage();
}
