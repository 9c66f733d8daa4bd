/*
 * Resolves a name to something openable: a loose file first, found through FileStream::open_read,
 * which also retries without regard to letter case; otherwise it opens the archive, finds the
 * member by bare file name, unpacks it, and either registers it as a memory file or writes it to a
 * private temporary file. Each resolver keeps only its latest result in last_memory_block or
 * last_temporary_file. release() frees that result at the start of every resolve, in
 * set_archive_path and in the destructor. A missing archive clears enabled, so later resolves skip
 * the archive until set_archive_path is called again.
 */
#include "files/file_resolver.h"

#include "files/archive.h"
#include "files/file_stream.h"
#include "files/memory_files.h"
#include "foundation/engine_state.h"
#include "foundation/error_commands.h"
#include "foundation/last_error.h"
#include "platform/file_io.h"
#include "platform/paths.h"

#include <algorithm>

namespace {

// The tail of the member's name as the end of a single file name inside the temporary directory:
// a name carrying a separator must not reach another folder, and readers that go by the name's
// ending (music and movie formats) still see it. Cut so the whole name stays within 255 bytes.
std::string temporary_file_suffix(const ArchiveMember& member)
{
    // Example: a member named "music/intro.ogg" becomes "_music_intro.ogg"; a 300-byte name keeps
    // its last 200 bytes, 201 with the leading "_".
    const size_t longest = 200;
    std::string name = member.name.size() > longest ? member.name.substr(member.name.size() - longest) : member.name;
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == 0; }, '_');
    return "_" + name;
}

std::string bare_name(const char* name)
{
    std::string text = name;
    // "gfx\\hero.png" and "gfx/hero.png" both give "hero.png"; a name with no separator comes back
    // whole.
    size_t cut = text.find_last_of("/\\");
    return cut == std::string::npos ? text : text.substr(cut + 1);
}

}  // namespace

void FileResolver::release()
{
    // Each field is zeroed or cleared after its release, so calling release twice frees nothing
    // twice.
    if (last_memory_block != 0) {
        release_memory_file(last_memory_block);
        last_memory_block = 0;
    }
    if (!last_temporary_file.empty()) {
        platform_delete_file(last_temporary_file.c_str());
        last_temporary_file.clear();
    }
}

void FileResolver::set_archive_path(const std::string& path)
{
    release();
    enabled = true;
    archive_path = path;
}

bool FileResolver::resolve(const char* name, std::string& out, bool want_memory)
{
    // The previous result is freed even when this call then fails.
    release();
    if (name == nullptr || name[0] == 0) {
        out.clear();
        return false;
    }
    // When the archive search is off or the archive does not open, out keeps the name as given;
    // only a lookup that reaches the archive clears it.
    out = name;
    {
        FileStream loose;
        std::string found;
        if (loose.open_read(name, &found)) {
            out = found;
            return true;
        }
    }
    if (!enabled) return false;

    FileStream archive;
    if (!archive.open_read(archive_path.c_str())) {
        enabled = false;
        return false;
    }
    ArchiveMember member;
    // Only the bare name is looked up, so "gfx/hero.png" and "hero.png" find the same member.
    switch (find_archive_member(archive, bare_name(name), member)) {
    case ArchiveLookup::found:
        break;
    case ArchiveLookup::no_archive:
        enabled = false;
        return false;
    case ArchiveLookup::not_found:
    case ArchiveLookup::unreadable:
        out.clear();
        return false;
    }
    UnpackedMember unpacked = unpack_archive_member(archive, member);
    archive.close();

    if (want_memory) {
        // The id is kept so the next release frees the block; a FileStream already open on it
        // holds its own reference.
        last_memory_block = register_memory_file(std::move(unpacked.bytes), unpacked.size);
        out = memory_file_name(last_memory_block);
        return true;
    }
    std::string path = platform_create_private_temporary_file(platform_temp_directory() + "sbx", temporary_file_suffix(member),
                                                              unpacked.bytes.get(), static_cast<size_t>(unpacked.size));
    if (path.empty()) return false;
    last_temporary_file = path;
    out = path;
    return true;
}

// The engine's resolver when start-up has created it, otherwise a function-local static resolver
// with the default archive path.
FileResolver& main_resolver()
{
    static FileResolver stand_in;
    return engine.main_resolver != nullptr ? *engine.main_resolver : stand_in;
}

FileResolver& stream_resolver()
{
    static FileResolver stand_in;
    return engine.stream_resolver != nullptr ? *engine.stream_resolver : stand_in;
}

void create_file_resolvers(const std::string& program_path)
{
    // Deleting any earlier pair first means a second start-up does not leak the resolvers.
    release_file_resolvers();
    engine.main_resolver = new FileResolver;
    engine.stream_resolver = new FileResolver;
    // Both resolvers search the program's own file as their archive.
    set_archive(program_path, program_path);
}

void release_file_resolvers()
{
    delete engine.stream_resolver;
    engine.stream_resolver = nullptr;
    delete engine.main_resolver;
    engine.main_resolver = nullptr;
}

void set_archive(const std::string& main_archive_path, const std::string& stream_archive_path)
{
    main_resolver().set_archive_path(to_system_path(main_archive_path.c_str()));
    stream_resolver().set_archive_path(to_system_path(stream_archive_path.c_str()));
}

bool read_resolved_file(const char* name, std::vector<uint8_t>& bytes)
{
    std::string path;
    // want_memory is true, so an archive member arrives as a memory file that read_whole_file can
    // open.
    if (!main_resolver().resolve(name, path, true) || !read_whole_file(path.c_str(), bytes)) {
        bytes.clear();
        set_last_error(error_no_such_file);
        return false;
    }
    return true;
}
