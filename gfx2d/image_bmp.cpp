#include "gfx2d/image_bmp.h"

#include <algorithm>
#include <bit>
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

enum Compression : uint32_t { plain = 0, rle8 = 1, rle4 = 2, bit_fields = 3, alpha_bit_fields = 6 };

struct BmpHeader {
    int64_t width = 0;
    int64_t height = 0;
    uint32_t planes = 1;
    uint32_t bits = 0;
    uint32_t info_size = 0;
    uint32_t compression = plain;
    uint32_t image_size = 0;
    uint32_t colours_used = 0;
    int32_t x_density = 0;
    int32_t y_density = 0;
    uint32_t masks[4] = {};  // red, green, blue, alpha
    uint32_t colour_space = 0;
    bool top_down = false;
};

// One colour channel of a direct-colour pixel: where its bits lie and how many there are.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    explicit Channel(uint32_t m = 0) : mask(m)
    {
        if (m == 0) return;
        shift = std::countr_zero(m);
        max = m >> shift;
    }
    // Bits that form one unbroken run; an empty mask is valid only where the channel may be absent.
    bool contiguous() const { return (max & (max + 1)) == 0; }
    // Scaled to 0-255, rounded to the nearest.
    uint8_t value(uint32_t pixel) const
    {
        uint64_t v = (pixel & mask) >> shift;
        return static_cast<uint8_t>((v * 255 + max / 2) / max);
    }
};

// The 40-byte header and its later, longer forms (52 and 56 bytes add the masks into the header,
// 108 and 124 colour space and profile fields after them) share their first 40 bytes; the 12-byte
// header of the first version has 16-bit sizes. Any other size is not a header this reader knows.
bool read_info_header(ByteReader& in, BmpHeader& header)
{
    size_t start = in.position;
    if (!in.u32(header.info_size)) return false;
    uint32_t width, height;
    if (header.info_size == 12) {
        // The old header's sizes are 16 bits; read them signed like the 32-bit ones, so a
        // negative height marks top-down rows in both forms.
        if (!in.u16(width) || !in.u16(height) || !in.u16(header.planes) || !in.u16(header.bits)) return false;
        header.width = static_cast<int16_t>(width);
        header.height = static_cast<int16_t>(height);
    } else if (header.info_size == 40 || header.info_size == 52 || header.info_size == 56 ||
               header.info_size == 108 || header.info_size == 124) {
        uint32_t x_density, y_density, important;
        if (!in.u32(width) || !in.u32(height) || !in.u16(header.planes) || !in.u16(header.bits) ||
            !in.u32(header.compression) || !in.u32(header.image_size) || !in.u32(x_density) ||
            !in.u32(y_density) || !in.u32(header.colours_used) || !in.u32(important))
            return false;
        header.width = static_cast<int32_t>(width);
        header.height = static_cast<int32_t>(height);
        header.x_density = static_cast<int32_t>(x_density);
        header.y_density = static_cast<int32_t>(y_density);
        // The masks sit inside the longer headers; the 40-byte one is followed by them when the
        // compression field says bit fields.
        int masks = header.info_size >= 56 ? 4 : header.info_size == 52 ? 3 : 0;
        if (header.info_size == 40)
            masks = header.compression == bit_fields ? 3 : header.compression == alpha_bit_fields ? 4 : 0;
        for (int i = 0; i < masks; ++i)
            if (!in.u32(header.masks[i])) return false;
        if (header.info_size >= 108 && !in.u32(header.colour_space)) return false;
        if (header.info_size > 40 && !in.skip(start + header.info_size - in.position)) return false;
    } else {
        return false;
    }
    if (header.height < 0) {
        header.top_down = true;
        header.height = -header.height;
    }
    return header.width >= 0 && header.planes == 1;
}

// The stored colours of a file with its own colour profile (embedded, or linked by name) mean
// what that profile says, which this reader cannot apply: such files are refused rather than
// shown in wrong colours.
constexpr uint32_t profile_embedded = 0x4D424544;  // "MBED"
constexpr uint32_t profile_linked = 0x4C494E4B;    // "LINK"

