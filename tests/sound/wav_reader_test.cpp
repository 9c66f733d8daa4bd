// The WAV reader over memory files: which layouts it accepts, where it finds the samples, and the
// damaged or unplayable files it refuses.
#include "files/file_stream.h"
#include "files/memory_files.h"
#include "sound/wav_reader.h"
#include "sound_fixture.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Copies the bytes into a buffer that is handed to register_memory_file, and returns the name
// under which FileStream::open_read finds that buffer, so every case reads its file from memory.
std::string memory_file(const std::vector<uint8_t>& bytes)
{
    auto copy = std::make_unique<uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return memory_file_name(register_memory_file(std::move(copy), static_cast<int32_t>(bytes.size())));
}

// The first byte is 1, so after read_wav_format a one-byte read proves the stream stands at the
// first sample. Twelve bytes are whole frames for every layout in the accepting table: 2, 4, 6 and
// 4-byte frames divide 12.
const std::vector<uint8_t> samples = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

TEST(WavReader, FindsTheLayoutAndTheFirstSample)
{
    // What read_wav_format must report for one file: the sample type, channel count and rate of
    // the layout, and the data size in bytes.
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        PcmSampleType type;
        int channels;
        int rate;
        int32_t data_size;
    };
    // Five bytes make the LIST chunk odd-sized, so riff_file writes a pad byte after it and the
    // reader must skip 5 + 1 bytes to reach fmt.
    std::vector<uint8_t> odd_list(5, 'x');
    const Case cases[] = {
        {"16-bit mono", riff_file({format_chunk(1, 1, 44100, 16), {"data", samples}}), PcmSampleType::s16, 1, 44100, 12},
        {"8-bit stereo", riff_file({format_chunk(1, 2, 22050, 8), {"data", samples}}), PcmSampleType::u8, 2, 22050, 12},
        {"24-bit stereo, a partial frame cut", riff_file({format_chunk(1, 2, 48000, 24), {"data", samples}}),
         PcmSampleType::s24, 2, 48000, 12},
        {"32-bit float", riff_file({format_chunk(3, 1, 8000, 32), {"data", samples}}), PcmSampleType::f32, 1, 8000, 12},
        {"extensible with a PCM sub-format", riff_file({extensible_format_chunk(1, 2, 44100, 16), {"data", samples}}),
         PcmSampleType::s16, 2, 44100, 12},
        {"extensible with a float sub-format", riff_file({extensible_format_chunk(3, 1, 44100, 32), {"data", samples}}),
         PcmSampleType::f32, 1, 44100, 12},
        {"a list chunk before fmt",
         riff_file({{"LIST", {'I', 'N', 'F', 'O'}}, format_chunk(1, 1, 44100, 16), {"data", samples}}),
         PcmSampleType::s16, 1, 44100, 12},
        {"odd-sized chunks before data keep their pad bytes",
         riff_file({{"LIST", odd_list}, format_chunk(1, 1, 44100, 16), {"junk", {1, 2, 3}}, {"data", samples}}),
         PcmSampleType::s16, 1, 44100, 12},
        {"a longer fmt chunk", riff_file({{"fmt ", [] {
                                              // A 19-byte fmt body: the 16 standard bytes and 3
                                              // more, odd-sized so it is padded too. The reader
                                              // has to move past the whole declared chunk, not
                                              // stop after 16 bytes.
                                              RiffChunk c = format_chunk(1, 1, 11025, 8);
                                              c.body.insert(c.body.end(), {0, 0, 7});
                                              return c.body;
                                          }()},
                                          {"data", samples}}),
         PcmSampleType::u8, 1, 11025, 12},
        {"a 16-bit stereo data chunk cut to whole frames",
         riff_file({format_chunk(1, 2, 44100, 16), {"data", std::vector<uint8_t>(samples.begin(), samples.begin() + 11)}}),
         PcmSampleType::s16, 2, 44100, 8},
    };
    // Each case gets a fresh stream over its own memory file, so no case starts where the last one
    // stopped.
    for (const Case& c : cases) {
        FileStream stream;
        ASSERT_TRUE(stream.open_read(memory_file(c.file).c_str())) << c.what;
        WavFormat format;
        ASSERT_TRUE(read_wav_format(stream, format)) << c.what;
        EXPECT_EQ(format.layout.type, c.type) << c.what;
        EXPECT_EQ(format.layout.channels, c.channels) << c.what;
        EXPECT_EQ(format.layout.rate, c.rate) << c.what;
        // For the cut data chunk: 11 bytes over 4-byte stereo 16-bit frames is 2 whole frames, so
        // 8 is reported.
        EXPECT_EQ(format.data_size, c.data_size) << c.what;
        uint8_t first = 0;
        ASSERT_TRUE(stream.read(&first, 1));
        EXPECT_EQ(first, 1) << c.what;
    }
}

