#include "values/string_cipher.h"
#include "values/string_commands.h"

#include <cctype>
#include <cstring>
#include <memory>

namespace {

uint32_t round_function(const BlowfishKey& state, uint32_t x)
{
    return ((state.tables[0][x >> 24] + state.tables[1][(x >> 16) & 0xff]) ^ state.tables[2][(x >> 8) & 0xff]) +
           state.tables[3][x & 0xff];
}

uint32_t read_half(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

void write_half(uint32_t value, uint8_t* bytes)
{
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The key state lives only while one call runs and is wiped before it is released.
struct ScopedKey {
    ScopedKey(TextBytes key) { blowfish_set_key(state, reinterpret_cast<const uint8_t*>(key.bytes), key.length); }
    ~ScopedKey()
    {
        volatile uint8_t* bytes = reinterpret_cast<volatile uint8_t*>(&state);
        for (size_t i = 0; i < sizeof state; ++i) bytes[i] = 0;
    }
    BlowfishKey state;
};

int hex_value(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c - 'a' + 10;
}

}  // namespace

void blowfish_encrypt_block(const BlowfishKey& state, uint32_t& left, uint32_t& right)
{
    uint32_t l = left, r = right;
    for (int i = 0; i < 16; i += 2) {
        l ^= state.subkeys[i];
        r ^= round_function(state, l);
        r ^= state.subkeys[i + 1];
        l ^= round_function(state, r);
    }
    left = r ^ state.subkeys[17];
    right = l ^ state.subkeys[16];
}

void blowfish_decrypt_block(const BlowfishKey& state, uint32_t& left, uint32_t& right)
{
    uint32_t l = left, r = right;
    for (int i = 17; i > 1; i -= 2) {
        l ^= state.subkeys[i];
        r ^= round_function(state, l);
        r ^= state.subkeys[i - 1];
        l ^= round_function(state, r);
    }
    left = r ^ state.subkeys[0];
    right = l ^ state.subkeys[1];
}

void blowfish_set_key(BlowfishKey& state, const uint8_t* key, size_t length)
{
    std::memcpy(state.subkeys, blowfish_initial_subkeys, sizeof state.subkeys);
    std::memcpy(state.tables, blowfish_initial_tables, sizeof state.tables);
    size_t at = 0;
    for (uint32_t& subkey : state.subkeys) {
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i) {
            word = word << 8 | key[at];
            at = (at + 1) % length;
        }
        subkey ^= word;
    }
    uint32_t l = 0, r = 0;
    for (int i = 0; i < 18; i += 2) {
        blowfish_encrypt_block(state, l, r);
        state.subkeys[i] = l;
        state.subkeys[i + 1] = r;
    }
    for (auto& table : state.tables)
        for (int i = 0; i < 256; i += 2) {
            blowfish_encrypt_block(state, l, r);
            table[i] = l;
            table[i + 1] = r;
        }
}

namespace {

// Runs one direction of the cipher over whole blocks in place, each block two little-endian halves.
void cipher_blocks(const BlowfishKey& state, uint8_t* bytes, uint32_t blocks,
                   void (*cipher)(const BlowfishKey&, uint32_t&, uint32_t&))
{
    for (uint32_t b = 0; b < blocks; ++b) {
        uint8_t* block = bytes + 8 * b;
        uint32_t left = read_half(block), right = read_half(block + 4);
        cipher(state, left, right);
        write_half(left, block);
        write_half(right, block + 4);
    }
}

}  // namespace

// The text's bytes zero-padded to a multiple of 8 and encrypted: 16 hex digits per block. An empty
// key or text gives the empty text.
StringValue encrypt_text(TextBytes key, TextBytes text)
{
    if (key.length == 0 || text.length == 0 || text.length > INT32_MAX / 2 - 8) return StringValue();
    auto scoped = std::make_unique<ScopedKey>(key);
    uint32_t blocks = (text.length + 7) / 8;
    auto padded = std::make_unique<uint8_t[]>(size_t{blocks} * 8);  // zero-filled
    std::memcpy(padded.get(), text.bytes, text.length);
    cipher_blocks(scoped->state, padded.get(), blocks, blowfish_encrypt_block);
    return hex_text(padded.get(), static_cast<int32_t>(blocks * 8), false);
}

// Hex digits of either case back to bytes (a trailing odd digit and a trailing part block of fewer
// than 8 bytes are ignored), decrypted, and cut at the first zero byte. An empty key gives the
// empty text.
StringValue decrypt_text(TextBytes key, TextBytes hex)
{
    uint32_t blocks = hex.length / 16;  // a part block at the end is ignored, never read past
    if (key.length == 0 || blocks == 0) return StringValue();
    auto scoped = std::make_unique<ScopedKey>(key);
    auto bytes = std::make_unique<uint8_t[]>(size_t{blocks} * 8);
    for (uint32_t i = 0; i < blocks * 8; ++i) {
        char high = static_cast<char>(std::tolower(static_cast<unsigned char>(hex.bytes[2 * i])));
        char low = static_cast<char>(std::tolower(static_cast<unsigned char>(hex.bytes[2 * i + 1])));
        bytes[i] = static_cast<uint8_t>(hex_value(high) * 16 + hex_value(low));
    }
    cipher_blocks(scoped->state, bytes.get(), blocks, blowfish_decrypt_block);
    const void* zero = std::memchr(bytes.get(), 0, size_t{blocks} * 8);
    size_t length = zero ? static_cast<const uint8_t*>(zero) - bytes.get() : size_t{blocks} * 8;
    return bytes_to_text(bytes.get(), static_cast<uint32_t>(length));
}
