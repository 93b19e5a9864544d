#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/lock_recovery.h"
#include "common/lock_word.h"
#include "common/log_function.h"

namespace velk::common {

/// All that tells one kind of named lock from another: its threshold and its log texts.
struct NamedLockDescription {
    std::chrono::milliseconds staleAfter;
    const char* constructionText;
    const char* creationText;
    int creationLevel;
    const char* openFailureText;
    const char* recoveryStartText;
    const char* recoveryEndText;
    const char* removalFailureText;
};

/// The lock that guards a shared segment across processes. It never waits: its user tries it once per cycle and
/// skips the cycle when a peer holds it. Apart from construction and destruction it belongs to one thread.
class CNamedLock {
public:
    /// Opens or creates the lock object. A failure is logged, and the next attempt at the lock tries again.
    CNamedLock(std::string f_strName, const NamedLockDescription& f_description, LogFunction f_log);

    /// Does not give the word back: a lock that is still held stays so until a peer recovers it.
    virtual ~CNamedLock() = default;

    CNamedLock(const CNamedLock&) = delete;
    CNamedLock& operator=(const CNamedLock&) = delete;

    /// One cycle of a segment's user: takes the lock, or recovers it if it was abandoned, writes the timestamp, runs
    /// `f_work` and unlocks, also when that throws. False when the cycle was skipped. Throws like TryLock.
    bool RunLocked(const LockFields& f_fields, std::int64_t f_nNow,
                   const std::function<void(bool f_bAfterRecovery)>& f_work);

    /// True when this object holds the lock afterwards. Throws CSharedMemoryError when the lock object is missing
    /// and cannot be created.
    bool TryLock();

    void Unlock();

    /// Replaces the lock object with a new one and tries that. Throws like TryLock.
    bool RecoverLock();

private:
    void OpenOrCreateLock();

    std::string m_strName;
    NamedLockDescription m_description;
    LogFunction m_log;
    std::optional<CLockWord> m_word;
    bool m_bHeld = false;
    CLockRecovery m_recovery;
};

/// The named lock of one kind, logging to a `Logger` (anything with `Log(int, const std::string&)`) that outlives it.
template <const NamedLockDescription& Description, typename Logger>
class CDescribedLock final : public CNamedLock {
public:
    CDescribedLock(std::string f_strName, Logger* f_pLogger)
        : CNamedLock(std::move(f_strName), Description,
                     [f_pLogger](int f_nLevel, const std::string& f_strText) { f_pLogger->Log(f_nLevel, f_strText); }) {
    }

    /// Whether a lock that was taken at `f_nTimestamp` counts as abandoned at `f_nNow`.
    static constexpr bool IsLockStale(std::uint64_t f_nTimestamp, std::int64_t f_nNow) {
        return AgeOf(f_nTimestamp, f_nNow) > Description.staleAfter;
    }
};

}  // namespace velk::common
