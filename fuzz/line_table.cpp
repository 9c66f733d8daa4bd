// The line-table reader on any file: every line number reads, and a write to one line keeps
// the others as they read before.
#include "files/line_table.h"
#include "files/memory_files.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size + 1]);
    std::memcpy(copy.get(), data, size);
    uint32_t id = register_memory_file(std::move(copy), static_cast<int32_t>(size));
    StringValue file = memory_file_name(id).c_str();
    std::string before[256];
    for (int line = 0; line < 256; ++line) {
        StringValue text;
        read_table_line(file, line, text);
        before[line] = text.c_str();
    }
    int changed = size > 0 ? data[0] : 0;
    write_table_line(file, changed, "changed");
    for (int line = 0; line < 256; ++line) {
        StringValue text;
        read_table_line(file, line, text);
        if (line != changed && before[line] != text.c_str()) __builtin_trap();
    }
    // Letting go of a changed memory file writes nothing anywhere.
    StringValue none;
    read_table_line("", 0, none);
    release_memory_file(id);
    return 0;
}