// Densities that are negative, or pixels a thousand times wider than tall (or the reverse), come
// only from a damaged header.
bool densities_plausible(const BmpHeader& header)
{
    int64_t x = header.x_density, y = header.y_density;
    if (x < 0 || y < 0) return false;
    return x == 0 || y == 0 || (x <= y * 1000 && y <= x * 1000);
}

// Which compression goes with which depth; masks must be unbroken runs that do not overlap, and
// red, green and blue must each have bits.
bool layout_supported(BmpHeader& header)
{
    const uint32_t bits = header.bits;
    switch (header.compression) {
    case plain:
        if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
        // Plain direct colour has fixed channels and no alpha, whatever masks a long header holds.
        if (bits == 16) {
            header.masks[0] = 0x7C00;
            header.masks[1] = 0x03E0;
            header.masks[2] = 0x001F;
        } else {
            header.masks[0] = 0xFF0000;
            header.masks[1] = 0x00FF00;
            header.masks[2] = 0x0000FF;
        }
        header.masks[3] = 0;
        return true;
    case rle8: return bits == 8 && !header.top_down;
    case rle4: return bits == 4 && !header.top_down;
    case bit_fields:
    case alpha_bit_fields: {
        if (bits != 16 && bits != 32) return false;
        uint32_t seen = 0;
        for (int i = 0; i < 4; ++i) {
            Channel channel(header.masks[i]);
            if ((i < 3 && header.masks[i] == 0) || !channel.contiguous() || (seen & header.masks[i]) != 0) return false;
            if (bits == 16 && header.masks[i] > 0xFFFF) return false;
            seen |= header.masks[i];
        }
        return true;
    }
    default: return false;  // embedded JPEG or PNG, and anything unknown
    }
}

struct Palette {
    uint8_t colours[256][3] = {};
    uint32_t entries = 0;
};

// The palette of a 1- to 8-bit image: as many entries as the header says (all 2^bits when it
// says 0), but no more than lie between the headers and the pixel data.
bool read_palette(ByteReader& in, const BmpHeader& header, uint32_t data_offset, Palette& palette)
{
    if (header.bits > 8) return true;
    const uint32_t most = 1u << header.bits;
    if (header.colours_used > most) return false;
    const size_t entry_size = header.info_size == 12 ? 3 : 4;
    size_t entries = header.colours_used != 0 ? header.colours_used : most;
    entries = std::min(entries, (data_offset - in.position) / entry_size);
    if (!in.has(entries * entry_size)) return false;
    for (size_t i = 0; i < entries; ++i) {
        const uint8_t* entry = in.data + in.position + i * entry_size;
        palette.colours[i][0] = entry[2];
        palette.colours[i][1] = entry[1];
        palette.colours[i][2] = entry[0];
    }
    palette.entries = static_cast<uint32_t>(entries);
    return true;
}

// A palette index the palette does not have marks a broken file.
bool put_index(uint8_t* out, uint32_t index, const Palette& palette)
{
    if (index >= palette.entries) return false;
    out[0] = palette.colours[index][0];
    out[1] = palette.colours[index][1];
    out[2] = palette.colours[index][2];
    out[3] = 255;
    return true;
}

bool decode_row(const uint8_t* row, const BmpHeader& header, const Palette& palette, const Channel (&channels)[4],
                uint8_t* out)
{
    const uint32_t bits = header.bits;
    for (int64_t x = 0; x < header.width; ++x, out += 4) {
        if (bits <= 8) {
            int64_t bit = x * bits;
            uint32_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
            if (!put_index(out, index, palette)) return false;
            continue;
        }
        const uint8_t* p = row + x * (bits / 8);
        uint32_t pixel = bits == 16 ? p[0] | p[1] << 8 : p[0] | p[1] << 8 | p[2] << 16;
        if (bits == 32) pixel |= static_cast<uint32_t>(p[3]) << 24;
        for (int c = 0; c < 3; ++c) out[c] = channels[c].value(pixel);
        out[3] = channels[3].mask != 0 ? channels[3].value(pixel) : 255;
    }
    return true;
}

