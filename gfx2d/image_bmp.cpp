#include "gfx2d/image_bmp.h"

#include <algorithm>
#include <cstring>

namespace {

// Little-endian reads that fail instead of running past the end of the file.
struct ByteReader {
    const uint8_t* data;
    size_t size;
    size_t position = 0;

    bool has(size_t count) const { return count <= size - position; }
    bool skip(size_t count)
    {
        if (!has(count)) return false;
        position += count;
        return true;
    }
    bool u16(uint32_t& value)
    {
        if (!has(2)) return false;
        value = data[position] | data[position + 1] << 8;
        position += 2;
        return true;
    }
    bool u32(uint32_t& value)
    {
        if (!has(4)) return false;
        value = static_cast<uint32_t>(data[position]) | static_cast<uint32_t>(data[position + 1]) << 8 |
                static_cast<uint32_t>(data[position + 2]) << 16 | static_cast<uint32_t>(data[position + 3]) << 24;
        position += 4;
        return true;
    }
};

struct BmpHeader {
    int64_t width = 0;
    int64_t height = 0;
    uint32_t bits = 0;
    uint32_t info_size = 0;
    bool top_down = false;
};

bool read_info_header(ByteReader& in, BmpHeader& header)
{
    if (!in.u32(header.info_size)) return false;
    uint32_t width, height, planes, bits;
    if (header.info_size == 12) {
        // The old header's sizes are 16 bits; read them signed like the 32-bit ones, so a
        // negative height marks top-down rows in both forms.
        if (!in.u16(width) || !in.u16(height) || !in.u16(planes) || !in.u16(bits)) return false;
        header.width = static_cast<int16_t>(width);
        header.height = static_cast<int16_t>(height);
    } else if (header.info_size == 40) {
        uint32_t ignored;
        if (!in.u32(width) || !in.u32(height) || !in.u16(planes) || !in.u16(bits)) return false;
        // Compression, image size, resolutions and colour counts: read past, not used.
        for (int field = 0; field < 6; ++field)
            if (!in.u32(ignored)) return false;
        header.width = static_cast<int32_t>(width);
        header.height = static_cast<int32_t>(height);
    } else {
        return false;
    }
    header.bits = bits;
    if (header.height < 0) {
        header.top_down = true;
        header.height = -header.height;
    }
    return header.width >= 0;
}

// Palette entries as red, green, blue; indices past the entries the file has give black.
bool read_palette(ByteReader& in, const BmpHeader& header, int64_t header_and_palette, uint8_t (&palette)[256][3])
{
    std::memset(palette, 0, sizeof palette);
    // A palette exists when the pixel data starts beyond the info header. (For the old header this
    // also catches the 6-byte palette of 1-bit images, which a fixed 40-byte threshold would miss.)
    if (header_and_palette <= static_cast<int64_t>(header.info_size)) return true;
    size_t entry_size, entries;
    if (header.info_size == 12) {
        if (header.bits > 8) return true;
        entry_size = 3;
        entries = size_t{1} << header.bits;
    } else {
        entry_size = 4;
        entries = static_cast<size_t>(header_and_palette - 40) / 4;
    }
    if (entries > in.size / entry_size || !in.has(entries * entry_size)) return false;
    for (size_t i = 0; i < entries; ++i) {
        const uint8_t* entry = in.data + in.position + i * entry_size;
        if (i < 256) {
            palette[i][0] = entry[2];
            palette[i][1] = entry[1];
            palette[i][2] = entry[0];
        }
    }
    // Bytes of a 4-byte palette past its last whole entry are skipped too, so the pixel data
    // starts where the header said.
    size_t palette_bytes = header.info_size == 12 ? entries * 3 : static_cast<size_t>(header_and_palette - 40);
    return in.skip(palette_bytes);
}

void decode_row(const uint8_t* row, const BmpHeader& header, const uint8_t (&palette)[256][3], uint8_t* out)
{
    for (int64_t x = 0; x < header.width; ++x, out += 4) {
        const uint8_t* colour;
        uint8_t direct[3];
        switch (header.bits) {
        case 1: colour = palette[(row[x / 8] >> (7 - x % 8)) & 1]; break;
        case 4: colour = palette[x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15]; break;
        case 8: colour = palette[row[x]]; break;
        case 16: {
            uint32_t value = row[x * 2] | row[x * 2 + 1] << 8;
            direct[0] = static_cast<uint8_t>(((value >> 10) & 31) * 255 / 31);
            direct[1] = static_cast<uint8_t>(((value >> 5) & 31) * 255 / 31);
            direct[2] = static_cast<uint8_t>((value & 31) * 255 / 31);
            colour = direct;
            break;
        }
        default: {
            const uint8_t* bgr = row + x * (header.bits / 8);
            direct[0] = bgr[2];
            direct[1] = bgr[1];
            direct[2] = bgr[0];
            colour = direct;
            break;
        }
        }
        out[0] = colour[0];
        out[1] = colour[1];
        out[2] = colour[2];
        out[3] = 255;
    }
}

void put_u16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put_u32(std::vector<uint8_t>& out, uint32_t value)
{
    put_u16(out, value & 0xFFFF);
    put_u16(out, value >> 16);
}

} // namespace

