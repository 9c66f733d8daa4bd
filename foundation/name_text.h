// Names of files, modules and keys. Letter case: the engine's programs were written for a file
// system that ignores it, so member names, INI sections and keys, listings and module names
// compare ASCII letters without regard to case. Separators: programs write "\" and "/" alike,
// and the engine hands names back with "/".
#pragma once

#include <span>
#include <string>
#include <string_view>

inline char lower_ascii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Negative, 0 or positive like strcmp, on the lower-case forms.
inline int compare_ignoring_case(std::string_view a, std::string_view b)
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(lower_ascii(a[i]));
        unsigned char y = static_cast<unsigned char>(lower_ascii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

inline bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && compare_ignoring_case(a, b) == 0;
}

inline std::string to_lower_ascii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) c = lower_ascii(c);
    return lower;
}

// Every "\" becomes "/", in place.
inline void make_forward_slashes(std::span<char> name)
{
    for (char& c : name)
        if (c == '\\') c = '/';
}
