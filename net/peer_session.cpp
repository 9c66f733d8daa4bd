/*
 * Runs one process's side of a session: the program's calls queue outgoing messages and read
 * delivered ones under lock_, while a single worker thread started by start_worker does every
 * socket read and write. Each pass the worker turns pending player registrations into register
 * messages, sends the client's queued bytes, runs the embedded relay server when this process
 * hosts, reads what the server sent and hands it to deliver. Commands that need an answer post a
 * request and poll replies_ in 20 ms sleeps. leave joins the worker before closing sockets and
 * resetting the fields.
 */
#include "net/peer_session.h"

#include "net/socket_layer.h"
#include "platform/clock.h"
#include "platform/sockets.h"

#include <mutex>

namespace {

using Guard = std::lock_guard<OwnerLock>;

constexpr uint32_t loopback_address = 0x7f000001;
// 250 polls of 20 ms: a request waits at most about 5 seconds for its reply.
constexpr int reply_polls = 250;
constexpr uint32_t poll_ms = 20;
// Bytes one connection may hand in per pass, so a flooding client cannot starve the others.
constexpr size_t read_share = 64 << 10;

// Sends what the socket takes now; removes it from data. False when the connection failed.
bool flush(int handle, std::string& data)
{
    size_t sent = 0;
    while (sent < data.size()) {
        long n = platform_socket_send(handle, data.data() + sent, data.size() - sent);
        if (n < 0) {
            // Error 10035 ends the loop with the unsent rest kept in data for a later pass; any
            // other error reports the connection failed.
            if (platform_socket_error() != 10035) return false;
            break;
        }
        sent += static_cast<size_t>(n);
    }
    data.erase(0, sent);
    return true;
}

// Reads what is waiting, up to limit bytes, into the sink. False when the peer closed or failed.
template <typename Sink>
bool read_waiting(int handle, size_t limit, bool& moved, Sink sink)
{
    uint8_t buffer[16 << 10];
    // The limit is checked before each read, so up to one 16 KiB buffer beyond it can be taken;
    // with limit 64 KiB, four full reads end the loop.
    for (size_t taken = 0; taken < limit;) {
        long n = platform_socket_receive(handle, buffer, sizeof buffer);
        if (n > 0) {
            moved = true;
            taken += static_cast<size_t>(n);
            if (!sink(buffer, static_cast<size_t>(n))) return false;
            continue;
        }
        // A return of 0 means the peer closed and gives false; a negative return gives true only
        // for error 10035, when nothing more is waiting.
        return n < 0 && platform_socket_error() == 10035;
    }
    return true;
}

}  // namespace

PeerSession::~PeerSession()
{
    leave();
}

bool PeerSession::host(uint16_t port)
{
    leave();
    layer_started_ = socket_layer_start();
    // Port 0 from the caller means default_port; the loopback client then connects to whatever
    // port the listening slot reports.
    int listening = open_listening_socket(port == 0 ? default_port : port);
    if (listening < 0) {
        leave();
        return false;
    }
    // The host's own client reaches the server over the loopback: nothing else is needed to
    // talk to oneself, and the session then works on a machine without a network.
    int connection = connect_with_timeout(loopback_address, socket_slot_port(listening), 5000);
    {
        // The slots are stored before the connection check so that a failure's leave also closes
        // the listening socket.
        Guard guard(lock_);
        server_slot_ = listening;
        client_slot_ = connection;
        // Only the host collects leave events, since only its embedded server sees players go.
        queue_leave_events_ = true;
    }
    if (connection < 0) {
        leave();
        return false;
    }
    start_worker();
    return true;
}

