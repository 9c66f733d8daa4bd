/*
 * Keeps the table that maps the program's small socket numbers to platform handles, plus a
 * per-thread last error that the operations set. Starts and stops are counted: the first start
 * clears the table, and the stop that brings the count back to zero closes every open handle.
 * Opening functions take a platform socket and claim the lowest free slot for it. They then
 * configure it and free the slot again on failure. Send and receive look the handle up by slot and
 * turn platform errors into return codes.
 */
#include "net/socket_layer.h"

#include "platform/sockets.h"

#include <cstdio>
#include <mutex>

namespace {

// A slot is free while handle is -1. udp decides how closing treats the handle: TCP handles are
// closed with the flag set.
struct SocketSlot {
    int handle = -1;
    bool udp = false;
    // The UDP target of the last send-to, which a plain send on the slot reuses.
    uint32_t target_address = 0;
    uint16_t target_port = 0;
};

SocketSlot slots[socket_slot_count];
int starts = 0;
// Each thread has its own: a session's worker must not change what the program reads.
thread_local int last_error = 0;
// The program's thread and a session's worker both take and free slots; without this lock two
// of them could be handed the same slot.
std::mutex table_lock;

int claim_slot(int handle, bool udp)
{
    std::lock_guard<std::mutex> guard(table_lock);
    // The scan starts at 0, so the lowest free slot is the one handed out.
    for (int slot = 0; slot < socket_slot_count; ++slot) {
        if (slots[slot].handle != -1) continue;
        slots[slot] = SocketSlot{handle, udp, 0, 0};
        return slot;
    }
    return -1;
}

// A new socket in a free slot: the table is checked first so a full table costs no socket.
int open_in_slot(bool udp)
{
    int handle = platform_socket_open(udp);
    if (handle < 0) {
        last_error = platform_socket_error();
        return -1;
    }
    int slot = claim_slot(handle, udp);
    if (slot < 0) {
        // The socket is already open when the table turns out to be full, so it is closed again
        // and the no-free-slot error replaces any platform error.
        platform_socket_close(handle, false);
        last_error = socket_error_no_free_slot;
    }
    return slot;
}

void fail_and_close(int slot)
{
    // Read before the slot is closed, so the recorded error comes from the failed call, not from
    // the close.
    last_error = platform_socket_error();
    close_socket_slot(slot);
}

}  // namespace

int socket_last_error()
{
    return last_error;
}

void set_socket_last_error(int error)
{
    last_error = error;
}

int socket_slot_handle(int slot)
{
    if (slot < 0 || slot >= socket_slot_count) return -1;
    std::lock_guard<std::mutex> guard(table_lock);
    return slots[slot].handle;
}

bool socket_slot_is_udp(int slot)
{
    if (slot < 0 || slot >= socket_slot_count) return false;
    std::lock_guard<std::mutex> guard(table_lock);
    return slots[slot].udp;
}

uint16_t socket_slot_port(int slot)
{
    int handle = socket_slot_handle(slot);
    return handle < 0 ? 0 : platform_socket_local_port(handle);
}

bool socket_layer_start()
{
    std::lock_guard<std::mutex> guard(table_lock);
    // Later starts only count, so a nested start keeps the sockets that are already open.
    if (starts++ == 0)
        for (SocketSlot& slot : slots) slot = SocketSlot{};
    return true;
}

void socket_layer_stop()
{
    std::unique_lock<std::mutex> guard(table_lock);
    // A stop with no start outstanding does nothing, so the count never goes below 0.
    if (starts == 0 || --starts > 0) return;
    for (SocketSlot& slot : slots) {
        if (slot.handle != -1) platform_socket_close(slot.handle, !slot.udp);
        slot = SocketSlot{};
    }
}

int socket_layer_starts()
{
    std::lock_guard<std::mutex> guard(table_lock);
    return starts;
}

void shutdown_socket_layer_with_engine()
{
    // Undoes up to 16 outstanding starts; with more than that, the layer stays started.
    for (int i = 0; i < 16; ++i) socket_layer_stop();
}

