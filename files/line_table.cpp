#include "files/line_table.h"

#include "files/file_commands.h"
#include "files/file_resolver.h"
#include "files/file_stream.h"
#include "files/line_reader.h"
#include "files/memory_files.h"
#include "foundation/error_commands.h"
#include "foundation/last_error.h"
#include "foundation/number_text.h"
#include "foundation/number_text_commands.h"
#include "platform/file_system.h"
#include "platform/paths.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int line_count = 256;

const size_t longest_text = 1023;

// The whole file is held, lines past the 256 that can be read and long lines included, so a
// write-back gives back every line it did not change.
struct LineTable {
    std::string file_name;           // as the program names it; empty when none is held
    std::string write_path;          // where the write-back goes; empty for a memory file name
    std::vector<std::string> lines;  // every line of the file, and those written past its end
    bool changed = false;
};

LineTable& table()
{
    static LineTable instance;
    return instance;
}

int line_index(double line)
{
    if (!(line > -1.0 && line < line_count)) return -1;
    return static_cast<int>(line);
}

// Makes name the held file; 3 (and error 3) when it does not open.
int32_t select_file(const StringValue& name)
{
    clear_last_error();
    LineTable& t = table();
    if (t.file_name == name.c_str()) return 0;
    write_back_line_table();
    t = LineTable();
    t.file_name = name.c_str();

    // The write-back happens at the end of the program, perhaps after the current directory
    // changed: a relative name is fixed to the folder it was selected in.
    std::string resolved;
    std::vector<uint8_t> bytes;
    bool opened = main_resolver().resolve(name.c_str(), resolved, true) && read_whole_file(resolved.c_str(), bytes);
    // A loose file found under another letter case is written back where it was found; a member
    // of the archive, or a file that does not exist yet, becomes a loose file under the name as
    // given. A memory file the program names itself is never written.
    if (!is_memory_file_name(name.c_str()))
        t.write_path = absolute_path(opened && !is_memory_file_name(resolved.c_str()) ? resolved : to_system_path(name.c_str()));
    if (!opened) {
        set_last_error(error_no_such_file);
        return error_no_such_file;
    }
    t.lines = split_text_lines(bytes);
    return 0;
}

}  // namespace

void write_back_line_table()
{
    LineTable& t = table();
    if (t.file_name.empty() || !t.changed) return;
    t.changed = false;
    if (t.write_path.empty()) return;
    std::string content;
    for (const std::string& line : t.lines) content += line + "\r\n";
    platform_replace_file(t.write_path, content.data(), content.size());
}

// 0 with the line's text (at most 1023 bytes, trailing control bytes removed; "NO_DATA" when
// nothing is left); 7 and "NO_DATA" for a line outside 0-255; 3 and "NO_FILE" when the file does
// not open.
double read_table_line(const StringValue& file, double line, StringValue& text)
{
    int index = line_index(line);
    if (index < 0) {
        text = "NO_DATA";
        set_last_error(error_out_of_memory);
        return error_out_of_memory;
    }
    int32_t result = select_file(file);
    if (result != 0) {
        text = "NO_FILE";
        return result;
    }
    const std::vector<std::string>& lines = table().lines;
    std::string value = static_cast<size_t>(index) < lines.size() ? lines[static_cast<size_t>(index)].c_str() : "";
    if (value.size() > longest_text) value.resize(longest_text);
    while (!value.empty() && static_cast<unsigned char>(value.back()) < 32) value.pop_back();
    text = value.empty() ? "NO_DATA" : value.c_str();
    return 0;
}

double read_table_line_double(const StringValue& file, double line)
{
    StringValue text;
    read_table_line(file, line, text);
    return text_to_double(text.c_str());
}

int32_t read_table_line_integer(const StringValue& file, double line)
{
    StringValue text;
    read_table_line(file, line, text);
    return text_to_integer(text.c_str());
}

// Stores the text (cut to 1023 bytes) as the line; nothing reaches the disk until the write-back,
// which gives back every other line of the file as it was read. 7 for a line outside 0-255 or a
// text holding CR or LF (which would read back as several lines), else 0.
double write_table_line(const StringValue& file, double line, const StringValue& text)
{
    int index = line_index(line);
    if (index < 0) {
        set_last_error(error_out_of_memory);
        return error_out_of_memory;
    }
    // A line break inside the text would shift every later line once the file is read again.
    if (std::strpbrk(text.c_str(), "\r\n") != nullptr) {
        set_last_error(error_out_of_memory);
        return error_out_of_memory;
    }
    select_file(file);
    LineTable& t = table();
    std::string value = text.c_str();
    // A line holds 1023 bytes and its terminator; longer texts are cut, never written past it.
    if (value.size() > longest_text) value.resize(longest_text);
    if (t.lines.size() <= static_cast<size_t>(index)) t.lines.resize(static_cast<size_t>(index) + 1);
    t.lines[static_cast<size_t>(index)] = value;
    t.changed = true;
    return 0;
}

// The number's text by the engine's number rule.
double write_table_line_number(const StringValue& file, double line, double value)
{
    return write_table_line(file, line, number_to_text(value));
}
