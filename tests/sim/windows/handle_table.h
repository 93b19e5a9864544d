#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace sim {

// Simulated handles lie far above real ones and are never used twice, so that a stale one is always recognised.
inline constexpr uintptr_t kFirstHandle = 0x40000000;
inline std::atomic<uintptr_t> next_handle = kFirstHandle;

inline bool is_simulated(const void* handle) {
    const auto value = reinterpret_cast<uintptr_t>(handle);
    return value >= kFirstHandle && value < next_handle;
}

/// The objects of one kind that the library holds a handle to. Thread-safe.
template <class T>
class HandleTable {
public:
    void* add(std::shared_ptr<T> object) {
        void* const handle = reinterpret_cast<void*>(next_handle.fetch_add(4));
        const std::lock_guard lock(mutex_);
        objects_.emplace(handle, std::move(object));
        return handle;
    }

    // These two answer with nothing for a handle that is not open.

    std::shared_ptr<T> find(void* handle) const {
        const std::lock_guard lock(mutex_);
        const auto entry = objects_.find(handle);
        return entry != objects_.end() ? entry->second : nullptr;
    }

    std::shared_ptr<T> remove(void* handle) {
        const std::lock_guard lock(mutex_);
        const auto entry = objects_.extract(handle);
        return entry ? entry.mapped() : nullptr;
    }

    std::map<void*, std::shared_ptr<T>> all() const {
        const std::lock_guard lock(mutex_);
        return objects_;
    }

    size_t size() const {
        const std::lock_guard lock(mutex_);
        return objects_.size();
    }

private:
    mutable std::mutex mutex_;
    std::map<void*, std::shared_ptr<T>> objects_;
};

}  // namespace sim
