#pragma once

#include <optional>
#include <string>

#include "common/shared_segment.h"

namespace velk::common {

/// The 12-byte named object behind every cross-process lock: one word that is 0 when free and 1 when held.
/// Destroying this mapping does not give the word back. Remove the object with CSharedSegment::Remove.
class CLockWord {
public:
    /// Empty when there is no object of that name; other failures throw CSharedMemoryError.
    ///
    /// An object that its creator does not complete within a few milliseconds throws with Reason::Unfinished.
    /// Treat it like a word that is held: once the lock counts as stale, recovery replaces the object.
    static std::optional<CLockWord> Open(const std::string& f_strName);

    /// Creates the object with a free word; throws with Reason::AlreadyExists when a peer came first.
    static CLockWord Create(const std::string& f_strName, SharedAccess f_eAccess);

    /// Swaps the word from 0 to 1; false when it was not 0.
    bool TryTake() const;

    /// Whether anybody has the word; changes nothing.
    bool IsTaken() const;

    /// Swaps the word from 1 to 0.
    void GiveBack() const;

private:
    explicit CLockWord(CSharedSegment f_segment) : m_segment(std::move(f_segment)) {}

    static std::optional<CLockWord> OpenIfInitialised(const std::string& f_strName);

    CSharedSegment m_segment;
};

}  // namespace velk::common
