// The container of the 3D engine: elements copied by value, grown by a fixed step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

// Growth rule: when an append makes count + 1 reach the capacity, the block becomes the initial
// capacity if that is larger than needed, otherwise the next multiple of the step above the need.
// Capacities therefore stay predictable (4096 slots with step 128 give 4224), which the object
// table and the loaders rely on. Allocation failure surfaces as std::bad_alloc; the loaders turn it
// into their "# malloc error" report.
template <typename T>
class GrowableArray {
public:
    explicit GrowableArray(int32_t step = 128, int32_t initial_capacity = 512)
        : step_(step > 0 ? step : 1), initial_capacity_(initial_capacity > 0 ? initial_capacity : 1)
    {
    }

    GrowableArray(const GrowableArray& other)
        : capacity_(other.capacity_), step_(other.step_), initial_capacity_(other.initial_capacity_)
    {
        items_.reserve(static_cast<size_t>(capacity_));
        items_ = other.items_;
    }
    GrowableArray(GrowableArray&& other) noexcept = default;

    GrowableArray& operator=(const GrowableArray& other)
    {
        if (this != &other) {
            GrowableArray copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    GrowableArray& operator=(GrowableArray&& other) noexcept = default;

    void append(const T& item)
    {
        grow_for(size() + 1);
        items_.push_back(item);
    }
    void append(T&& item)
    {
        grow_for(size() + 1);
        items_.push_back(std::move(item));
    }

    // Sets the count; new elements are value-initialised (zero for plain records).
    void resize(int32_t count)
    {
        if (count < 0) count = 0;
        grow_for(count);
        items_.resize(static_cast<size_t>(count));
    }

    // Makes room for n elements without changing the count.
    void reserve(int32_t n)
    {
        if (n > capacity_) {
            items_.reserve(static_cast<size_t>(n));
            capacity_ = n;
        }
    }

    // Count := 0, the memory stays for reuse.
    void clear() { items_.clear(); }

    // Frees the block; growth starts again from the initial capacity.
    void release()
    {
        std::vector<T>().swap(items_);
        capacity_ = 0;
    }

    // Changes the growth rule (slots use step 1 and initial capacity 1 for their meshes).
    void set_growth(int32_t step, int32_t initial_capacity)
    {
        step_ = step > 0 ? step : 1;
        initial_capacity_ = initial_capacity > 0 ? initial_capacity : 1;
    }

    int32_t size() const { return static_cast<int32_t>(items_.size()); }
    bool empty() const { return items_.empty(); }
    int32_t capacity() const { return capacity_; }
    int32_t step() const { return step_; }
    int32_t initial_capacity() const { return initial_capacity_; }

    T& operator[](int32_t i) { return items_[static_cast<size_t>(i)]; }
    const T& operator[](int32_t i) const { return items_[static_cast<size_t>(i)]; }
    T* data() { return items_.data(); }
    const T* data() const { return items_.data(); }
    T* begin() { return items_.data(); }
    T* end() { return items_.data() + items_.size(); }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + items_.size(); }
    T& back() { return items_.back(); }

private:
    void grow_for(int32_t needed)
    {
        if (needed < capacity_) return;
        int64_t grown = initial_capacity_ > needed ? initial_capacity_ : int64_t(step_) * (needed / step_ + 1);
        if (grown > INT32_MAX) throw std::bad_alloc();
        items_.reserve(static_cast<size_t>(grown));
        capacity_ = static_cast<int32_t>(grown);
    }

    std::vector<T> items_;
    int32_t capacity_ = 0;
    int32_t step_;
    int32_t initial_capacity_;
};

// Room for exactly count elements appended one by one: an append grows the block once the count
// would reach the capacity, so one more than count is reserved.
template <typename T>
void reserve_exactly(GrowableArray<T>& array, int32_t count)
{
    array.reserve(count < INT32_MAX ? count + 1 : count);
}
