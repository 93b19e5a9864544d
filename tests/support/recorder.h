#pragma once

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "tests/support/wait.h"

namespace test {

/// A list of events that any thread adds to and a test inspects.
template <class Event>
class Recorder {
public:
    void add(Event event) {
        const std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }

    std::vector<Event> all() const {
        const std::lock_guard lock(mutex_);
        return events_;
    }

    /// Returns the events so far and forgets them.
    std::vector<Event> take() {
        const std::lock_guard lock(mutex_);
        return std::exchange(events_, {});
    }

    template <class Predicate>
    std::size_t count_if(Predicate predicate) const {
        const std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(std::count_if(events_.begin(), events_.end(), predicate));
    }

    std::size_t count(const Event& event) const {
        return count_if([&](const Event& other) { return other == event; });
    }

    /// Waits until `event` has been added at least `times` times.
    [[nodiscard]] bool wait_for(const Event& event, std::size_t times = 1) const {
        return wait_until([&] { return count(event) >= times; });
    }

private:
    mutable std::mutex mutex_;
    std::vector<Event> events_;
};

}  // namespace test
