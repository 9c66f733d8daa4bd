/*
 * Decodes a movie with FFmpeg into RGBA frames, and along the way writes its sound track to the
 * audio output stream. platform_movie_open needs a decodable video stream of positive size; sound
 * is optional. platform_movie_next_frame reads packets and sends video packets to the video
 * decoder. Sound packets are decoded, resampled and written out at once, until a picture comes
 * out; at the end of the input both decoders are drained. A frame's pixels live in the Movie's own
 * buffer, overwritten by the next frame and freed on close. Rewind seeks to the start and flushes
 * both decoders.
 */
#include "platform/movie_decoder.h"

#include "platform/audio.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <vector>

namespace {

// Owns every FFmpeg object of one movie. The FFmpeg free functions in the destructor accept null
// pointers, so a Movie whose open failed partway can still be deleted.
struct Movie {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    int video_stream = -1;
    int sound_stream = -1;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    // Once set, a decoder that wants more input ends playback rather than reading further.
    bool input_ended = false;  // every packet read and the decoders told so
    // width * height * 4 RGBA bytes, reused for each frame.
    std::vector<uint8_t> pixels;
    // Interleaved stereo, two values per sample frame.
    std::vector<int16_t> samples;

    ~Movie()
    {
        sws_freeContext(scaler);
        swr_free(&resampler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&video);
        avcodec_free_context(&sound);
        avformat_close_input(&format);
    }
};

// Returns nullptr when there is no decoder for the stream's codec or it fails to open; a partly
// set-up context is freed first.
AVCodecContext* open_decoder(AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr) return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (context == nullptr) return nullptr;
    if (avcodec_parameters_to_context(context, stream->codecpar) < 0 || avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

// The sound track resampled into the output's 16-bit stereo; without it the movie plays silent.
void open_sound(Movie& movie)
{
    if (!platform_audio_is_open()) return;
    // Passing the video stream as related prefers the sound track that belongs to it.
    int index = av_find_best_stream(movie.format, AVMEDIA_TYPE_AUDIO, -1, movie.video_stream, nullptr, 0);
    if (index < 0) return;
    AVCodecContext* sound = open_decoder(movie.format->streams[index]);
    if (sound == nullptr) return;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    static const double mono_to_stereo[2] = {1, 1};
    // The resampler turns any layout, sample format and rate into 16-bit stereo at
    // audio_output_rate.
    if (swr_alloc_set_opts2(&movie.resampler, &stereo, AV_SAMPLE_FMT_S16, audio_output_rate, &sound->ch_layout,
                            sound->sample_fmt, sound->sample_rate, 0, nullptr) < 0 ||
        // A mono track goes to both sides at its own level, as mono sound effects do.
        (sound->ch_layout.nb_channels == 1 && swr_set_matrix(movie.resampler, mono_to_stereo, 1) < 0) ||
        swr_init(movie.resampler) < 0) {
        // On failure sound_stream stays -1, so the track's packets are later dropped unread.
        swr_free(&movie.resampler);
        avcodec_free_context(&sound);
        return;
    }
    movie.sound = sound;
    movie.sound_stream = index;
}

void send_sound(Movie& movie)
{
    // Every frame the decoder holds is taken, since one packet can yield several.
    while (avcodec_receive_frame(movie.sound, movie.frame) == 0) {
        // swr_get_out_samples also counts samples buffered in the resampler, so the buffer has
        // room for all of them.
        int room = swr_get_out_samples(movie.resampler, movie.frame->nb_samples);
        if (room <= 0) continue;
        movie.samples.resize(static_cast<size_t>(room) * 2);
        uint8_t* out = reinterpret_cast<uint8_t*>(movie.samples.data());
        int converted = swr_convert(movie.resampler, &out, room, const_cast<const uint8_t**>(movie.frame->extended_data),
                                    movie.frame->nb_samples);
        // converted counts samples per channel, which may be fewer than room.
        if (converted > 0) platform_audio_stream_write(movie.samples.data(), converted);
    }
}

double frame_seconds(const Movie& movie, const AVFrame* frame)
{
    const AVStream* stream = movie.format->streams[movie.video_stream];
    int64_t timestamp = frame->best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE) return 0;
    if (stream->start_time != AV_NOPTS_VALUE) timestamp -= stream->start_time;
    return timestamp * av_q2d(stream->time_base);
}

bool convert_picture(Movie& movie, MovieFrame* out)
{
    const AVFrame* picture = movie.frame;
    const int width = movie.video->width, height = movie.video->height;
    // A picture whose size differs from the size the decoder reported is skipped, and
    // platform_movie_next_frame moves on to the next.
    if (picture->width != width || picture->height != height) return false;
    // The cached scaler is reused as long as the size and pixel format stay the same.
    movie.scaler = sws_getCachedContext(movie.scaler, width, height, static_cast<AVPixelFormat>(picture->format), width,
                                        height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (movie.scaler == nullptr) return false;
    movie.pixels.resize(static_cast<size_t>(width) * height * 4);
    uint8_t* rows[1] = {movie.pixels.data()};
    // Rows are tightly packed at width * 4 bytes, matching the buffer's size.
    int pitches[1] = {width * 4};
    sws_scale(movie.scaler, picture->data, picture->linesize, 0, height, rows, pitches);
    out->pixels = movie.pixels.data();
    out->width = width;
    out->height = height;
    out->seconds = frame_seconds(movie, picture);
    return true;
}

}  // namespace

MovieHandle platform_movie_open(const char* path)
{
    auto* movie = new Movie;
    // This sets FFmpeg's log level for the whole process.
    av_log_set_level(AV_LOG_ERROR);
    if (avformat_open_input(&movie->format, path, nullptr, nullptr) < 0 ||
        avformat_find_stream_info(movie->format, nullptr) < 0) {
        delete movie;
        return nullptr;
    }
    // When no video stream is found, video stays nullptr and the open fails below.
    movie->video_stream = av_find_best_stream(movie->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (movie->video_stream >= 0) movie->video = open_decoder(movie->format->streams[movie->video_stream]);
    movie->packet = av_packet_alloc();
    movie->frame = av_frame_alloc();
    if (movie->video == nullptr || movie->video->width <= 0 || movie->video->height <= 0 || movie->packet == nullptr ||
        movie->frame == nullptr) {
        delete movie;
        return nullptr;
    }
    open_sound(*movie);
    return movie;
}

void platform_movie_size(MovieHandle handle, int* width, int* height)
{
    const Movie& movie = *static_cast<Movie*>(handle);
    *width = movie.video->width;
    *height = movie.video->height;
}

bool platform_movie_next_frame(MovieHandle handle, MovieFrame* out)
{
    Movie& movie = *static_cast<Movie*>(handle);
    for (;;) {
        // Pictures already decoded come out before any more input is read.
        int status = avcodec_receive_frame(movie.video, movie.frame);
        if (status == 0) {
            if (convert_picture(movie, out)) return true;
            continue;
        }
        // Any other status, including end of stream after draining, ends the movie; so does a
        // request for input once all of it has been read.
        if (status != AVERROR(EAGAIN) || movie.input_ended) return false;
        if (av_read_frame(movie.format, movie.packet) < 0) {
            // The end: what the decoders still hold comes out now.
            movie.input_ended = true;
            // A null packet puts a decoder into draining. Sound is drained completely right away
            // because no more sound packets will come.
            avcodec_send_packet(movie.video, nullptr);
            if (movie.sound != nullptr) {
                avcodec_send_packet(movie.sound, nullptr);
                send_sound(movie);
            }
            continue;
        }
        // Packets of other streams, and all sound packets when there is no sound decoder, are just
        // released.
        if (movie.packet->stream_index == movie.video_stream) {
            avcodec_send_packet(movie.video, movie.packet);
        } else if (movie.packet->stream_index == movie.sound_stream) {
            if (avcodec_send_packet(movie.sound, movie.packet) == 0) send_sound(movie);
        }
        av_packet_unref(movie.packet);
    }
}

bool platform_movie_rewind(MovieHandle handle)
{
    Movie& movie = *static_cast<Movie*>(handle);
    // With stream -1 the target is in AV_TIME_BASE units, the same units as the container's
    // start_time.
    if (av_seek_frame(movie.format, -1, movie.format->start_time != AV_NOPTS_VALUE ? movie.format->start_time : 0,
                      AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Flushing drops frames from before the seek and lets decoders that were drained accept
    // packets again.
    avcodec_flush_buffers(movie.video);
    if (movie.sound != nullptr) avcodec_flush_buffers(movie.sound);
    movie.input_ended = false;
    return true;
}

void platform_movie_close(MovieHandle handle)
{
    delete static_cast<Movie*>(handle);
    platform_audio_stream_clear();
}
