// The session's relay server without its sockets: it takes the bytes each connection sent,
// keeps the registry of players, and queues what each connection is to be sent. The session's
// worker moves the bytes; this part decides. Everything arrives from the network, so nothing a
// connection sends is trusted: a stream that cannot be framed gets the connection dropped, and
// a message that breaks the rules is dropped alone.
#pragma once

#include "net/session_wire.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RelayServer {
public:
    static constexpr size_t max_connections = 128;
    // Beyond this much unsent data a connection is a reader that does not keep up: it is dropped
    // rather than letting it hold back everyone else or grow without end.
    static constexpr size_t outgoing_limit = 1 << 20;
    // One process registers a few players; a connection asking for more is flooding.
    static constexpr size_t max_players_per_connection = 64;

    // Connections are known by their socket slot (0-1023). False when the server is full.
    bool add_connection(int slot);
    // Takes bytes a connection sent and answers every whole message among them. False when the
    // stream can no longer be trusted: the caller drops the connection.
    bool receive(int slot, const uint8_t* data, size_t size, bool accept_players);
    // Forgets a connection; its players leave.
    void drop_connection(int slot);

    // Bytes waiting to go to a connection; the caller removes what it sent.
    std::string* outgoing(int slot);
    // Slots of the live connections.
    std::vector<int> connection_slots() const;
    size_t connection_count() const { return count_; }
    // Ids of the players who left since the last call, oldest first.
    std::vector<uint16_t> take_leavers();

    struct Player {
        int slot;
        uint16_t id;
        bool hidden;
        std::string name;
    };
    const std::vector<Player>& players() const { return players_; }

private:
    struct Connection {
        MessageReader reader;
        std::string outgoing;
        size_t registered = 0;
    };

    void handle(int slot, const WireMessage& message, bool accept_players);
    void register_player(int slot, const WireMessage& message);
    void relay(int slot, const WireMessage& message);
    void reply(int slot, const WireMessage& request);
    void remove_player(size_t index);
    // Index in players_ of the id, or -1; ids rise in registration order.
    long find_player(uint16_t id) const;
    bool owns(int slot, uint16_t id) const;
    void send(int slot, const WireMessage& message);

    std::array<std::unique_ptr<Connection>, 1024> connections_;
    size_t count_ = 0;
    std::vector<Player> players_;
    uint16_t next_id_ = first_player_id;
    std::vector<uint16_t> leavers_;
};
