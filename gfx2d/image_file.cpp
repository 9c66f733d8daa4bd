/*
 * Chooses image codecs by the bytes when reading and by the file name when writing. Decoding tries
 * each reader through short-circuiting ||, so the first reader that accepts the bytes wins.
 * Encoding maps the name to a format and dispatches to its writer, and returns an empty out when
 * no writer applies.
 */
#include "gfx2d/image_file.h"

#include "foundation/name_text.h"
#include "gfx2d/image_bmp.h"
#include "gfx2d/image_jpeg.h"
#include "gfx2d/image_png.h"

#include <cstring>

bool decode_image_bytes(const uint8_t* data, size_t size, int32_t colour_key, ImageBuffer& image, const char* name)
{
    return decode_font_bytes(data, size, colour_key, image, name) || decode_jpeg(data, size, image);
}

bool decode_font_bytes(const uint8_t* data, size_t size, int32_t colour_key, ImageBuffer& image, const char* name)
{
    return decode_bmp(data, size, colour_key, image) || decode_png(data, size, colour_key, image, name);
}

ImageFileFormat image_format_for_name(const char* path)
{
    const size_t length = std::strlen(path);
    auto lower = [&](size_t from_end) { return lower_ascii(path[length - from_end]); };
    if (length >= 4 && path[length - 4] == '.' && lower(3) == 'p' && lower(2) == 'n' && lower(1) == 'g')
        return ImageFileFormat::png;
    // The JPEG test needs no dot, so "xjpg" matches while "photo.jpeg" ends in "peg" and falls
    // through to BMP.
    if (length >= 3 && lower(3) == 'j' && lower(2) == 'p' && lower(1) == 'g') return ImageFileFormat::jpeg;
    // This test runs after the extension tests, so a memory name ending in .png or jpg still maps
    // to a writable format.
    if (std::strncmp(path, "mem://", 6) == 0) return ImageFileFormat::none;
    return ImageFileFormat::bmp;
}

bool encode_image_for_name(const char* path, const ImageBuffer& image, std::vector<uint8_t>& out)
{
    switch (image_format_for_name(path)) {
    case ImageFileFormat::png: return encode_png(image, out);
    case ImageFileFormat::jpeg: return encode_jpeg(image, out);
    case ImageFileFormat::bmp: out = encode_bmp(image); return true;
    case ImageFileFormat::none: break;
    }
    out.clear();
    return false;
}
