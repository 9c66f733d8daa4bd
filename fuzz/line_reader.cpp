// The line reader on arbitrary bytes: every line fits, the reader always moves forward and ends
// exactly at the end of the data, and the lines put back together give the data again.
#include "files/file_stream.h"
#include "files/line_reader.h"
#include "files/memory_files.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 16)) return 0;
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size == 0 ? 1 : size]);
    std::memcpy(copy.get(), data, size);
    uint32_t id = register_memory_file(std::move(copy), static_cast<int32_t>(size));
    FileStream stream;
    if (!stream.open_read(memory_file_name(id).c_str())) __builtin_trap();

    std::string line;
    int32_t before = stream.position;
    while (read_text_line(stream, line) == LineRead::line) {
        if (line.size() > static_cast<size_t>(max_line_length) || stream.position <= before) __builtin_trap();
        // What the line skipped besides its text: at most a CR and an LF.
        int32_t taken = stream.position - before;
        if (taken < static_cast<int32_t>(line.size()) || taken > static_cast<int32_t>(line.size()) + 2) __builtin_trap();
        if (std::memcmp(data + before, line.data(), line.size()) != 0) __builtin_trap();
        before = stream.position;
    }
    if (stream.position != static_cast<int32_t>(size)) __builtin_trap();
    release_memory_file(id);
    return 0;
}
