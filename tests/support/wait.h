#pragma once

#include <chrono>
#include <thread>

namespace test {

/// Long enough for a heavily loaded machine; only a failing test ever waits this long.
inline constexpr std::chrono::seconds kPatience{30};

/// Returns true as soon as `condition` does, or false after `limit`.
template <class Condition>
[[nodiscard]] bool wait_until(Condition&& condition, std::chrono::milliseconds limit = kPatience) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace test
