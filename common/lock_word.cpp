#include "common/lock_word.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>

namespace velk::common {
namespace {

// A Boost.Interprocess named mutex as a 32-bit process lays it out. Boost's own open-or-create code is not used on
// it: that waits without limit for a creator that has died, and puts the word at offset 16 in a 64-bit process.
struct LockObject {
    std::uint32_t initialisationState;
    std::uint32_t reserved;
    std::uint32_t word;
};
static_assert(sizeof(LockObject) == 12);
static_assert(offsetof(LockObject, initialisationState) == 0);
static_assert(offsetof(LockObject, word) == 8);
// Peers swap the word with a plain atomic instruction of their own, so ours must be one too.
static_assert(std::atomic_ref<std::uint32_t>::is_always_lock_free);

constexpr std::uint32_t kInitialised = 2;
constexpr std::uint32_t kFree = 0;
constexpr std::uint32_t kHeld = 1;

// A living creator is a few system calls from done.
constexpr std::chrono::milliseconds kCreatorGrace{10};

bool Swap(std::uint32_t& f_nWord, std::uint32_t f_nFrom, std::uint32_t f_nTo) {
    return std::atomic_ref(f_nWord).compare_exchange_strong(f_nFrom, f_nTo);
}

}  // namespace

std::optional<CLockWord> CLockWord::Open(const std::string& f_strName) {
    try {
        return OpenIfInitialised(f_strName);
    } catch (const CSharedMemoryError& l_error) {
        if (l_error.GetReason() != CSharedMemoryError::Reason::Unfinished) {
            throw;
        }
    }
    std::this_thread::sleep_for(kCreatorGrace);
    return OpenIfInitialised(f_strName);
}

std::optional<CLockWord> CLockWord::OpenIfInitialised(const std::string& f_strName) {
    auto l_segment = CSharedSegment::OpenComplete(f_strName, sizeof(LockObject));
    if (!l_segment) {
        return std::nullopt;
    }
    // Finishing the object for its creator is no option: a slow one would take that for corruption and destroy it.
    if (std::atomic_ref(l_segment->As<LockObject>().initialisationState).load() != kInitialised) {
        throw CSharedMemoryError(CSharedMemoryError::Reason::Unfinished, "the object is not initialised");
    }
    return CLockWord(std::move(*l_segment));
}

CLockWord CLockWord::Create(const std::string& f_strName, SharedAccess f_eAccess) {
    auto l_segment = CSharedSegment::Create(f_strName, sizeof(LockObject), f_eAccess);
    std::atomic_ref(l_segment.As<LockObject>().initialisationState).store(kInitialised);
    return CLockWord(std::move(l_segment));
}

bool CLockWord::TryTake() const {
    return Swap(m_segment.As<LockObject>().word, kFree, kHeld);
}

bool CLockWord::IsTaken() const {
    return std::atomic_ref(m_segment.As<LockObject>().word).load() != kFree;
}

void CLockWord::GiveBack() const {
    Swap(m_segment.As<LockObject>().word, kHeld, kFree);
}

}  // namespace velk::common
