#include "files/channels.h"

#include "files/channel_commands.h"
#include "files/file_resolver.h"
#include "files/file_stream.h"
#include "files/line_reader.h"
#include "foundation/error_commands.h"
#include "foundation/last_error.h"
#include "foundation/number_text.h"
#include "foundation/number_text_commands.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int channel_count = 8;

FileStream& channel_table(int index)
{
    static FileStream table[channel_count];
    return table[index];
}

// -1 for anything that does not truncate to 0-7.
int channel_index(double channel)
{
    if (!(channel > -1.0 && channel < channel_count)) return -1;
    return static_cast<int>(channel);
}

FileStream& channel_in_range_or_end(double channel)
{
    int index = channel_index(channel);
    if (index < 0) end_with_error(error_out_of_memory);
    return channel_table(index);
}

FileStream& open_channel_or_end(double channel)
{
    FileStream& stream = channel_in_range_or_end(channel);
    if (!stream.is_open()) end_with_error(error_no_such_file);
    return stream;
}

// A value of width bytes, little-endian. A memory channel near its end fills what is there and
// leaves the rest 0.
uint64_t read_value(double channel, int32_t width)
{
    FileStream& stream = open_channel_or_end(channel);
    uint8_t bytes[8] = {};
    if (!stream.read(bytes, width)) end_with_error(error_no_such_file);
    uint64_t value = 0;
    for (int32_t i = width - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

void write_value(double channel, uint64_t value, int32_t width)
{
    FileStream& stream = open_channel_or_end(channel);
    uint8_t bytes[8];
    for (int32_t i = 0; i < width; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    if (!stream.is_disk() || !stream.write(bytes, width)) end_with_error(error_no_such_file);
}

// Truncation toward zero to 64 bits, then the low bits are what a narrower integer keeps.
uint64_t integer_bits(double value)
{
    if (!(value > -9.2e18 && value < 9.2e18)) return 0;
    return static_cast<uint64_t>(static_cast<int64_t>(value));
}

}  // namespace

// mode >= 1: read, through the main resolver, so archive members open as memory channels.
// mode 0: write, replacing the file. mode < 0: append, creating the file if absent.
// False and error 3 when the name does not open; a successful open clears the last error.
bool open_channel(double channel, const StringValue& name, double mode)
{
    int index = channel_index(channel);
    if (index < 0) {
        set_last_error(error_out_of_memory);
        return false;
    }
    FileStream& stream = channel_table(index);
    stream.close();
    bool opened;
    if (std::trunc(mode) >= 1) {
        std::string path;
        opened = main_resolver().resolve(name.c_str(), path, true) && stream.open_read(path.c_str());
    } else if (std::trunc(mode) == 0) {
        opened = stream.open_write(name.c_str());
    } else {
        opened = stream.open_append(name.c_str());
    }
    if (!opened) {
        set_last_error(error_no_such_file);
        return false;
    }
    clear_last_error();
    return true;
}

void close_channel(double channel)
{
    channel_in_range_or_end(channel).close();
}

// The lowest channel that is not open, -1 when all are.
double free_channel()
{
    for (int i = 0; i < channel_count; ++i)
        if (!channel_table(i).is_open()) return i;
    return -1;
}

void close_all_channels()
{
    for (int i = 0; i < channel_count; ++i) channel_table(i).close();
}

int32_t channel_read_int8(double channel)
{
    return static_cast<int8_t>(read_value(channel, 1));
}

int32_t channel_read_uint8(double channel)
{
    return static_cast<uint8_t>(read_value(channel, 1));
}

int32_t channel_read_int16(double channel)
{
    return static_cast<int16_t>(read_value(channel, 2));
}

int32_t channel_read_uint16(double channel)
{
    return static_cast<uint16_t>(read_value(channel, 2));
}

int32_t channel_read_int32(double channel)
{
    return static_cast<int32_t>(read_value(channel, 4));
}

int32_t channel_read_uint32(double channel)
{
    return static_cast<int32_t>(read_value(channel, 4));
}

double channel_read_float(double channel)
{
    uint32_t bits = static_cast<uint32_t>(read_value(channel, 4));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double channel_read_double(double channel)
{
    uint64_t bits = read_value(channel, 8);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// count bytes as text, which ends at the first zero byte; count <= 0 gives the empty text.
StringValue channel_read_bytes(double channel, double count)
{
    FileStream& stream = open_channel_or_end(channel);
    if (!(count >= 1)) return StringValue();
    // A count beyond what is left cannot be read whole from a disk channel and is cut on a memory
    // channel, so nothing larger than the rest of the file is ever reserved.
    int64_t left = static_cast<int64_t>(stream.size) - stream.position;
    int64_t wanted = count < 2147483647.0 ? static_cast<int64_t>(count) : INT32_MAX;
    if (stream.is_disk() && wanted > left) end_with_error(error_no_such_file);
    int32_t n = static_cast<int32_t>(std::max<int64_t>(0, std::min(wanted, left)));
    std::vector<char> bytes(static_cast<size_t>(n) + 32, 0);
    if (!stream.read(bytes.data(), n)) end_with_error(error_no_such_file);
    return StringValue(bytes.data());
}

// Up to LF, the CR before it removed, at most 1023 bytes (a longer line continues as the next).
StringValue channel_read_line(double channel)
{
    FileStream& stream = open_channel_or_end(channel);
    std::string line;
    if (read_text_line(stream, line) != LineRead::line) end_with_error(error_no_such_file);
    return StringValue(line.c_str());
}

double channel_read_line_double(double channel)
{
    return text_to_double(channel_read_line(channel).c_str());
}

int32_t channel_read_line_integer(double channel)
{
    return text_to_integer(channel_read_line(channel).c_str());
}

// Integers are truncated to the width, floats narrowed. Disk channels only.
void channel_write_int8(double channel, double value)
{
    write_value(channel, integer_bits(value), 1);
}

void channel_write_uint8(double channel, double value)
{
    write_value(channel, integer_bits(value), 1);
}

void channel_write_int16(double channel, double value)
{
    write_value(channel, integer_bits(value), 2);
}

void channel_write_uint16(double channel, double value)
{
    write_value(channel, integer_bits(value), 2);
}

void channel_write_int32(double channel, double value)
{
    write_value(channel, integer_bits(value), 4);
}

void channel_write_uint32(double channel, double value)
{
    write_value(channel, integer_bits(value), 4);
}

void channel_write_float(double channel, double value)
{
    float narrow = static_cast<float>(value);
    uint32_t bits;
    std::memcpy(&bits, &narrow, sizeof bits);
    write_value(channel, bits, 4);
}

void channel_write_double(double channel, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    write_value(channel, bits, 8);
}

// The text's bytes, no terminator.
void channel_write_text(double channel, const StringValue& text)
{
    FileStream& stream = open_channel_or_end(channel);
    if (!stream.is_disk() || !stream.write(text.c_str(), static_cast<int32_t>(text.length())))
        end_with_error(error_no_such_file);
}

// The text, then CR LF.
void channel_write_line(double channel, const StringValue& text)
{
    FileStream& stream = open_channel_or_end(channel);
    if (!stream.is_disk() || !stream.write(text.c_str(), static_cast<int32_t>(text.length())) ||
        !stream.write("\r\n", 2))
        end_with_error(error_no_such_file);
}

// Bytes read and sought; writing leaves it alone. Position and seek are harmless on a closed
// channel (position 0, nothing moves): only a channel number outside the table ends the program
// there.
double channel_position(double channel)
{
    return channel_in_range_or_end(channel).position;
}

// origin 0: to distance; origin > 0: by distance; origin < 0: to the size + distance, the size
// including what was written since the open.
void channel_seek(double channel, double distance, double origin)
{
    FileStream& stream = channel_in_range_or_end(channel);
    int64_t step = distance > -2147483648.0 && distance < 2147483648.0 ? static_cast<int64_t>(distance) : 0;
    SeekOrigin from = std::trunc(origin) == 0 ? SeekOrigin::start : origin > 0 ? SeekOrigin::current : SeekOrigin::end;
    // A position before the start would make the next read reach before the data: such a seek
    // leaves the channel where it was.
    if (step >= INT32_MIN && step <= INT32_MAX) stream.seek_from(static_cast<int32_t>(step), from);
}
