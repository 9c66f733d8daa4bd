// The demonstration's figures, on the engine started in this process with the demo's settings
// (800 x 600, no frame-rate limit) on the display of $DISPLAY; run it under xvfb-run with
// LIBGL_ALWAYS_SOFTWARE=1 for Mesa's software renderer. The demo must be built.
//
// Start: from starting the demo's process to its first 3D frame on the screen (seen through
// screenshots every few milliseconds), with the media from its archive and from loose files.
// Loading: the demo's whole load (245 text objects and the texture, through the resolver) from
// the archive packed into build/demo/marlune_demo and from the loose files of build/demo/media,
// against the time to only read the same bytes from disk.
// Frames: one demo frame exactly as the demo draws it (view, camera, turns, 245 animated
// objects, the frames-per-second line, presentation), with the key frames blended on the GPU and
// on the CPU (the CPU column is the process's CPU time, the renderer working in this thread),
// against the engine's own share of the CPU path: blending the two frames of every object,
// uploading the result, and the text line. BENCH_SCREEN and BENCH_MULTISAMPLE change the window.
#include "marlune.h"
#include "files/archive.h"
#include "files/file_resolver.h"
#include "files/file_stream.h"
#include "gfx3d/drawing/animation.h"
#include "gfx3d/drawing/vertex_buffers.h"
#include "gfx3d/scene/scene.h"
#include "runtime/lifecycle.h"
#include "../tests/demo/screen_watch.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The build tree's demo, beside this program's folder.
const std::string demo_program = program_directory() + "/../demo/marlune_demo";
const std::string demo_media = program_directory() + "/../demo/media";
constexpr int object_count = 245;

// The engine, started once for every benchmark of this run.
bool engine_started()
{
    static const bool started = [] {
        setenv("MARLUNE_NO_MESSAGE_BOX", "1", 1);
        // The renderer's work in this thread, so the CPU column is the whole work of a frame.
        setenv("LP_NUM_THREADS", "0", 0);
        engine.screen_width = 800;
        engine.screen_height = 600;
        // A user's other settings: BENCH_SCREEN=1280x1024, BENCH_MULTISAMPLE=4.
        if (const char* screen = std::getenv("BENCH_SCREEN"))
            std::sscanf(screen, "%dx%d", &engine.screen_width, &engine.screen_height);
        if (const char* samples = std::getenv("BENCH_MULTISAMPLE")) engine.multisample = std::atoi(samples);
        engine.frame_rate_limit = -1;
        engine.window_title = "ExportedRes";
        return initialise_engine(10, engine.window_title) != 0;
    }();
    return started;
}

// The demo's loading steps, word for word.
void load_demo_media()
{
    set_normal_mode(1);
    for (double i = 1; i <= object_count; i = i + 1) {
        StringValue file_name;
        if (i < 10) file_name = StringValue("Particles/Particle_0") + number_to_text(i) + ".dda";
        if (i >= 10) file_name = StringValue("Particles/Particle_") + number_to_text(i) + ".dda";
        load_object(file_name, i);
    }
    load_sprite("Gradient01.bmp", 1);
}

// Where the resolver looks: loose files in the current directory, then the archive.
void use_media_from(bool archive)
{
    struct EmptyFolder {
        fs::path path = fs::temp_directory_path() / ("bench_demo_" + std::to_string(getpid()));
        EmptyFolder() { fs::create_directories(path); }
        ~EmptyFolder() { fs::remove_all(path); }
    };
    static const EmptyFolder empty;
    set_current_directory(archive ? empty.path.c_str() : demo_media.c_str());
    set_archive(demo_program, demo_program);
}

bool ready(benchmark::State& state)
{
    if (!engine_started()) {
        state.SkipWithError("the engine did not start (no display?)");
        return false;
    }
    if (!fs::exists(demo_program) || !fs::exists(demo_media)) {
        state.SkipWithError("build the demo first");
        return false;
    }
    return true;
}

