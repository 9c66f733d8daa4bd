// The peer session's wire format: a 7-byte little-endian header (type, payload length, target
// id, sender id) and up to 1024 payload bytes. TCP delivers a byte stream, so a reader keeps
// what has arrived and hands out a message only once it is whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t message_header_size = 7;
constexpr size_t max_payload_size = 1024;

enum MessageType : uint8_t {
    message_register = 1,   // client to server: 148-byte registration of a player
    message_assign_id = 2,  // server to client: the new player's id as target
    message_data = 3,       // a player's text to one player or to all
    message_leave = 4,      // client to server: the sender leaves
    message_count = 101,    // requests and replies
    message_id_at = 102,
    message_name_of = 103,
    message_greeting = 104,
};

// Player ids: 0 is the server, 65535 every player; real ids lie below 65280, which with
// 65532 and 65534 marks local players still waiting for theirs.
constexpr uint16_t server_id = 0;
constexpr uint16_t every_player = 65535;
constexpr uint16_t first_placeholder_id = 65280;
constexpr uint16_t id_not_sent = 65534;
constexpr uint16_t id_requested = 65532;
constexpr uint16_t first_player_id = 101;

// The registration payload: 4 bytes and a 2-byte id the server ignores, the hidden flag, one
// byte, the zero-terminated name, 12 bytes unused.
constexpr size_t registration_size = 148;
constexpr size_t registration_hidden_at = 6;
constexpr size_t registration_name_at = 8;
constexpr size_t registration_name_size = 128;

struct WireMessage {
    uint8_t type = 0;
    uint16_t target = 0;
    uint16_t sender = 0;
    uint16_t length = 0;
    uint8_t payload[max_payload_size];
};

// Appends the message's 7 + length bytes; a payload over 1024 bytes is cut there.
void append_message(std::string& out, uint8_t type, uint16_t target, uint16_t sender, const void* payload,
                    size_t length);
void append_message(std::string& out, const WireMessage& message);
// A registration payload for a player of that name (cut to 127 bytes).
std::vector<uint8_t> registration_payload(const std::string& name, bool hidden);

class MessageReader {
public:
    enum Result { need_more, message, broken };

    void append(const uint8_t* data, size_t size);
    // broken: a header announces more than 1024 payload bytes, so nothing after it can be framed.
    Result next(WireMessage& out);
    size_t buffered() const { return bytes_.size() - start_; }

private:
    std::vector<uint8_t> bytes_;
    size_t start_ = 0;
};
