#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "devicelib/base/log.h"

namespace norv::ruvo {

/// Repeats a call while its result is one of those given to `retry_if`. An exception from the call ends the run.
template <class F>
class Retry {
public:
    using result_t = std::invoke_result_t<F&>;

    explicit Retry(F callable) : callable_(std::move(callable)) {}

    Retry& retry_if(const result_t& value) {
        predicates_.push_back([value](const result_t& result) { return result == value; });
        return *this;
    }

    /// Returns the last result.
    result_t run() {
        for (unsigned attempt = 1;; ++attempt) {
            const result_t result = callable_();
            const auto holds = [&result](const auto& predicate) { return predicate(result); };
            if (attempt > max_retries || std::ranges::none_of(predicates_, holds)) {
                return result;
            }
            if (!delay) {
                log_information(L"{} failed with {}, retrying [{}/{}] immediately", name, result, attempt, max_retries);
                continue;
            }
            log_information(L"{} failed with {}, retrying [{}/{}] after {}", name, result, attempt, max_retries,
                            *delay);
            if (!sleep(*delay)) {
                return result;
            }
        }
    }

    /// How often the call may be repeated after the first.
    unsigned max_retries = 0;
    std::wstring name = L"Retry callable";
    std::optional<std::chrono::milliseconds> delay;

    /// Spends the delay; false gives up.
    std::function<bool(std::chrono::milliseconds)> sleep = [](std::chrono::milliseconds duration) {
        std::this_thread::sleep_for(duration);
        return true;
    };

private:
    F callable_;
    std::vector<std::function<bool(const result_t&)>> predicates_;
};

}  // namespace norv::ruvo
