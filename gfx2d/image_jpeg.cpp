#include "gfx2d/image_jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>

namespace {

// The library's standard error handler prints and then exits the process. This one prints the
// same message and jumps back to the call that started the work, so a bad file only fails its
// load. Between the jump point and the handler lie only libjpeg's C frames.
struct JpegErrorManager {
    jpeg_error_mgr standard;
    std::jmp_buf jump;
    void (*standard_emit)(j_common_ptr, int) = nullptr;
    bool data_ended = false;
};

void jpeg_error_exit_to_caller(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(errors->jump, 1);
}

// The library only warns when the data ends before the picture does, and then fills the rest
// with grey; for the engine such a file is broken, so the warning is remembered.
void jpeg_note_warnings(j_common_ptr cinfo, int level)
{
    auto* errors = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    int code = cinfo->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) errors->data_ended = true;
    errors->standard_emit(cinfo, level);
}

} // namespace

bool decode_jpeg(const uint8_t* data, size_t size, ImageBuffer& image, int64_t max_pixels)
{
    jpeg_decompress_struct cinfo;
    JpegErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = jpeg_error_exit_to_caller;
    errors.standard_emit = errors.standard.emit_message;
    errors.standard.emit_message = jpeg_note_warnings;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        clear_image(image);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.do_fancy_upsampling = FALSE;
    // Refuse oversized pictures before the library allocates its buffers for them. The rows are
    // allocated as they are decoded: a few bytes of JPEG can claim a picture of any size.
    if (!size_image(image, cinfo.image_width, cinfo.image_height, max_pixels)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    const int components = cinfo.output_components;
    if ((components != 1 && components != 3 && components != 4) ||
        cinfo.output_width != static_cast<JDIMENSION>(image.width) ||
        cinfo.output_height != static_cast<JDIMENSION>(image.height)) {
        jpeg_destroy_decompress(&cinfo);
        clear_image(image);
        return false;
    }
    // Rows are packed at width × components bytes; each lands at the start of its RGBA row and
    // is widened in place from the right.
    while (cinfo.output_scanline < cinfo.output_height && !errors.data_ended) {
        if (!grow_image_rows(image, static_cast<int32_t>(cinfo.output_scanline) + 1)) break;
        JSAMPROW row = image.pixel(0, static_cast<int32_t>(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    // Data that ended before the picture was whole, or rows without memory, fail the picture.
    if (errors.data_ended || cinfo.output_scanline < cinfo.output_height) {
        jpeg_destroy_decompress(&cinfo);
        clear_image(image);
        return false;
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);

    if (components == 4) return true;
    for (int32_t y = 0; y < image.height; ++y) {
        uint8_t* out = image.pixel(0, y);
        for (int32_t x = image.width - 1; x >= 0; --x) {
            const uint8_t* in = out + static_cast<size_t>(x) * components;
            uint8_t* p = out + static_cast<size_t>(x) * 4;
            if (components == 1) {
                p[0] = p[1] = p[2] = in[0];
            } else {
                uint8_t r = in[0], g = in[1], b = in[2];
                p[0] = r;
                p[1] = g;
                p[2] = b;
            }
            p[3] = 255;
        }
    }
    return true;
}

bool encode_jpeg(const ImageBuffer& image, std::vector<uint8_t>& out)
{
    out.clear();
    jpeg_compress_struct cinfo;
    JpegErrorManager errors;
    unsigned char* buffer = nullptr;
    unsigned long buffer_size = 0;
    std::vector<uint8_t> rgb(static_cast<size_t>(image.width) * 3);
    cinfo.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = jpeg_error_exit_to_caller;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &buffer_size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 80, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint8_t* in = image.pixel(0, static_cast<int32_t>(cinfo.next_scanline));
        for (int32_t x = 0; x < image.width; ++x) {
            rgb[x * 3] = in[x * 4];
            rgb[x * 3 + 1] = in[x * 4 + 1];
            rgb[x * 3 + 2] = in[x * 4 + 2];
        }
        JSAMPROW row = rgb.data();
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    out.assign(buffer, buffer + buffer_size);
    std::free(buffer);
    return true;
}
