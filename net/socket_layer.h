// The socket slot table behind the socket commands, shared by the HTTP fetch and the peer
// session's worker thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int socket_slot_count = 1024;
// Error numbers the layer sets itself.
constexpr int socket_error_no_free_slot = 8;
constexpr int socket_error_timed_out = 10036;
constexpr int socket_error_invalid = 10022;
constexpr int socket_error_not_socket = 10038;
constexpr int socket_error_no_target = 10039;
constexpr int socket_error_not_started = 10093;

int socket_last_error();
void set_socket_last_error(int error);

// The operating-system handle of a slot in use, or -1.
int socket_slot_handle(int slot);
bool socket_slot_is_udp(int slot);
// The local port a slot's socket is bound to, or 0.
uint16_t socket_slot_port(int slot);

// The counted start and stop of the layer; the first start frees every slot, the last stop
// closes every socket.
bool socket_layer_start();
void socket_layer_stop();
// True when the layer has been started; else the last error says it was not.
bool socket_layer_ready();

// Slot numbers from integers; -1 on failure, with the reason in the last socket error.
int open_listening_socket(uint16_t port);
int accept_connection(int slot, uint32_t* peer_address);
// Waits at most connect_wait_ms(timeout_ms) for the connection to come up.
int connect_with_timeout(uint32_t address, uint16_t port, int timeout_ms);
// 0, less, or more than 30000 ms all wait 30000 ms.
int connect_wait_ms(int timeout_ms);
int open_udp_socket(uint16_t port);
void close_socket_slot(int slot);

// Every byte through a TCP slot, or one datagram through a UDP slot to its target: the size, or -1.
long send_on_slot(int slot, const void* data, size_t size);
// The UDP target a send on the slot goes to; both 0 means none.
void set_udp_target(int slot, uint32_t address, uint16_t port);
// One receive of up to size bytes: the count, 0 when the peer closed or reset, -2 when nothing
// has arrived, -1 on any other error.
long receive_on_slot(int slot, void* out, size_t size);

// Host resolution: the empty name means this machine's first non-loopback address, or the
// loopback when it has none. False when the name cannot be resolved.
bool resolve_host(const std::string& host, uint32_t* address);
// The machine's non-loopback IPv4 addresses joined by separator, at most 2047 characters.
std::string local_address_list(char separator);

// How many starts are still open.
int socket_layer_starts();
// The engine's shutdown: undoes up to 16 nested starts.
void shutdown_socket_layer_with_engine();
