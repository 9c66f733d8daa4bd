// What resolving a packed member costs beyond its decompression: a 4 MiB member resolved from an
// archive at the end of a file (open, trailer, directory of 246 entries, read, unpack, memory file)
// against the LZO decompressor alone on the same stored bytes, already in memory.
#include "files/archive.h"
#include "files/file_resolver.h"
#include "files/file_stream.h"
#include "platform/paths.h"

#include <benchmark/benchmark.h>
#include <lzo/lzo1x.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <unistd.h>

namespace {

const size_t member_size = 4 << 20;

// Mesh-like data: runs of repeated records with some noise, so LZO has real work on both sides.
std::vector<uint8_t> make_member()
{
    std::vector<uint8_t> bytes(member_size);
    std::mt19937 random(7);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (i % 64 < 40) ? static_cast<uint8_t>(i % 7) : static_cast<uint8_t>(random() & 0x3f);
    return bytes;
}

struct Fixture {
    std::string path;
    std::vector<uint8_t> stored;  // the member's stored bytes: unpacked size and LZO data

    Fixture()
    {
        std::vector<ArchiveInput> inputs;
        for (int i = 1; i <= 245; ++i) inputs.push_back({"Particle_" + std::to_string(i) + ".dda", std::vector<uint8_t>(64, 1)});
        inputs.push_back({"big.dat", make_member()});
        std::vector<uint8_t> archive = build_archive(inputs, ArchivePositions::from_end);
        path = platform_temp_directory() + "bench_archive_" + std::to_string(getpid());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(archive.data()),
                                                     static_cast<std::streamsize>(archive.size()));
        FileStream file;
        file.open_read(path.c_str());
        ArchiveMember member;
        find_archive_member(file, "big.dat", member);
        stored.resize(static_cast<size_t>(member.stored_size));
        file.seek(static_cast<int32_t>(member.data_offset));
        file.read(stored.data(), member.stored_size);
    }
    ~Fixture() { std::remove(path.c_str()); }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void BM_ResolveMember(benchmark::State& state)
{
    FileResolver resolver;
    resolver.set_archive_path(fixture().path);
    std::string out;
    for (auto _ : state) {
        if (!resolver.resolve("Data/big.dat", out, true)) state.SkipWithError("member not found");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * member_size));
}

void BM_DecompressDirectly(benchmark::State& state)
{
    lzo_init();
    const std::vector<uint8_t>& stored = fixture().stored;
    std::vector<uint8_t> out(member_size);
    for (auto _ : state) {
        lzo_uint produced = out.size();
        int status = lzo1x_decompress_safe(stored.data() + 4, stored.size() - 4, out.data(), &produced, nullptr);
        if (status != LZO_E_OK || produced != member_size) state.SkipWithError("decompression failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * member_size));
}

}  // namespace

BENCHMARK(BM_ResolveMember)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DecompressDirectly)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
