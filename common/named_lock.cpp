#include "common/named_lock.h"

namespace velk::common {

using callcontrol::sdk::Debug;
using callcontrol::sdk::Error;
using callcontrol::sdk::Info;

CNamedLock::CNamedLock(std::string f_strName, const NamedLockDescription& f_description, LogFunction f_log)
    : m_strName(std::move(f_strName)),
      m_description(f_description),
      m_log(std::move(f_log)),
      m_recovery(f_description.staleAfter) {
    m_log(Info, m_description.constructionText);
    try {
        OpenOrCreateLock();
    } catch (const CSharedMemoryError& l_error) {
        // Two softphones that start together race to create the object; that must not fail the loser's start.
        m_log(Error, m_description.openFailureText + std::string(l_error.what()));
    }
}

bool CNamedLock::RunLocked(const LockFields& f_fields, std::int64_t f_nNow, const std::function<void(bool)>& f_work) {
    const bool l_bTaken = TryLock();
    if (l_bTaken) {
        f_fields.Stamp(f_nNow);
    } else if (!m_recovery.RecoverIfStale(f_fields, f_nNow, [this] { return RecoverLock(); })) {
        return false;
    }

    try {
        f_work(!l_bTaken);
    } catch (...) {
        Unlock();
        throw;
    }
    Unlock();
    return true;
}

bool CNamedLock::TryLock() {
    if (!m_bHeld) {
        // Open it anew every time: a recovering peer may have replaced the object.
        OpenOrCreateLock();
        m_bHeld = m_word && m_word->TryTake();
    }
    return m_bHeld;
}

void CNamedLock::Unlock() {
    m_bHeld = false;
    if (m_word) {
        m_word->GiveBack();
    }
}

bool CNamedLock::RecoverLock() {
    m_log(Debug, m_description.recoveryStartText);
    try {
        // Nothing to remove is the normal race of two recovering processes.
        CSharedSegment::Remove(m_strName);
    } catch (const CSharedMemoryError& l_error) {
        m_log(Error, m_description.removalFailureText + std::string(l_error.what()));
    }
    m_log(Debug, m_description.recoveryEndText);
    return TryLock();
}

void CNamedLock::OpenOrCreateLock() {
    try {
        if (auto l_word = CLockWord::Open(m_strName)) {
            m_word = std::move(l_word);
            return;
        }
    } catch (const CSharedMemoryError& l_error) {
        m_log(Error, m_description.openFailureText + std::string(l_error.what()));
        // The name has passed to a new object. Going on with the old one would exclude nobody, and would keep the
        // timestamp fresh so that nobody ever replaced the unfinished one.
        if (l_error.GetReason() == CSharedMemoryError::Reason::Unfinished) {
            m_word.reset();
        }
        return;
    }
    m_log(m_description.creationLevel, m_description.creationText);
    m_word = CLockWord::Create(m_strName, SharedAccess::Everyone);
}

}  // namespace velk::common