bool decode_bmp(const uint8_t* data, size_t size, int32_t colour_key, ImageBuffer& image)
{
    ByteReader in{data, size};
    uint32_t file_size, reserved, data_offset;
    if (!in.has(2) || data[0] != 'B' || data[1] != 'M') return false;
    in.skip(2);
    if (!in.u32(file_size) || !in.u16(reserved) || !in.u16(reserved) || !in.u32(data_offset)) return false;
    int64_t header_and_palette = static_cast<int64_t>(data_offset) - 14;

    BmpHeader header;
    uint8_t palette[256][3];
    if (!read_info_header(in, header) || !read_palette(in, header, header_and_palette, palette)) return false;
    const uint32_t bits = header.bits;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;

    // Rows are padded to whole 32-bit words. Every row must be in the file before anything is
    // allocated: a header may claim far more rows than the bytes that follow it.
    const int64_t row_size = (header.width * bits + 31) / 32 * 4;
    if (header.height != 0 && row_size > static_cast<int64_t>(in.size - in.position) / header.height) return false;
    if (!prepare_image(image, header.width, header.height)) return false;

    const uint8_t* rows = data + in.position;
    for (int64_t r = 0; r < header.height; ++r) {
        int64_t stored = header.top_down ? r : header.height - 1 - r;
        uint8_t* out = image.pixel(0, static_cast<int32_t>(r));
        decode_row(rows + stored * row_size, header, palette, out);
        for (int64_t x = 0; x < header.width; ++x) apply_colour_key(out + x * 4, colour_key);
    }
    return true;
}

std::vector<uint8_t> encode_bmp(const ImageBuffer& image)
{
    const uint32_t row_size = (static_cast<uint32_t>(image.width) * 3 + 3) & ~3u;
    std::vector<uint8_t> out;
    out.reserve(54 + static_cast<size_t>(row_size) * image.height);
    out.push_back('B');
    out.push_back('M');
    put_u32(out, row_size * image.height + 54);
    put_u32(out, 0);
    put_u32(out, 54);
    put_u32(out, 40);
    put_u32(out, image.width);
    put_u32(out, image.height);
    put_u16(out, 1);
    put_u16(out, 24);
    put_u32(out, 0);
    put_u32(out, 0);
    put_u32(out, 10000);
    put_u32(out, 10000);
    put_u32(out, 0);
    put_u32(out, 0);
    for (int32_t y = image.height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = image.pixel(x, y);
            if (p[3] == 255) {
                out.insert(out.end(), {p[2], p[1], p[0]});
            } else {
                out.insert(out.end(), {255, 0, 128});
            }
        }
        out.resize(out.size() + (row_size - static_cast<uint32_t>(image.width) * 3), 0);
    }
    return out;
}
