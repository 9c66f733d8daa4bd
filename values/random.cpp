/*
 * Keeps one process-wide ISAAC-style generator in random_state. seed_random fills its 256 memory
 * words by repeatedly mixing eight words that start at the golden-ratio constant. random_integer
 * then runs one full generation pass for each call and takes only the first result word.
 */
#include "values/math_commands.h"
#include "values/random.h"

#include "foundation/number_text.h"

#include <cstring>
#include <initializer_list>

RandomState random_state;

namespace {

constexpr uint32_t golden_ratio = 0x9e3779b9u;

void mix(uint32_t w[8])
{
    w[0] ^= w[1] << 11; w[3] += w[0]; w[1] += w[2];
    w[1] ^= w[2] >> 2;  w[4] += w[1]; w[2] += w[3];
    w[2] ^= w[3] << 8;  w[5] += w[2]; w[3] += w[4];
    w[3] ^= w[4] >> 16; w[6] += w[3]; w[4] += w[5];
    w[4] ^= w[5] << 10; w[7] += w[4]; w[5] += w[6];
    w[5] ^= w[6] >> 4;  w[0] += w[5]; w[6] += w[7];
    w[6] ^= w[7] << 8;  w[1] += w[6]; w[7] += w[0];
    w[7] ^= w[0] >> 9;  w[2] += w[7]; w[0] += w[1];
}

void generation_pass(RandomState& s)
{
    s.acc_c += 1;
    s.acc_b += s.acc_c;
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t x = s.memory[i];
        switch (i & 3) {
        case 0: s.acc_a ^= s.acc_a << 13; break;
        case 1: s.acc_a ^= s.acc_a >> 6; break;
        case 2: s.acc_a ^= s.acc_a << 2; break;
        case 3: s.acc_a ^= s.acc_a >> 16; break;
        }
        s.acc_a += s.memory[(i + 128) & 255];
        uint32_t y = s.memory[(x >> 2) & 255] + s.acc_a + s.acc_b;
        s.memory[i] = y;
        s.acc_b = s.memory[(y >> 10) & 255] + x;
        s.results[i] = s.acc_b;
    }
}

}  // namespace

void seed_random(double seed_number)
{
    // The seed is truncated to an integer and then cast to unsigned, so a negative seed wraps: -1
    // adds 0xffffffff.
    int32_t seed = truncate_to_int32(seed_number);
    RandomState& s = random_state;
    std::memset(&s, 0, sizeof s);
    uint32_t w[8];
    for (uint32_t& word : w) word = golden_ratio;

    // This makes 32 groups of eight words, with the seed added to w[0] again before each group is
    // mixed.
    for (int g = 0; g < 256; g += 8) {
        w[0] += static_cast<uint32_t>(seed);
        mix(w);
        std::memcpy(&s.memory[g], w, sizeof w);
    }
    for (int i = 0; i < 4; ++i) mix(w);
    // The first round adds the results words, which are still zero from the memset. The second
    // round adds the memory just written by the first.
    for (const uint32_t* source : {s.results, s.memory}) {
        for (int g = 0; g < 256; g += 8) {
            for (int k = 0; k < 8; ++k) w[k] += source[g + k];
            mix(w);
            std::memcpy(&s.memory[g], w, sizeof w);
        }
    }
    generation_pass(s);
    s.count = 256;
}

// 0 when n <= 0 (the generator does not advance); otherwise 0 to n inclusive.
int32_t random_integer(double bound)
{
    int32_t n = truncate_to_int32(bound);
    // A bound of 0 or less returns at once, so the sequence does not advance.
    if (n <= 0) return 0;
    generation_pass(random_state);
    // The modulus is n + 1, so n = 6 gives 0 to 6 inclusive.
    return static_cast<int32_t>(random_state.results[0] % (static_cast<uint32_t>(n) + 1));
}
