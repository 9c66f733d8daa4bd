// make_demo_assets: writes the demonstration's media into a folder.
//
//   make_demo_assets FOLDER
//
// FOLDER/Particles/Particle_01.dda ... Particle_245.dda are "DDDA" text objects and
// FOLDER/Gradient01.bmp is the particle texture. Together the objects form one spiral galaxy of
// about 15,000 textured quads whose stars each circle the centre once per animation cycle. The
// output depends on nothing but this program, so every build makes the same bytes.
#include "gfx2d/image_bmp.h"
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

constexpr int object_count = 245;
constexpr int quads_per_object = 60;
// The animation the demo plays: frames 0 to 20, the last one equal to the first.
constexpr int frame_count = 21;
// The objects in the middle hold the bulge; the rest are clumps strung along the spiral arms.
constexpr int bulge_objects = 35;
constexpr int arm_count = 2;
constexpr float inner_radius = 3.5f;
constexpr float outer_radius = 23.0f;
// The disc floats this far above the origin, toward the camera, which centres it in the view.
constexpr float disc_height = 18.0f;
constexpr double two_pi = 6.283185307179586;

// One star: where it is at the start of the cycle and how it wanders while circling the centre.
struct Star {
    float radius, angle, height;   // cylindrical position at time 0 (z points to the viewer)
    int turns;                     // whole turns about the centre per cycle, so the cycle closes
    float wobble, wobble_phase;    // a small circle of two turns per cycle around the orbit
    float bob, bob_phase;          // up-and-down motion of one period per cycle
    float half_size;
    uint32_t colour;               // 0x00BBGGRR
};

uint32_t rgb(double r, double g, double b)
{
    auto byte = [](double c) { return uint32_t(std::lround(std::clamp(c, 0.0, 255.0))); };
    return byte(r) | byte(g) << 8 | byte(b) << 16;
}

// Hot yellow-white in the bulge cooling to blue-white at the rim; a few pink nebulae in the arms.
uint32_t star_colour(float radius, std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0, 1);
    if (radius > 10 && unit(random) < 0.06) return rgb(255, 110 + 40 * unit(random), 200);
    double outward = std::clamp((radius - 2.0) / (outer_radius - 2.0), 0.0, 1.0);
    double jitter = 20 * (unit(random) - 0.5);
    return rgb(255 - 110 * outward + jitter, 225 - 40 * outward + jitter, 170 + 85 * outward);
}

// The stars of object number (1-based). Positions use a generator seeded by the object's number,
// so the objects do not depend on each other.
std::vector<Star> make_stars(int number)
{
    std::mt19937 random(7919u * unsigned(number));
    std::normal_distribution<float> normal(0, 1);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<Star> stars(quads_per_object);

    bool bulge = number <= bulge_objects;
    float clump_radius = 0, clump_angle = 0, spread = 0;
    if (!bulge) {
        int index = number - bulge_objects - 1;
        int arm = index % arm_count;
        float along = float(index / arm_count + 0.5f) / float((object_count - bulge_objects) / arm_count);
        // Logarithmic arms trailing behind the rotation (angles grow anticlockwise).
        clump_radius = inner_radius * std::pow(outer_radius / inner_radius, along);
        clump_angle = float(two_pi * arm / arm_count - std::log(clump_radius / inner_radius) * 2.8);
        spread = 0.5f + 0.05f * clump_radius;
    }
    for (Star& star : stars) {
        float x, y, z;
        if (bulge) {
            float r = 4.5f * std::pow(unit(random), 0.7f);
            float a = float(two_pi) * unit(random);
            x = r * std::cos(a);
            y = r * std::sin(a);
            z = 1.8f * normal(random) * (1 - r / 6);
        } else {
            x = clump_radius * std::cos(clump_angle) + spread * normal(random);
            y = clump_radius * std::sin(clump_angle) + spread * normal(random);
            z = 0.8f * normal(random) * (1.2f - clump_radius / outer_radius);
        }
        star.radius = std::hypot(x, y);
        star.angle = std::atan2(y, x);
        star.height = disc_height + z;
        // The bulge turns twice per cycle, the disc once: the core whirls ahead of the arms.
        star.turns = bulge ? 2 : 1;
        star.wobble = 0.3f + 0.5f * unit(random);
        star.wobble_phase = float(two_pi) * unit(random);
        star.bob = 0.3f + 0.6f * unit(random);
        star.bob_phase = float(two_pi) * unit(random);
        star.half_size = (bulge ? 0.45f : 0.35f) + 0.15f * unit(random);
        star.colour = star_colour(star.radius, random);
    }
    return stars;
}

