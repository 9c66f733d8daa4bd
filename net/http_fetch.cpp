/*
 * Downloads one HTTP resource with a plain GET and routes its body to a file, a text buffer or
 * both through BodySink. fetch resolves the host, connects, sends the request, then reads pieces
 * until the server closes; ResponseSplitter drops the header bytes so only the body reaches the
 * sink. The outcome stays in the socket layer's last error: zero after a normal close, otherwise
 * the code the fetch ended with.
 */
#include "net/http_response.h"
#include "net/socket_commands.h"
#include "net/socket_layer.h"

#include "files/file_stream.h"
#include "platform/sockets.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Where a body goes: a file, a text buffer, or both.
struct BodySink {
    FileStream* file = nullptr;
    char* buffer = nullptr;
    size_t room = 0;          // bytes the buffer may still take, its terminating zero excluded
    size_t used = 0;
    bool buffer_full = false;
    bool write_failed = false;

    // After the first failed write, file writes stop; the buffer keeps copying until it is full.
    // Example: room 10 and a 25-byte part copy 10 bytes and set buffer_full, so later parts go
    // only to the file.
    void take(const char* part, size_t size)
    {
        if (size == 0) return;
        if (file != nullptr && !write_failed && !file->write(part, static_cast<int32_t>(size))) write_failed = true;
        if (buffer == nullptr || buffer_full) return;
        // The text stays a prefix of the body: what does not fit ends the copying.
        size_t copied = size < room ? size : room;
        std::memcpy(buffer + used, part, copied);
        used += copied;
        room -= copied;
        // Terminating after each copy keeps the buffer a valid string at every step; the caller
        // allocates one byte beyond room for this zero.
        buffer[used] = 0;
        if (copied < size) buffer_full = true;
    }
};

// A NaN, an infinity or a magnitude of a billion or more becomes 0 rather than overflowing the int
// conversion; 1500.9 becomes 1500.
int timeout_number(double ms)
{
    return std::isfinite(ms) && std::fabs(ms) < 1e9 ? static_cast<int>(ms) : 0;
}

// One GET; true when the server closed the connection after the body.
bool fetch(const std::string& host, const std::string& path, double port, BodySink& sink, double timeout_ms)
{
    uint16_t port_number = 80;
    // Example: 8080 or 8080.7 gives port 8080; 0 or 0.5 keeps the default 80; NaN, 70000 or -3 set
    // the invalid-argument error and fetch nothing.
    if (std::isfinite(port) && port >= 1 && port < 65536) port_number = static_cast<uint16_t>(port);
    else if (!(port > -1 && port < 1)) {
        set_socket_last_error(socket_error_invalid);
        return false;
    }

    socket_layer_start();
    uint32_t address = 0;
    int slot = -1;
    bool closed_normally = false;
    if (resolve_host(host, &address)) slot = connect_with_timeout(address, port_number, timeout_number(timeout_ms));
    if (slot >= 0) {
        // HTTP/1.0 without keep-alive: the server marks the end of the body by closing the
        // connection.
        std::string request = "GET " + path + " HTTP/1.0\r\nHost:" + host +
                              "\r\nAccept: */*\r\nUser-Agent: Marlune\r\n\r\n";
        ResponseSplitter splitter;
        if (send_on_slot(slot, request.data(), request.size()) > 0) {
            int handle = socket_slot_handle(slot);
            char piece[1023];
            for (;;) {
                long received = receive_on_slot(slot, piece, sizeof piece);
                if (received == -2) {
                    // Nothing yet: wait up to 5 ms for the next piece, no longer than it takes to come.
                    platform_socket_wait_readable(&handle, 1, 5);
                    continue;
                }
                if (received < 0) break;
                if (received == 0) {
                    closed_normally = true;
                    break;
                }
                size_t start = splitter.body_start(piece, static_cast<size_t>(received));
                sink.take(piece + start, static_cast<size_t>(received) - start);
            }
        }
    }
    // The error is taken before the close and the layer stop and stored again after them, so it is
    // what the fetch itself ended with; a normal close stores 0.
    int error = socket_last_error();
    if (slot >= 0) close_socket_slot(slot);
    socket_layer_stop();
    set_socket_last_error(closed_normally ? 0 : error);
    return closed_normally;
}

}  // namespace

bool http_fetch_to_file(const StringValue& host, const StringValue& path, double port, const StringValue& file,
                        double timeout_ms)
{
    if (std::strncmp(file.c_str(), "mem://", 6) == 0) return false;
    FileStream stream;
    if (!stream.open_write(file.c_str())) return false;
    BodySink sink;
    sink.file = &stream;
    bool done = fetch(host.c_str(), path.c_str(), port, sink, timeout_ms);
    stream.close();
    return done && !sink.write_failed;
}

StringValue http_fetch_text(const StringValue& host, const StringValue& path, double port, double max_length,
                            double timeout_ms)
{
    // A length below 1, NaN, or 2147483647 and above gives 0 and an empty text; 10.7 keeps at most
    // 10 body bytes in an 11-byte buffer.
    uint32_t length = max_length >= 1 && max_length < 2147483647.0 ? static_cast<uint32_t>(max_length) : 0;
    StringValue text;
    BodySink sink;
    sink.buffer = text.writable_buffer(length + 1);
    sink.buffer[0] = 0;
    sink.room = length;
    fetch(host.c_str(), path.c_str(), port, sink, timeout_ms);
    // The buffer was written directly, so the string's recorded length has to be brought up to
    // date.
    text.recount_length();
    return text;
}
