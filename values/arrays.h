// The language's arrays: up to four dimensions of doubles, 32-bit integers, texts or records,
// first index varying fastest, every element access bounds-checked.
#pragma once

#include "foundation/string_value.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

// The ways an array command cannot continue: each sets its error code and ends the program.
[[noreturn]] void array_out_of_bounds();       // error 9
[[noreturn]] void array_out_of_memory();       // error 7
[[noreturn]] void array_append_not_flat();     // error 8

// Elements that live inside the array record while the capacity fits: 16 doubles or 8 integers,
// so small numeric arrays allocate nothing.
template <typename T> inline constexpr int32_t array_small_capacity = 0;
template <> inline constexpr int32_t array_small_capacity<double> = 16;
template <> inline constexpr int32_t array_small_capacity<int32_t> = 8;

template <typename T, int32_t N> struct ArraySmallStorage {
    T items[N];
    T* get() { return items; }
    const T* get() const { return items; }
};
template <typename T> struct ArraySmallStorage<T, 0> {
    T* get() { return nullptr; }
    const T* get() const { return nullptr; }
};

template <typename T> class Array {
public:
    // Elements are value-initialised: 0 for numbers, the empty text, a zeroed record.
    Array() = default;
    Array(const Array& other) { *this = other; }
    Array(Array&& other) noexcept { take(other); }
    ~Array() { release(); }

    // Target shaped like the source, then every element copied.
    Array& operator=(const Array& other)
    {
        if (this == &other) return *this;
        if (other.data_ == nullptr) {
            release();
            set_shape(0, 0, 0, 0);
            return *this;
        }
        dimension(other.size_[0], other.size_[1], other.size_[2], other.size_[3]);
        std::copy(other.data_, other.data_ + other.count(), data_);
        return *this;
    }
    Array& operator=(Array&& other) noexcept
    {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }

    // Sets the sizes and clears every element. A size of 0 (or below) from the second on means the
    // dimension is not in use. The area is reused when it holds the elements (rounded up to a step
    // of 8) and s1 > 0.
    void dimension(int32_t s1, int32_t s2 = 0, int32_t s3 = 0, int32_t s4 = 0)
    {
        int64_t needed = element_count(s1, s2, s3, s4);
        if (needed > max_elements) array_out_of_memory();
        int32_t rounded = static_cast<int32_t>((needed & ~int64_t{7}) + 8);
        if (capacity_ < rounded || s1 <= 0) {
            release();
            obtain(rounded);
        }
        std::fill(data_, data_ + capacity_, T{});
        set_shape(s1, s2, s3, s4);
    }

    // New sizes keeping every element whose indices exist in both shapes. A first size below 1
    // empties the array but keeps its area.
    void redimension(int32_t s1, int32_t s2 = 0, int32_t s3 = 0, int32_t s4 = 0)
    {
        if (s1 < 1) {
            set_shape(0, 0, 0, 0);
            return;
        }
        Array fresh;
        fresh.dimension(s1, s2, s3, s4);
        move_common_elements(fresh);
        *this = std::move(fresh);
    }

    // One element; a negative first index counts from the end. A bad index ends the program with
    // error 9; so does any index other than 0 on a dimension that is not in use.
    T& element(int32_t a, int32_t b = 0, int32_t c = 0, int32_t d = 0)
    {
        if (a < 0) a += size_[0];
        if (data_ == nullptr || a < 0 || a >= size_[0] || !index_fits(b, size_[1]) || !index_fits(c, size_[2]) ||
            !index_fits(d, size_[3]))
            array_out_of_bounds();
        return data_[a + b * stride2_ + c * stride3_ + d * stride4_];
    }
    const T& element(int32_t a, int32_t b = 0, int32_t c = 0, int32_t d = 0) const
    {
        return const_cast<Array*>(this)->element(a, b, c, d);
    }
    T& operator()(int32_t a, int32_t b = 0, int32_t c = 0, int32_t d = 0) { return element(a, b, c, d); }
    const T& operator()(int32_t a, int32_t b = 0, int32_t c = 0, int32_t d = 0) const { return element(a, b, c, d); }

    // Array literals: dimensioned to (count), then the values in order.
    void fill_from_list(int32_t count, const T* values)
    {
        dimension(count);
        if (count > 0 && values != nullptr) std::copy(values, values + count, data_);
    }

    // Size 1 grows by one and the value becomes the new last element. An array with a second
    // dimension cannot grow this way: error 8 ends the program. When the area is full it doubles,
    // so a loop of appends copies each element a bounded number of times.
    void append(const T& value)
    {
        if (dimensions_ > 1) array_append_not_flat();  // (5, 0, 3) has three dimensions too
        int32_t n = size_[0];
        if (n >= max_elements) array_out_of_memory();
        if (data_ == nullptr || n + 1 > capacity_) {
            T saved = value;  // the value may be one of this array's own elements
            Array grown;
            int64_t doubled = std::max<int64_t>(int64_t{n} + 1, int64_t{capacity_} * 2);
            grown.obtain(static_cast<int32_t>(std::min<int64_t>((doubled + 7) & ~int64_t{7}, max_elements)));
            std::fill(grown.data_, grown.data_ + grown.capacity_, T{});
            for (int32_t i = 0; i < n; ++i) grown.data_[i] = std::move(data_[i]);
            grown.set_shape(n + 1, 0, 0, 0);
            grown.data_[n] = std::move(saved);
            *this = std::move(grown);
            return;
        }
        data_[n] = value;
        set_shape(n + 1, 0, 0, 0);
    }

    // Size of dimension 0-3 as given (0 when not in use or out of range).
    int32_t size(int32_t dimension_index) const
    {
        return dimension_index >= 0 && dimension_index < 4 ? size_[dimension_index] : 0;
    }
    int32_t dimensions() const { return dimensions_; }
    int32_t capacity() const { return capacity_; }
    // Elements in use: the product of the sizes in use.
    int32_t count() const { return static_cast<int32_t>(element_count(size_[0], size_[1], size_[2], size_[3])); }
    // The elements in layout order, for commands that fill or read a whole array at once.
    T* data() { return data_; }
    const T* data() const { return data_; }
    bool uses_small_storage() const { return data_ != nullptr && data_ == small_.get(); }

private:
    // Keeps every index and the byte size of the area inside 32-bit arithmetic.
    static constexpr int32_t max_elements = static_cast<int32_t>(
        std::min<int64_t>(INT32_MAX - 8, INT64_MAX / static_cast<int64_t>(sizeof(T))));

    // Saturates once past the 32-bit range, so four huge sizes cannot wrap into a small area.
    static int64_t element_count(int32_t s1, int32_t s2, int32_t s3, int32_t s4)
    {
        int64_t n = std::max(s1, 0);
        for (int32_t s : {s2, s3, s4}) n = std::min<int64_t>(n * std::max(1, s), int64_t{1} << 32);
        return n;
    }
    static bool index_fits(int32_t index, int32_t size) { return size == 0 ? index == 0 : index >= 0 && index < size; }

    void set_shape(int32_t s1, int32_t s2, int32_t s3, int32_t s4)
    {
        size_[0] = std::max(s1, 0);
        size_[1] = std::max(s2, 0);
        size_[2] = std::max(s3, 0);
        size_[3] = std::max(s4, 0);
        // A size that is not in use steps like 1, so a hole in the sizes (5, 0, 3) cannot fold
        // two index triples onto one element.
        stride2_ = std::max(1, size_[0]);
        stride3_ = stride2_ * std::max(1, size_[1]);
        stride4_ = stride3_ * std::max(1, size_[2]);
        dimensions_ = size_[3] ? 4 : size_[2] ? 3 : size_[1] ? 2 : size_[0] > 0 ? 1 : 0;
    }

    void obtain(int32_t capacity)
    {
        if (capacity <= array_small_capacity<T>) {
            data_ = small_.get();
        } else {
            data_ = new (std::nothrow) T[static_cast<size_t>(capacity)];
            if (data_ == nullptr) array_out_of_memory();
        }
        capacity_ = capacity;
    }

    void release()
    {
        if (data_ != small_.get()) delete[] data_;
        data_ = nullptr;
        capacity_ = 0;
    }

    // Takes the other array's area (its small storage is copied, a heap area handed over) and
    // leaves the other one never dimensioned.
    void take(Array& other)
    {
        if (other.data_ != nullptr && other.data_ == other.small_.get()) {
            data_ = small_.get();
            std::copy(other.data_, other.data_ + other.capacity_, data_);
        } else {
            data_ = other.data_;
        }
        capacity_ = other.capacity_;
        std::copy(other.size_, other.size_ + 4, size_);
        stride2_ = other.stride2_;
        stride3_ = other.stride3_;
        stride4_ = other.stride4_;
        dimensions_ = other.dimensions_;
        other.data_ = nullptr;
        other.capacity_ = 0;
        other.set_shape(0, 0, 0, 0);
    }

    void move_common_elements(Array& target)
    {
        if (data_ == nullptr) return;
        int32_t common[4];
        for (int i = 0; i < 4; ++i) common[i] = std::max(1, std::min(std::max(1, size_[i]), std::max(1, target.size_[i])));
        common[0] = std::min(size_[0], target.size_[0]);
        for (int32_t d = 0; d < common[3]; ++d)
            for (int32_t c = 0; c < common[2]; ++c)
                for (int32_t b = 0; b < common[1]; ++b)
                    for (int32_t a = 0; a < common[0]; ++a)
                        target.data_[a + b * target.stride2_ + c * target.stride3_ + d * target.stride4_] =
                            std::move(data_[a + b * stride2_ + c * stride3_ + d * stride4_]);
    }

    T* data_ = nullptr;
    [[no_unique_address]] ArraySmallStorage<T, array_small_capacity<T>> small_{};
    int32_t stride2_ = 1;
    int32_t stride3_ = 1;
    int32_t stride4_ = 1;
    int32_t size_[4] = {0, 0, 0, 0};
    int32_t dimensions_ = 0;
    int32_t capacity_ = 0;
};

using DoubleArray = Array<double>;
using IntegerArray = Array<int32_t>;
using TextArray = Array<StringValue>;
