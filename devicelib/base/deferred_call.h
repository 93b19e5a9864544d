#pragma once

#include <functional>
#include <utility>

namespace norv::ruvo {

/// Calls a function when it goes out of scope, unless it is cancelled first.
class deferred_call {
public:
    deferred_call() = default;
    explicit deferred_call(std::function<void()> function) noexcept : function_(std::move(function)) {}
    deferred_call(deferred_call&& other) noexcept : function_(std::exchange(other.function_, nullptr)) {}

    /// Makes the call that this object held.
    deferred_call& operator=(deferred_call other) noexcept {
        function_.swap(other.function_);
        return *this;
    }

    /// An exception from the function is logged and goes no further.
    ~deferred_call();

    void cancel() noexcept { function_ = nullptr; }

private:
    std::function<void()> function_;
};

}  // namespace norv::ruvo
