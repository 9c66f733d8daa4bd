// Loading "DDDA" text objects of the demo's size (245 files of particle quads, 21 frames each)
// against two references measured in the same run: only reading the same bytes (the ratio is
// what parsing and building cost), and only allocating and writing as many bytes as the finished
// meshes hold (the floor set by the meshes' size: every text vertex becomes 92-byte source and
// triangle records).
#include "gfx3d/objects/object_reader.h"
#include "gfx3d/objects/object_writer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int object_count = 245;
constexpr int frame_count = 21;
constexpr int quads_per_object = 60;

// A cloud of small quads drifting over 21 frames, positions with a few decimals like exported art.
std::string particle_object(int seed, bool with_normals)
{
    TextObjectFile object;
    object.has_normals = with_normals;
    object.coordinates = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int q = 0; q < quads_per_object; ++q) {
        object.polygons.push_back({uint32_t((seed * 37 + q * 11) & 0xFFFFFF), int32_t(object.corners.size()), 4});
        for (int k = 0; k < 4; ++k) object.corners.push_back({q * 4 + k, k});
    }
    for (int f = 0; f < frame_count; ++f) {
        std::vector<float> frame;
        for (int q = 0; q < quads_per_object; ++q) {
            float angle = float(q * 0.7 + seed * 0.13 + f * 0.05);
            float cx = std::round(40 * std::cos(angle) * 1000) / 1000;
            float cy = std::round((q % 7) * 3.5f * 1000 + f * 250) / 1000;
            float cz = std::round(40 * std::sin(angle) * 1000) / 1000;
            for (int k = 0; k < 4; ++k) {
                frame.push_back(cx + ((k == 1 || k == 2) ? 1.25f : -1.25f));
                frame.push_back(cy + (k >= 2 ? 1.25f : -1.25f));
                frame.push_back(cz);
                if (with_normals) {
                    frame.push_back(0);
                    frame.push_back(0);
                    frame.push_back(1);
                }
            }
        }
        object.frames.push_back(frame);
    }
    return write_text_object(object);
}

struct ObjectFiles {
    std::string directory;
    std::vector<std::string> paths;
    size_t total_bytes = 0;

    explicit ObjectFiles(bool with_normals)
    {
        char pattern[] = "/tmp/marlune-bench-XXXXXX";
        directory = mkdtemp(pattern);
        for (int i = 1; i <= object_count; ++i) {
            std::string text = particle_object(i, with_normals);
            std::string path = directory + "/Particle_" + std::to_string(i) + ".dda";
            FILE* file = std::fopen(path.c_str(), "wb");
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
            paths.push_back(path);
            total_bytes += text.size();
        }
    }
    ~ObjectFiles()
    {
        for (const std::string& path : paths) std::remove(path.c_str());
        rmdir(directory.c_str());
    }
};

const ObjectFiles& files(bool with_normals)
{
    static ObjectFiles plain(false), normals(true);
    return with_normals ? normals : plain;
}

void read_whole(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    bytes.resize(size_t(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    bytes.resize(got);
    std::fclose(file);
}

void ReadFilesOnly(benchmark::State& state)
{
    const ObjectFiles& set = files(state.range(0) != 0);
    std::vector<uint8_t> bytes;
    for (auto _ : state)
        for (const std::string& path : set.paths) {
            read_whole(path, bytes);
            benchmark::DoNotOptimize(bytes.data());
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(set.total_bytes));
}

// Allocates and writes, per file, as many bytes as its loaded mesh holds (a marker and four
// corners per quad as source vertices, six triangle corners), all kept until the set is done.
void WriteMeshSizedMemory(benchmark::State& state)
{
    const ObjectFiles& set = files(state.range(0) != 0);
    size_t per_frame = quads_per_object * (5 + 6);
    for (auto _ : state) {
        std::vector<std::vector<MeshVertex>> blocks;
        for (size_t i = 0; i < set.paths.size(); ++i)
            for (int f = 0; f < frame_count; ++f) {
                blocks.emplace_back(per_frame);
                benchmark::DoNotOptimize(blocks.back().data());
            }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(set.total_bytes));
}

// What loading the demo's objects does: read each file, read the mesh, expand it, bound it; the
// meshes stay loaded until the set is done.
void LoadTextObjects(benchmark::State& state)
{
    const ObjectFiles& set = files(state.range(0) != 0);
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        std::vector<MeshObjectX> meshes(set.paths.size());
        for (size_t i = 0; i < set.paths.size(); ++i) {
            read_whole(set.paths[i], bytes);
            MeshObjectX& mesh = meshes[i];
            if (read_text_object(mesh, bytes.data(), bytes.size()) != ObjectReadFailure::none) std::abort();
            mesh.build_drawable();
            compute_bounds(mesh);
            benchmark::DoNotOptimize(mesh.frames[0].radius);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(set.total_bytes));
    state.counters["bytes_per_file"] = double(set.total_bytes) / object_count;
}

// Files of many tiny frames (one triangle over one vertex each), in both formats: the time per
// byte must not grow with the number of frames. Argument: frames; bytes_per_second is the figure
// to compare between the sizes.
void LoadManyFrames(benchmark::State& state, bool binary)
{
    const int frames = int(state.range(0));
    std::vector<uint8_t> bytes;
    if (binary) {
        MeshObjectX mesh;
        mesh.colour_table.append(0xFFFFFF);
        mesh.frames.reserve(frames);
        for (int f = 0; f < frames; ++f) mesh.frames.append(MeshFrame());
        bytes = write_binary_object(mesh);
    } else {
        std::string text = "DDDA 1.0 0 1 0 0 0 3 0 0 0 0 0 0 " + std::to_string(frames);
        for (int f = 0; f < frames; ++f) text += " 1 0 0 0";
        bytes.assign(text.begin(), text.end());
    }
    for (auto _ : state) {
        MeshObjectX mesh;
        ObjectReadFailure failure = binary ? read_binary_object(mesh, bytes.data(), bytes.size())
                                           : read_text_object(mesh, bytes.data(), bytes.size());
        if (failure != ObjectReadFailure::none) std::abort();
        benchmark::DoNotOptimize(mesh.frames.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

}  // namespace

BENCHMARK_CAPTURE(LoadManyFrames, binary, true)->Arg(25000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadManyFrames, text, false)->Arg(12500)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

// Argument: 0 for version 1.0 files (positions only), 1 for version 1.1 (with normals).
BENCHMARK(ReadFilesOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteMeshSizedMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadTextObjects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
