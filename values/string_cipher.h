// String encryption: Blowfish (16 rounds, ECB) over zero-padded text, carried as lower-case hex.
// Each 8-byte block is read as two little-endian 32-bit halves (bytes 0-3 left, 4-7 right) and
// written back the same way.
#pragma once

#include "foundation/string_value.h"
#include "values/string_commands.h"

#include <cstddef>
#include <cstdint>

struct BlowfishKey {
    uint32_t subkeys[18];
    uint32_t tables[4][256];
};

extern const uint32_t blowfish_initial_subkeys[18];
extern const uint32_t blowfish_initial_tables[4][256];

// The key bytes are taken cyclically, four to a subkey word, the first byte most significant.
// length must not be 0.
void blowfish_set_key(BlowfishKey& state, const uint8_t* key, size_t length);
void blowfish_encrypt_block(const BlowfishKey& state, uint32_t& left, uint32_t& right);
void blowfish_decrypt_block(const BlowfishKey& state, uint32_t& left, uint32_t& right);