bool PeerSession::join(const std::string& host_name, uint16_t port)
{
    leave();
    layer_started_ = socket_layer_start();
    uint32_t address = 0;
    int connection = resolve_host(host_name, &address)
                         ? connect_with_timeout(address, port == 0 ? default_port : port, 5000)
                         : -1;
    if (connection < 0) {
        leave();
        return false;
    }
    {
        Guard guard(lock_);
        client_slot_ = connection;
        queue_leave_events_ = false;
    }
    start_worker();
    WireMessage reply;
    // The greeting round trip proves a server answers; it first registers this process's hidden
    // query player, so join can take that registration wait plus up to 5 seconds.
    if (!request(message_greeting, 0, reply)) {
        leave();
        return false;
    }
    return true;
}

void PeerSession::leave()
{
    {
        Guard guard(lock_);
        quit_requested_ = true;
    }
    // Joining before closing keeps the worker from using a slot after it is closed.
    if (worker_.joinable()) worker_.join();
    // Closing every connection is how the peers learn that the session ends.
    for (int slot : server_.connection_slots()) close_socket_slot(slot);
    close_socket_slot(server_slot_);
    close_socket_slot(client_slot_);
    if (layer_started_) socket_layer_stop();
    layer_started_ = false;
    reset();
}

void PeerSession::reset()
{
    Guard guard(lock_);
    server_slot_ = -1;
    client_slot_ = -1;
    own_id_ = 0;
    local_players_.clear();
    queue_leave_events_ = false;
    quit_requested_ = false;
    worker_running_ = false;
    accept_players_ = true;
    client_outbox_.clear();
    replies_.clear();
    leave_events_.clear();
    last_sender_ = 0;
    server_ = RelayServer();
    client_reader_ = MessageReader();
    client_unsent_.clear();
}

void PeerSession::set_accept_players(bool accept)
{
    Guard guard(lock_);
    accept_players_ = accept;
}

uint16_t PeerSession::create_player(const std::string& name)
{
    return register_player(name, false);
}

uint16_t PeerSession::register_player(const std::string& name, bool hidden)
{
    size_t index;
    {
        Guard guard(lock_);
        if (!worker_running_) return 0;
        // The worker sees id_not_sent, sends the registration and marks it id_requested; deliver
        // then writes the server's assigned id here.
        local_players_.push_back({id_not_sent, hidden, name, {}});
        index = local_players_.size() - 1;
    }
    // Waits with no time limit while the worker runs; an id of 0 or of first_placeholder_id and
    // above is not yet a real one.
    for (;;) {
        {
            Guard guard(lock_);
            uint16_t id = local_players_[index].id;
            if (id != 0 && id < first_placeholder_id) return id;
            if (!worker_running_) return 0;
        }
        platform_sleep_ms(poll_ms);
    }
}

void PeerSession::remove_player(uint16_t id)
{
    // Ids outside 1 to first_placeholder_id - 1 are ignored; the server also ignores a leave for a
    // player this connection does not own.
    if (id < 1 || id >= first_placeholder_id) return;
    Guard guard(lock_);
    if (worker_running_) append_message(client_outbox_, message_leave, server_id, id, nullptr, 0);
}

bool PeerSession::send(uint16_t sender, uint16_t target, const std::string& text)
{
    Guard guard(lock_);
    if (!worker_running_) return false;
    // Target 0 becomes every_player, which the server fans out to each visible player except the
    // sender.
    append_message(client_outbox_, message_data, target == 0 ? every_player : target, sender, text.data(), text.size());
    return true;
}

std::string PeerSession::next_message(uint16_t player)
{
    Guard guard(lock_);
    for (LocalPlayer& local : local_players_) {
        if (local.id != player || local.messages.empty()) continue;
        auto [sender, payload] = std::move(local.messages.front());
        local.messages.pop_front();
        last_sender_ = sender;
        // Example: a payload of hi, a zero byte, then xyz returns hi; a payload starting with a
        // zero returns an empty text, like no message, yet still sets last_sender_.
        return payload.substr(0, payload.find('\0'));
    }
    return {};
}

uint16_t PeerSession::last_sender()
{
    Guard guard(lock_);
    return last_sender_;
}

