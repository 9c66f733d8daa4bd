// Line-table files: small text files read and written by line number (0-255) without opening
// anything. One file at a time is held; selecting another name writes the held one back first
// when it changed, and so does the end of the program.
#pragma once

#include "files/file_commands.h"
#include "foundation/string_value.h"

#include <cstdint>

// The end of the program: writes the held file back if it changed.
void write_back_line_table();
