/*
 * Bridges a program's numeric and text arguments to the socket layer. Each command converts its
 * doubles into slot numbers, ports, addresses and sizes. When one is out of range, it records a
 * socket error and returns -1 before any socket is touched. Otherwise results and errors come from
 * the layer, which keeps the last error for socket_error_text to format.
 */
#include "net/socket_commands.h"

#include "net/socket_layer.h"
#include "platform/sockets.h"
#include "foundation/last_error.h"

#include <cmath>
#include <cstdio>

namespace {

// A slot number from a program's double: truncated toward zero, -1 when outside the table.
int slot_number(double value)
{
    // The negated test also rejects NaN. A rejected number records an error both in the engine's
    // general last error and in the socket layer.
    if (!(value > -1 && value < socket_slot_count)) {
        set_last_error(error_out_of_memory);
        set_socket_last_error(socket_error_not_socket);
        return -1;
    }
    return static_cast<int>(value);
}

// A port from a program's double; false (error 10022) outside 0-65535.
bool port_number(double value, uint16_t* port)
{
    if (!(value > -1 && value < 65536)) {
        set_socket_last_error(socket_error_invalid);
        return false;
    }
    *port = static_cast<uint16_t>(value);
    return true;
}

// The integer form of an address: doubles carry values up to 2^32 - 1, and the negative form
// of a 32-bit integer names the same address.
uint32_t address_number(double value)
{
    if (!std::isfinite(value)) return 0;
    return static_cast<uint32_t>(static_cast<int64_t>(std::trunc(std::fmod(value, 4294967296.0))));
}

}  // namespace

bool socket_initialise()
{
    return socket_layer_start();
}

void socket_shutdown()
{
    socket_layer_stop();
}

double socket_listen(double port)
{
    uint16_t number;
    if (!port_number(port, &number)) return -1;
    return open_listening_socket(number);
}

double socket_accept(double slot, double& address_out)
{
    int number = slot_number(slot);
    if (number < 0) return -1;
    uint32_t peer = 0;
    int connection = accept_connection(number, &peer);
    if (connection >= 0) address_out = peer;
    return connection;
}

double socket_connect(const StringValue& host, double port, double timeout_ms)
{
    uint16_t number;
    if (!port_number(port, &number)) return -1;
    if (!socket_layer_ready()) return -1;
    uint32_t address = 0;
    // A name that does not resolve fails here: connecting to address 0 would reach this machine.
    if (!resolve_host(host.c_str(), &address)) return -1;
    // Address 0 together with port 0 is refused as invalid; either one alone may be 0.
    if (address == 0 && number == 0) {
        set_socket_last_error(socket_error_invalid);
        return -1;
    }
    // A NaN, infinite or very large time-out becomes 0, which connect_wait_ms then turns into
    // 30000.
    int ms = std::isfinite(timeout_ms) && std::fabs(timeout_ms) < 1e9 ? static_cast<int>(timeout_ms) : 0;
    return connect_with_timeout(address, number, ms);
}

double socket_open_udp(double port)
{
    uint16_t number;
    if (!port_number(port, &number)) return -1;
    return open_udp_socket(number);
}

double socket_send(double slot, const StringValue& text)
{
    int number = slot_number(slot);
    if (number < 0) return -1;
    return static_cast<double>(send_on_slot(number, text.c_str(), text.length()));
}

double socket_send_to(double slot, const StringValue& text, double address, double port)
{
    int number = slot_number(slot);
    uint16_t port_value;
    if (number < 0 || !port_number(port, &port_value)) return -1;
    // Only a live UDP slot takes a target; a TCP or empty slot fails with the not-a-socket error.
    if (socket_slot_handle(number) < 0 || !socket_slot_is_udp(number)) {
        set_socket_last_error(socket_error_not_socket);
        return -1;
    }
    // The target stays on the slot, so a later socket_send on it goes to the same address and
    // port.
    set_udp_target(number, address_number(address), port_value);
    return static_cast<double>(send_on_slot(number, text.c_str(), text.length()));
}

double socket_receive(double slot, StringValue& text_out, double size)
{
    // Emptied first, so every failure below leaves the text empty.
    if (text_out.capacity() > 0) text_out.set_length(0);
    int number = slot_number(slot);
    if (number < 0) return -1;
    if (!(size >= 1 && size < 2147483647.0)) {
        set_socket_last_error(socket_error_invalid);
        return -1;
    }
    uint32_t count = static_cast<uint32_t>(size);
    // The text is asked for one byte more than the receive may fill.
    char* buffer = text_out.writable_buffer(count + 1);
    long received = receive_on_slot(number, buffer, count);
    // The layer's 0, -1 and -2 are passed through unchanged, each with an empty text.
    if (received <= 0) {
        text_out.set_length(0);
        return static_cast<double>(received);
    }
    text_out.set_length(received);
    return static_cast<double>(received);
}

void socket_close(double slot)
{
    int number = slot_number(slot);
    if (number >= 0) close_socket_slot(number);
}

double host_to_address(const StringValue& host)
{
    uint32_t address = 0;
    if (!socket_layer_ready() || !resolve_host(host.c_str(), &address)) return -1;
    return address;
}

StringValue address_to_text(double address)
{
    uint32_t value = address_number(address);
    char text[20];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", static_cast<int>(value >> 24), static_cast<int>((value >> 16) & 255),
                  static_cast<int>((value >> 8) & 255), static_cast<int>(value & 255));
    return text;
}

StringValue local_addresses()
{
    // Starts are counted, so this start and stop pair works whether or not the program has started
    // the layer. A start the program already made stays in place.
    socket_layer_start();
    std::string list = local_address_list('|');
    socket_layer_stop();
    return list.c_str();
}

StringValue socket_error_text()
{
    int error = socket_last_error();
    // The not-started error gets its own text. Other texts come from the platform, and an empty
    // message gives an empty result.
    std::string message = error == socket_error_not_started ? "The socket layer has not been started"
                                                           : platform_socket_error_message(error);
    if (message.empty()) return StringValue();
    char text[512];
    std::snprintf(text, sizeof text, "%d %s", error, message.c_str());
    return text;
}
