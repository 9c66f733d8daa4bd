// The relay server's reading of a connection's byte stream, cut at arbitrary points: a stream
// must give the same answers and the same verdict whole or in pieces, and everything the server
// queues must be whole, well-formed messages.
#include "net/relay_server.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A server with a well-behaved player on slot 2 (id 101) for the stream on slot 1 to talk to.
void prepare(RelayServer& server)
{
    server.add_connection(1);
    server.add_connection(2);
    std::vector<uint8_t> payload = registration_payload("other", false);
    std::string bytes;
    append_message(bytes, message_register, 0, 0, payload.data(), payload.size());
    server.receive(2, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), true);
}

void check_well_formed(const std::string& outgoing)
{
    MessageReader reader;
    reader.append(reinterpret_cast<const uint8_t*>(outgoing.data()), outgoing.size());
    WireMessage message;
    MessageReader::Result result;
    while ((result = reader.next(message)) == MessageReader::message) {}
    if (result == MessageReader::broken || reader.buffered() != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1 << 16)) return 0;
    size_t step = data[0] % 64 + 1;
    bool accept = data[1] & 1;
    const uint8_t* stream = data + 2;
    size_t length = size - 2;

    RelayServer whole, pieces;
    prepare(whole);
    prepare(pieces);
    bool whole_ok = whole.receive(1, stream, length, accept);
    bool pieces_ok = true;
    for (size_t at = 0; at < length && pieces_ok; at += step)
        pieces_ok = pieces.receive(1, stream + at, length - at < step ? length - at : step, accept);
    if (whole_ok != pieces_ok) __builtin_trap();
    for (int slot : {1, 2}) {
        if (*whole.outgoing(slot) != *pieces.outgoing(slot)) __builtin_trap();
        check_well_formed(*whole.outgoing(slot));
    }
    whole.drop_connection(1);
    if (whole.connection_count() != 1) __builtin_trap();
    return 0;
}
