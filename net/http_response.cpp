/*
 * Scans pieces only until the header ends, then returns 0 for every later piece. Example:
 * ab\r\n\r\nxy gives 6, where x starts.
 */
#include "net/http_response.h"

size_t ResponseSplitter::body_start(const char* piece, size_t size)
{
    if (header_done) return 0;
    for (size_t i = 0; i < size; ++i) {
        if (piece[i] == '\r') continue;
        if (piece[i] != '\n') {
            line_ends = 0;
            continue;
        }
        if (++line_ends == 2) {
            header_done = true;
            return i + 1;
        }
    }
    return size;
}
