// The relay server's rules, fed bytes directly: framing across pieces, and what a connection
// may and may not do.
#include "net/relay_server.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Builds one framed message with append_message into a fresh string; the payload defaults to empty
// for requests that carry no data, such as count or leave.
std::string message(uint8_t type, uint16_t target, uint16_t sender, const std::string& payload = "")
{
    std::string bytes;
    append_message(bytes, type, target, sender, payload.data(), payload.size());
    return bytes;
}

// Wraps registration_payload in a register message that is both addressed to and sent from
// server_id, passing the hidden flag through unchanged.
std::string registration(const std::string& name, bool hidden = false)
{
    std::vector<uint8_t> payload = registration_payload(name, hidden);
    return message(message_register, server_id, server_id, std::string(payload.begin(), payload.end()));
}

// Every whole message waiting for a connection; the queue is emptied.
std::vector<WireMessage> sent_to(RelayServer& server, int slot)
{
    // The queue is reached through a pointer so that clearing it below empties the server's own
    // buffer, and the next call sees only messages queued after this one.
    std::string* outgoing = server.outgoing(slot);
    MessageReader reader;
    reader.append(reinterpret_cast<const uint8_t*>(outgoing->data()), outgoing->size());
    outgoing->clear();
    std::vector<WireMessage> messages;
    WireMessage one;
    while (reader.next(one) == MessageReader::message) messages.push_back(one);
    return messages;
}

// Returns what receive returns: the tests treat true as "keep serving this connection" and false
// as a request to drop it.
bool feed(RelayServer& server, int slot, const std::string& bytes)
{
    return server.receive(slot, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), true);
}

// The payload is taken by its length, not up to a zero byte, so embedded zeros would survive.
std::string text_of(const WireMessage& m)
{
    return std::string(reinterpret_cast<const char*>(m.payload), m.length);
}

// Every cut point from 0 to the stream's full size is tried, including both ends, where one of the
// two appends is empty.
TEST(MessageReader, TakesAMessageOnlyOnceItIsWholeWhereverTheStreamIsCut)
{
    // Three messages: one with a 5-byte payload, one with none, and one with 1024 bytes addressed
    // to 65535.
    std::string stream = message(message_data, 102, 101, "hello") + message(message_count, 0, 101) +
                         message(message_data, 65535, 101, std::string(1024, 'x'));
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        MessageReader reader;
        std::vector<WireMessage> taken;
        WireMessage m;
        // The stream arrives in two appends, [0, cut) and then [cut, end), and messages are
        // drained after each one.
        for (auto [from, to] : {std::pair<size_t, size_t>{0, cut}, {cut, stream.size()}}) {
            reader.append(reinterpret_cast<const uint8_t*>(stream.data()) + from, to - from);
            while (reader.next(m) == MessageReader::message) taken.push_back(m);
        }
        ASSERT_EQ(taken.size(), 3u) << "cut at " << cut;
        EXPECT_EQ(taken[0].type, message_data);
        EXPECT_EQ(taken[0].target, 102);
        EXPECT_EQ(taken[0].sender, 101);
        EXPECT_EQ(text_of(taken[0]), "hello");
        EXPECT_EQ(taken[1].type, message_count);
        EXPECT_EQ(taken[2].length, 1024);
        // Nothing may be left over once the third message is taken.
        EXPECT_EQ(reader.buffered(), 0u);
    }
}

TEST(MessageReader, AnOversizedLengthBreaksTheStream)
{
    MessageReader reader;
    // The length is read from bytes 1 and 2, low byte first: 0x0401 is 1025, one past the 1024
    // bytes the first test accepts. The header alone is enough to break the stream.
    const uint8_t header[] = {3, 0x01, 0x04, 0, 0, 0, 0};  // 1025 payload bytes
    reader.append(header, sizeof header);
    WireMessage m;
    EXPECT_EQ(reader.next(m), MessageReader::broken);
}

