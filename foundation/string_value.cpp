/*
 * Implements StringValue, a byte text kept in a malloc'd, zero-terminated buffer with a 32-bit
 * capacity and length. A value with no text points at a static one-byte empty string with capacity
 * 0, so default construction, copying an empty value and move construction allocate nothing.
 * reserve is the one place that allocates: it grows in 16-byte steps and ends the process when
 * memory or the 32-bit range runs out. Copies duplicate the buffer, move construction swaps it,
 * and appends grow it in place through realloc. Numbers enter through write_integer_text and
 * write_number_text and are read back by the text_to_* readers, which also drive the numeric
 * comparisons.
 */
#include "foundation/string_value.h"

#include "foundation/number_text.h"
#include "foundation/number_text_commands.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <utility>

// Holds only the terminator. capacity_ stays 0 while buffer_ points here, so any reserve above 0
// replaces this text instead of freeing it.
const char StringValue::shared_empty_text[1] = {0};

// Null and "" keep the shared empty; otherwise n bytes are reserved and n + 1 are copied, so the
// terminator comes along.
StringValue::StringValue(const char* text)
{
    if (text == nullptr || text[0] == 0) return;
    uint32_t n = static_cast<uint32_t>(std::strlen(text));
    reserve(n, false);
    std::memcpy(buffer_, text, n + 1);
    length_ = n;
}

StringValue::StringValue(const StringValue& other)
{
    if (other.length_ == 0) return;
    reserve(other.length_, false);
    std::memcpy(buffer_, other.buffer_, other.length_);
    buffer_[other.length_] = 0;
    length_ = other.length_;
}

// This value starts as the shared empty, so the swap leaves other empty, unowning and safe to
// destroy.
StringValue::StringValue(StringValue&& other) noexcept
{
    swap(other);
}

// reserve(15) gives needed 16 and capacity 32, which fits "-2147483648" and its terminator;
// recount_length then finds the length snprintf produced.
StringValue::StringValue(int32_t value)
{
    reserve(15, false);
    write_integer_text(value, buffer_, capacity_);
    recount_length();
}

StringValue::StringValue(float value) : StringValue(static_cast<double>(value)) {}

// reserve(63) gives capacity 80. write_number_text writes straight into any buffer of 32 bytes or
// more, and its longest form, such as "-1.234567891e-300", is far shorter.
StringValue::StringValue(double value)
{
    reserve(63, false);
    write_number_text(value, buffer_, capacity_);
    recount_length();
}

StringValue::StringValue(const wchar_t* wide)
{
    assign_wide(wide);
}

// Only a heap buffer is freed; the shared empty is static.
StringValue::~StringValue()
{
    if (!uses_shared_empty() && buffer_ != nullptr) std::free(buffer_);
}

bool StringValue::uses_shared_empty() const
{
    return buffer_ == shared_empty_text;
}

void StringValue::swap(StringValue& other) noexcept
{
    std::swap(buffer_, other.buffer_);
    std::swap(capacity_, other.capacity_);
    std::swap(length_, other.length_);
}

// With keep false the old bytes are dropped but length_ is left as it was, so every such caller
// sets length_ itself afterwards.
void StringValue::reserve(uint64_t n, bool keep)
{
    if (n == 0) return;
    uint64_t needed = n + 1;
    if (capacity_ >= needed) return;
    // Rounds past needed to a multiple of 16: n 20 gives needed 21 and capacity 32, and n 15 gives
    // needed 16 and capacity 32. Capacity never shrinks, because enough room returns early.
    uint64_t new_capacity = (needed & ~uint64_t{15}) + 16;
    if (new_capacity > UINT32_MAX) std::abort();  // a text of 4 GiB cannot be represented
    bool owned = !uses_shared_empty() && buffer_ != nullptr;
    char* fresh;
    if (keep && length_ != 0) {  // a text of any length owns its buffer
        // Growing a kept text: the allocator can often extend the block in place, which makes
        // appending in a loop cheap despite the small growth step.
        fresh = static_cast<char*>(std::realloc(buffer_, new_capacity));
        if (fresh == nullptr) std::abort();  // out of memory ends the process, as any allocation would
        fresh[length_] = 0;
    } else {
        fresh = static_cast<char*>(std::malloc(new_capacity));
        if (fresh == nullptr) std::abort();
        fresh[0] = 0;
        if (owned) std::free(buffer_);
    }
    buffer_ = fresh;
    capacity_ = static_cast<uint32_t>(new_capacity);
}

