// The socket commands on real loopback sockets.
#include "net/socket_commands.h"
#include "net/socket_layer.h"
#include "foundation/last_error.h"
#include "values/string_commands.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double loopback = 2130706433;  // 127.0.0.1

// Every test starts the layer once and leaves nothing open.
class Sockets : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(socket_initialise()); }
    void TearDown() override
    {
        socket_shutdown();
        EXPECT_EQ(socket_layer_starts(), 0);
    }

    // A connected pair: the client's slot and the server's accepted slot.
    void connect_pair(double& client, double& server)
    {
        double listener = socket_listen(0);
        ASSERT_GE(listener, 0);
        client = socket_connect("127.0.0.1", socket_slot_port(static_cast<int>(listener)), 2000);
        ASSERT_GE(client, 0);
        double address = 0;
        server = -1;
        for (int i = 0; i < 200 && server < 0; ++i) {
            server = socket_accept(listener, address);
            if (server < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GE(server, 0);
        EXPECT_EQ(address, loopback);
        socket_close(listener);
    }

    // A port nobody listens on (just freed).
    double closed_port()
    {
        double listener = socket_listen(0);
        double port = socket_slot_port(static_cast<int>(listener));
        socket_close(listener);
        return port;
    }
};

// Receives until something other than "nothing yet" comes, for at most a second.
double receive_soon(double slot, StringValue& text, double size)
{
    double received = -2;
    for (int i = 0; i < 200 && received == -2; ++i) {
        received = socket_receive(slot, text, size);
        if (received == -2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return received;
}

TEST(SocketAddresses, TextAndIntegerFormsAgree)
{
    struct Case {
        double address;
        const char* text;
    } cases[] = {
        {loopback, "127.0.0.1"},
        {0, "0.0.0.0"},
        {4294967295.0, "255.255.255.255"},
        {-1, "255.255.255.255"},  // a 32-bit integer's negative form names the same address
        {3232235777.0, "192.168.1.1"},
    };
    for (const Case& c : cases) EXPECT_EQ(address_to_text(c.address), c.text) << c.address;

    ASSERT_TRUE(socket_initialise());
    EXPECT_EQ(host_to_address("127.0.0.1"), loopback);
    EXPECT_EQ(host_to_address("no-such-host.invalid"), -1);
    EXPECT_EQ(socket_last_error(), 11001);
    socket_shutdown();
}

TEST(SocketAddresses, LocalListLeavesOutTheLoopback)
{
    StringValue list = local_addresses();
    std::string text = list.c_str();
    EXPECT_EQ(text.find("127."), std::string::npos);
    if (!text.empty()) EXPECT_NE(text.back(), '|');
    EXPECT_EQ(socket_layer_starts(), 0);

    // The empty host name means the first of them, or the loopback on a machine without any.
    ASSERT_TRUE(socket_initialise());
    std::string first = text.substr(0, text.find('|'));
    EXPECT_EQ(address_to_text(host_to_address("")), first.empty() ? "127.0.0.1" : first.c_str());
    socket_shutdown();
}

TEST_F(Sockets, ReceiveReportsNothingYetThenBytesThenThePeersClose)
{
    double client, server;
    connect_pair(client, server);
    StringValue text = "stale";
    EXPECT_EQ(socket_receive(server, text, 100), -2);
    EXPECT_EQ(text, "");

    // Zero bytes are kept: the length is the count received.
    StringValue sent = bytes_to_text("a\0b\0c", 5);
    EXPECT_EQ(socket_send(client, sent), 5);
    ASSERT_EQ(receive_soon(server, text, 100), 5);
    ASSERT_EQ(text.length(), 5u);
    EXPECT_EQ(std::string(text.c_str(), 5), std::string("a\0b\0c", 5));

    socket_close(client);
    EXPECT_EQ(receive_soon(server, text, 100), 0);
    EXPECT_EQ(text, "");
    socket_close(server);
}

TEST_F(Sockets, ReceiveTakesAtMostSizeBytes)
{
    double client, server;
    connect_pair(client, server);
    EXPECT_EQ(socket_send(client, "abcdefgh"), 8);
    StringValue text;
    ASSERT_EQ(receive_soon(server, text, 3), 3);
    EXPECT_EQ(text, "abc");
    ASSERT_EQ(receive_soon(server, text, 100), 5);
    EXPECT_EQ(text, "defgh");
    EXPECT_EQ(socket_send(client, ""), 0);
    socket_close(client);
    socket_close(server);
}

TEST_F(Sockets, SendToAPeerThatHasGoneFailsWithoutEndingTheProgram)
{
    double client, server;
    connect_pair(client, server);
    socket_close(server);
    // The first sends may still be taken by the system; once the reset is back, send fails
    // instead of raising SIGPIPE (which would end this test program).
    std::string block(65536, 'x');
    double result = 0;
    for (int i = 0; i < 100 && result >= 0; ++i) {
        result = socket_send(client, block.c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(socket_last_error(), 10054);
    socket_close(client);
}

TEST_F(Sockets, SendToASlowReaderDeliversEveryByte)
{
    double client, server;
    connect_pair(client, server);
    // Far more than the socket buffers hold: the sender must wait for the reader.
    const size_t total = 8u << 20;
    std::string block(total, 0);
    for (size_t i = 0; i < total; ++i) block[i] = static_cast<char>('a' + i % 26);
    StringValue payload = bytes_to_text(block.data(), static_cast<uint32_t>(total));

    std::string arrived;
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        StringValue piece;
        while (arrived.size() < total) {
            double n = socket_receive(server, piece, 65536);
            if (n > 0) arrived.append(piece.c_str(), piece.length());
            else if (n == -2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            else break;
        }
    });
    EXPECT_EQ(socket_send(client, payload), static_cast<double>(total));
    reader.join();
    EXPECT_TRUE(arrived == block);
    socket_close(client);
    socket_close(server);
}

TEST_F(Sockets, ConnectToAClosedPortIsRefused)
{
    double port = closed_port();
    EXPECT_EQ(socket_connect("127.0.0.1", port, 2000), -1);
    EXPECT_EQ(socket_last_error(), 10061);
    EXPECT_EQ(std::string(socket_error_text().c_str()).rfind("10061 ", 0), 0u) << socket_error_text().c_str();
    // A name that resolves to nothing does not connect to this machine instead.
    EXPECT_EQ(socket_connect("no-such-host.invalid", port, 2000), -1);
    EXPECT_EQ(socket_last_error(), 11001);
}

TEST(SocketTimeout, ZeroNegativeAndOverlongWaitThirtySeconds)
{
    struct Case {
        int asked;
        int waited;
    } cases[] = {{0, 30000}, {-5, 30000}, {30001, 30000}, {30000, 30000}, {1, 1}, {2500, 2500}};
    for (const Case& c : cases) EXPECT_EQ(connect_wait_ms(c.asked), c.waited) << c.asked;
}

TEST_F(Sockets, TheTableHoldsTenTwentyFourSocketsAndReusesFreedNumbers)
{
    std::vector<double> opened;
    for (int i = 0; i < socket_slot_count; ++i) {
        double slot = socket_open_udp(0);
        ASSERT_EQ(slot, i);
        opened.push_back(slot);
    }
    EXPECT_EQ(socket_open_udp(0), -1);
    EXPECT_EQ(socket_last_error(), socket_error_no_free_slot);
    EXPECT_EQ(socket_listen(0), -1);
    EXPECT_EQ(socket_last_error(), socket_error_no_free_slot);

    socket_close(517);
    EXPECT_EQ(socket_open_udp(0), 517);
    for (double slot : opened) socket_close(slot);
    EXPECT_EQ(socket_open_udp(0), 0);
    socket_close(0);
}

TEST_F(Sockets, UdpDatagramsGoToTheirTarget)
{
    double port = closed_port();
    double receiver = socket_open_udp(port);
    double sender = socket_open_udp(0);
    ASSERT_GE(receiver, 0);
    ASSERT_GE(sender, 0);

    // No target yet: a plain send has nowhere to go.
    EXPECT_EQ(socket_send(sender, "x"), -1);
    EXPECT_EQ(socket_last_error(), socket_error_no_target);
    EXPECT_EQ(socket_send_to(sender, "x", 0, 0), -1);

    EXPECT_EQ(socket_send_to(sender, "hello", loopback, port), 5);
    StringValue text;
    EXPECT_EQ(receive_soon(receiver, text, 100), 5);
    EXPECT_EQ(text, "hello");
    // A plain send reuses the last target.
    EXPECT_EQ(socket_send(sender, "again"), 5);
    EXPECT_EQ(receive_soon(receiver, text, 100), 5);
    EXPECT_EQ(text, "again");

    double address = 0;
    EXPECT_EQ(socket_accept(receiver, address), -1);
    EXPECT_EQ(socket_last_error(), 0);
    socket_close(sender);
    socket_close(receiver);
}

TEST_F(Sockets, BadSlotsAndArgumentsFailWithoutHarm)
{
    StringValue text = "kept?";
    clear_last_error();
    EXPECT_EQ(socket_receive(1024, text, 10), -1);
    EXPECT_EQ(text, "");
    EXPECT_EQ(socket_send(-1, "x"), -1);
    EXPECT_EQ(socket_send(1e300, "x"), -1);
    // A free slot in range is not a socket.
    EXPECT_EQ(socket_send(3, "x"), -1);
    EXPECT_EQ(socket_last_error(), socket_error_not_socket);
    EXPECT_EQ(socket_listen(70000), -1);
    EXPECT_EQ(socket_last_error(), socket_error_invalid);
    double client, server;
    connect_pair(client, server);
    EXPECT_EQ(socket_receive(server, text, 0), -1);
    EXPECT_EQ(socket_receive(server, text, -4), -1);
    socket_close(client);
    socket_close(server);
    socket_close(5000);
}

TEST(SocketLayer, CommandsNeedTheLayerStartedAndStartsNest)
{
    ASSERT_EQ(socket_layer_starts(), 0);
    EXPECT_EQ(socket_listen(0), -1);
    EXPECT_EQ(socket_last_error(), socket_error_not_started);
    EXPECT_NE(socket_error_text(), "");

    ASSERT_TRUE(socket_initialise());
    ASSERT_TRUE(socket_initialise());
    double slot = socket_listen(0);
    ASSERT_GE(slot, 0);
    socket_shutdown();
    EXPECT_GE(socket_slot_handle(static_cast<int>(slot)), 0);  // one start still holds it open
    socket_shutdown();
    EXPECT_EQ(socket_slot_handle(static_cast<int>(slot)), -1);
    socket_shutdown();  // more stops than starts change nothing
    EXPECT_EQ(socket_layer_starts(), 0);

    // The engine's shutdown undoes nested starts.
    for (int i = 0; i < 3; ++i) socket_initialise();
    shutdown_socket_layer_with_engine();
    EXPECT_EQ(socket_layer_starts(), 0);
}

}  // namespace