class Relay : public ::testing::Test {
protected:
    // Two connections with a player each: 101 on slot 5, 102 on slot 6.
    void SetUp() override
    {
        // The slot numbers are the caller's choice; 5 and 6 are arbitrary numbers within the
        // table's range.
        ASSERT_TRUE(server.add_connection(5));
        ASSERT_TRUE(server.add_connection(6));
        ASSERT_TRUE(feed(server, 5, registration("alice")));
        ASSERT_TRUE(feed(server, 6, registration("bob")));
        // Each connection gets exactly one reply, the id assignment, and ids start at 101 in the
        // order of registration.
        std::vector<WireMessage> a = sent_to(server, 5), b = sent_to(server, 6);
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(a[0].type, message_assign_id);
        EXPECT_EQ(a[0].target, 101);
        EXPECT_EQ(b[0].target, 102);
    }
    RelayServer server;
};

TEST_F(Relay, RelaysToOnePlayerOrToEveryVisiblePlayerButTheSender)
{
    // The hidden player shares alice's connection and takes the third id.
    ASSERT_TRUE(feed(server, 5, registration("query", true)));  // 103, hidden, on slot 5
    // Discards the id assignment for 103.
    sent_to(server, 5);
    ASSERT_TRUE(feed(server, 6, message(message_data, every_player, 102, "all")));
    std::vector<WireMessage> a = sent_to(server, 5);
    // Slot 5 hosts two players but gets a single copy, addressed to 101.
    ASSERT_EQ(a.size(), 1u);  // alice only: bob sent it, the query player is hidden
    EXPECT_EQ(a[0].target, 101);
    EXPECT_EQ(text_of(a[0]), "all");
    EXPECT_TRUE(sent_to(server, 6).empty());

    ASSERT_TRUE(feed(server, 5, message(message_data, 102, 101, "one")));
    // An unknown target is dropped quietly: nothing reaches slot 6 for it, and the connection
    // stays.
    ASSERT_TRUE(feed(server, 5, message(message_data, 4000, 101, "nobody")));
    std::vector<WireMessage> b = sent_to(server, 6);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(text_of(b[0]), "one");
    EXPECT_EQ(b[0].sender, 101);
}

TEST_F(Relay, NoConnectionSpeaksOrLeavesForAnotherConnectionsPlayer)
{
    // Each forgery is ignored but not punished: feed still returns true.
    ASSERT_TRUE(feed(server, 6, message(message_data, 101, 101, "forged")));  // bob's connection as alice
    ASSERT_TRUE(feed(server, 6, message(message_data, 102, 0, "as the server")));
    ASSERT_TRUE(feed(server, 6, message(message_leave, 0, 101)));
    EXPECT_TRUE(sent_to(server, 5).empty());
    EXPECT_TRUE(sent_to(server, 6).empty());
    EXPECT_EQ(server.players().size(), 2u);
    EXPECT_TRUE(server.take_leavers().empty());

    // The same leave from the connection that registered 101 is honoured.
    ASSERT_TRUE(feed(server, 5, message(message_leave, 0, 101)));
    EXPECT_EQ(server.take_leavers(), std::vector<uint16_t>{101});
    EXPECT_EQ(server.players().size(), 1u);
}

TEST_F(Relay, BadRegistrationsAndUnknownTypesAreDroppedAlone)
{
    // Fills the whole registration with 'n', so no terminating zero appears anywhere in the name
    // field.
    std::vector<uint8_t> nameless(registration_size, 'n');
    std::string cases[] = {
        message(message_register, 0, 0, std::string(100, 0)),                     // too short
        message(message_register, 0, 0, std::string(nameless.begin(), nameless.end())),  // name without its end
        message(message_register, 7, 0, std::string(registration_size, 0)),       // not to the server
        message(77, 0, 101, "?"),
        message(message_assign_id, 0, 101),
        message(message_id_at, 0, 101, "x"),  // a request without its 2-byte value
    };
    // None of these cases asks for the connection to be dropped.
    for (const std::string& bytes : cases) EXPECT_TRUE(feed(server, 5, bytes));
    EXPECT_TRUE(sent_to(server, 5).empty());
    EXPECT_EQ(server.players().size(), 2u);
    // The connection goes on being served.
    ASSERT_TRUE(feed(server, 5, message(message_count, 0, 101)));
    EXPECT_EQ(sent_to(server, 5).size(), 1u);
}