bool PeerSession::request(uint8_t type, uint16_t value, WireMessage& reply)
{
    uint16_t sender;
    {
        Guard guard(lock_);
        if (!worker_running_) return false;
        sender = own_id_;
    }
    // The query player is registered on the first request and kept as own_id_ until reset.
    if (sender == 0) {
        sender = register_player("query", true);
        if (sender == 0) return false;
        Guard guard(lock_);
        own_id_ = sender;
    }
    {
        Guard guard(lock_);
        // A late reply to an earlier request that gave up must not answer this one.
        replies_.clear();
        // The value goes little-endian and only with id_at and name_of requests: 300 becomes bytes
        // 44 and 1.
        const uint8_t payload[2] = {static_cast<uint8_t>(value & 255), static_cast<uint8_t>(value >> 8)};
        bool has_value = type == message_id_at || type == message_name_of;
        append_message(client_outbox_, type, server_id, sender, payload, has_value ? 2 : 0);
    }
    for (int poll = 0; poll < reply_polls; ++poll) {
        {
            Guard guard(lock_);
            while (!replies_.empty()) {
                WireMessage taken = replies_.front();
                replies_.pop_front();
                // Replies of another type are discarded while looking.
                if (taken.type == type) {
                    reply = taken;
                    return true;
                }
            }
            if (!worker_running_) return false;
        }
        platform_sleep_ms(poll_ms);
    }
    return false;
}

uint16_t PeerSession::player_count()
{
    WireMessage reply;
    if (!request(message_count, 0, reply) || reply.length < 2) return 0;
    // Little-endian decode: bytes 44 and 1 give 300. A missing or short reply gives 0.
    return static_cast<uint16_t>(reply.payload[0] | reply.payload[1] << 8);
}

uint16_t PeerSession::player_id(uint16_t index)
{
    WireMessage reply;
    if (!request(message_id_at, index, reply) || reply.length < 2) return 0;
    return static_cast<uint16_t>(reply.payload[0] | reply.payload[1] << 8);
}

std::string PeerSession::player_name(uint16_t id)
{
    WireMessage reply;
    if (!request(message_name_of, id, reply)) return "NO_DATA";
    std::string name(reinterpret_cast<const char*>(reply.payload), reply.length);
    return name.substr(0, name.find('\0'));
}

uint16_t PeerSession::next_leave_event()
{
    Guard guard(lock_);
    if (leave_events_.empty()) return 0;
    uint16_t id = leave_events_.front();
    leave_events_.pop_front();
    return id;
}

void PeerSession::start_worker()
{
    {
        Guard guard(lock_);
        // The flags are set before the thread exists, so commands issued right after see a running
        // worker and the worker does not stop at once on an old quit request.
        quit_requested_ = false;
        worker_running_ = true;
    }
    worker_ = std::thread([this] { run_worker(); });
}