bool socket_layer_ready()
{
    if (socket_layer_starts() > 0) return true;
    // A layer that is not started records its own code, which socket_error_text words specially.
    last_error = socket_error_not_started;
    return false;
}

int open_listening_socket(uint16_t port)
{
    if (!socket_layer_ready()) return -1;
    int slot = open_in_slot(false);
    if (slot < 0) return -1;
    int handle = socket_slot_handle(slot);
    // Binds to address 0 (every local address) with a backlog of 10. The socket is made
    // non-blocking so that an accept returns at once when no one is waiting.
    if (!platform_socket_allow_reuse(handle) || !platform_socket_bind(handle, 0, port) ||
        !platform_socket_listen(handle, 10) || !platform_socket_set_nonblocking(handle, true)) {
        fail_and_close(slot);
        return -1;
    }
    // Success clears the error, so a stale error is not reported after a call that worked.
    last_error = 0;
    return slot;
}

int accept_connection(int slot, uint32_t* peer_address)
{
    int handle = socket_slot_handle(slot);
    if (handle < 0) {
        last_error = socket_error_not_socket;
        return -1;
    }
    if (socket_slot_is_udp(slot)) {
        // A UDP slot cannot accept, so it returns -1 with no error set.
        last_error = 0;
        return -1;
    }
    uint32_t peer = 0;
    int connection = platform_socket_accept(handle, &peer);
    if (connection < 0) {
        last_error = platform_socket_error();
        return -1;
    }
    int new_slot = claim_slot(connection, false);
    if (new_slot < 0) {
        // When the table is full the accepted connection is closed again, so no handle is left
        // without a slot.
        platform_socket_close(connection, true);
        last_error = socket_error_no_free_slot;
        return -1;
    }
    if (!platform_socket_set_nonblocking(connection, true)) {
        fail_and_close(new_slot);
        return -1;
    }
    last_error = 0;
    if (peer_address != nullptr) *peer_address = peer;
    return new_slot;
}

int connect_wait_ms(int timeout_ms)
{
    // For example, 500 stays 500, while 0, -5 and 45000 all wait 30000 ms.
    return timeout_ms <= 0 || timeout_ms > 30000 ? 30000 : timeout_ms;
}

int connect_with_timeout(uint32_t address, uint16_t port, int timeout_ms)
{
    if (!socket_layer_ready()) return -1;
    int slot = open_in_slot(false);
    if (slot < 0) return -1;
    int handle = socket_slot_handle(slot);
    if (!platform_socket_set_nonblocking(handle, true)) {
        fail_and_close(slot);
        return -1;
    }
    int started = platform_socket_connect(handle, address, port);
    // A negative start is an immediate failure, and 0 means a connection still in progress that
    // must be waited for. A positive start means the connection is already made and skips the
    // wait.
    if (started < 0) {
        fail_and_close(slot);
        return -1;
    }
    if (started == 0) {
        timeout_ms = connect_wait_ms(timeout_ms);
        int outcome = platform_socket_wait_connected(handle, timeout_ms);
        if (outcome == 0) {
            close_socket_slot(slot);
            last_error = socket_error_timed_out;
            std::printf("\nConnect Timeout (%d ms).", timeout_ms);
            std::fflush(stdout);
            return -1;
        }
        if (outcome < 0) {
            // A refused or unreachable peer is the exception the wait reports.
            fail_and_close(slot);
            std::printf("\nSelect() Error.");
            std::fflush(stdout);
            return -1;
        }
        std::printf("\nConnected...");
        std::fflush(stdout);
    }
    last_error = 0;
    return slot;
}

void close_socket_slot(int slot)
{
    if (slot < 0 || slot >= socket_slot_count) return;
    std::lock_guard<std::mutex> guard(table_lock);
    SocketSlot& entry = slots[slot];
    if (entry.handle != -1) platform_socket_close(entry.handle, !entry.udp);
    entry = SocketSlot{};
}

