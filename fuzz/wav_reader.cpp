// The WAV reader on arbitrary bytes: whatever it accepts must describe samples that lie inside
// the file, in whole frames of a layout it knows.
#include "files/file_stream.h"
#include "files/memory_files.h"
#include "sound/wav_reader.h"

#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 20)) return 0;
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size == 0 ? 1 : size]);
    std::memcpy(copy.get(), data, size);
    uint32_t id = register_memory_file(std::move(copy), static_cast<int32_t>(size));
    FileStream stream;
    if (stream.open_read(memory_file_name(id).c_str())) {
        WavFormat format;
        if (read_wav_format(stream, format)) {
            const int32_t frame = pcm_bytes_per_sample(format.layout.type) * format.layout.channels;
            if (format.data_size < 0 || format.data_size % frame != 0) __builtin_trap();
            if (format.data_size > stream.size - stream.position) __builtin_trap();
            std::vector<uint8_t> samples(static_cast<size_t>(format.data_size));
            if (stream.read_some(samples.data(), format.data_size) != format.data_size) __builtin_trap();
        }
    }
    release_memory_file(id);
    return 0;
}