TEST(WavReader, RefusesWhatItCannotPlayAsPcmAndSizesPastTheEnd)
{
    // Layout of the good file: 12 bytes of RIFF header, the fmt header and its 16-byte body at
    // 12..35, then the data chunk. "header only" keeps the 12 header bytes, and "truncated inside
    // fmt" keeps 28, which is 8 of the 16 fmt body bytes.
    std::vector<uint8_t> good = riff_file({format_chunk(1, 1, 44100, 16), {"data", samples}});
    std::vector<uint8_t> not_wave = good;
    // Bytes 8..11 hold the form type after "RIFF" and the size.
    std::memcpy(not_wave.data() + 8, "AVI ", 4);
    // Where channels * bits / 8 would give an alignment of 0 or 1, the case names one, so that
    // only the tested field is bad. "a lying block alignment" gives 2 where stereo 16-bit needs 4.
    // The declared_sizes lists keep the real fmt size (-1) and overstate the next size: data
    // claims 13 bytes where 12 exist, or 0xFFFFFFF0 in a 56-byte file.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
        {"not WAVE", not_wave},
        {"compressed (ADPCM)", riff_file({format_chunk(2, 1, 44100, 4, 1), {"data", samples}})},
        {"extensible with an unknown sub-format", [] {
             RiffChunk c = extensible_format_chunk(1, 1, 44100, 16);
             // Flipping the last GUID byte keeps the PCM sub-tag in front but makes the sub-format
             // unknown.
             c.body.back() ^= 0xFF;
             return riff_file({c, {"data", samples}});
         }()},
        {"extensible too short for its sub-format", riff_file({format_chunk(0xFFFE, 1, 44100, 16), {"data", samples}})},
        {"12-bit samples", riff_file({format_chunk(1, 1, 44100, 12, 2), {"data", samples}})},
        {"16-bit float", riff_file({format_chunk(3, 1, 44100, 16), {"data", samples}})},
        {"no channels", riff_file({format_chunk(1, 0, 44100, 16, 2), {"data", samples}})},
        {"nine channels", riff_file({format_chunk(1, 9, 44100, 16), {"data", samples}})},
        {"rate 0", riff_file({format_chunk(1, 1, 0, 16), {"data", samples}})},
        {"a lying block alignment", riff_file({format_chunk(1, 2, 44100, 16, 2), {"data", samples}})},
        {"fmt shorter than 16 bytes", riff_file({{"fmt ", std::vector<uint8_t>(14, 1)}, {"data", samples}})},
        {"no fmt", riff_file({{"data", samples}})},
        {"no data", riff_file({format_chunk(1, 1, 44100, 16)})},
        {"data larger than the file", riff_file({format_chunk(1, 1, 44100, 16), {"data", samples}}, {-1, 13})},
        {"data size near 4 GB", riff_file({format_chunk(1, 1, 44100, 16), {"data", samples}}, {-1, 0xFFFFFFF0})},
        {"a chunk before fmt larger than the file", riff_file({{"LIST", {1, 2}}, format_chunk(1, 1, 44100, 16)}, {0x7FFFFFFF})},
        {"truncated inside fmt", std::vector<uint8_t>(good.begin(), good.begin() + 28)},
    };
    for (const auto& [what, bytes] : cases) {
        FileStream stream;
        // Opening succeeds even for the empty file. The refusal has to come from read_wav_format
        // itself.
        ASSERT_TRUE(stream.open_read(memory_file(bytes).c_str())) << what;
        WavFormat format;
        EXPECT_FALSE(read_wav_format(stream, format)) << what;
    }
}

}  // namespace
