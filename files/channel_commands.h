// Files: channels 0-7, binary and line reading and writing.
#pragma once

#include "foundation/string_value.h"

#include <cstdint>

bool open_channel(double channel, const StringValue& name, double mode);  // Opens a file on a channel: 1 read, 0 write, -1 append.
void close_channel(double channel);  // Closes the channel.
double free_channel();  // Lowest closed channel, or -1.
int32_t channel_read_int8(double channel);  // One signed byte.
int32_t channel_read_uint8(double channel);  // One byte.
int32_t channel_read_int16(double channel);  // Two bytes, signed.
int32_t channel_read_uint16(double channel);  // Two bytes.
int32_t channel_read_int32(double channel);  // Four bytes, signed.
int32_t channel_read_uint32(double channel);  // Four bytes, the 32 bits as an integer.
double channel_read_float(double channel);  // A 4-byte float.
double channel_read_double(double channel);  // An 8-byte double.
StringValue channel_read_bytes(double channel, double count);  // count bytes as text.
StringValue channel_read_line(double channel);  // One line without its end.
double channel_read_line_double(double channel);  // One line as a number.
int32_t channel_read_line_integer(double channel);  // One line as an integer.
void channel_write_int8(double channel, double value);  // One signed byte.
void channel_write_uint8(double channel, double value);  // One byte.
void channel_write_int16(double channel, double value);  // Two bytes, signed.
void channel_write_uint16(double channel, double value);  // Two bytes.
void channel_write_int32(double channel, double value);  // Four bytes, signed.
void channel_write_uint32(double channel, double value);  // Four bytes.
void channel_write_float(double channel, double value);  // A 4-byte float.
void channel_write_double(double channel, double value);  // An 8-byte double.
void channel_write_text(double channel, const StringValue& text);  // The text, no line end.
void channel_write_line(double channel, const StringValue& text);  // The text and a line end.
double channel_position(double channel);  // Byte position in the file.
void channel_seek(double channel, double distance, double origin);  // Moves by distance from the start (0), here (> 0) or the end (< 0).