StringValue& StringValue::operator=(const StringValue& other)
{
    // Equal buffers mean self-assignment or two shared empties; either way there is nothing to
    // copy.
    if (buffer_ == other.buffer_) return *this;
    // Emptying keeps this value's own buffer for reuse, and the shared empty is never written.
    if (other.length_ == 0) {
        if (!uses_shared_empty()) buffer_[0] = 0;
        length_ = 0;
        return *this;
    }
    reserve(other.length_, false);
    length_ = other.length_;
    std::memcpy(buffer_, other.buffer_, length_ + 1);
    return *this;
}

StringValue& StringValue::operator=(StringValue&& other) noexcept
{
    // A buffer that already holds the text is kept (capacity never shrinks); otherwise the
    // temporary's buffer is taken instead of copying into a new one.
    if (other.length_ == 0 || other.length_ < capacity_) return *this = static_cast<const StringValue&>(other);
    // Example: with capacity 32, a text of length 31 is copied, while one of length 32 is swapped
    // in; other then takes the old buffer and frees it when it is destroyed.
    swap(other);
    return *this;
}

// The copy is made before the swap, so text may point into this value's own buffer; the temporary
// then frees the old buffer.
StringValue& StringValue::operator=(const char* text)
{
    StringValue temporary(text);
    swap(temporary);
    return *this;
}

StringValue& StringValue::operator=(const wchar_t* wide)
{
    assign_wide(wide);
    return *this;
}

// The value is emptied first, so any conversion failure leaves it empty. The conversion follows
// the current C locale.
void StringValue::assign_wide(const wchar_t* wide)
{
    if (!uses_shared_empty()) buffer_[0] = 0;
    length_ = 0;
    if (wide == nullptr || wide[0] == 0) return;
    size_t needed = std::wcstombs(nullptr, wide, 0);
    if (needed == static_cast<size_t>(-1) || needed >= UINT32_MAX) return;  // not representable here
    reserve(static_cast<uint32_t>(needed) + 1, false);
    // reserve(needed + 1) leaves capacity_ above needed, so the terminator fits and written stays
    // within the buffer.
    size_t written = std::wcstombs(buffer_, wide, capacity_);
    if (written == static_cast<size_t>(-1)) written = 0;
    buffer_[written] = 0;
    length_ = static_cast<uint32_t>(written);
}

void StringValue::append_bytes(const char* bytes, uint32_t count)
{
    if (count == 0) return;
    // The operand may be this value's own buffer: remember where it lies and reread after reserving.
    bool self = bytes >= buffer_ && bytes < buffer_ + length_ + 1 && !uses_shared_empty();
    size_t offset = self ? static_cast<size_t>(bytes - buffer_) : 0;
    reserve(uint64_t{length_} + count, true);  // the sum may pass 32 bits: reserve refuses it
    const char* source = self ? buffer_ + offset : bytes;
    // memmove tolerates source and destination sharing one buffer.
    std::memmove(buffer_ + length_, source, count);
    length_ += count;
    buffer_[length_] = 0;
}

StringValue& StringValue::operator+=(const StringValue& other)
{
    append_bytes(other.buffer_, other.length_);
    return *this;
}

StringValue& StringValue::operator+=(const char* text)
{
    if (text != nullptr) append_bytes(text, static_cast<uint32_t>(std::strlen(text)));
    return *this;
}

