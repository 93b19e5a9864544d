#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "busylight/state_info.h"

namespace velk_sdk::busylight {

namespace internal {
class IBLSharedMem;
}

/// The busylight controller's account of the shared table, in shared-table mode: what this process has told the table,
/// and which parts of the lists that the table hands back it may believe. Used on the executor thread only.
///
/// The controller's softphone entries are what the last list said. The table writes this process's reports a cycle
/// later, and a list may be on its way while a softphone changes its mind, so these rules keep the two apart:
///  1. A list counts only while the table that sent it is open. One posted before a close may arrive after it, even
///     once another table has been opened, and is dropped: the entries and the lights stay as the close left them.
///  2. A softphone of this process is published (the table holds, or is about to hold, the record kept here) or
///     withdrawn (it logged out, or the table was closed, and a list already on its way may still name it). Never both.
///  3. Nothing is published while the table is closed: closing it withdraws everything.
///  4. A list's element for a withdrawn softphone is passed over. The softphone stops being withdrawn when a list no
///     longer names it, or when it is published again.
///  5. Only the process that published a notification ends it, since only that one runs its timer.
class BLTableBook {
public:
    BLTableBook();
    ~BLTableBook();

    bool IsOpen() const { return m_pSharedMem != nullptr; }

    /// For an open table only.
    internal::IBLSharedMem& Table() const { return *m_pSharedMem; }

    /// Makes the table with the number that its lists are to carry, and opens it.
    void Open(const std::function<std::shared_ptr<internal::IBLSharedMem>(unsigned f_nTable)>& f_makeTable);

    /// Releases the table, which joins its thread, and withdraws every published softphone (rule 3). Their slots are
    /// left to expire.
    void Close();

    /// A list from the table with that number has reached the executor. False when it does not count (rule 1), and
    /// then nothing changes; otherwise the softphones that it no longer names stop being withdrawn (rule 4).
    bool TakeList(unsigned f_nTable, const std::vector<BLStateInfo>& f_vecStates);

    /// The open table has handed on a list. Until then the lights are the other processes' business.
    bool HasMergedList() const { return m_bHasMergedList; }

    /// The table took the record (rule 2).
    void RecordPublished(const BLStateInfo& f_state);

    /// What was published for the softphone, now withdrawn (rule 2); nothing when it had published nothing.
    std::optional<BLStateInfo> Withdraw(const std::string& f_strSoftphone);

    /// The record last published for the softphone, or null.
    const BLStateInfo* FindPublished(const std::string& f_strSoftphone) const;
    BLStateInfo* FindPublished(const std::string& f_strSoftphone);

    bool PublishesNothing() const { return m_mapPublished.empty(); }
    bool HasWithdrawn() const { return !m_setWithdrawn.empty(); }
    bool IsWithdrawn(const std::string& f_strSoftphone) const { return m_setWithdrawn.contains(f_strSoftphone); }

    /// This process published the softphone's notification, so it ends it (rule 5).
    bool OwnsNotification(const std::string& f_strSoftphone) const;

private:
    std::shared_ptr<internal::IBLSharedMem> m_pSharedMem;  ///< Null before the table is opened and after a close.
    unsigned m_nTable = 0;                                 ///< The number of the open table, or of the last one.
    bool m_bHasMergedList = false;                         ///< Only with an open table.
    std::map<std::string, BLStateInfo> m_mapPublished;  ///< Empty while the table is closed; no name in the set below.
    std::set<std::string> m_setWithdrawn;  ///< Emptied of a name by a list without it, or by its publishing.
};

}  // namespace velk_sdk::busylight