// A folder holding a copy of the demo alone (archive) or with its media beside it (loose files).
std::string demo_folder(bool archive)
{
    fs::path folder = fs::temp_directory_path() / ("bench_demo_start_" + std::to_string(getpid()) +
                                                   (archive ? "_archive" : "_loose"));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(demo_program, folder / "marlune_demo");
    // The software renderer's warning must not wait for a click.
    setenv("MARLUNE_NO_MESSAGE_BOX", "1", 1);
    if (!archive) fs::copy(demo_media, folder, fs::copy_options::recursive);
    return folder.string();
}

// Runs before any benchmark below starts the engine here, so the demo's window is the only one.
void BM_ProgramStartToFirstFrame(benchmark::State& state)
{
    bool archive = state.range(0) == 1;
    const char* display = std::getenv("DISPLAY");
    ScreenWatch screen(display ? display : "");
    if (!screen.connected() || !fs::exists(demo_program)) {
        state.SkipWithError("needs $DISPLAY (800 x 600) and the built demo");
        return;
    }
    std::string folder = demo_folder(archive);
    std::string program = folder + "/marlune_demo";
    std::string temp = "TMPDIR=" + folder;
    std::vector<char*> envp;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "TMPDIR=", 7) != 0) envp.push_back(*entry);
    envp.push_back(temp.data());
    envp.push_back(nullptr);
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        pid_t pid = -1;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
            state.SkipWithError("the demo did not start");
            break;
        }
        // The first 3D frame is on the screen once the particles light a good part of it.
        ScreenLook look;
        bool drawn = false;
        while (!drawn && std::chrono::steady_clock::now() - start < std::chrono::seconds(120)) {
            drawn = screen.look(800, 600, 0, 0, look) && look.view_pixels > 20000;
            if (!drawn) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        if (!drawn) {
            state.SkipWithError("no 3D frame within 120 s");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    fs::remove_all(folder);
    state.SetLabel(archive ? "from the archive" : "from loose files");
}
BENCHMARK(BM_ProgramStartToFirstFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_LoadDemoMedia(benchmark::State& state)
{
    if (!ready(state)) return;
    bool archive = state.range(0) == 1;
    use_media_from(archive);
    for (auto _ : state) load_demo_media();
    state.SetLabel(archive ? "from the archive" : "from loose files");
    double triangles = 0;
    for (int id = 1; id <= object_count; ++id) triangles += count_object_triangles(id);
    state.counters["triangles"] = triangles;
}
BENCHMARK(BM_LoadDemoMedia)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

std::vector<std::string> files_below(const std::string& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path().string());
    return files;
}

// The reference: reading the bytes the load reads, whole files into memory.
void BM_ReadBytesOnly(benchmark::State& state)
{
    bool archive = state.range(0) == 1;
    std::vector<std::string> files = archive ? std::vector<std::string>{demo_program} : files_below(demo_media);
    size_t total = 0;
    for (auto _ : state) {
        total = 0;
        for (const std::string& file : files) {
            std::ifstream in(file, std::ios::binary | std::ios::ate);
            std::vector<char> bytes(size_t(in.tellg()));
            in.seekg(0);
            in.read(bytes.data(), std::streamsize(bytes.size()));
            total += size_t(in.gcount());
            benchmark::DoNotOptimize(bytes.data());
        }
    }
    state.SetLabel(archive ? "the packed executable" : "the loose files");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total));
}
BENCHMARK(BM_ReadBytesOnly)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The decompressor's own time: every member of the demo's archive unpacked from its stored
// bytes, already in memory. Loading from the archive should cost loading from loose files plus
// about this.
void BM_UnpackDemoArchive(benchmark::State& state)
{
    FileStream file;
    std::vector<ArchiveMember> members;
    if (!fs::exists(demo_program) || !file.open_read(demo_program.c_str()) ||
        read_archive_directory(file, members) != ArchiveLookup::found) {
        state.SkipWithError("build the demo first");
        return;
    }
    std::vector<std::vector<uint8_t>> stored;
    for (const ArchiveMember& member : members) {
        stored.emplace_back(size_t(member.stored_size));
        file.seek(int32_t(member.data_offset));
        file.read(stored.back().data(), member.stored_size);
    }
    int64_t unpacked = 0;
    for (auto _ : state) {
        unpacked = 0;
        for (const std::vector<uint8_t>& bytes : stored) unpacked += unpack_member_bytes(bytes.data(), bytes.size()).size;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * unpacked);
    state.counters["members"] = double(members.size());
}
BENCHMARK(BM_UnpackDemoArchive)->Unit(benchmark::kMillisecond)->UseRealTime();

