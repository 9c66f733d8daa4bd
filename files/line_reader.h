// The engine's one rule for reading text lines, shared by channels, INI and line-table files.
#pragma once

#include "files/file_stream.h"

#include <cstdint>
#include <string>
#include <vector>

enum class LineRead { line, end_of_file, failed };

// The longest line handed back; a longer one is cut there and its rest read as the next line.
const int32_t max_line_length = 1023;

// Reads up to the next LF (a CR right before it is removed, also before the end of the file) and
// leaves the stream just after it. The last line of a file needs no LF, whatever its length.
// end_of_file when the stream stands at its end; failed when it cannot be read at all.
LineRead read_text_line(FileStream& stream, std::string& line);

// Every line of a whole file by the same rule (LF ends a line, a CR right before it is removed,
// the last line needs no LF), but of any length: for files that are read whole and written back,
// where a cut line would come back as two.
std::vector<std::string> split_text_lines(const std::vector<uint8_t>& bytes);
