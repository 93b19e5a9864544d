/*
 * Keeps a script for each function name, which counts the calls and decides whether one fails or
 * runs an action first. fail and before set up the script, and enter uses it up call by call. One
 * mutex guards the scripts and the violations.
 */
#include "tests/sim/windows/calls.h"

#include <utility>

namespace sim {
namespace {

// A host that breaks a rule in a loop must not fill the memory.
constexpr size_t kMaxViolations = 100;

}  // namespace

void Calls::fail(const std::string& function, DWORD error, size_t times, size_t skip) {
    const std::lock_guard lock(mutex_);
    Script& script = scripts_[function];
    script.error = error;
    script.failures = times;
    script.skip = skip;
}

void Calls::before(const std::string& function, std::function<void()> action) {
    const std::lock_guard lock(mutex_);
    scripts_[function].action = std::move(action);
}

size_t Calls::count(const std::string& function) const {
    const std::lock_guard lock(mutex_);
    const auto script = scripts_.find(function);
    return script != scripts_.end() ? script->second.count : 0;
}

std::optional<DWORD> Calls::enter(std::string_view function) {
    std::unique_lock lock(mutex_);
    const auto known = scripts_.find(function);
    Script& script = known != scripts_.end() ? known->second : scripts_[std::string(function)];
    ++script.count;
    std::optional<DWORD> error;
    // With skip 1 and failures 2, the first call passes, the next two fail and the fourth passes
    // again.
    if (script.skip != 0) {
        --script.skip;
    } else if (script.failures != 0) {
        --script.failures;
        error = script.error;
    }
    // Taken out under the lock, so that it runs once, but run after the unlock: the action may
    // itself call enter, and the mutex is not recursive.
    const std::function<void()> action = std::exchange(script.action, nullptr);
    lock.unlock();

    if (action) {
        action();
    }
    return error;
}

void Calls::violate(std::string_view function, std::string_view rule) {
    const std::lock_guard lock(mutex_);
    if (violations_.size() < kMaxViolations) {
        violations_.push_back(std::string(function) + ": " + std::string(rule));
    }
}

std::vector<std::string> Calls::violations() const {
    const std::lock_guard lock(mutex_);
    return violations_;
}

}  // namespace sim
