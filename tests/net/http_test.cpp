// HTTP fetch: the header splitter alone, a scripted server for the header cases, and a real web
// server on the loopback for whole files.
#include "net/http_response.h"
#include "net/socket_commands.h"
#include "net/socket_layer.h"
#include "support/child_process.h"
#include "values/string_commands.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

// Declared here so posix_spawnp can hand this process's environment to python3.
extern char** environ;

namespace {

// The body the splitter finds when the response arrives in the given pieces.
std::string split_body(const std::string& response, const std::vector<size_t>& cuts)
{
    // One splitter sees the pieces in order and keeps its place across them. body_start gives the
    // offset in each piece where the body begins.
    ResponseSplitter splitter;
    std::string body;
    size_t start = 0;
    std::vector<size_t> ends = cuts;
    // The last end is the whole size, so with no cuts the response goes in as one piece.
    ends.push_back(response.size());
    for (size_t end : ends) {
        const char* piece = response.data() + start;
        size_t size = end - start;
        // The "no end of header" case needs body_start to return the whole piece size while the
        // header is still open. For "LF LF" cut at 16, the first piece returns 16 and "\nbody"
        // returns 1.
        size_t body_from = splitter.body_start(piece, size);
        body.append(piece + body_from, size - body_from);
        start = end;
    }
    return body;
}

struct SplitCase {
    const char* name;
    std::string response;
    std::string body;
};

// The header ends at the first line that is empty or holds only a CR, whether lines end in LF or
// CR LF. Zero bytes in the body are kept because lengths, not terminators, are used.
const std::vector<SplitCase> split_cases = {
    {"CR LF CR LF", "HTTP/1.0 200 OK\r\nA: b\r\n\r\nbody\r\n\r\nmore", "body\r\n\r\nmore"},
    {"LF LF", "HTTP/1.0 200 OK\nA: b\n\nbody", "body"},
    {"a line of only CR", "HTTP/1.0 200 OK\r\n\r\r\nbody", "body"},
    {"CR between two LF", "X\n\r\nbody", "body"},
    {"no end of header", "HTTP/1.0 200 OK\r\nA: b\r\n", ""},
    {"empty body", "HTTP/1.0 200 OK\r\n\r\n", ""},
    {"zero bytes in the body", std::string("H\n\n\0a\0", 6), std::string("\0a\0", 3)},
    {"starts with an empty line", "\n\nbody", "body"},
};

TEST(ResponseSplitter, FindsTheBodyWhereverThePiecesAreCut)
{
    for (const SplitCase& c : split_cases) {
        EXPECT_EQ(split_body(c.response, {}), c.body) << c.name << " in one piece";
        // Cuts at 0 and at the full size feed an empty piece first or last, which must change
        // nothing.
        for (size_t cut = 0; cut <= c.response.size(); ++cut)
            EXPECT_EQ(split_body(c.response, {cut}), c.body) << c.name << " cut at " << cut;
        std::vector<size_t> every_byte;
        for (size_t i = 1; i < c.response.size(); ++i) every_byte.push_back(i);
        EXPECT_EQ(split_body(c.response, every_byte), c.body) << c.name << " byte by byte";
    }
}

// A server on a free loopback port that answers one request with its pieces, a short pause
// between them, and then closes; it keeps the request it read.
class ScriptedServer {
public:
    // Listening on port 0 lets the system pick a free port, read back before the thread starts so
    // port() is valid at once.
    explicit ScriptedServer(std::vector<std::string> pieces) : pieces_(std::move(pieces))
    {
        socket_initialise();
        listener_ = socket_listen(0);
        port_ = socket_slot_port(static_cast<int>(listener_));
        thread_ = std::thread([this] { serve(); });
    }
    // Joining first keeps serve from using the listener after it closes; socket_shutdown pairs
    // with the socket_initialise in the constructor.
    ~ScriptedServer()
    {
        if (thread_.joinable()) thread_.join();
        socket_close(listener_);
        socket_shutdown();
    }
    double port() const { return port_; }
    // Waits for the server to finish first.
    std::string request()
    {
        // Joining means request_ is complete and no longer written by the server thread.
        if (thread_.joinable()) thread_.join();
        return request_;
    }

private:
    void serve()
    {
        double address, connection = -1;
        // A negative accept result counts as no connection yet; 1000 tries at 2 ms allow about two
        // seconds.
        for (int i = 0; i < 1000 && connection < 0; ++i) {
            connection = socket_accept(listener_, address);
            if (connection < 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (connection < 0) return;
        StringValue piece;
        // Reads until the blank line that ends the request header, giving up after 1000 tries.
        for (int i = 0; i < 1000 && request_.find("\r\n\r\n") == std::string::npos; ++i) {
            double n = socket_receive(connection, piece, 1000);
            if (n > 0) request_.append(piece.c_str(), piece.length());
            else std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (const std::string& part : pieces_) {
            // The length is passed, so zero bytes in a piece are sent. The 20 ms pause makes
            // separate reads on the client likely.
            socket_send(connection, bytes_to_text(part.data(), static_cast<uint32_t>(part.size())));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Closing the connection is what ends the body for an HTTP/1.0 response.
        socket_close(connection);
    }

    std::vector<std::string> pieces_;
    double listener_ = -1;
    double port_ = 0;
    std::string request_;
    std::thread thread_;
};

TEST(HttpFetch, SendsTheFixedRequestAndReturnsTheBody)
{
    {
        ScriptedServer server({"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nhello ", "world"});
        StringValue body = http_fetch_text("127.0.0.1", "/a/b.txt?x=1", server.port(), 100, 2000);
        EXPECT_EQ(body, "hello world");
        // The request line, Host, Accept and User-Agent must match byte for byte, path and query
        // included.
        EXPECT_EQ(server.request(),
                  "GET /a/b.txt?x=1 HTTP/1.0\r\nHost:127.0.0.1\r\nAccept: */*\r\nUser-Agent: Marlune\r\n\r\n");
    }
    // The inner block destroys the server, which runs its socket_shutdown, before the count is
    // read.
    EXPECT_EQ(socket_layer_starts(), 0);  // the fetch's own start is undone on success too
}

TEST(HttpFetch, HeaderEndsSplitAcrossPieces)
{
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        const char* body;
    } cases[] = {
        {"CR LF CR LF apart", {"HTTP/1.0 200 OK\r\n\r", "\nbody"}, "body"},
        {"LF LF apart", {"HTTP/1.0 200 OK\n", "\n", "body"}, "body"},
        {"header alone, then the body", {"HTTP/1.0 200 OK\r\n\r\n", "body"}, "body"},
    };
    for (const Case& c : cases) {
        ScriptedServer server(c.pieces);
        EXPECT_EQ(http_fetch_text("127.0.0.1", "/", server.port(), 100, 2000), c.body) << c.name;
    }
}

TEST(HttpFetch, TextIsAlwaysAPrefixOfTheBody)
{
    // A 20-byte piece does not fit a limit of 10: what fits is kept, and a later piece that would
    // fit the room left is not copied after the gap.
    ScriptedServer server({"HTTP/1.0 200 OK\r\n\r\n01234567890123456789", "ab"});
    // The limit is 10 bytes, so only "0123456789" of the first piece is kept and "ab" is dropped.
    EXPECT_EQ(http_fetch_text("127.0.0.1", "/", server.port(), 10, 2000), "0123456789");
    ScriptedServer exact({"H\n\n0123456789"});
    EXPECT_EQ(http_fetch_text("127.0.0.1", "/", exact.port(), 10, 2000), "0123456789");
    ScriptedServer none({"H\n\nabc"});
    // A limit of 0 returns an empty string even when a body arrives.
    EXPECT_EQ(http_fetch_text("127.0.0.1", "/", none.port(), 0, 2000), "");
}

TEST(HttpFetch, FileGetsTheBodyAndFailuresSayWhy)
{
    std::string dir = make_private_directory();
    {
        // The zero byte arrives in a later piece and must reach the file unchanged.
        ScriptedServer server({"HTTP/1.0 200 OK\r\n\r\n<p>", std::string("\0x", 2)});
        EXPECT_TRUE(http_fetch_to_file("127.0.0.1", "/", server.port(), (dir + "page.html").c_str(), 2000));
        EXPECT_EQ(read_file(dir + "page.html"), std::string("<p>\0x", 5));
    }

    // Refused: false, the reason kept, and the file made anew and left empty.
    double port;
    socket_initialise();
    {
        // Listening and closing at once yields a port that nothing serves, so the connection is
        // refused.
        double listener = socket_listen(0);
        port = socket_slot_port(static_cast<int>(listener));
        socket_close(listener);
    }
    socket_shutdown();
    EXPECT_FALSE(http_fetch_to_file("127.0.0.1", "/", port, (dir + "page.html").c_str(), 2000));
    // The refusal's code is kept for socket_last_error after the fetch returns.
    EXPECT_EQ(socket_last_error(), 10061);
    // The file written by the successful fetch above is truncated even though this fetch fails.
    EXPECT_EQ(read_file(dir + "page.html"), "");
    EXPECT_EQ(http_fetch_text("127.0.0.1", "/", port, 100, 2000), "");
    EXPECT_EQ(socket_layer_starts(), 0);

    EXPECT_FALSE(http_fetch_to_file("127.0.0.1", "/", port, "mem://00000010:00000001", 2000));
    EXPECT_FALSE(http_fetch_to_file("127.0.0.1", "/", port, (dir + "missing/dir/file").c_str(), 2000));
}

TEST(HttpFetch, PortZeroMeansEighty)
{
    socket_initialise();
    // Port 80 may need privileges; a failed probe skips the test.
    double listener = socket_listen(80);
    socket_shutdown();  // the listener closes with the layer; only whether 80 was free matters
    if (listener < 0) GTEST_SKIP() << "port 80 cannot be listened on here";
    // The thread starts its own socket layer and listens on 80 again, since the probe's listener
    // closed with the shutdown above.
    std::thread serve([] {
        socket_initialise();
        double listening = socket_listen(80);
        double address, connection = -1;
        for (int i = 0; i < 1000 && connection < 0; ++i) {
            connection = socket_accept(listening, address);
            if (connection < 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        socket_send(connection, "HTTP/1.0 200 OK\r\n\r\neighty");
        socket_close(connection);
        socket_shutdown();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Port 0 here must reach the server on port 80.
    EXPECT_EQ(http_fetch_text("127.0.0.1", "/", 0, 100, 2000), "eighty");
    serve.join();
}

// python3's web server on a free loopback port, serving a directory.
class WebServer {
public:
    explicit WebServer(const std::string& directory)
    {
        socket_initialise();
        double listener = socket_listen(0);
        // The free port is found by listening on 0 and closing, then handed to python3 to bind.
        port_ = socket_slot_port(static_cast<int>(listener));
        socket_close(listener);
        std::string port_text = std::to_string(static_cast<int>(port_));
        std::vector<std::string> args = {"python3", "-m", "http.server", port_text, "--bind", "127.0.0.1",
                                         "--directory", directory};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        // posix_spawnp searches PATH. If the spawn fails, pid_ stays -1 and ready_ stays false.
        if (posix_spawnp(&pid_, "python3", nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
        // Ready when it takes a connection.
        for (int i = 0; i < 200 && pid_ > 0; ++i) {
            double slot = socket_connect("127.0.0.1", port_, 100);
            if (slot >= 0) {
                socket_close(slot);
                ready_ = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        socket_shutdown();
    }
    ~WebServer()
    {
        if (pid_ > 0) {
            // SIGTERM then waitpid, so the child is reaped before the test ends.
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool ready() const { return ready_; }
    double port() const { return port_; }

private:
    pid_t pid_ = -1;
    double port_ = 0;
    bool ready_ = false;
};

TEST(HttpFetch, WholeFilesFromARealServerArriveByteExact)
{
    std::string dir = make_private_directory();
    // 3 MiB of bytes from a fixed seed gives the same data each run and covers every byte value,
    // zero included.
    std::string binary(3u << 20, 0);
    std::mt19937 random(7);
    for (char& byte : binary) byte = static_cast<char>(random());
    std::ofstream(dir + "data.bin", std::ios::binary).write(binary.data(), static_cast<std::streamsize>(binary.size()));
    std::ofstream(dir + "hello.txt") << "Hello from the fixture tree\n";

    WebServer server(dir);
    ASSERT_TRUE(server.ready()) << "python3 -m http.server did not start";
    std::string out = make_private_directory() + "copy.bin";
    EXPECT_TRUE(http_fetch_to_file("127.0.0.1", "/data.bin", server.port(), out.c_str(), 5000));
    // EXPECT_TRUE keeps a failure from printing both 3 MiB strings.
    EXPECT_TRUE(read_file(out) == binary);
    EXPECT_EQ(http_fetch_text("127.0.0.1", "/hello.txt", server.port(), 1000, 5000), "Hello from the fixture tree\n");
    // Both fetches leave no socket-layer start behind.
    EXPECT_EQ(socket_layer_starts(), 0);
}

}  // namespace
