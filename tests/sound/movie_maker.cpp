/*
 * Writes a small Matroska movie for tests. It holds an MPEG-4 video stream with one solid-colour
 * picture per entry of frame_colours and, for a positive amplitude, a mono 16-bit PCM stream
 * carrying a 441 Hz sine. make_test_movie sets up each stream with open_encoder and writes the
 * header. For every picture it fills and encodes a YUV frame, then encodes that picture's share of
 * samples; encode sends one frame and writes out each packet the encoder returns. A null frame
 * then flushes each encoder before the trailer is written. Every step feeds one ok flag, so later
 * encoding is skipped after a failure while cleanup still runs.
 */
#include "movie_maker.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>

namespace {

// Ties a codec context to its stream. The destructor frees only the context, because the stream
// belongs to the container and goes with avformat_free_context.
struct Encoder {
    AVCodecContext* context = nullptr;
    AVStream* stream = nullptr;
    ~Encoder() { avcodec_free_context(&context); }
};

// Returns false at the first failure and leaves whatever was allocated in encoder, so its
// destructor can free it.
bool open_encoder(AVFormatContext* container, Encoder& encoder, AVCodecID id, void (*configure)(AVCodecContext*, const TestMovie&),
                  const TestMovie& movie)
{
    const AVCodec* codec = avcodec_find_encoder(id);
    if (codec == nullptr) return false;
    encoder.stream = avformat_new_stream(container, nullptr);
    encoder.context = avcodec_alloc_context3(codec);
    if (encoder.stream == nullptr || encoder.context == nullptr) return false;
    configure(encoder.context, movie);
    // Containers that keep codec headers globally need this flag, and it must be set before
    // avcodec_open2.
    if (container->oformat->flags & AVFMT_GLOBALHEADER) encoder.context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder.context, codec, nullptr) < 0) return false;
    // The stream starts with the codec's time base. The muxer may change it when the header is
    // written, which is why encode rescales packet timestamps.
    encoder.stream->time_base = encoder.context->time_base;
    // The opened codec's parameters go to the stream so that avformat_write_header can describe
    // it.
    return avcodec_parameters_from_context(encoder.stream->codecpar, encoder.context) >= 0;
}

// Sends the frame (null: the end) and writes every packet the encoder gives back.
bool encode(AVFormatContext* container, Encoder& encoder, const AVFrame* frame)
{
    if (avcodec_send_frame(encoder.context, frame) < 0) return false;
    AVPacket* packet = av_packet_alloc();
    bool ok = true;
    // receive_packet gives nonzero when no packet is ready (it wants more input, or the flush has
    // ended), and that ends the loop.
    while (ok && avcodec_receive_packet(encoder.context, packet) == 0) {
        av_packet_rescale_ts(packet, encoder.context->time_base, encoder.stream->time_base);
        packet->stream_index = encoder.stream->index;
        ok = av_interleaved_write_frame(container, packet) >= 0;
    }
    av_packet_free(&packet);
    return ok;
}

void fill_picture(AVFrame* picture, uint32_t colour)
{
    // Splits 0xRRGGBB into channels: 0xE01010 gives r 224, g 16, b 16.
    const double r = colour >> 16 & 0xFF, g = colour >> 8 & 0xFF, b = colour & 0xFF;
    // Limited-range RGB to YUV. For 0xE01010: y = 16 + 57.57 + 8.06 + 1.57 ≈ 83, u = 128 − 33.15 −
    // 4.66 + 7.02 ≈ 97, v = 128 + 98.34 − 5.89 − 1.14 ≈ 219.
    const int y = static_cast<int>(std::lround(16 + 0.257 * r + 0.504 * g + 0.098 * b));
    const int u = static_cast<int>(std::lround(128 - 0.148 * r - 0.291 * g + 0.439 * b));
    const int v = static_cast<int>(std::lround(128 + 0.439 * r - 0.368 * g - 0.071 * b));
    for (int row = 0; row < picture->height; ++row)
        for (int x = 0; x < picture->width; ++x) picture->data[0][row * picture->linesize[0] + x] = static_cast<uint8_t>(y);
    // YUV420P chroma planes are half the width and height. Every row is addressed through linesize
    // because planes may be padded.
    for (int row = 0; row < picture->height / 2; ++row)
        for (int x = 0; x < picture->width / 2; ++x) {
            picture->data[1][row * picture->linesize[1] + x] = static_cast<uint8_t>(u);
            picture->data[2][row * picture->linesize[2] + x] = static_cast<uint8_t>(v);
        }
}

}  // namespace

