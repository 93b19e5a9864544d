#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace sim {

/// What a device has received, in order. Thread-safe.
template <typename T>
class Recorder {
public:
    /// Only this many of the latest entries are kept, so that a long run does not grow.
    static constexpr size_t kCapacity = 4096;

    std::vector<T> all() const {
        const std::lock_guard lock(mutex_);
        return {entries_.begin(), entries_.end()};
    }

    std::optional<T> last() const {
        const std::lock_guard lock(mutex_);
        return entries_.empty() ? std::nullopt : std::optional<T>(entries_.back());
    }

    /// The number of entries since the last `clear`, the dropped ones included.
    size_t count() const {
        const std::lock_guard lock(mutex_);
        return count_;
    }

    void clear() {
        const std::lock_guard lock(mutex_);
        entries_.clear();
        count_ = 0;
    }

    /// Calls `observer` for each later entry, on the thread that wrote to the device and with no
    /// lock held. A call that has begun may still be running when the observer is replaced.
    void observe(std::function<void(const T&)> observer) {
        const std::lock_guard lock(mutex_);
        observer_ = std::move(observer);
    }

    void add(const T& entry) {
        std::unique_lock lock(mutex_);
        if (entries_.size() == kCapacity) {
            entries_.pop_front();
        }
        entries_.push_back(entry);
        ++count_;
        const auto observer = observer_;
        lock.unlock();
        if (observer) {
            observer(entry);
        }
    }

private:
    mutable std::mutex mutex_;
    std::deque<T> entries_;
    size_t count_ = 0;
    std::function<void(const T&)> observer_;
};

}  // namespace sim
