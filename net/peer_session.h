// PeerSession: one process's part in a multiplayer session. The host runs the relay server in
// its own process and joins it like everyone else; every process talks only to that server.
// A worker thread moves every byte; the program's commands only touch queues under the lock
// and wait for replies in short sleeps.
#pragma once

#include "net/relay_server.h"
#include "net/session_wire.h"
#include "platform/owner_lock.h"

#include <cstdint>
#include <deque>
#include <string>
#include <thread>
#include <vector>

class PeerSession {
public:
    static constexpr uint16_t default_port = 27910;

    PeerSession() = default;
    ~PeerSession();
    PeerSession(const PeerSession&) = delete;
    PeerSession& operator=(const PeerSession&) = delete;

    // Port 0 means the default port. Either ends a running session first.
    bool host(uint16_t port);
    bool join(const std::string& host_name, uint16_t port);
    void leave();

    void set_accept_players(bool accept);
    // Registers a player and waits for its id; 0 when the session is gone before it came.
    uint16_t create_player(const std::string& name);
    void remove_player(uint16_t id);
    // Target 0 means every player. False when there is no session to send through.
    bool send(uint16_t sender, uint16_t target, const std::string& text);
    // The oldest message for a local player (text up to its first zero byte); "" when none.
    std::string next_message(uint16_t player);
    uint16_t last_sender();
    uint16_t player_count();
    uint16_t player_id(uint16_t index);
    std::string player_name(uint16_t id);
    uint16_t next_leave_event();

private:
    struct LocalPlayer {
        uint16_t id;
        bool hidden;
        std::string name;
        std::deque<std::pair<uint16_t, std::string>> messages;  // sender, payload
    };

    void start_worker();
    void run_worker();
    // Accepts, reads and answers the connections, then sends what is due; true when any bytes moved.
    bool server_pass(bool accept);
    // Hands what the server sent to the local players and the reply queue.
    void deliver(const std::vector<WireMessage>& arrived);
    uint16_t register_player(const std::string& name, bool hidden);
    // Sends a request from the own id and waits for the first reply; false when none came.
    bool request(uint8_t type, uint16_t value, WireMessage& reply);
    void reset();

    OwnerLock lock_;
    // Under the lock.
    int server_slot_ = -1;
    int client_slot_ = -1;
    uint16_t own_id_ = 0;
    std::vector<LocalPlayer> local_players_;
    bool queue_leave_events_ = false;
    bool quit_requested_ = false;
    bool worker_running_ = false;
    bool accept_players_ = true;
    std::string client_outbox_;
    std::deque<WireMessage> replies_;
    std::deque<uint16_t> leave_events_;
    uint16_t last_sender_ = 0;

    // The worker's own; the program's thread touches them only while no worker runs.
    bool layer_started_ = false;
    std::thread worker_;
    RelayServer server_;
    MessageReader client_reader_;
    std::string client_unsent_;
};