// The slow path of the inline operator+=(char). Growth with keep preserves the text: length 31 in
// capacity 32 grows to capacity 48, and the next appends take the inline path.
StringValue& StringValue::append_byte_growing(char byte)
{
    reserve(uint64_t{length_} + 1, true);
    buffer_[length_] = byte;
    length_ += 1;
    buffer_[length_] = 0;
    return *this;
}

// Numbers are appended as the same text that their constructors produce.
StringValue& StringValue::operator+=(int32_t value) { return *this += StringValue(value); }
StringValue& StringValue::operator+=(float value) { return *this += StringValue(value); }
StringValue& StringValue::operator+=(double value) { return *this += StringValue(value); }

// Reserves with keep, so the current text survives. The caller then fixes the length through
// set_length or recount_length.
char* StringValue::writable_buffer(uint32_t n)
{
    reserve(n, true);
    return buffer_;
}

// A negative n, or one with no room left for a terminator, is ignored without any change.
void StringValue::set_length(int64_t n)
{
    if (n < 0 || n >= capacity_) return;
    buffer_[n] = 0;
    length_ = static_cast<uint32_t>(n);
}

// The length runs to the first zero byte; if the buffer has none, the text is cut at capacity_ - 1
// and terminated there.
void StringValue::recount_length()
{
    length_ = 0;
    if (capacity_ == 0 || buffer_[0] == 0) return;
    const void* end = std::memchr(buffer_, 0, capacity_);
    if (end == nullptr) {
        length_ = capacity_ - 1;
        buffer_[length_] = 0;
    } else {
        length_ = static_cast<uint32_t>(static_cast<const char*>(end) - buffer_);
    }
}

double StringValue::to_double() const { return text_to_double(buffer_); }
int32_t StringValue::to_int() const { return text_to_integer(buffer_); }

// One static array is shared by every StringValue. At most 511 characters are converted, and text
// that fails to convert yields an empty wide string.
const wchar_t* StringValue::to_wide() const
{
    static wchar_t wide[512];
    size_t converted = std::mbstowcs(wide, buffer_, 511);
    if (converted == static_cast<size_t>(-1)) converted = 0;
    wide[converted] = 0;
    return wide;
}

// The left operand is copied and the right appended; numbers become text first, so "x" + 1.5 gives
// "x1.5".
StringValue operator+(const StringValue& a, const StringValue& b) { StringValue r(a); r += b; return r; }
StringValue operator+(const StringValue& a, const char* b) { StringValue r(a); r += b; return r; }
StringValue operator+(const char* a, const StringValue& b) { StringValue r(a); r += b; return r; }
StringValue operator+(const StringValue& a, int32_t b) { StringValue r(a); r += b; return r; }
StringValue operator+(int32_t a, const StringValue& b) { StringValue r(a); r += b; return r; }
StringValue operator+(const StringValue& a, double b) { StringValue r(a); r += b; return r; }
StringValue operator+(double a, const StringValue& b) { StringValue r(a); r += b; return r; }
StringValue operator+(const StringValue& a, float b) { StringValue r(a); r += b; return r; }
StringValue operator+(float a, const StringValue& b) { StringValue r(a); r += b; return r; }

// Null reads as "", so a null and an empty text compare equal.
int compare_text(const char* a, const char* b)
{
    return std::strcmp(a ? a : "", b ? b : "");
}

int compare_text(const StringValue& a, const StringValue& b)
{
    return compare_text(a.c_str(), b.c_str());
}

int compare_text(const StringValue& a, double b)
{
    // Text that is no number reads as 0, so "abc" compares equal to 0.
    double value = a.to_double();
    return value < b ? -1 : (value > b ? 1 : 0);
}

int compare_text(const StringValue& a, int32_t b)
{
    // The reading saturates, so "3000000000" compares as INT32_MAX.
    int32_t value = a.to_int();
    return value < b ? -1 : (value > b ? 1 : 0);
}
