#include "gfx2d/image_png.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <new>

// libpng reports errors by calling a handler that must not return. The handlers below jump back
// to the setjmp point in the function that owns the png structures; only libpng's C frames and
// these callbacks lie between, so no C++ destructor is skipped.

namespace {

struct MemoryInput {
    const uint8_t* data;
    size_t size;
    size_t position;
};

void read_from_memory(png_structp png, png_bytep out, png_size_t count)
{
    auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (count > in->size - in->position) png_error(png, "file is truncated");
    std::memcpy(out, in->data + in->position, count);
    in->position += count;
}

// The written bytes, and whether room for them ran out. A failed write is only recorded: the
// encoder checks it when the library is done, so no jump ever leaves a C++ handler.
struct VectorOutput {
    std::vector<uint8_t>& bytes;
    bool failed = false;
};

void write_to_vector(png_structp png, png_bytep data, png_size_t count)
{
    auto* out = static_cast<VectorOutput*>(png_get_io_ptr(png));
    if (out->failed) return;
    try {
        out->bytes.insert(out->bytes.end(), data, data + count);
    } catch (const std::bad_alloc&) {
        out->failed = true;
    }
}

// Deflate turns at most 1032 bytes into one (a 258-byte match in two one-bit codes), so the file's
// size bounds the rows it can hold.
constexpr uint64_t deflate_max_ratio = 1032;

void flush_nothing(png_structp) {}

// Errors end the decode through the jump buffer; warnings are not worth a line.
void png_error_handler(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void png_warning_handler(png_structp, png_const_charp) {}

} // namespace

bool decode_png(const uint8_t* data, size_t size, int32_t colour_key, ImageBuffer& image, const char* name,
                int64_t max_pixels)
{
    if (size < 4 || std::memcmp(data + 1, "PNG", 3) != 0) return false;

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_error_handler, png_warning_handler);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Declared before the jump point so that their state is defined after a jump back.
    MemoryInput input{data, size, 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        clear_image(image);
        return false;
    }
    png_set_read_fn(png, &input, read_from_memory);
    png_read_info(png, info);
    // A header may claim far more rows than the compressed data could expand to: refuse before
    // allocating them.
    const uint64_t stored_row_bytes =
        (uint64_t{png_get_image_width(png, info)} * png_get_channels(png, info) * png_get_bit_depth(png, info) + 7) / 8 + 1;
    if (stored_row_bytes * png_get_image_height(png, info) > deflate_max_ratio * size) {
        png_destroy_read_struct(&png, &info, nullptr);
        clear_image(image);
        return false;
    }

    int colour_type = png_get_color_type(png, info);
    int bit_depth = png_get_bit_depth(png, info);
    if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bit_depth == 16) png_set_strip_16(png);
    if (bit_depth < 8) png_set_packing(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int channels = png_get_channels(png, info);
    bit_depth = png_get_bit_depth(png, info);
    colour_type = png_get_color_type(png, info);
    bool accepted = channels == 1 || channels == 3 || channels == 4;
    if (accepted && bit_depth != 8) {
        std::printf("File %s has bit depth %d.\n", name, bit_depth);
        std::printf("Only bit depth of 8 is supported.\n");
        accepted = false;
    }
    if (accepted && colour_type != PNG_COLOR_TYPE_GRAY && colour_type != PNG_COLOR_TYPE_RGB &&
        colour_type != PNG_COLOR_TYPE_RGB_ALPHA) {
        std::printf("File %s has unsupported color type.\n", name);
        std::printf("Types GRAY, RGB and RGB_ALPHA are supported.\n");
        accepted = false;
    }
    if (!accepted || !prepare_image(image, width, height, max_pixels)) {
        png_destroy_read_struct(&png, &info, nullptr);
        clear_image(image);
        return false;
    }

    // Interlaced files need every pass over the same rows, so decode into the image's own rows
    // (RGBA is as wide as any accepted layout) and widen them in place afterwards.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, image.pixel(0, static_cast<int32_t>(y)), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);

    for (png_uint_32 y = 0; y < height; ++y) {
        uint8_t* out = image.pixel(0, static_cast<int32_t>(y));
        // Walk from the right so each packed pixel is read before its RGBA form overwrites it.
        for (int64_t x = static_cast<int64_t>(width) - 1; x >= 0; --x) {
            const uint8_t* in = out + x * channels;
            uint8_t* p = out + x * 4;
            if (channels == 1) {
                p[0] = p[1] = p[2] = in[0];
                p[3] = 255;
            } else if (channels == 3) {
                uint8_t r = in[0], g = in[1], b = in[2];
                p[0] = r;
                p[1] = g;
                p[2] = b;
                p[3] = 255;
                apply_colour_key(p, colour_key);
            }
        }
    }
    return true;
}

bool encode_png(const ImageBuffer& image, std::vector<uint8_t>& out)
{
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_error_handler, png_warning_handler);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    VectorOutput output{out};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return false;
    }
    png_set_write_fn(png, &output, write_to_vector, flush_nothing);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < image.height; ++y) png_write_row(png, image.pixel(0, y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (output.failed) out.clear();
    return !output.failed;
}
