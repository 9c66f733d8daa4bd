// Sessions between processes on the loopback: this test process hosts, clients are
// tools/session_peer processes driven line by line, hostile clients are raw sockets.
#include "net/session_commands.h"
#include "net/session_wire.h"
#include "net/socket_commands.h"
#include "net/socket_layer.h"
#include "support/child_process.h"
#include "values/string_commands.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// posix_spawn is handed this process's environment for the child.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// MARLUNE_BINARY_DIR is a build-time macro naming the directory that holds the built tools.
const std::string peer_program = std::string(MARLUNE_BINARY_DIR) + "/tools/session_peer";

// A session_peer process: one command line in, one answer line out.
class Peer {
public:
    // Creates two pipes and makes their child ends the peer's stdin and stdout. If a pipe fails,
    // the constructor returns early and pid_ and both descriptors stay -1.
    Peer()
    {
        int to_child[2], from_child[2];
        if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
        char* argv[] = {const_cast<char*>(peer_program.c_str()), nullptr};
        // On a spawn failure the descriptors are still kept, so ask reports "(no input)" or "(no
        // answer)" instead of hanging.
        if (posix_spawn(&pid_, peer_program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes the child's ends so that the peer sees end of input when input_
        // closes, and so that reading output_ sees end of file when the peer exits.
        close(to_child[0]);
        close(from_child[1]);
        input_ = to_child[1];
        output_ = from_child[0];
    }
    // Waits up to 100 × 50 ms, five seconds, for the peer to end on its own, then kills it.
    ~Peer()
    {
        close(input_);  // the peer leaves and ends when its input ends
        for (int i = 0; i < 100 && pid_ > 0; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
            else std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill_hard();
        close(output_);
    }
    // Resets pid_ after reaping, so the destructor's wait loop and a second kill_hard do nothing.
    void kill_hard()
    {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // The answer line, or "(no answer)" after 30 s.
    std::string ask(const std::string& line)
    {
        std::string command = line + "\n";
        if (write(input_, command.data(), command.size()) != static_cast<ssize_t>(command.size())) return "(no input)";
        for (;;) {
            // Answers are marked; the socket layer's connection notes around them are not.
            size_t mark = pending_.find("\n@ ");
            // The end is the newline after the mark, or npos when there is no mark yet.
            size_t end = mark == std::string::npos ? mark : pending_.find('\n', mark + 3);
            if (end != std::string::npos) {
                std::string answer = pending_.substr(mark + 3, end - mark - 3);
                // Erases up to but not including that newline, so it stays at the front and lets
                // the next answer's "\n@ " match.
                pending_.erase(0, end);
                return answer;
            }
            pollfd entry = {output_, POLLIN, 0};
            // Waits up to 30 s for more output before giving up.
            if (poll(&entry, 1, 30000) <= 0) return "(no answer)";
            char chunk[4096];
            ssize_t n = read(output_, chunk, sizeof chunk);
            // A read of zero means the peer closed its output, usually because it has ended.
            if (n <= 0) return "(no answer)";
            pending_.append(chunk, static_cast<size_t>(n));
        }
    }
    // atoi yields 0 for non-numeric answers such as "(no answer)", which the tests'
    // greater-than-zero checks catch.
    int number(const std::string& line) { return std::atoi(ask(line).c_str()); }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    // Output read from the peer but not yet consumed as an answer.
    std::string pending_;
};

// A raw TCP client of the session that speaks whatever the test writes.
class RawClient {
public:
    // The port is a double, matching the session and socket commands. A positive receive_buffer
    // shrinks the socket's buffer before connecting, which the slow-reader test relies on.
    explicit RawClient(double port, int receive_buffer = 0)
    {
        handle_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receive_buffer > 0) setsockopt(handle_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(handle_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { close(handle_); }
    bool connected() const { return connected_; }
    // MSG_NOSIGNAL keeps a server hang-up from raising SIGPIPE; the send result is ignored.
    void send_bytes(const std::string& bytes) { ::send(handle_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Whole messages that arrive within ms; closed tells whether the server hung up.
    std::vector<WireMessage> read_for(int ms, bool* closed = nullptr)
    {
        // Polls in 20 ms steps until the deadline, and stops early on end of stream or a receive
        // error.
        std::vector<WireMessage> messages;
        auto end = Clock::now() + std::chrono::milliseconds(ms);
        if (closed != nullptr) *closed = false;
        while (Clock::now() < end) {
            pollfd entry = {handle_, POLLIN, 0};
            if (poll(&entry, 1, 20) <= 0) continue;
            uint8_t chunk[4096];
            ssize_t n = recv(handle_, chunk, sizeof chunk, 0);
            if (n <= 0) {
                if (closed != nullptr) *closed = true;
                break;
            }
            // reader_ is a member, so a message split across calls is completed on a later call.
            reader_.append(chunk, static_cast<size_t>(n));
            WireMessage m;
            while (reader_.next(m) == MessageReader::message) messages.push_back(m);
        }
        return messages;
    }
    // Registers a player and returns its id, or 0.
    uint16_t register_player(const std::string& name, bool hidden = false)
    {
        std::vector<uint8_t> payload = registration_payload(name, hidden);
        std::string bytes;
        append_message(bytes, message_register, 0, 0, payload.data(), payload.size());
        send_bytes(bytes);
        for (const WireMessage& m : read_for(2000))
            if (m.type == message_assign_id) return m.target;
        return 0;
    }

private:
    int handle_ = -1;
    bool connected_ = false;
    MessageReader reader_;
};

// Same framing helper as in the relay test: one message as a string.
std::string wire(uint8_t type, uint16_t target, uint16_t sender, const std::string& payload = "")
{
    std::string bytes;
    append_message(bytes, type, target, sender, payload.data(), payload.size());
    return bytes;
}

// Listening on port 0 lets the system choose a port. The port is read back and the listener
// closed, and the layer is started and stopped so its start count returns to where it was.
double free_port()
{
    socket_initialise();
    double listener = socket_listen(0);
    double port = socket_slot_port(static_cast<int>(listener));
    socket_close(listener);
    socket_shutdown();
    return port;
}

// Every test hosts in this process on a free port and leaves at its end.
class Session : public ::testing::Test {
protected:
    void SetUp() override
    {
        port = free_port();
        ASSERT_TRUE(session_host(port));
    }
    // A start count of zero shows that leaving released the socket layer.
    void TearDown() override
    {
        session_leave();
        EXPECT_EQ(socket_layer_starts(), 0);
    }
    std::string join_line() const { return "join 127.0.0.1 " + std::to_string(static_cast<int>(port)); }
    // Leave events that arrive within ms.
    std::vector<double> leave_events(int ms, size_t wanted)
    {
        std::vector<double> events;
        auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (events.size() < wanted && Clock::now() < end) {
            double id = session_next_leave_event();
            if (id != 0) events.push_back(id);
            else std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return events;
    }
    // Polls every 5 ms; an empty string comes back on timeout.
    std::string next_message(double player, int ms)
    {
        auto end = Clock::now() + std::chrono::milliseconds(ms);
        StringValue text;
        while ((text = session_next_message(player)).empty() && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return text.c_str();
    }

    double port = 0;
};

TEST_F(Session, IdsComeInOrderAndAreNotReused)
{
    // The host's first created player gets 101.
    EXPECT_EQ(session_create_player("a"), 101);
    EXPECT_EQ(session_create_player("b"), 102);
    EXPECT_EQ(session_player_count(), 2);
    EXPECT_EQ(session_player_id(0), 101);
    EXPECT_EQ(session_player_id(1), 102);
    // An index past the player count answers 0.
    EXPECT_EQ(session_player_id(2), 0);
    EXPECT_EQ(session_player_name(102), "b");
    EXPECT_EQ(session_player_name(4000), "NO_DATA");

    // Removing one of the host's own players still produces a leave event on the host.
    session_remove_player(101);
    EXPECT_EQ(leave_events(2000, 1), std::vector<double>{101});
    // Exactly one event is queued.
    EXPECT_EQ(session_next_leave_event(), 0);
    double again = session_create_player("c");
    EXPECT_GT(again, 102);  // 103 went to this process's hidden query player
    EXPECT_EQ(session_player_count(), 2);
}

TEST_F(Session, MessagesReachTheirTargetsAcrossProcesses)
{
    double host_player = session_create_player("h");
    Peer one, two;
    ASSERT_EQ(one.ask(join_line()), "1");
    ASSERT_EQ(two.ask(join_line()), "1");
    int x = one.number("create x");
    int y = two.number("create y");
    ASSERT_GT(x, 0);
    ASSERT_GT(y, 0);
    // h, x and y; the peers' hidden query players are not counted.
    EXPECT_EQ(two.number("count"), 3);
    EXPECT_EQ(one.ask("name " + std::to_string(y)), "y");

    // To everyone: every other visible player, not the sender.
    ASSERT_EQ(one.ask("send " + std::to_string(x) + " 65535 hello all"), "1");
    // 65535 is the every-player target.
    EXPECT_EQ(next_message(host_player, 3000), "hello all");
    EXPECT_EQ(session_last_sender(), x);
    // A peer's wait answer is the sender's id, a space, then the text.
    EXPECT_EQ(two.ask("wait " + std::to_string(y) + " 3000"), std::to_string(x) + " hello all");
    // The sender does not receive its own broadcast.
    EXPECT_EQ(one.ask("wait " + std::to_string(x) + " 300"), "none");

    // To one player; target 0 means everyone.
    ASSERT_EQ(two.ask("send " + std::to_string(y) + " " + std::to_string(static_cast<int>(host_player)) + " direct"), "1");
    EXPECT_EQ(next_message(host_player, 3000), "direct");
    // Target 0 from the host reaches both peers' players.
    EXPECT_TRUE(session_send(host_player, 0, "from the host"));
    EXPECT_EQ(one.ask("wait " + std::to_string(x) + " 3000"), std::to_string(static_cast<int>(host_player)) + " from the host");
    EXPECT_EQ(two.ask("wait " + std::to_string(y) + " 3000"), std::to_string(static_cast<int>(host_player)) + " from the host");
    EXPECT_EQ(one.ask("wait " + std::to_string(x) + " 300"), "none");  // "direct" was not for x

    // Leave events reach the host only.
    ASSERT_EQ(two.ask("remove " + std::to_string(y)), "1");
    EXPECT_EQ(leave_events(3000, 1), std::vector<double>{static_cast<double>(y)});
    // Neither peer sees a leave event.
    EXPECT_EQ(one.ask("left"), "0");
    EXPECT_EQ(two.ask("left"), "0");
}

TEST_F(Session, AKilledClientBecomesALeaveEvent)
{
    Peer peer;
    ASSERT_EQ(peer.ask(join_line()), "1");
    int x = peer.number("create x");
    ASSERT_GT(x, 0);
    // The killed peer sends no leave; the host learns of it only through the closed connection.
    peer.kill_hard();
    // Its hidden query player (made for the join's greeting) leaves with it.
    std::vector<double> events = leave_events(5000, 2);
    // x and the peer's hidden player.
    EXPECT_EQ(events.size(), 2u);
    EXPECT_NE(std::find(events.begin(), events.end(), x), events.end());
}

TEST(SessionPorts, JoinToAClosedPortFailsWithinTheTimeOut)
{
    double port = free_port();
    auto start = Clock::now();
    // No one listens on the freed port, so the join must fail, and the next line checks that it
    // gives up well within 6 s.
    EXPECT_FALSE(session_join("127.0.0.1", port));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(6));
    // Leaving after a failed join must still bring the layer's start count back to zero.
    session_leave();
    EXPECT_EQ(socket_layer_starts(), 0);
}

TEST(SessionPorts, PortZeroHostsOnTheDefaultPort)
{
    socket_initialise();
    // A negative result means the port could not be taken, and the test is skipped.
    double probe = socket_listen(27910);
    socket_close(probe);
    socket_shutdown();
    if (probe < 0) GTEST_SKIP() << "port 27910 is taken on this machine";
    // Port 0 makes the host listen on 27910.
    ASSERT_TRUE(session_host(0));
    RawClient client(27910);
    EXPECT_TRUE(client.connected());
    EXPECT_GT(client.register_player("p"), 0);
    session_leave();
}

TEST_F(Session, HostileClientsCannotDisturbTheOthers)
{
    Peer one, two;
    ASSERT_EQ(one.ask(join_line()), "1");
    ASSERT_EQ(two.ask(join_line()), "1");
    int x = one.number("create x");
    int y = two.number("create y");

    // Six raw clients, each breaking a different rule, alongside two well-behaved peers.
    RawClient oversized(port), garbage(port), half(port), flood(port), forger(port), odd(port);
    // The same 1025-byte length header as in the relay test, followed by that many bytes.
    oversized.send_bytes(std::string("\x03\x01\x04\x00\x00\x00\x00", 7) + std::string(1025, 'o'));
    garbage.send_bytes("GET / HTTP/1.0\r\n\r\n");
    // Two bytes of a header: incomplete, but not invalid.
    half.send_bytes(std::string("\x03\x05", 2));
    std::string registrations;
    for (int i = 0; i < 300; ++i) {
        std::vector<uint8_t> payload = registration_payload("f" + std::to_string(i), false);
        append_message(registrations, message_register, 0, 0, payload.data(), payload.size());
    }
    flood.send_bytes(registrations);
    // An unknown type, an id assignment sent by a client, and a registration too short to read.
    odd.send_bytes(wire(77, 0, 0, "?") + wire(message_assign_id, 0, 0) + wire(message_register, 0, 0, "short"));
    uint16_t forger_id = forger.register_player("forger");
    ASSERT_GT(forger_id, 0);
    // Addresses y while claiming to be x.
    forger.send_bytes(wire(message_data, y, x, "0 forged"));    // speaking as x
    forger.send_bytes(wire(message_leave, 0, y));                // removing y

    bool closed = false;
    oversized.read_for(2000, &closed);
    EXPECT_TRUE(closed) << "an unframeable stream is dropped";
    garbage.read_for(500, &closed);
    EXPECT_TRUE(closed);
    size_t assigned = 0;
    for (const WireMessage& m : flood.read_for(2000, &closed)) assigned += m.type == message_assign_id;
    // Of the 300 registrations, 64 are answered; the rest are ignored without closing.
    EXPECT_EQ(assigned, 64u);
    EXPECT_FALSE(closed);
    // Every message from odd is dropped, yet the connection stays open.
    EXPECT_TRUE(odd.read_for(300, &closed).empty());
    EXPECT_FALSE(closed);

    // The well-behaved clients lose nothing, and y is still there.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(one.ask("send " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(i)), "1");
    // The answer to collecting 100 messages for y within 10 s must be "100 1".
    EXPECT_EQ(two.ask("collect " + std::to_string(y) + " 100 10000"), "100 1");
    EXPECT_EQ(two.ask("wait " + std::to_string(y) + " 300"), "none");  // the forged message never came
    EXPECT_EQ(one.ask("name " + std::to_string(y)), "y");
    half.send_bytes(std::string(5, 0));  // the rest of the header, then nothing: still just waiting
    ASSERT_EQ(two.ask("send " + std::to_string(y) + " " + std::to_string(x) + " 0 back"), "1");
    // The half-sent header holds nobody up.
    EXPECT_EQ(one.ask("wait " + std::to_string(x) + " 3000"), std::to_string(y) + " 0 back");
}

TEST_F(Session, BeyondAHundredAndTwentyEightConnectionsNewOnesAreClosedAtOnce)
{
    // The host's own client holds one of the 128.
    std::vector<std::unique_ptr<RawClient>> clients;
    // 130 raw clients plus the host's own client make 131 connections for 128 places, so 3 are
    // closed.
    for (int i = 0; i < 130; ++i) {
        clients.push_back(std::make_unique<RawClient>(port));
        // The listening backlog is 10: give the worker time to take them, or connects wait for
        // the system's retries.
        if (i % 8 == 7) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    // Gives the worker time to accept and close the surplus connections.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int closed_count = 0;
    for (auto& client : clients) {
        bool closed = false;
        client->read_for(20, &closed);
        closed_count += closed;
    }
    EXPECT_EQ(closed_count, 3);
    // Destroying the last 30 clients closes their sockets and frees room for the peer's join.
    clients.resize(100);
    Peer peer;
    EXPECT_EQ(peer.ask(join_line()), "1");
}

TEST_F(Session, AReaderThatDoesNotKeepUpIsDroppedAndTheOthersGetEverything)
{
    double host_player = session_create_player("h");
    Peer peer;
    ASSERT_EQ(peer.ask(join_line()), "1");
    int y = peer.number("create y");
    // A 4096-byte receive buffer, and the client never reads after registering, so its backlog
    // grows.
    RawClient slow(port, 4096);
    uint16_t slow_id = slow.register_player("slow");
    ASSERT_GT(slow_id, 0);

    const int count = 10000;
    std::string filler(990, '.');
    // 10000 broadcasts of about 995 bytes each, roughly 10 MB in all, sent to every player.
    for (int i = 0; i < count; ++i) ASSERT_TRUE(session_send(host_player, 65535, (std::to_string(i) + " " + filler).c_str()));
    // y gets every message within 60 s despite the stalled client.
    EXPECT_EQ(peer.ask("collect " + std::to_string(y) + " " + std::to_string(count) + " 60000"), std::to_string(count) + " 1");
    std::vector<double> events = leave_events(5000, 1);
    // The stalled client's player is the only one that leaves.
    EXPECT_EQ(events, std::vector<double>{static_cast<double>(slow_id)});
}

TEST(SessionLoad, TenClientsOfAHundredMessagesLoseNothing)
{
    double port = free_port();
    // Runs the peer tool in load mode with the arguments 10, 100 and the port.
    std::string command = peer_program + " load 10 100 " + std::to_string(static_cast<int>(port));
    FILE* output = popen(command.c_str(), "r");
    ASSERT_NE(output, nullptr);
    std::string text;
    char line[512];
    while (fgets(line, sizeof line, output) != nullptr) text += line;
    int status = pclose(output);
    // The tool's whole output serves as the failure message.
    EXPECT_EQ(status, 0) << text;
    EXPECT_NE(text.find("received 5000 of 5000, lost 0, duplicated 0, out of order 0"), std::string::npos) << text;
    std::printf("%s", text.c_str());
}

}  // namespace

namespace {

TEST(SessionShutdown, TheEngineEndsARunningSessionAndItsSockets)
{
    // The child is given a free port through SESSION_PORT.
    ChildResult result = run_child(test_program_path("network_shutdown"),
                                   {{"SESSION_PORT", std::to_string(static_cast<int>(free_port()))}});
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_NE(result.output.find("hosted 1 player 101 listener 1"), std::string::npos) << result.output;
    // The child's error log, in its temporary directory, must record the shutdown.
    EXPECT_NE(read_file(result.temp_dir + "ErrorLog.txt").find("mrl is shut down"), std::string::npos);
}

}  // namespace
