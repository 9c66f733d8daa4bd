// FileResolver: turns a media name into a name a reader can open.
//
// A loose file on disk wins (found without regard to letter case when the exact name is
// missing). Otherwise the member of the resource archive (files/archive.h) with the same bare
// file name is unpacked: into a memory file ("mem://" name) when want_memory is set, which every
// loader that reads through FileStream wants, or into a private temporary file for readers that
// need a real path (music and movies, on the stream resolver).
//
// The engine holds two resolvers from start-up to shutdown: main_resolver() for every loader and
// stream_resolver() for music and movies. Each keeps one result at a time: the next resolve on
// the same resolver releases the previous result, so a loader finishes reading before it resolves
// its next name. A stream already opened on the result keeps its bytes.
//
//     std::string path;
//     if (!main_resolver().resolve(name, path, true)) { set_last_error(error_no_such_file); ... }
//     FileStream stream;
//     stream.open_read(path.c_str());
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FileResolver {
public:
    FileResolver() = default;
    FileResolver(const FileResolver&) = delete;
    FileResolver& operator=(const FileResolver&) = delete;
    ~FileResolver() { release(); }

    // True when a readable file was found; out then holds the name to open: the loose file's path
    // as it exists on disk ("/" separators), a memory file name, or a temporary file's path.
    bool resolve(const char* name, std::string& out, bool want_memory);
    // Releases the previous result, switches the archive search back on and takes a new path.
    void set_archive_path(const std::string& path);
    // Frees the memory file or deletes the temporary file of the previous result.
    void release();

    bool enabled = true;              // cleared when the archive proves absent
    std::string archive_path;         // "/" separators
    std::string last_temporary_file;  // empty if none
    uint32_t last_memory_block = 0;   // memory file id, 0 if none
};

// The engine's resolvers. Before start-up (and in programs that test the library without it)
// both are stand-ins with no archive, which resolve loose files only.
FileResolver& main_resolver();
FileResolver& stream_resolver();
// Start-up: creates both resolvers with the archive path of the program's own file.
void create_file_resolvers(const std::string& program_path);
// Shutdown: the stream resolver, then the main resolver, release their results and go.
void release_file_resolvers();
// Sets the archive path of both resolvers.
void set_archive(const std::string& main_archive_path, const std::string& stream_archive_path);

// Resolves name on the main resolver and reads the whole file into bytes. False (and error 3,
// "no such file") when it resolves nowhere or cannot be read.
bool read_resolved_file(const char* name, std::vector<uint8_t>& bytes);