// A point of the animation cycle between two frames, so every draw blends.
double anim = 0.37;

// Calls use(mesh) for the mesh of every loaded demo object; returns their working vertices.
template <typename Use>
int64_t for_each_demo_mesh(Use&& use)
{
    int64_t vertices = 0;
    for (int id = 1; id <= object_count; ++id) {
        ObjectSlot* slot = object_slot(id);
        if (!slot || !slot->loaded) continue;
        use(slot->meshes[0]);
        vertices += slot->meshes[0].working.size();
    }
    return vertices;
}

// Argument 1: blending on the GPU where the picture allows it (as the demo runs); 0: every object
// blended on the CPU and uploaded, the way the engine drew before.
void BM_DemoFrame(benchmark::State& state)
{
    if (!ready(state)) return;
    use_media_from(true);
    load_demo_media();
    bool on_gpu = state.range(0) == 1;
    engine.scene->blend_programs.allowed = on_gpu;
    double spin = 0;
    for (auto _ : state) {
        setup_3d_view(1, 1200, 45);
        set_camera(0, 70, 20, 0, 20, 0);
        spin += 2;
        add_rotation(270, 1, 0, 0);
        add_rotation(spin, 0, -1, 0);
        set_texture(1, -1);
        set_normal_mode(1);
        for (double j = 1; j <= object_count; j = j + 1) draw_animated_object(j, 0, 20, anim, 1);
        leave_3d_view();
        print_text(StringValue("FPS: ") + number_to_text(60) + "px:0 py:0 d:0", 0, 0, 0);
        // The swap copies the finished picture to the window, so the rasterising is inside it. A
        // glFinish after it would also run the depth clear the presentation queues as a pass of
        // its own, which the demo's next frame merges with its own clear.
        present_frame();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(on_gpu ? "key frames blended on the GPU" : "key frames blended on the CPU");
    engine.scene->blend_programs.allowed = true;
}
BENCHMARK(BM_DemoFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(3);

// The engine's part of the same frame: frame choice and blending into every working copy, the
// stream upload of the blended vertices, and the text line; no triangle is rasterised.
void BM_EngineShareOfFrame(benchmark::State& state)
{
    if (!ready(state)) return;
    use_media_from(true);
    load_demo_media();
    int64_t vertices = 0;
    for (auto _ : state) {
        vertices = for_each_demo_mesh([](MeshObjectX& mesh) {
            FrameChoice choice = choose_frames(mesh.frames.size(), 0, 20, float(anim), true);
            int32_t count = mesh.working.size();
            blend_vertices(mesh.working.data(), mesh.frames[choice.a].triangles.data(),
                           mesh.frames[choice.b].triangles.data(), count, choice.weight, 0, 0);
            upload_vertices(mesh, false, mesh.working.data(), count);
        });
        unbind_vertex_buffer();
        leave_3d_view();
        print_text(StringValue("FPS: ") + number_to_text(60) + "px:0 py:0 d:0", 0, 0, 0);
        glFinish();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * vertices * int64_t(sizeof(MeshVertex)));
}
BENCHMARK(BM_EngineShareOfFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor for the blending: copying the same vertices once.
void BM_CopyFrameVertices(benchmark::State& state)
{
    if (!ready(state)) return;
    use_media_from(true);
    load_demo_media();
    std::vector<MeshVertex> target;
    int64_t vertices = 0;
    for (auto _ : state) {
        vertices = for_each_demo_mesh([&target](MeshObjectX& mesh) {
            target.resize(size_t(mesh.working.size()));
            std::memcpy(target.data(), mesh.frames[7].triangles.data(), target.size() * sizeof(MeshVertex));
            benchmark::DoNotOptimize(target.data());
        });
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * vertices * int64_t(sizeof(MeshVertex)));
}
BENCHMARK(BM_CopyFrameVertices)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
