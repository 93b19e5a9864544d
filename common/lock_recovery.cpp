#include "common/lock_recovery.h"

#include <atomic>
#include <memory>

namespace velk::common {
namespace {

// Peers in other processes, 32-bit ones among them, read and write these fields with plain atomic instructions; a
// library-provided lock would not be seen by them.
static_assert(std::atomic_ref<std::uint64_t>::is_always_lock_free);
static_assert(std::atomic_ref<std::uint8_t>::is_always_lock_free);

struct ClearFlag {
    void operator()(std::uint8_t* f_pFlag) const { std::atomic_ref(*f_pFlag).store(0); }
};

}  // namespace

void LockFields::Stamp(std::int64_t f_nNow) const {
    std::atomic_ref(timestamp).store(static_cast<std::uint64_t>(f_nNow));
}

std::uint64_t LockFields::ReadTimestamp() const {
    return std::atomic_ref(timestamp).load();
}

bool CLockRecovery::IsStale(const LockFields& f_fields, std::int64_t f_nNow) const {
    return AgeOf(f_fields.ReadTimestamp(), f_nNow) > m_staleAfter;
}

bool CLockRecovery::RecoverIfStale(const LockFields& f_fields, std::int64_t f_nNow,
                                   const std::function<bool()>& f_recover, const std::function<void()>& f_onFlagWon) {
    if (!IsStale(f_fields, f_nNow) || !WinFlag(f_fields, f_nNow)) {
        return false;
    }
    const std::unique_ptr<std::uint8_t, ClearFlag> l_pFlag(&f_fields.recoveryFlag);
    m_flagSighting.reset();
    if (f_onFlagWon) {
        f_onFlagWon();
    }

    // A peer may have finished a recovery of its own just before we won the flag; look again.
    if (!IsStale(f_fields, f_nNow) || !f_recover()) {
        return false;
    }
    f_fields.Stamp(f_nNow);
    return true;
}

bool CLockRecovery::WinFlag(const LockFields& f_fields, std::int64_t f_nNow) {
    const auto l_nNowStamp = static_cast<std::uint64_t>(f_nNow);
    std::uint8_t l_nClear = 0;
    const bool l_bWon = std::atomic_ref(f_fields.recoveryFlag).compare_exchange_strong(l_nClear, 1);

    if (f_fields.recoveryTime != nullptr) {
        const std::atomic_ref l_began(*f_fields.recoveryTime);
        if (l_bWon) {
            l_began.store(l_nNowStamp);
            return true;
        }
        // The swap lets only one of several waiting processes succeed a dead one.
        std::uint64_t l_nBegan = l_began.load();
        return AgeOf(l_nBegan, f_nNow) > kRecoveryLimit && l_began.compare_exchange_strong(l_nBegan, l_nNowStamp);
    }

    const std::uint64_t l_nLockTimestamp = f_fields.ReadTimestamp();
    if (!m_flagSighting || m_flagSighting->lockTimestamp != l_nLockTimestamp) {
        m_flagSighting = Sighting{l_nLockTimestamp, l_nNowStamp};
    }
    return l_bWon || AgeOf(m_flagSighting->time, f_nNow) > kRecoveryLimit;
}

}  // namespace velk::common
