// Decryption of arbitrary hex text under an arbitrary key: the first input byte is the key length.
#include "values/string_cipher.h"
#include "values/string_commands.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20)) return 0;
    size_t key_length = data[0] % 80;
    if (size - 1 < key_length) return 0;
    StringValue key = bytes_to_text(data + 1, static_cast<uint32_t>(key_length));
    StringValue hex = bytes_to_text(data + 1 + key_length, static_cast<uint32_t>(size - 1 - key_length));
    StringValue plain = decrypt_text(key, hex);
    if (plain.length() > hex.length() / 2) std::abort();
    if (key.length() > 0 && plain.length() > 0) {
        StringValue again = decrypt_text(key, encrypt_text(key, plain));
        if (again != plain) std::abort();
    }
    return 0;
}