// Run-length rows: pairs of a count and a palette index (two alternating 4-bit indices for RLE4),
// or a zero and a code: 0 ends the row, 1 ends the picture, 2 moves right and up by the next two
// bytes, and 3 or more starts that many literal indices padded to a 16-bit boundary. Pixels no run
// reaches stay transparent. A run past the row's end or the picture's top, or data that ends
// before the picture's end code, marks a broken file.
bool decode_rle(const uint8_t* data, size_t size, const BmpHeader& header, const Palette& palette, ImageBuffer& image)
{
    const bool four = header.compression == rle4;
    const int64_t width = header.width, height = header.height;
    int64_t x = 0, y = 0;  // y counts from the bottom row
    size_t at = 0;
    auto put = [&](uint32_t index) {
        if (x >= width || y >= height) return false;
        return put_index(image.pixel(static_cast<int32_t>(x++), static_cast<int32_t>(height - 1 - y)), index, palette);
    };
    while (at + 2 <= size) {
        uint32_t count = data[at], value = data[at + 1];
        at += 2;
        if (count != 0) {
            for (uint32_t i = 0; i < count; ++i)
                if (!put(four ? (i % 2 == 0 ? value >> 4 : value & 15) : value)) return false;
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (at + 2 > size) return false;
            x += data[at];
            y += data[at + 1];
            at += 2;
            if (x > width || y > height) return false;
        } else {
            size_t bytes = four ? (value + 1) / 2 : value;
            if (bytes > size - at) return false;
            for (uint32_t i = 0; i < value; ++i) {
                uint8_t byte = data[at + (four ? i / 2 : i)];
                if (!put(four ? (i % 2 == 0 ? byte >> 4 : byte & 15) : byte)) return false;
            }
            at += (bytes + 1) & ~size_t{1};
        }
    }
    return false;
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
    // A file shorter than its own header says was cut off.
    if (file_size > size) return false;

    BmpHeader header;
    Palette palette;
    if (!read_info_header(in, header) || !densities_plausible(header) || !layout_supported(header) ||
        header.colour_space == profile_embedded || header.colour_space == profile_linked)
        return false;
    // The pixel data starts at its offset, which may leave a gap after the palette but can never
    // lie inside the headers.
    if (data_offset < in.position || data_offset > size || !read_palette(in, header, data_offset, palette)) return false;
    const uint8_t* pixels = data + data_offset;
    size_t pixel_bytes = size - data_offset;
    if (header.image_size != 0) {
        if (header.image_size > pixel_bytes) return false;
        if (header.compression == rle8 || header.compression == rle4) pixel_bytes = header.image_size;
    }

    if (header.compression == rle8 || header.compression == rle4) {
        if (!prepare_image(image, header.width, header.height)) return false;
        if (!decode_rle(pixels, pixel_bytes, header, palette, image)) {
            clear_image(image);
            return false;
        }
        for (int64_t i = 0; i < int64_t{image.width} * image.height; ++i)
            if (image.pixels[i * 4 + 3] != 0) apply_colour_key(image.pixels.data() + i * 4, colour_key);
        return true;
    }

    // Rows are padded to whole 32-bit words. Every row must be in the file before anything is
    // allocated: a header may claim far more rows than the bytes that follow it.
    const int64_t row_size = (header.width * header.bits + 31) / 32 * 4;
    if (header.height != 0 && row_size > static_cast<int64_t>(pixel_bytes) / header.height) return false;
    if (!prepare_image(image, header.width, header.height)) return false;

    const Channel channels[4] = {Channel(header.masks[0]), Channel(header.masks[1]), Channel(header.masks[2]),
                                 Channel(header.masks[3])};
    for (int64_t r = 0; r < header.height; ++r) {
        int64_t stored = header.top_down ? r : header.height - 1 - r;
        uint8_t* out = image.pixel(0, static_cast<int32_t>(r));
        if (!decode_row(pixels + stored * row_size, header, palette, channels, out)) {
            clear_image(image);
            return false;
        }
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
