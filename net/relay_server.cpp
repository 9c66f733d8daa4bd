/*
 * Keeps the relay server's view of a session: one Connection record per accepted socket slot, each
 * with a message reader and an outgoing byte buffer, plus the players registered through them.
 * receive parses complete messages and handle sends each to relay, registration, leave or reply;
 * every answer is appended to a connection's outgoing buffer, which the caller flushes. Players
 * stay in players_ in rising id order, which find_player's binary search depends on, and removals
 * wait in leavers_ until take_leavers collects them.
 */
#include "net/relay_server.h"

#include <algorithm>
#include <cstring>

bool RelayServer::add_connection(int slot)
{
    // The slot number indexes connections_ directly, so slots at or beyond its size are refused,
    // as is any new connection once count_ reaches max_connections.
    if (slot < 0 || slot >= static_cast<int>(connections_.size()) || count_ >= max_connections) return false;
    if (connections_[slot] == nullptr) ++count_;
    connections_[slot] = std::make_unique<Connection>();
    return true;
}

bool RelayServer::receive(int slot, const uint8_t* data, size_t size, bool accept_players)
{
    if (slot < 0 || slot >= static_cast<int>(connections_.size()) || connections_[slot] == nullptr) return false;
    Connection& connection = *connections_[slot];
    connection.reader.append(data, size);
    WireMessage message;
    for (;;) {
        MessageReader::Result result = connection.reader.next(message);
        // need_more keeps the partial message in the reader for the next call; broken makes the
        // caller drop the connection.
        if (result == MessageReader::need_more) return true;
        if (result == MessageReader::broken) return false;
        handle(slot, message, accept_players);
    }
}

void RelayServer::drop_connection(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(connections_.size()) || connections_[slot] == nullptr) return;
    // Walking from the back keeps the remaining indices valid while entries are erased; every
    // removed player goes to leavers_.
    for (size_t i = players_.size(); i-- > 0;)
        if (players_[i].slot == slot) remove_player(i);
    connections_[slot].reset();
    --count_;
}

std::string* RelayServer::outgoing(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(connections_.size()) || connections_[slot] == nullptr) return nullptr;
    return &connections_[slot]->outgoing;
}

std::vector<int> RelayServer::connection_slots() const
{
    // A copy, so callers can drop connections while looping over it.
    std::vector<int> slots;
    for (size_t slot = 0; slot < connections_.size(); ++slot)
        if (connections_[slot] != nullptr) slots.push_back(static_cast<int>(slot));
    return slots;
}

std::vector<uint16_t> RelayServer::take_leavers()
{
    std::vector<uint16_t> taken;
    // Swapping hands over the list and leaves leavers_ empty.
    taken.swap(leavers_);
    return taken;
}

void RelayServer::handle(int slot, const WireMessage& message, bool accept_players)
{
    if (message.type == message_data) {
        relay(slot, message);
        return;
    }
    // Everything else is addressed to the server itself.
    if (message.target != server_id) return;
    switch (message.type) {
    case message_register:
        if (accept_players) register_player(slot, message);
        break;
    case message_leave:
        // Only a connection's own players can leave through it.
        if (owns(slot, message.sender)) remove_player(static_cast<size_t>(find_player(message.sender)));
        break;
    case message_count:
    case message_id_at:
    case message_name_of:
    case message_greeting:
        reply(slot, message);
        break;
    default:
        break;  // a type no client sends
    }
}

