/*
 * Encodes messages into the 7-byte little-endian framing and decodes them back from a byte stream.
 * Writers append whole messages to an outgoing string. MessageReader collects received bytes with
 * append and hands out one whole message per call to next, keeping any incomplete tail for later.
 */
#include "net/session_wire.h"

#include <algorithm>
#include <cstring>

void append_message(std::string& out, uint8_t type, uint16_t target, uint16_t sender, const void* payload,
                    size_t length)
{
    // Cutting the length here keeps the header's length field equal to the bytes that follow, so
    // no reader sees more than 1024. For example, a length of 300 is written as the bytes 44 and
    // 1.
    length = std::min(length, max_payload_size);
    const uint8_t header[message_header_size] = {
        type,
        static_cast<uint8_t>(length & 255), static_cast<uint8_t>(length >> 8),
        static_cast<uint8_t>(target & 255), static_cast<uint8_t>(target >> 8),
        static_cast<uint8_t>(sender & 255), static_cast<uint8_t>(sender >> 8),
    };
    out.append(reinterpret_cast<const char*>(header), message_header_size);
    if (length > 0) out.append(static_cast<const char*>(payload), length);
}

void append_message(std::string& out, const WireMessage& message)
{
    append_message(out, message.type, message.target, message.sender, message.payload, message.length);
}

std::vector<uint8_t> registration_payload(const std::string& name, bool hidden)
{
    std::vector<uint8_t> payload(registration_size, 0);
    payload[registration_hidden_at] = hidden ? 1 : 0;
    // At most 127 bytes are copied into bytes 8-134, so byte 135 of the zero-filled payload stays
    // a terminator.
    size_t length = std::min(name.size(), registration_name_size - 1);
    std::memcpy(payload.data() + registration_name_at, name.data(), length);
    return payload;
}

void MessageReader::append(const uint8_t* data, size_t size)
{
    // Whole messages were taken already: drop their bytes before the buffer grows.
    if (start_ > 0 && (start_ == bytes_.size() || start_ > 4096)) {
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    bytes_.insert(bytes_.end(), data, data + size);
}

MessageReader::Result MessageReader::next(WireMessage& out)
{
    size_t available = bytes_.size() - start_;
    if (available < message_header_size) return need_more;
    const uint8_t* header = bytes_.data() + start_;
    size_t length = header[1] | header[2] << 8;
    // The length is checked before waiting for the payload, so a header announcing 1025 or more
    // fails at once. Otherwise it would wait for bytes that could never fit a WireMessage.
    if (length > max_payload_size) return broken;
    // need_more leaves start_ unchanged, so the same header is read again once more bytes are
    // appended.
    if (available < message_header_size + length) return need_more;
    out.type = header[0];
    out.length = static_cast<uint16_t>(length);
    out.target = static_cast<uint16_t>(header[3] | header[4] << 8);
    out.sender = static_cast<uint16_t>(header[5] | header[6] << 8);
    std::memcpy(out.payload, header + message_header_size, length);
    start_ += message_header_size + length;
    return message;
}
