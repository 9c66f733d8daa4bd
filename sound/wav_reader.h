// WAV files: the RIFF chunks that say how the samples are laid out, and the samples themselves.
#pragma once

#include "platform/audio.h"

#include <cstdint>

class FileStream;

struct WavFormat {
    PcmLayout layout;
    int32_t data_size = 0;  // bytes of whole frames
};

// Reads the header and the chunks up to "data", leaving the stream at the first sample. Chunks of
// odd size are followed by their pad byte; a "LIST" or any other chunk may come before "fmt ".
// False for a file that is not RIFF WAVE, for samples that are not plain integer or float PCM
// (compressed formats, lying block sizes) and for chunks that run past the end of the file.
bool read_wav_format(FileStream& stream, WavFormat& out);

// The WAV file (a disk path or a "mem://" name) as a sound the mixer plays; null when it does not
// open, is no readable WAV, or the audio output is closed.
SoundHandle load_wav_sound(const char* path);
