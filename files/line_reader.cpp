#include "files/line_reader.h"

#include <algorithm>
#include <cstring>

LineRead read_text_line(FileStream& stream, std::string& line)
{
    line.clear();
    // One byte more than a line may hold tells a line of exactly max_line_length bytes and its LF
    // from a longer one.
    char buffer[max_line_length + 1];
    const int32_t capacity = max_line_length + 1;
    int32_t gathered = 0;
    int32_t line_end = -1;
    bool failed = false;
    // Blocks of 64: a line costs little more than its own length, and the stream is moved back
    // to just after the LF.
    while (gathered < capacity) {
        int32_t want = std::min(64, capacity - gathered);
        int32_t n = stream.read_some(buffer + gathered, want);
        if (n < 0) {
            failed = true;
            break;
        }
        const void* lf = std::memchr(buffer + gathered, '\n', static_cast<size_t>(n));
        if (lf != nullptr) line_end = static_cast<int32_t>(static_cast<const char*>(lf) - buffer);
        gathered += n;
        if (lf != nullptr || n < want) break;
    }
    if (gathered == 0) return failed ? LineRead::failed : LineRead::end_of_file;

    int32_t consumed;
    bool ends_the_line = true;
    if (line_end >= 0) {
        consumed = line_end + 1;
    } else if (gathered == capacity) {
        line_end = consumed = max_line_length;
        ends_the_line = false;
    } else {
        line_end = consumed = gathered;
    }
    if (consumed < gathered && !stream.skip(consumed - gathered)) return LineRead::failed;
    if (ends_the_line && line_end > 0 && buffer[line_end - 1] == '\r') --line_end;
    line.assign(buffer, static_cast<size_t>(line_end));
    return LineRead::line;
}

std::vector<std::string> split_text_lines(const std::vector<uint8_t>& bytes)
{
    std::vector<std::string> lines;
    const char* text = reinterpret_cast<const char*>(bytes.data());
    size_t start = 0;
    while (start < bytes.size()) {
        const void* lf = std::memchr(text + start, '\n', bytes.size() - start);
        size_t end = lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - text) : bytes.size();
        size_t next = lf != nullptr ? end + 1 : end;
        if (end > start && text[end - 1] == '\r') --end;
        lines.emplace_back(text + start, end - start);
        start = next;
    }
    return lines;
}