bool make_test_movie(const std::string& path, const TestMovie& movie)
{
    AVFormatContext* container = nullptr;
    // At this point the path only names the output. The file itself is opened later by avio_open.
    if (avformat_alloc_output_context2(&container, nullptr, "matroska", path.c_str()) < 0) return false;
    Encoder video, sound;
    bool ok = open_encoder(
        container, video, AV_CODEC_ID_MPEG4,
        [](AVCodecContext* c, const TestMovie& m) {
            c->width = m.width;
            c->height = m.height;
            c->pix_fmt = AV_PIX_FMT_YUV420P;
            c->time_base = AVRational{1, m.frames_per_second};
            c->framerate = AVRational{m.frames_per_second, 1};
            c->gop_size = 1;
            c->bit_rate = 400000;
        },
        movie);
    // The sound stream is added only for a positive amplitude. Otherwise sound.context stays null,
    // and each later sound step tests for that.
    if (ok && movie.tone_amplitude > 0) {
        ok = open_encoder(
            container, sound, AV_CODEC_ID_PCM_S16LE,
            [](AVCodecContext* c, const TestMovie&) {
                c->sample_fmt = AV_SAMPLE_FMT_S16;
                c->sample_rate = 44100;
                c->time_base = AVRational{1, 44100};
                av_channel_layout_default(&c->ch_layout, 1);
            },
            movie);
    }
    // Both streams must exist before the header is written.
    ok = ok && avio_open(&container->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(container, nullptr) >= 0;

    AVFrame* picture = av_frame_alloc();
    AVFrame* samples = av_frame_alloc();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = movie.width;
    picture->height = movie.height;
    ok = ok && av_frame_get_buffer(picture, 0) >= 0;
    // Integer division: at 10 pictures per second each picture carries 4410 samples, so the sound
    // lasts as long as the pictures.
    const int samples_per_picture = 44100 / movie.frames_per_second;
    if (ok && sound.context != nullptr) {
        samples->format = AV_SAMPLE_FMT_S16;
        samples->sample_rate = 44100;
        samples->nb_samples = samples_per_picture;
        av_channel_layout_default(&samples->ch_layout, 1);
        ok = av_frame_get_buffer(samples, 0) >= 0;
    }
    for (size_t i = 0; ok && i < movie.frame_colours.size(); ++i) {
        ok = av_frame_make_writable(picture) >= 0;
        fill_picture(picture, movie.frame_colours[i]);
        // pts counts pictures in the 1/frames_per_second time base.
        picture->pts = static_cast<int64_t>(i);
        ok = ok && encode(container, video, picture);
        if (ok && sound.context != nullptr) {
            ok = av_frame_make_writable(samples) >= 0;
            int16_t* out = reinterpret_cast<int16_t*>(samples->data[0]);
            for (int s = 0; s < samples_per_picture; ++s) {
                // t is measured from the start of the whole track, so the sine carries on without
                // a jump from one frame to the next.
                const double t = static_cast<double>(i * samples_per_picture + s) / 44100;
                out[s] = static_cast<int16_t>(std::lround(movie.tone_amplitude * std::sin(2 * M_PI * 441 * t)));
            }
            // Sample pts uses the 1/44100 time base, so frame i starts at i × samples_per_picture.
            samples->pts = static_cast<int64_t>(i) * samples_per_picture;
            ok = ok && encode(container, sound, samples);
        }
    }
    // Null frames drain each encoder's remaining packets. The sound encoder is flushed only when
    // it was opened.
    ok = ok && encode(container, video, nullptr) && (sound.context == nullptr || encode(container, sound, nullptr));
    ok = ok && av_write_trailer(container) >= 0;
    av_frame_free(&picture);
    av_frame_free(&samples);
    // pb is still null if avio_open was never reached or failed, so only an opened file is closed.
    if (container->pb != nullptr) avio_closep(&container->pb);
    avformat_free_context(container);
    return ok;
}