void PeerSession::run_worker()
{
    for (;;) {
        bool accept;
        {
            Guard guard(lock_);
            if (quit_requested_) {
                // What the program sent before leaving still goes, as far as the socket takes it.
                client_unsent_ += client_outbox_;
                client_outbox_.clear();
                flush(socket_slot_handle(client_slot_), client_unsent_);
                break;
            }
            for (LocalPlayer& player : local_players_) {
                if (player.id != id_not_sent) continue;
                // Each pending registration is sent once; the id_requested mark keeps later passes
                // from sending it again.
                std::vector<uint8_t> payload = registration_payload(player.name, player.hidden);
                append_message(client_outbox_, message_register, server_id, server_id, payload.data(), payload.size());
                player.id = id_requested;
            }
            // Moving the outbox into the worker-owned client_unsent_ lets the sending below happen
            // without holding the lock.
            client_unsent_ += client_outbox_;
            client_outbox_.clear();
            accept = accept_players_;
        }
        bool moved = false;
        int client = socket_slot_handle(client_slot_);
        size_t unsent = client_unsent_.size();
        if (!flush(client, client_unsent_)) break;
        moved = client_unsent_.size() != unsent;
        if (server_slot_ >= 0 && server_pass(accept)) moved = true;

        std::vector<WireMessage> arrived;
        WireMessage message;
        bool trusted = true;
        // The client side reads without a byte limit; a broken message stream stops reading and,
        // after delivery, ends the worker.
        bool open = read_waiting(client, SIZE_MAX, moved, [&](const uint8_t* data, size_t size) {
            client_reader_.append(data, size);
            MessageReader::Result result;
            while ((result = client_reader_.next(message)) == MessageReader::message) arrived.push_back(message);
            trusted = result != MessageReader::broken;
            return trusted;
        });
        // Messages parsed before a close or breakage are still delivered.
        deliver(arrived);
        if (!open || !trusted) break;
        // With nothing moved, the worker waits up to 10 ms or until a watched socket is readable,
        // instead of spinning.
        if (!moved) {
            std::vector<int> handles = {client};
            if (server_slot_ >= 0) {
                handles.push_back(socket_slot_handle(server_slot_));
                for (int slot : server_.connection_slots()) handles.push_back(socket_slot_handle(slot));
            }
            platform_socket_wait_readable(handles.data(), handles.size(), 10);
        }
    }
    Guard guard(lock_);
    // Clearing this lets waiting commands such as request and register_player give up.
    worker_running_ = false;
}

bool PeerSession::server_pass(bool accept)
{
    bool moved = false;
    // No new connections are taken while accept is false.
    while (accept) {
        int slot = accept_connection(server_slot_, nullptr);
        if (slot < 0) break;
        moved = true;
        // A full server refuses at once rather than leaving the caller waiting.
        if (!server_.add_connection(slot)) close_socket_slot(slot);
    }
    auto drop = [this](int slot) {
        close_socket_slot(slot);
        server_.drop_connection(slot);
    };
    for (int slot : server_.connection_slots()) {
        // Each connection hands in about read_share bytes at most per pass; a broken stream or a
        // close drops it, which also removes its players.
        bool open = read_waiting(socket_slot_handle(slot), read_share, moved, [&](const uint8_t* data, size_t size) {
            return server_.receive(slot, data, size, accept);
        });
        if (!open) drop(slot);
    }
    for (int slot : server_.connection_slots()) {
        std::string* outgoing = server_.outgoing(slot);
        if (outgoing->empty()) continue;
        size_t before = outgoing->size();
        bool sent = flush(socket_slot_handle(slot), *outgoing);
        if (outgoing->size() != before) moved = true;
        // A connection that failed or whose backlog passed outgoing_limit is dropped, so one slow
        // reader cannot grow the server's memory without bound.
        if (!sent || outgoing->size() > RelayServer::outgoing_limit) drop(slot);
    }
    std::vector<uint16_t> leavers = server_.take_leavers();
    if (!leavers.empty()) {
        Guard guard(lock_);
        if (queue_leave_events_) leave_events_.insert(leave_events_.end(), leavers.begin(), leavers.end());
    }
    return moved;
}

void PeerSession::deliver(const std::vector<WireMessage>& arrived)
{
    if (arrived.empty()) return;
    Guard guard(lock_);
    for (const WireMessage& message : arrived) {
        if (message.type == message_data) {
            for (LocalPlayer& player : local_players_) {
                // A data message reaches only the first local player with the target id; one for
                // an unknown player is dropped.
                if (player.id != message.target) continue;
                player.messages.emplace_back(message.sender,
                                             std::string(reinterpret_cast<const char*>(message.payload), message.length));
                break;
            }
        } else if (message.sender != server_id) {
            continue;
        } else if (message.type == message_assign_id) {
            for (LocalPlayer& player : local_players_) {
                // Ids are matched to waiting players in order, which relies on the server
                // answering registrations in the order they were sent.
                if (player.id != id_requested) continue;
                player.id = message.target;
                break;
            }
        } else if (message.type > 99) {
            replies_.push_back(message);
        }
    }
}