bool resolve_host(const std::string& host, uint32_t* address)
{
    bool resolved;
    if (host.empty()) {
        std::string first = local_address_list('\n');
        first = first.substr(0, first.find('\n'));
        resolved = (!first.empty() && platform_resolve_ipv4(first.c_str(), address)) ||
                   platform_resolve_ipv4("127.0.0.1", address) || platform_resolve_ipv4("localhost.local", address);
    } else {
        resolved = platform_resolve_ipv4(host.c_str(), address);
    }
    if (!resolved) last_error = platform_socket_error();
    return resolved;
}

std::string local_address_list(char separator)
{
    std::string list;
    for (uint32_t address : platform_local_ipv4_addresses()) {
        // Loopback addresses 127.x.x.x are left out.
        if ((address >> 24) == 127) continue;
        char text[20];
        int length = std::snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24, (address >> 16) & 255,
                                   (address >> 8) & 255, address & 255);
        // The loop stops before any address that, with its separator, would take the list past
        // 2047 characters.
        if (list.size() + length + 1 > 2047) break;
        list.append(text, length);
        list += separator;
    }
    if (!list.empty()) list.pop_back();
    return list;
}

void set_udp_target(int slot, uint32_t address, uint16_t port)
{
    std::lock_guard<std::mutex> guard(table_lock);
    slots[slot].target_address = address;
    slots[slot].target_port = port;
}

int open_udp_socket(uint16_t port)
{
    if (!socket_layer_ready()) return -1;
    int slot = open_in_slot(true);
    if (slot < 0) return -1;
    int handle = socket_slot_handle(slot);
    if (!platform_socket_allow_reuse(handle) || !platform_socket_allow_broadcast(handle) ||
        (port != 0 && !platform_socket_bind(handle, 0, port)) || !platform_socket_set_nonblocking(handle, true)) {
        fail_and_close(slot);
        return -1;
    }
    last_error = 0;
    return slot;
}

long send_on_slot(int slot, const void* data, size_t size)
{
    int handle = socket_slot_handle(slot);
    if (handle < 0) {
        last_error = socket_error_not_socket;
        return -1;
    }
    if (socket_slot_is_udp(slot)) {
        uint32_t address;
        uint16_t port;
        {
            std::lock_guard<std::mutex> guard(table_lock);
            address = slots[slot].target_address;
            port = slots[slot].target_port;
        }
        // A UDP slot with neither address nor port set has no target, as happens before any
        // socket_send_to.
        if (address == 0 && port == 0) {
            last_error = socket_error_no_target;
            return -1;
        }
        if (size == 0) return 0;
        long sent = platform_socket_send_to(handle, data, size, address, port);
        last_error = sent < 0 ? platform_socket_error() : 0;
        // On success the full size is returned, not the count the platform reported.
        return sent < 0 ? -1 : static_cast<long>(size);
    }
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    // TCP loops until every byte is written. Any error other than 10035 ends the loop with -1,
    // even after part was sent.
    while (done < size) {
        long sent = platform_socket_send(handle, bytes + done, size - done);
        if (sent >= 0) {
            done += static_cast<size_t>(sent);
            continue;
        }
        last_error = platform_socket_error();
        if (last_error != 10035) return -1;
        // A slow reader: wait until it takes more instead of spinning on the refusal.
        platform_socket_wait_writable(handle, -1);
    }
    last_error = 0;
    return static_cast<long>(size);
}

long receive_on_slot(int slot, void* out, size_t size)
{
    int handle = socket_slot_handle(slot);
    if (handle < 0) {
        last_error = socket_error_not_socket;
        return -1;
    }
    long received = platform_socket_receive(handle, out, size);
    if (received >= 0) {
        last_error = 0;
        return received;
    }
    last_error = platform_socket_error();
    // -2 tells the caller that nothing has arrived yet. 10054 is reported as 0, the same value an
    // orderly close gives.
    if (last_error == 10035) return -2;
    if (last_error == 10054) return 0;
    return -1;
}