void RelayServer::register_player(int slot, const WireMessage& message)
{
    Connection& connection = *connections_[slot];
    // A request that is too short, comes from a connection at max_players_per_connection, or
    // arrives once ids reach first_placeholder_id is ignored, which leaves that client waiting for
    // an id.
    if (message.length < registration_size || connection.registered >= max_players_per_connection ||
        next_id_ >= first_placeholder_id)
        return;
    const char* name = reinterpret_cast<const char*>(message.payload + registration_name_at);
    const void* end = std::memchr(name, 0, registration_name_size);
    if (end == nullptr) return;  // a name without its end
    // Ids only rise and are never reused, so appending keeps players_ sorted.
    uint16_t id = next_id_++;
    players_.push_back({slot, id, message.payload[registration_hidden_at] != 0,
                        std::string(name, static_cast<const char*>(end) - name)});
    ++connection.registered;
    WireMessage answer;
    answer.type = message_assign_id;
    answer.target = id;
    answer.sender = server_id;
    answer.length = 0;
    send(slot, answer);
}

void RelayServer::relay(int slot, const WireMessage& message)
{
    // A player speaks only through its own connection: no one can send in another's name.
    if (!owns(slot, message.sender)) return;
    if (message.target == every_player) {
        WireMessage copy = message;
        for (const Player& player : players_) {
            // Hidden players and the sender itself are skipped; each copy carries its recipient as
            // target.
            if (player.hidden || player.id == message.sender) continue;
            copy.target = player.id;
            send(player.slot, copy);
        }
        return;
    }
    long index = find_player(message.target);
    // A target with no player is dropped without an answer.
    if (index >= 0) send(players_[index].slot, message);
}

void RelayServer::reply(int slot, const WireMessage& request)
{
    WireMessage answer;
    answer.type = request.type;
    answer.target = request.sender;
    answer.sender = server_id;
    answer.length = 2;
    uint16_t value = 0;
    // Hidden players are each process's own query players: counting them would tell a program
    // of players nobody created.
    auto visible = [](const Player& player) { return !player.hidden; };
    switch (request.type) {
    case message_count:
        value = static_cast<uint16_t>(std::count_if(players_.begin(), players_.end(), visible));
        break;
    case message_id_at: {
        if (request.length < 2) return;
        // Example: players 1 (hidden), 2 and 3 with wanted 1 give 3; an index past the visible
        // players leaves the value 0.
        size_t wanted = request.payload[0] | request.payload[1] << 8;
        for (const Player& player : players_) {
            if (!visible(player)) continue;
            if (wanted-- == 0) {
                value = player.id;
                break;
            }
        }
        break;
    }
    case message_name_of: {
        if (request.length < 2) return;
        long index = find_player(static_cast<uint16_t>(request.payload[0] | request.payload[1] << 8));
        std::string name = index >= 0 ? players_[index].name : "NO_DATA";
        // The reply carries the name's bytes without a terminating zero; length says where it
        // ends.
        answer.length = static_cast<uint16_t>(name.size());
        std::memcpy(answer.payload, name.data(), name.size());
        send(slot, answer);
        return;
    }
    default:
        value = 1;  // the greeting's answer: any reply proves the server is there
        break;
    }
    answer.payload[0] = static_cast<uint8_t>(value & 255);
    answer.payload[1] = static_cast<uint8_t>(value >> 8);
    send(slot, answer);
}

void RelayServer::remove_player(size_t index)
{
    const Player& player = players_[index];
    // The count is lowered only while the connection record still exists.
    if (connections_[player.slot] != nullptr) --connections_[player.slot]->registered;
    leavers_.push_back(player.id);
    players_.erase(players_.begin() + static_cast<std::ptrdiff_t>(index));
}

long RelayServer::find_player(uint16_t id) const
{
    // Binary search, valid because players_ stays in rising id order; -1 when the id is absent.
    auto found = std::lower_bound(players_.begin(), players_.end(), id,
                                  [](const Player& player, uint16_t value) { return player.id < value; });
    if (found == players_.end() || found->id != id) return -1;
    return found - players_.begin();
}

bool RelayServer::owns(int slot, uint16_t id) const
{
    long index = find_player(id);
    return index >= 0 && players_[index].slot == slot;
}

void RelayServer::send(int slot, const WireMessage& message)
{
    // A slot whose connection is gone gets nothing.
    if (connections_[slot] == nullptr) return;
    append_message(connections_[slot]->outgoing, message);
}
