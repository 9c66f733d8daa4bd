// Memory file names as any program may forge them: only the live block's own name opens it,
// and never for more bytes than it holds.
#include "files/file_stream.h"
#include "files/memory_files.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[16]());
    uint32_t id = register_memory_file(std::move(bytes), 16);
    std::string name(reinterpret_cast<const char*>(data), size);
    uint32_t named_size = 0;
    uint32_t named_id = 0;
    parse_memory_file_name(name.c_str(), named_size, named_id);
    FileStream stream;
    if (is_memory_file_name(name.c_str()) && stream.open_read(name.c_str())) {
        if (stream.size > 16) __builtin_trap();
        uint8_t out[32];
        stream.read(out, sizeof out);
    }
    stream.close();
    release_memory_file(id);
    return 0;
}
