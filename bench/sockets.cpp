// Loopback throughput of the socket commands against plain send/recv on the same sockets, and an
// HTTP fetch of a 50 MB file from a local web server against curl writing the same file.
#include "net/socket_commands.h"
#include "net/socket_layer.h"
#include "values/string_commands.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Passed to posix_spawnp in spawn, so python3 and curl start with this process's environment,
// including the PATH that posix_spawnp searches.
extern char** environ;

namespace {

// 16 KiB moved per iteration by both loopback benchmarks, so their bytes_per_second figures
// compare directly.
constexpr size_t block_size = 16 << 10;

// A connected loopback pair, made once.
struct Pair {
    double client = -1;
    double server = -1;

    // Listens on port 0, connects to whatever port the listener's slot reports, then polls accept
    // every millisecond until it returns a slot that is not negative. The listener is closed
    // straight after, because only this one connection is needed.
    Pair()
    {
        socket_initialise();
        double listener = socket_listen(0);
        client = socket_connect("127.0.0.1", socket_slot_port(static_cast<int>(listener)), 2000);
        double address;
        while ((server = socket_accept(listener, address)) < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        socket_close(listener);
    }
};

// Function-local static: the pair is made on first use, and both loopback benchmarks then send
// over the same connection.
Pair& pair()
{
    static Pair connected;
    return connected;
}

// Each iteration sends one block through the commands and receives until block_size bytes are
// counted. Receives returning zero or less add nothing, and the loop simply tries again.
void BM_SocketCommands(benchmark::State& state)
{
    Pair& p = pair();
    std::string bytes(block_size, 'x');
    StringValue block = bytes_to_text(bytes.data(), block_size);
    StringValue piece;
    for (auto _ : state) {
        socket_send(p.client, block);
        size_t got = 0;
        while (got < block_size) {
            double n = socket_receive(p.server, piece, block_size);
            if (n > 0) got += static_cast<size_t>(n);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * block_size));
}
BENCHMARK(BM_SocketCommands);

void BM_PlainSendRecv(benchmark::State& state)
{
    Pair& p = pair();
    int client = socket_slot_handle(static_cast<int>(p.client));
    int server = socket_slot_handle(static_cast<int>(p.server));
    std::vector<char> block(block_size, 'x'), piece(block_size + 1);
    for (auto _ : state) {
        size_t sent = 0;
        // send may take only part of the block, so it resends the rest from the offset reached.
        // MSG_NOSIGNAL makes a closed peer return an error instead of raising SIGPIPE.
        while (sent < block_size) {
            ssize_t n = send(client, block.data() + sent, block_size - sent, MSG_NOSIGNAL);
            if (n > 0) sent += static_cast<size_t>(n);
        }
        size_t got = 0;
        while (got < block_size) {
            ssize_t n = recv(server, piece.data(), block_size, 0);
            if (n > 0) got += static_cast<size_t>(n);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * block_size));
}
BENCHMARK(BM_PlainSendRecv);

// Takes args by value so data() yields the writable char* that argv needs; the list ends in
// nullptr. Returns -1 when the spawn itself fails.
pid_t spawn(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// python3's web server serving one 50 MB file from a private directory.
struct WebServer {
    // The process id in the name keeps runs started at the same time from sharing a directory.
    std::string directory = "/tmp/marlune_bench_http_" + std::to_string(getpid());
    std::string output = directory + "/out.bin";
    double port = 0;
    pid_t pid = -1;

    WebServer()
    {
        std::filesystem::create_directories(directory);
        std::string data(50u << 20, 0);
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 2654435761u >> 13);
        std::ofstream(directory + "/big.bin", std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
        socket_initialise();
        // Finds a free port by listening on port 0 and closing the listener again; the web server
        // is then told to bind that port.
        double listener = socket_listen(0);
        port = socket_slot_port(static_cast<int>(listener));
        socket_close(listener);
        pid = spawn({"python3", "-m", "http.server", std::to_string(static_cast<int>(port)), "--bind", "127.0.0.1",
                     "--directory", directory});
        // Waits for the server to accept a connection: at most 200 tries, 50 ms apart. If it never
        // answers, construction still finishes and the fetch benchmarks report their errors.
        for (int i = 0; i < 200; ++i) {
            double slot = socket_connect("127.0.0.1", port, 100);
            if (slot >= 0) {
                socket_close(slot);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~WebServer()
    {
        // SIGTERM stops the server, and waitpid reaps it before its directory is removed.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
};

WebServer& web_server()
{
    static WebServer server;
    return server;
}

void BM_HttpFetchToFile(benchmark::State& state)
{
    WebServer& server = web_server();
    for (auto _ : state)
        if (!http_fetch_to_file("127.0.0.1", "/big.bin", server.port, server.output.c_str(), 5000))
            state.SkipWithError("fetch failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (50 << 20));
}
// Fixed at 3 iterations over 3 repetitions, timed in real time, since most of the work happens in
// the server process and on disk.
BENCHMARK(BM_HttpFetchToFile)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();

void BM_CurlToFile(benchmark::State& state)
{
    WebServer& server = web_server();
    std::string url = "http://127.0.0.1:" + std::to_string(static_cast<int>(server.port)) + "/big.bin";
    for (auto _ : state) {
        pid_t pid = spawn({"curl", "-s", "-o", server.output, url});
        int status = 0;
        // A failed spawn, a failed wait and a non-zero exit status all end up as this one error.
        if (pid < 0 || waitpid(pid, &status, 0) < 0 || status != 0) state.SkipWithError("curl is not there");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (50 << 20));
}
BENCHMARK(BM_CurlToFile)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();

}  // namespace
