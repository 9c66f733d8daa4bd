// The string cipher: the block cipher against the published Blowfish vectors, then the text form
// with its little-endian halves, padding, and decryption's handling of odd input.
#include "values/string_cipher.h"
#include "values/string_commands.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> bytes_of_hex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

uint32_t big_endian_word(const std::string& hex)
{
    return static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
}

// The text form reads each half little-endian: the published byte order reversed per half.
std::string halves_reversed(const std::string& hex)
{
    std::string out;
    for (size_t half = 0; half < hex.size(); half += 8)
        for (int i = 3; i >= 0; --i) out += hex.substr(half + 2 * i, 2);
    return out;
}

StringValue text_of_bytes(const std::vector<uint8_t>& bytes)
{
    return bytes_to_text(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

struct Vector {
    const char* key;
    const char* plain;
    const char* cipher;
};

const Vector published[] = {
    {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
    {"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
    {"3000000000000000", "1000000000000001", "7d856f9a613063f2"},
    {"1111111111111111", "1111111111111111", "2466dd878b963c9d"},
    {"0123456789abcdef", "1111111111111111", "61f9c3802281b096"},
    {"1111111111111111", "0123456789abcdef", "7d0cc630afda1ec7"},
    {"fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"},
    {"7ca110454a1a6e57", "01a1d6d039776742", "59c68245eb05282b"},
    {"0131d9619dc1376e", "5cd54ca83def57da", "b1b8cc0b250f09a0"},
    // Keys of 1 and 2 bytes: the key schedule takes the bytes cyclically.
    {"f0", "fedcba9876543210", "f9ad597c49db005e"},
    {"f0e1", "fedcba9876543210", "e91d21c1d961a6d6"},
};

}  // namespace

TEST(StringCipher, BlockCipherMatchesThePublishedVectors)
{
    for (const Vector& v : published) {
        std::vector<uint8_t> key = bytes_of_hex(v.key);
        BlowfishKey state;
        blowfish_set_key(state, key.data(), key.size());
        std::string plain = v.plain, cipher = v.cipher;
        uint32_t left = big_endian_word(plain.substr(0, 8)), right = big_endian_word(plain.substr(8));
        blowfish_encrypt_block(state, left, right);
        EXPECT_EQ(left, big_endian_word(cipher.substr(0, 8))) << v.key << " " << v.plain;
        EXPECT_EQ(right, big_endian_word(cipher.substr(8))) << v.key << " " << v.plain;
        blowfish_decrypt_block(state, left, right);
        EXPECT_EQ(left, big_endian_word(plain.substr(0, 8)));
        EXPECT_EQ(right, big_endian_word(plain.substr(8)));
    }
}

TEST(StringCipher, TextFormReadsEachHalfLittleEndian)
{
    for (const Vector& v : published) {
        StringValue key = text_of_bytes(bytes_of_hex(v.key));
        StringValue plain = text_of_bytes(bytes_of_hex(halves_reversed(v.plain)));
        StringValue hex = encrypt_text(key, plain);
        EXPECT_STREQ(hex.c_str(), halves_reversed(v.cipher).c_str()) << v.key << " " << v.plain;
        // Decryption stops at the first zero byte, so compare with the plain text cut there.
        StringValue back = decrypt_text(key, hex);
        EXPECT_STREQ(back.c_str(), plain.c_str());
        EXPECT_EQ(back.length(), std::string(plain.c_str()).size());
    }
}

TEST(StringCipher, RoundTripsPadToWholeBlocks)
{
    std::string long_text;
    for (int i = 0; i < 1000; ++i) long_text += static_cast<char>('!' + (i * 7) % 90);
    for (size_t length : {0, 1, 7, 8, 9, 16, 1000}) {
        std::string plain = long_text.substr(0, length);
        StringValue hex = encrypt_text("secret key", plain.c_str());
        EXPECT_EQ(hex.length(), (length + 7) / 8 * 16) << length;
        EXPECT_EQ(std::string(decrypt_text("secret key", hex).c_str()), plain) << length;
        if (length > 0) {
            EXPECT_NE(std::string(decrypt_text("secret kez", hex).c_str()), plain) << length;
        }
    }
    // Equal blocks encrypt alike (ECB), and only the key changes the output.
    StringValue twice = encrypt_text("k", "abcdefghabcdefgh");
    EXPECT_EQ(std::string(twice.c_str(), 16), std::string(twice.c_str() + 16, 16));
}

TEST(StringCipher, DecryptionInputOutsideTheRules)
{
    StringValue hex = encrypt_text("key", "hello world");
    ASSERT_EQ(hex.length(), 32u);
    std::string upper = hex.c_str();
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_STREQ(decrypt_text("key", upper.c_str()).c_str(), "hello world");
    // A trailing odd digit and a trailing part block are ignored.
    EXPECT_STREQ(decrypt_text("key", (std::string(hex.c_str()) + "7").c_str()).c_str(), "hello world");
    EXPECT_STREQ(decrypt_text("key", (std::string(hex.c_str()) + "0011223344").c_str()).c_str(), "hello world");
    EXPECT_STREQ(decrypt_text("key", std::string(hex.c_str(), 16).c_str()).c_str(), "hello wo");
    EXPECT_TRUE(decrypt_text("key", "0123456789abcde").empty());
    EXPECT_TRUE(decrypt_text("key", "").empty());
    // Bytes that are not hex digits still decode to some block, never outside the input.
    EXPECT_LE(decrypt_text("key", "zz!!\xff\xff~~zz!!\xff\xff~~").length(), 8u);
}

TEST(StringCipher, EmptyKeyGivesTheEmptyText)
{
    EXPECT_TRUE(encrypt_text("", "plain text").empty());
    EXPECT_TRUE(decrypt_text("", "9797f94e78dd9861").empty());
    EXPECT_TRUE(encrypt_text(StringValue(), "plain text").empty());
}
