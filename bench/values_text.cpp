// Numbers as text, find and byte-wise appending against the C and C++ libraries doing the same work.
#include "foundation/number_text.h"
#include "foundation/number_text_commands.h"
#include "foundation/string_value.h"
#include "values/string_commands.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Mixed magnitudes: both forms of the rule, integers and fractions.
const std::vector<double>& sample_numbers()
{
    // Built once on first use with the fixed seed 1, so every run times the same 4096 values.
    static const std::vector<double> numbers = [] {
        std::mt19937_64 generator(1);
        std::uniform_real_distribution<double> mantissa(1, 10);
        std::uniform_int_distribution<int> exponent(-8, 14);
        std::vector<double> out;
        for (int i = 0; i < 4096; ++i) {
            // The mantissa is in [1, 10) and the exponent in -8..14, e.g. 3.7 × 10^5 = 370000,
            // giving values from 1e-8 up to just under 1e15.
            double value = mantissa(generator) * std::pow(10.0, exponent(generator));
            // Every third value (i = 0, 3, 6, …) is rounded to a whole number; small ones such as
            // 3.7e-5 round to 0.
            out.push_back(i % 3 == 0 ? std::round(value) : value);
        }
        return out;
    }();
    return numbers;
}

void number_rule(benchmark::State& state)
{
    const std::vector<double>& numbers = sample_numbers();
    char text[64];
    size_t i = 0;
    for (auto _ : state) {
        // Masking with 4095 cycles through the 4096 samples because 4096 is a power of two; the
        // counter value 4096 maps back to 0.
        write_number_text(numbers[i++ & 4095], text, sizeof text);
        // Keeps the compiler from dropping the conversion, since text is never read otherwise.
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(number_rule);

void number_rule_into_string_value(benchmark::State& state)
{
    const std::vector<double>& numbers = sample_numbers();
    size_t i = 0;
    // Times the conversion together with producing its StringValue result, against the buffer
    // write in number_rule.
    for (auto _ : state) benchmark::DoNotOptimize(number_to_text(numbers[i++ & 4095]));
}
BENCHMARK(number_rule_into_string_value);

void snprintf_g10(benchmark::State& state)
{
    const std::vector<double>& numbers = sample_numbers();
    char text[64];
    size_t i = 0;
    for (auto _ : state) {
        // The C library baseline: ten significant digits in the shortest of fixed or exponent
        // form.
        std::snprintf(text, sizeof text, "%.10g", numbers[i++ & 4095]);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(snprintf_g10);

void to_chars_general_10(benchmark::State& state)
{
    const std::vector<double>& numbers = sample_numbers();
    char text[64];
    size_t i = 0;
    for (auto _ : state) {
        // The same ten-digit general format without parsing a format string; std::to_chars does
        // not depend on the locale.
        std::to_chars(text, text + sizeof text, numbers[i++ & 4095], std::chars_format::general, 10);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(to_chars_general_10);

// A 64 KiB text of random letters with the pattern once, at its end.
struct Haystack {
    // The pattern is the given length: "#" plus pattern_length - 1 letters taken from the text's
    // start.
    explicit Haystack(size_t pattern_length)
    {
        std::mt19937 generator(2);
        std::uniform_int_distribution<int> letter('a', 'z');
        // Seed 2 keeps the text identical across runs and between find_text and memmem.
        std::string text(65536, ' ');
        for (char& c : text) c = static_cast<char>(letter(generator));
        // The pattern's first byte never occurs in the text, so its one match is at the end; the
        // rest are ordinary letters, so windows often end on a byte or pair of the pattern.
        pattern = "#" + text.substr(0, pattern_length - 1);
        // The haystack is 65536 plus the pattern's length in bytes, e.g. 65552 for Arg(16).
        text += pattern;
        haystack = text.c_str();
        needle = pattern.c_str();
    }
    std::string pattern;
    StringValue haystack;
    StringValue needle;
};

void find_in_64k(benchmark::State& state)
{
    Haystack h(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(find_text(h.haystack, h.needle));
    // Bytes are counted over the whole haystack, so the report reads as search throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * h.haystack.length());
}
// The pattern lengths tried, from one byte to 64.
BENCHMARK(find_in_64k)->Arg(1)->Arg(4)->Arg(16)->Arg(64);

void memmem_in_64k(benchmark::State& state)
{
    Haystack h(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(memmem(h.haystack.c_str(), h.haystack.length(), h.needle.c_str(), h.needle.length()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * h.haystack.length());
}
BENCHMARK(memmem_in_64k)->Arg(1)->Arg(4)->Arg(16)->Arg(64);

void append_bytes_string_value(benchmark::State& state)
{
    for (auto _ : state) {
        // A fresh empty string each iteration, so every growth step from empty is timed.
        StringValue text;
        // 'a' + (i & 15) cycles through the sixteen letters 'a' to 'p'.
        for (int64_t i = 0; i < state.range(0); ++i) text += static_cast<char>('a' + (i & 15));
        benchmark::DoNotOptimize(text.c_str());
    }
    // One item per appended byte, e.g. 1024 items per iteration for Arg(1024).
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(append_bytes_string_value)->Arg(64)->Arg(1024)->Arg(16384);

void append_bytes_std_string(benchmark::State& state)
{
    for (auto _ : state) {
        std::string text;
        for (int64_t i = 0; i < state.range(0); ++i) text += static_cast<char>('a' + (i & 15));
        benchmark::DoNotOptimize(text.c_str());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(append_bytes_std_string)->Arg(64)->Arg(1024)->Arg(16384);

}  // namespace
