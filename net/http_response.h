// Splits an HTTP response into header and body as its pieces arrive. Nothing of the header is
// interpreted: the body is whatever follows the first empty line.
#pragma once

#include <cstddef>

struct ResponseSplitter {
    // Line ends seen in a row; a CR neither counts nor breaks the run, so "\r\n\r\n", "\n\n" and
    // a line holding only a CR all end the header.
    int line_ends = 0;
    bool header_done = false;

    // Where the body starts in this piece: size when the whole piece still belongs to the header.
    size_t body_start(const char* piece, size_t size);
};
