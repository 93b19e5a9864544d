/*
 * Keeps this process's softphones in two records, published and withdrawn, and moves names between
 * them so that no name is in both. A logout or a close moves a name to the withdrawn side, where
 * it stays until an accepted list arrives without it or it is published again. Each opened table
 * gets a new number, by which lists from earlier tables are turned away.
 */
#include "busylight/controller_table_book.h"

#include <algorithm>
#include <utility>

#include "busylight/shared_table.h"

namespace velk_sdk::busylight {

BLTableBook::BLTableBook() = default;
BLTableBook::~BLTableBook() = default;

void BLTableBook::Open(const std::function<std::shared_ptr<internal::IBLSharedMem>(unsigned f_nTable)>& f_makeTable) {
    m_pSharedMem = f_makeTable(++m_nTable);
}

void BLTableBook::Close() {
    m_pSharedMem.reset();
    m_bHasMergedList = false;
    for (const auto& [l_strName, l_state] : m_mapPublished) {
        m_setWithdrawn.insert(l_strName);
    }
    m_mapPublished.clear();
}

bool BLTableBook::TakeList(unsigned f_nTable, const std::vector<BLStateInfo>& f_vecStates) {
    // Both tests are needed. Close leaves m_nTable as it was, so a late list from table 1 still
    // matches until table 2 is opened; from then on only the number tells it apart.
    if (!IsOpen() || f_nTable != m_nTable) {
        return false;
    }
    m_bHasMergedList = true;
    std::erase_if(m_setWithdrawn, [&](const std::string& f_strName) {
        return std::ranges::find(f_vecStates, f_strName, &BLStateInfo::softphoneName) == f_vecStates.end();
    });
    return true;
}

void BLTableBook::RecordPublished(const BLStateInfo& f_state) {
    m_mapPublished[f_state.softphoneName] = f_state;
    m_setWithdrawn.erase(f_state.softphoneName);
}

std::optional<BLStateInfo> BLTableBook::Withdraw(const std::string& f_strSoftphone) {
    auto l_published = m_mapPublished.extract(f_strSoftphone);
    if (!l_published) {
        return std::nullopt;
    }
    m_setWithdrawn.insert(f_strSoftphone);
    return std::move(l_published.mapped());
}

const BLStateInfo* BLTableBook::FindPublished(const std::string& f_strSoftphone) const {
    const auto l_it = m_mapPublished.find(f_strSoftphone);
    return l_it == m_mapPublished.end() ? nullptr : &l_it->second;
}

BLStateInfo* BLTableBook::FindPublished(const std::string& f_strSoftphone) {
    return const_cast<BLStateInfo*>(std::as_const(*this).FindPublished(f_strSoftphone));
}

bool BLTableBook::OwnsNotification(const std::string& f_strSoftphone) const {
    // Looks at the record and not at a list, which can also carry notifications published by other
    // processes.
    const BLStateInfo* l_pPublished = FindPublished(f_strSoftphone);
    return l_pPublished != nullptr && l_pPublished->imNotification;
}

}  // namespace velk_sdk::busylight
