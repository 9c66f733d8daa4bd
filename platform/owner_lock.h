// A critical section that knows which thread holds it: a second lock by the holder does not
// nest, one unlock by the holder releases it, and an unlock by any other thread does nothing.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

class OwnerLock {
public:
    void lock()
    {
        if (owner_.load(std::memory_order_acquire) == std::this_thread::get_id()) return;
        mutex_.lock();
        owner_.store(std::this_thread::get_id(), std::memory_order_release);
    }
    void unlock()
    {
        if (owner_.load(std::memory_order_acquire) != std::this_thread::get_id()) return;
        owner_.store(std::thread::id(), std::memory_order_release);
        mutex_.unlock();
    }

private:
    std::mutex mutex_;
    std::atomic<std::thread::id> owner_{};
};
