// make_example_media: writes the example programs' media into a folder, one sub-folder each.
//
//   make_example_media FOLDER
//
// FOLDER/game/   ship.png (4 frames of 32 × 32: the flame flickers), coin.png (8 frames of
//                16 × 16: a coin turning), rock.png (32 × 32), coin.wav, crash.wav, music.wav
// FOLDER/viewer/ torus.dda: a "DDDA" text object with normals, 9 frames of a torus breathing in
//                and out, its bands in alternating colours
// Everything is computed here, from nothing but this program, so every build makes the same bytes
// and no binary file is kept in the repository.
#include "bench/wav_header.h"
#include "gfx2d/image_png.h"
#include "gfx3d/objects/object_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double pi = 3.14159265358979;

bool write_file(const fs::path& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::fprintf(stderr, "make_example_media: cannot write %s\n", path.c_str());
    return bool(out);
}

void put_pixel(ImageBuffer& image, int x, int y, uint8_t r, uint8_t g, uint8_t b)
{
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    uint8_t* p = image.pixel(x, y);
    p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
}

bool write_png(const fs::path& path, const ImageBuffer& image)
{
    std::vector<uint8_t> png;
    return encode_png(image, png) && write_file(path, png.data(), png.size());
}

// A ship pointing up, with a flame below whose length changes from frame to frame.
ImageBuffer make_ship()
{
    ImageBuffer image;
    prepare_image(image, 4 * 32, 32);
    const int flames[4] = {3, 6, 4, 7};
    for (int frame = 0; frame < 4; ++frame) {
        int left = frame * 32;
        for (int y = 2; y < 24; ++y) {
            int half = (y - 2) / 2;  // widens toward the bottom
            for (int x = -half; x <= half; ++x) {
                bool cockpit = y > 9 && y < 15 && std::abs(x) < 2;
                put_pixel(image, left + 16 + x, y, cockpit ? 60 : 150 + 4 * y, cockpit ? 200 : 170, cockpit ? 255 : 190);
            }
        }
        for (int y = 24; y < 24 + flames[frame]; ++y)
            for (int x = -3 + (y - 24) / 2; x <= 3 - (y - 24) / 2; ++x)
                put_pixel(image, left + 16 + x, y, 255, uint8_t(220 - 25 * (y - 24)), 40);
    }
    return image;
}

// A gold coin seen edge-on more and more, then face-on again: 8 frames of one turn.
ImageBuffer make_coin()
{
    ImageBuffer image;
    prepare_image(image, 8 * 16, 16);
    for (int frame = 0; frame < 8; ++frame) {
        double half_width = std::max(1.0, 7.0 * std::fabs(std::cos(frame * pi / 8)));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                double dx = (x + 0.5 - 8) / half_width, dy = (y + 0.5 - 8) / 7.0;
                double d = dx * dx + dy * dy;
                if (d <= 1) put_pixel(image, frame * 16 + x, y, 255, d > 0.6 ? 170 : 215, d > 0.6 ? 0 : 40);
            }
    }
    return image;
}

// A lumpy grey rock: a disc whose radius wanders with the angle.
ImageBuffer make_rock()
{
    ImageBuffer image;
    prepare_image(image, 32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
            double angle = std::atan2(dy, dx);
            double radius = 12 + 2.5 * std::sin(3 * angle) + 1.5 * std::cos(5 * angle + 1);
            double d = std::sqrt(dx * dx + dy * dy);
            if (d > radius) continue;
            uint8_t shade = uint8_t(150 - 60 * d / radius + 25 * std::sin(x * 0.9) * std::cos(y * 0.7));
            put_pixel(image, x, y, shade, uint8_t(shade * 0.9), uint8_t(shade * 0.8));
        }
    return image;
}

// 16-bit mono samples at 22,050 Hz from a function of the time in seconds, -1..1.
template <typename Wave> bool write_wav(const fs::path& path, double seconds, Wave wave)
{
    constexpr uint32_t rate = 22050;
    const uint32_t count = uint32_t(seconds * rate);
    std::vector<uint8_t> wav = pcm16_wav_header(1, rate, count * 2);
    for (uint32_t i = 0; i < count; ++i) {
        double value = std::clamp(wave(double(i) / rate), -1.0, 1.0);
        put_little_endian(wav, uint16_t(int16_t(std::lround(value * 32000))), 2);
    }
    return write_file(path, wav.data(), wav.size());
}

