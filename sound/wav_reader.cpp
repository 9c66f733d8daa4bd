/*
 * Parses RIFF WAVE headers and loads their samples into a mixer sound. read_wav_format walks the
 * chunks with find_chunk and skip_chunk and checks chunk sizes against the bytes left before
 * trusting them. It maps the format tag and bit depth to a PcmSampleType and leaves the stream on
 * the first sample. load_wav_sound then reads exactly data_size bytes into a platform PCM buffer
 * and turns that buffer into a sound.
 */
#include "sound/wav_reader.h"

#include "files/file_stream.h"

#include <cstring>

namespace {

constexpr uint16_t wave_format_pcm = 1;
constexpr uint16_t wave_format_float = 3;
constexpr uint16_t wave_format_extensible = 0xFFFE;

// The tail every sub-format GUID of an extensible format shares; its first two bytes are the tag.
constexpr uint8_t sub_format_tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                         0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint16_t read_u16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint32_t read_u32(const uint8_t* bytes)
{
    // The top byte is widened to unsigned first. Promoted to int, a byte of 0x80 or more shifted
    // by 24 would overflow.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Memory files cut a read short instead of failing it.
bool read_exact(FileStream& stream, void* out, int32_t count)
{
    return stream.read_some(out, count) == count;
}

uint32_t bytes_left(const FileStream& stream)
{
    return stream.position < stream.size ? static_cast<uint32_t>(stream.size - stream.position) : 0;
}

// Skips the chunk body and its pad byte; the file may end right after an odd-sized last chunk.
bool skip_chunk(FileStream& stream, uint32_t size)
{
    if (size > bytes_left(stream)) return false;
    // A 5-byte chunk takes 6 bytes with its pad byte; if only 5 bytes remain, just those 5 are
    // skipped.
    uint32_t distance = size + (size & 1);
    if (distance > bytes_left(stream)) distance = size;
    return stream.skip(static_cast<int32_t>(distance));
}

// Moves to the body of the next chunk with the identifier, skipping others.
bool find_chunk(FileStream& stream, const char* id, uint32_t& size)
{
    uint8_t header[8];
    for (;;) {
        if (!read_exact(stream, header, 8)) return false;
        size = read_u32(header + 4);
        // The size is read before the match, so the caller gets the body size of the chunk that
        // was found.
        if (std::memcmp(header, id, 4) == 0) return true;
        if (!skip_chunk(stream, size)) return false;
    }
}

bool sample_type_for(uint16_t tag, uint16_t bits, PcmSampleType& type)
{
    if (tag == wave_format_float) {
        type = PcmSampleType::f32;
        // Float is accepted only at 32 bits; any other float width fails.
        return bits == 32;
    }
    if (tag != wave_format_pcm) return false;
    switch (bits) {
    case 8: type = PcmSampleType::u8; return true;
    case 16: type = PcmSampleType::s16; return true;
    case 24: type = PcmSampleType::s24; return true;
    case 32: type = PcmSampleType::s32; return true;
    default: return false;
    }
}

}  // namespace

bool read_wav_format(FileStream& stream, WavFormat& out)
{
    out = WavFormat{};
    uint8_t riff[12];
    if (!read_exact(stream, riff, 12)) return false;
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return false;

    uint32_t size = 0;
    if (!find_chunk(stream, "fmt ", size) || size < 16 || size > bytes_left(stream)) return false;
    uint8_t format[40] = {};
    // An 18-byte fmt chunk reads 16 bytes and skips 2. A 40-byte extensible one reads all 40 so
    // the sub-format can be checked.
    uint32_t format_read = size >= 40 ? 40 : 16;
    if (!read_exact(stream, format, static_cast<int32_t>(format_read))) return false;
    if (!skip_chunk(stream, size - format_read)) return false;
    uint16_t tag = read_u16(format);
    const uint16_t channels = read_u16(format + 2);
    const uint32_t rate = read_u32(format + 4);
    const uint16_t block_align = read_u16(format + 12);
    const uint16_t bits = read_u16(format + 14);
    if (tag == wave_format_extensible) {
        // The real tag is the start of the sub-format GUID.
        if (format_read < 40 || std::memcmp(format + 26, sub_format_tail, sizeof sub_format_tail) != 0) return false;
        tag = read_u16(format + 24);
    }
    PcmSampleType type;
    if (!sample_type_for(tag, bits, type)) return false;
    // At most 8 channels are allowed. Rates above INT32_MAX are refused, so the cast to int below
    // stays in range.
    if (channels < 1 || channels > 8 || rate == 0 || rate > INT32_MAX) return false;
    // The block size must hold exactly one sample per channel: 2 channels of 16 bits need 4.
    if (block_align != channels * (bits / 8)) return false;

    if (!find_chunk(stream, "data", size) || size > bytes_left(stream)) return false;
    out.layout.type = type;
    out.layout.channels = channels;
    out.layout.rate = static_cast<int>(rate);
    // A partial last frame is dropped, e.g. 1003 bytes with a block of 4 keep 1000.
    out.data_size = static_cast<int32_t>(size - size % block_align);
    return true;
}

SoundHandle load_wav_sound(const char* path)
{
    FileStream stream;
    WavFormat format;
    if (!stream.open_read(path) || !read_wav_format(stream, format)) return nullptr;
    PcmBuffer buffer;
    if (!platform_pcm_buffer(format.layout, static_cast<size_t>(format.data_size), buffer)) return nullptr;
    // On a short read the buffer is freed here; after a full read it is passed to
    // platform_sound_from_pcm.
    if (!read_exact(stream, buffer.bytes, format.data_size)) {
        platform_pcm_buffer_free(buffer);
        return nullptr;
    }
    return platform_sound_from_pcm(buffer);
}
