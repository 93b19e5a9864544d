#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

/// Watches the calls that reach the simulated functions of Windows, each known by its name, and lets a test interfere.
class Calls {
public:
    /// After `skip` more calls, the next `times` fail. `error` is what the function reports its failures with: a last
    /// error, a CONFIGRET or an NTSTATUS.
    void fail(const std::string& function, DWORD error, size_t times = 1, size_t skip = 0);

    /// Runs `action` once, at the start of the next call and on the caller's thread: the way to stage a race.
    void before(const std::string& function, std::function<void()> action);

    size_t count(const std::string& function) const;

    /// The first step of every simulated function. Answers with the error if this call is to fail.
    std::optional<DWORD> enter(std::string_view function);

    /// The caller has broken a rule of the function.
    void violate(std::string_view function, std::string_view rule);
    std::vector<std::string> violations() const;

private:
    struct Script {
        size_t count = 0;
        size_t skip = 0;
        size_t failures = 0;
        DWORD error = 0;
        std::function<void()> action;
    };

    mutable std::mutex mutex_;
    std::map<std::string, Script, std::less<>> scripts_;
    std::vector<std::string> violations_;
};

/// Ends a function that fails by returning FALSE.
inline BOOL fail_with(DWORD error) {
    SetLastError(error);
    return FALSE;
}

}  // namespace sim