// Hundredths are finer than a pixel at the demo's distance and keep the text files short.
float hundredths(double value)
{
    return float(std::round(value * 100) / 100);
}

TextObjectFile make_object(int number)
{
    std::vector<Star> stars = make_stars(number);
    TextObjectFile object;
    // The file's v is negated on loading: these give the quad's corners v from 0 to 1.
    object.coordinates = {{0, 0}, {1, 0}, {1, -1}, {0, -1}};
    for (size_t i = 0; i < stars.size(); ++i) {
        object.polygons.push_back({stars[i].colour, int32_t(i * 4), 4});
        // Anticlockwise seen from +z, the side the demo's camera looks at, so culling keeps them.
        for (int32_t corner = 0; corner < 4; ++corner) object.corners.push_back({int32_t(i * 4) + corner, corner});
    }
    for (int frame = 0; frame < frame_count - 1; ++frame) {
        double t = double(frame) / (frame_count - 1);
        std::vector<float> vertices;
        vertices.reserve(stars.size() * 12);
        for (const Star& star : stars) {
            double angle = star.angle + two_pi * star.turns * t;
            double wobble = star.wobble_phase + two_pi * 2 * t;
            double cx = star.radius * std::cos(angle) + star.wobble * std::cos(wobble);
            double cy = star.radius * std::sin(angle) + star.wobble * std::sin(wobble);
            double cz = star.height + star.bob * std::sin(star.bob_phase + two_pi * t);
            const double s = star.half_size;
            const double corners[4][2] = {{-s, -s}, {s, -s}, {s, s}, {-s, s}};
            for (const auto& corner : corners) {
                vertices.push_back(hundredths(cx + corner[0]));
                vertices.push_back(hundredths(cy + corner[1]));
                vertices.push_back(hundredths(cz));
            }
        }
        object.frames.push_back(std::move(vertices));
    }
    // The last frame is the first again, exactly, so the looping animation never jumps.
    object.frames.push_back(object.frames.front());
    return object;
}

// The sprite colour key, red 255, green 0, blue 128. The BMP writer's stand-in for pixels that are
// not opaque stores red and blue the other way round, so the corners are written as opaque pixels
// of exactly this colour, which loading turns transparent.
constexpr uint8_t colour_key[3] = {255, 0, 128};

// A round spot, bright in the middle and soft at the rim, in the key colour outside the circle.
ImageBuffer make_gradient()
{
    constexpr int side = 64;
    ImageBuffer image;
    prepare_image(image, side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            double d = std::hypot(x + 0.5 - side / 2.0, y + 0.5 - side / 2.0) / (side / 2.0);
            uint8_t* p = image.pixel(x, y);
            p[3] = 255;
            if (d >= 1) {
                std::copy(colour_key, colour_key + 3, p);
                continue;
            }
            p[0] = p[1] = p[2] = uint8_t(std::lround(45 + 210 * (1 - d) * (1 - d)));
        }
    return image;
}

bool write_file(const fs::path& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    out.close();
    if (!out) std::fprintf(stderr, "make_demo_assets: cannot write %s\n", path.c_str());
    return bool(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_assets FOLDER\n");
        return 2;
    }
    const fs::path folder = argv[1];
    std::error_code error;
    fs::create_directories(folder / "Particles", error);
    if (error) {
        std::fprintf(stderr, "make_demo_assets: cannot create %s: %s\n", (folder / "Particles").c_str(),
                     error.message().c_str());
        return 1;
    }
    for (int number = 1; number <= object_count; ++number) {
        // The demo builds the names with its number-to-text rule: Particle_09, Particle_10, ...
        char name[32];
        std::snprintf(name, sizeof name, "Particle_%02d.dda", number);
        std::string text = write_text_object(make_object(number));
        if (!write_file(folder / "Particles" / name, text.data(), text.size())) return 1;
    }
    std::vector<uint8_t> bmp = encode_bmp(make_gradient());
    if (!write_file(folder / "Gradient01.bmp", bmp.data(), bmp.size())) return 1;
    return 0;
}
