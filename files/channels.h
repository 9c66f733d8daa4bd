// The 8 file channels (0-7): binary values little-endian on every host, and text lines.
//
// A channel number outside 0-7 sets error 7; open_channel then returns false, every other channel
// command ends the program. A read that comes up short on a disk channel, any read or write on a
// channel that is not open, a write on a memory channel and reading a line at the end of a file
// set error 3 and end the program: programs compare channel_position with the size before they
// read.
#pragma once

#include "foundation/string_value.h"

#include <cstdint>

// mode >= 1: read, through the main resolver, so archive members open as memory channels.
// mode 0: write, replacing the file. mode < 0: append, creating the file if absent.
// False and error 3 when the name does not open; a successful open clears the last error.
bool open_channel(double channel, const StringValue& name, double mode);
void close_channel(double channel);
// The lowest channel that is not open, -1 when all are.
double free_channel();
// Shutdown: closes every channel.
void close_all_channels();

int32_t channel_read_int8(double channel);
int32_t channel_read_uint8(double channel);
int32_t channel_read_int16(double channel);
int32_t channel_read_uint16(double channel);
int32_t channel_read_int32(double channel);
int32_t channel_read_uint32(double channel);  // the 32 bits as an integer
double channel_read_float(double channel);
double channel_read_double(double channel);
// count bytes as text, which ends at the first zero byte; count <= 0 gives the empty text.
StringValue channel_read_bytes(double channel, double count);
// Up to LF, the CR before it removed, at most 1023 bytes (a longer line continues as the next).
StringValue channel_read_line(double channel);
double channel_read_line_double(double channel);
int32_t channel_read_line_integer(double channel);

// Integers are truncated to the width, floats narrowed. Disk channels only.
void channel_write_int8(double channel, double value);
void channel_write_uint8(double channel, double value);
void channel_write_int16(double channel, double value);
void channel_write_uint16(double channel, double value);
void channel_write_int32(double channel, double value);
void channel_write_uint32(double channel, double value);
void channel_write_float(double channel, double value);
void channel_write_double(double channel, double value);
// The text's bytes, no terminator.
void channel_write_text(double channel, const StringValue& text);
// The text, then CR LF.
void channel_write_line(double channel, const StringValue& text);

// Bytes read and sought; writing leaves it alone.
double channel_position(double channel);
// origin 0: to distance; origin > 0: by distance; origin < 0: to the size at open + distance.
void channel_seek(double channel, double distance, double origin);
