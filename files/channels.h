// The 8 file channels (0-7): binary values little-endian on every host, and text lines.
//
// A channel number outside 0-7 sets error 7; open_channel then returns false, every other channel
// command ends the program. A read that comes up short on a disk channel, any read or write on a
// channel that is not open (position and seek are harmless there), a write on a memory channel
// and reading a line at the end of a file set error 3 and end the program: programs compare
// channel_position with the size before they read. A seek from the end counts from the size as
// writes have grown it.
#pragma once

#include "files/channel_commands.h"
#include "foundation/string_value.h"

#include <cstdint>

// Shutdown: closes every channel.
void close_all_channels();
