// The one text type of the engine: a buffer it owns alone, its capacity and its length.
#pragma once

#include <cstddef>
#include <cstdint>

class StringValue {
public:
    StringValue() = default;
    StringValue(const char* text);
    StringValue(const StringValue& other);
    StringValue(StringValue&& other) noexcept;
    explicit StringValue(int32_t value);
    explicit StringValue(float value);
    explicit StringValue(double value);
    explicit StringValue(const wchar_t* wide);
    ~StringValue();

    StringValue& operator=(const StringValue& other);
    StringValue& operator=(StringValue&& other) noexcept;
    StringValue& operator=(const char* text);
    StringValue& operator=(const wchar_t* wide);

    StringValue& operator+=(const StringValue& other);
    StringValue& operator+=(const char* text);
    // Inline: appending byte by byte is the common loop, and the room is usually there.
    StringValue& operator+=(char byte)
    {
        if (static_cast<uint64_t>(length_) + 1 < capacity_) {
            buffer_[length_++] = byte;
            buffer_[length_] = 0;
            return *this;
        }
        return append_byte_growing(byte);
    }
    StringValue& operator+=(int32_t value);
    StringValue& operator+=(float value);
    StringValue& operator+=(double value);

    const char* c_str() const { return buffer_; }
    uint32_t length() const { return length_; }
    uint32_t capacity() const { return capacity_; }
    bool empty() const { return length_ == 0; }
    bool uses_shared_empty() const;

    // Raw access for code that writes straight into the buffer.
    char* writable_buffer(uint32_t n);
    void set_length(int64_t n);
    void recount_length();
    // Room for n bytes and the terminator; a text that cannot be represented (4 GiB or more) ends
    // the process.
    void reserve(uint64_t n, bool keep);

    double to_double() const;
    int32_t to_int() const;

    // Valid until the next call; texts longer than the buffer are cut at its end.
    const wchar_t* to_wide() const;

    void swap(StringValue& other) noexcept;

private:
    void append_bytes(const char* bytes, uint32_t count);
    StringValue& append_byte_growing(char byte);
    void assign_wide(const wchar_t* wide);

    char* buffer_ = const_cast<char*>(shared_empty_text);
    uint32_t capacity_ = 0;
    uint32_t length_ = 0;

    static const char shared_empty_text[1];
};

// Concatenation: numbers on either side become their text first.
StringValue operator+(const StringValue& a, const StringValue& b);
StringValue operator+(const StringValue& a, const char* b);
StringValue operator+(const char* a, const StringValue& b);
StringValue operator+(const StringValue& a, int32_t b);
StringValue operator+(int32_t a, const StringValue& b);
StringValue operator+(const StringValue& a, double b);
StringValue operator+(double a, const StringValue& b);
StringValue operator+(const StringValue& a, float b);
StringValue operator+(float a, const StringValue& b);

// Byte-wise comparison of two texts; the sign of the result orders them.
int compare_text(const char* a, const char* b);
int compare_text(const StringValue& a, const StringValue& b);
// Text against a number: the text is read as a number first. Returns -1, 0 or 1.
int compare_text(const StringValue& a, double b);
int compare_text(const StringValue& a, int32_t b);

#define MARLUNE_TEXT_RELATIONS(A, B, CALL)                                           \
    inline bool operator==(A a, B b) { return CALL == 0; }                           \
    inline bool operator!=(A a, B b) { return CALL != 0; }                           \
    inline bool operator<(A a, B b) { return CALL < 0; }                             \
    inline bool operator<=(A a, B b) { return CALL <= 0; }                           \
    inline bool operator>(A a, B b) { return CALL > 0; }                             \
    inline bool operator>=(A a, B b) { return CALL >= 0; }

MARLUNE_TEXT_RELATIONS(const StringValue&, const StringValue&, compare_text(a.c_str(), b.c_str()))
MARLUNE_TEXT_RELATIONS(const StringValue&, const char*, compare_text(a.c_str(), b))
MARLUNE_TEXT_RELATIONS(const char*, const StringValue&, compare_text(a, b.c_str()))
MARLUNE_TEXT_RELATIONS(const StringValue&, double, compare_text(a, b))
MARLUNE_TEXT_RELATIONS(double, const StringValue&, -compare_text(b, a))
MARLUNE_TEXT_RELATIONS(const StringValue&, float, compare_text(a, static_cast<double>(b)))
MARLUNE_TEXT_RELATIONS(float, const StringValue&, -compare_text(b, static_cast<double>(a)))
MARLUNE_TEXT_RELATIONS(const StringValue&, int32_t, compare_text(a, b))
MARLUNE_TEXT_RELATIONS(int32_t, const StringValue&, -compare_text(b, a))

#undef MARLUNE_TEXT_RELATIONS