double square(double phase)
{
    return std::fmod(phase, 1.0) < 0.5 ? 1 : -1;
}

bool write_sounds(const fs::path& folder)
{
    // Two rising notes.
    bool ok = write_wav(folder / "coin.wav", 0.16, [](double t) {
        double frequency = t < 0.06 ? 988 : 1319;
        return 0.4 * square(frequency * t) * (1 - t / 0.16);
    });
    // Noise falling away.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> noise(-1, 1);
    ok = ok && write_wav(folder / "crash.wav", 0.4, [&](double t) { return 0.7 * noise(random) * std::exp(-8 * t); });
    // Four bars of an arpeggio over a bass, 2 seconds a bar; the last bar leads back to the first.
    const double bass[4] = {110.0, 87.31, 130.81, 98.0};
    const int steps[4][4] = {{0, 3, 7, 12}, {0, 4, 7, 12}, {0, 4, 7, 12}, {0, 4, 7, 10}};
    return ok && write_wav(folder / "music.wav", 8.0, [&](double t) {
        int bar = std::min(3, int(t / 2));
        double in_bar = t - bar * 2;
        int note = int(in_bar / 0.25);
        double in_note = in_bar - note * 0.25;
        double frequency = 2 * bass[bar] * std::pow(2.0, steps[bar][note % 4] / 12.0);
        double lead = std::sin(2 * pi * frequency * t) * std::exp(-6 * in_note);
        return 0.3 * lead + 0.15 * std::sin(2 * pi * bass[bar] * t);
    });
}

// A torus around the y axis: 24 segments round the ring, 12 round the tube. Frame f's tube is
// thicker or thinner, so the object breathes when played from frame 0 to 8 (the last equal to the
// first, so the loop never jumps).
TextObjectFile make_torus()
{
    constexpr int ring = 24, tube = 12, frames = 9;
    TextObjectFile object;
    object.has_normals = true;
    for (int i = 0; i <= ring; ++i)
        for (int j = 0; j <= tube; ++j) object.coordinates.push_back({float(i) / ring, -float(j) / tube});
    auto vertex = [](int i, int j) { return (i % ring) * tube + j % tube; };
    for (int i = 0; i < ring; ++i)
        for (int j = 0; j < tube; ++j) {
            uint32_t colour = i % 2 ? 0x3070E0 : 0xE0C040;
            object.polygons.push_back({colour, int32_t(object.corners.size()), 4});
            // Anticlockwise seen from outside the tube, so culling keeps the side facing the viewer.
            const int corners[4][2] = {{i, j}, {i, j + 1}, {i + 1, j + 1}, {i + 1, j}};
            for (const auto& c : corners)
                object.corners.push_back({vertex(c[0], c[1]), c[0] * (tube + 1) + c[1]});
        }
    for (int frame = 0; frame < frames; ++frame) {
        double thickness = 6 + 2 * std::sin(2 * pi * frame / (frames - 1));
        std::vector<float> values;
        for (int i = 0; i < ring; ++i)
            for (int j = 0; j < tube; ++j) {
                double a = 2 * pi * i / ring, b = 2 * pi * j / tube;
                double nx = std::cos(b) * std::cos(a), ny = std::sin(b), nz = std::cos(b) * std::sin(a);
                double radius = 20 + thickness * std::cos(b);
                values.insert(values.end(), {float(radius * std::cos(a)), float(thickness * ny),
                                             float(radius * std::sin(a)), float(nx), float(ny), float(nz)});
            }
        object.frames.push_back(std::move(values));
    }
    return object;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_example_media FOLDER\n");
        return 2;
    }
    const fs::path folder = argv[1];
    std::error_code error;
    fs::create_directories(folder / "game", error);
    fs::create_directories(folder / "viewer", error);
    if (error) {
        std::fprintf(stderr, "make_example_media: cannot make %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    bool ok = write_png(folder / "game" / "ship.png", make_ship()) &&
              write_png(folder / "game" / "coin.png", make_coin()) &&
              write_png(folder / "game" / "rock.png", make_rock()) && write_sounds(folder / "game");
    std::string torus = write_text_object(make_torus());
    ok = ok && write_file(folder / "viewer" / "torus.dda", torus.data(), torus.size());
    return ok ? 0 : 1;
}
