#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace velk::common {

/// How long before `f_nNow` a shared timestamp was written; negative when it lies in the future.
/// Both come from MonotonicMs. The timestamp is a peer's, so the arithmetic holds for any value.
constexpr std::chrono::milliseconds AgeOf(std::uint64_t f_nTimestamp, std::int64_t f_nNow) {
    return std::chrono::milliseconds(static_cast<std::int64_t>(static_cast<std::uint64_t>(f_nNow) - f_nTimestamp));
}

/// The fields of a shared segment through which processes agree that its lock was abandoned, and who replaces it.
struct LockFields {
    std::uint64_t& timestamp;               ///< The holder's last sign of life.
    std::uint8_t& recoveryFlag;             ///< 1 while one process replaces the lock object.
    std::uint64_t* recoveryTime = nullptr;  ///< When that began, in a segment that records it.

    /// Writes `timestamp`, with a full fence.
    void Stamp(std::int64_t f_nNow) const;

    /// Reads `timestamp` in one piece, also in a 32-bit process.
    std::uint64_t ReadTimestamp() const;
};

/// Elects the one process that replaces an abandoned lock. Belongs to the thread that tries the lock.
class CLockRecovery {
public:
    /// A process that has held the recovery flag for longer than this has died with it.
    static constexpr std::chrono::milliseconds kRecoveryLimit{2000};

    explicit CLockRecovery(std::chrono::milliseconds f_staleAfter) : m_staleAfter(f_staleAfter) {}

    /// Whether the holder has been silent for more than the lock's threshold.
    bool IsStale(const LockFields& f_fields, std::int64_t f_nNow) const;

    /// For use after an attempt at the lock has failed. If the lock is stale and this process wins the recovery
    /// flag, calls `f_onFlagWon`, and then, if the lock is still stale, `f_recover`, which replaces the lock object and
    /// returns whether it now holds the new one. The flag is cleared again whatever `f_recover` does. True, with the
    /// timestamp written, when the lock is held.
    bool RecoverIfStale(const LockFields& f_fields, std::int64_t f_nNow, const std::function<bool()>& f_recover,
                        const std::function<void()>& f_onFlagWon = {});

private:
    /// When this process first found the flag set over the lock that was abandoned at `lockTimestamp`.
    struct Sighting {
        std::uint64_t lockTimestamp;
        std::uint64_t time;
    };

    bool WinFlag(const LockFields& f_fields, std::int64_t f_nNow);

    std::chrono::milliseconds m_staleAfter;
    std::optional<Sighting> m_flagSighting;  ///< Stands in for `recoveryTime` in a segment without it.
};

}  // namespace velk::common
