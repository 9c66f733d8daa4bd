// BSD sockets behind small calls. Every failure leaves a Windows Sockets error number for
// platform_socket_error(), so programs test the same numbers on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The error number of the last failed call on this thread, as a Windows Sockets number.
int platform_socket_error();
// The system's message for a Windows Sockets error number; empty when it has none.
std::string platform_socket_error_message(int error);

// A new socket, not yet non-blocking; -1 on failure.
int platform_socket_open(bool udp);
bool platform_socket_set_nonblocking(int handle, bool on);
bool platform_socket_allow_reuse(int handle);
bool platform_socket_allow_broadcast(int handle);
// Addresses and ports in host order; 0 binds every local address.
bool platform_socket_bind(int handle, uint32_t address, uint16_t port);
bool platform_socket_listen(int handle, int backlog);
// The port a socket is bound to, or 0.
uint16_t platform_socket_local_port(int handle);
// The connection's handle and the peer's address, or -1 (error 10035 when nobody is waiting).
int platform_socket_accept(int handle, uint32_t* peer_address);
// 1 connected at once, 0 connecting in the background, -1 failed.
int platform_socket_connect(int handle, uint32_t address, uint16_t port);
// Waits up to ms for a background connect: 1 connected, 0 time-out, -1 the connection failed
// (its error is then the socket's own).
int platform_socket_wait_connected(int handle, int ms);
// Waits until the socket takes more data, the peer is gone, or ms passes (-1: no limit).
void platform_socket_wait_writable(int handle, int ms);
// Waits until one of the sockets has data (or news of its peer) or ms passes.
void platform_socket_wait_readable(const int* handles, size_t count, int ms);

// Never raises SIGPIPE. Bytes handed over, or -1.
long platform_socket_send(int handle, const void* data, size_t size);
long platform_socket_send_to(int handle, const void* data, size_t size, uint32_t address, uint16_t port);
// Bytes received, 0 when the peer closed, -1 on failure (error 10035 when nothing is waiting).
long platform_socket_receive(int handle, void* out, size_t size);
// Lingering off, shut down in both directions for TCP, then released.
void platform_socket_close(int handle, bool tcp);

// The first IPv4 address of a host name or dotted text, in host order. False (with the
// resolver's error number) when it cannot be resolved.
bool platform_resolve_ipv4(const char* host, uint32_t* address);
// The machine's IPv4 interface addresses, in host order, in the order the system lists them.
std::vector<uint32_t> platform_local_ipv4_addresses();