TEST_F(Relay, ARegistrationFloodGetsNoMoreThanItsShare)
{
    std::string flood;
    // All 500 registrations arrive in a single receive call.
    for (int i = 0; i < 500; ++i) flood += registration("f" + std::to_string(i));
    ASSERT_TRUE(feed(server, 6, flood));
    // Registrations beyond the per-connection limit get no reply, yet the connection is kept.
    EXPECT_EQ(sent_to(server, 6).size(), RelayServer::max_players_per_connection - 1);  // bob is one
    // The limit is per connection: another connection can still register.
    ASSERT_TRUE(feed(server, 5, registration("carol")));
    std::vector<WireMessage> a = sent_to(server, 5);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].type, message_assign_id);
}

TEST_F(Relay, AnswersCountIdAndNameAndGreeting)
{
    ASSERT_TRUE(feed(server, 5, registration("query", true)));  // 103, hidden
    sent_to(server, 5);
    // Sends a request from 103 to 0 with an optional 2-byte value, then expects exactly one reply
    // of the same type, addressed to 103 and sent from server_id.
    auto ask = [&](uint8_t type, int value = -1) {
        std::string payload;
        // Low byte first: 102 becomes the bytes 102, 0, and 256 would become 0, 1.
        if (value >= 0) payload = {static_cast<char>(value & 255), static_cast<char>(value >> 8)};
        EXPECT_TRUE(feed(server, 5, message(type, 0, 103, payload)));
        std::vector<WireMessage> replies = sent_to(server, 5);
        EXPECT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].type, type);
        EXPECT_EQ(replies[0].target, 103);
        EXPECT_EQ(replies[0].sender, server_id);
        return replies[0];
    };
    auto number = [](const WireMessage& m) { return m.payload[0] | m.payload[1] << 8; };
    EXPECT_EQ(number(ask(message_count)), 2);  // the hidden query player is not counted
    EXPECT_EQ(number(ask(message_id_at, 0)), 101);
    EXPECT_EQ(number(ask(message_id_at, 1)), 102);
    // Index 2 answers 0 even though 103 exists, so hidden players are not listed.
    EXPECT_EQ(number(ask(message_id_at, 2)), 0);
    EXPECT_EQ(text_of(ask(message_name_of, 102)), "bob");
    EXPECT_EQ(text_of(ask(message_name_of, 999)), "NO_DATA");
    EXPECT_EQ(ask(message_greeting).length, 2);
}

TEST_F(Relay, ADroppedConnectionsPlayersLeaveAndIdsAreNotReused)
{
    // Dropping a connection makes each of its players leave.
    server.drop_connection(5);
    EXPECT_EQ(server.take_leavers(), std::vector<uint16_t>{101});
    ASSERT_TRUE(server.add_connection(5));
    ASSERT_TRUE(feed(server, 5, registration("again")));
    std::vector<WireMessage> a = sent_to(server, 5);
    ASSERT_EQ(a.size(), 1u);
    // The fresh registration gets 103, not the freed 101.
    EXPECT_EQ(a[0].target, 103);
}

TEST(RelayLimits, TheHundredAndTwentyNinthConnectionIsRefused)
{
    RelayServer server;
    // Slots 0 through 127 fill all 128 connections.
    for (int slot = 0; slot < 128; ++slot) ASSERT_TRUE(server.add_connection(slot));
    EXPECT_FALSE(server.add_connection(200));
    server.drop_connection(3);
    // Once one connection is dropped, the same slot number 200 is accepted.
    EXPECT_TRUE(server.add_connection(200));
    // The table is full again at this point.
    EXPECT_FALSE(server.add_connection(-1));
    EXPECT_FALSE(server.add_connection(1024));
}

TEST(RelayLimits, AnUnframeableStreamAsksForTheConnectionToBeDropped)
{
    RelayServer server;
    ASSERT_TRUE(server.add_connection(1));
    // 'E' and 'T' are 0x45 and 0x54, and 0x5445 is 21573, far past the 1024-byte limit.
    EXPECT_FALSE(feed(server, 1, "GET / HTTP/1.0\r\n\r\n"));  // "ET" reads as 21573 payload bytes
    // Slot 9 was never added, so it gets false too.
    EXPECT_FALSE(feed(server, 9, "x"));                        // not a connection
}

}  // namespace
