#include "engine/host_logger.h"

#include <chrono>
#include <forward_list>
#include <thread>

namespace velk::callcontrol::sdk {
namespace {

// Constructed before, and so destroyed after, every singleton that logs from its destructor.
[[gnu::init_priority(200)]] std::forward_list<CHostLogger> s_standIns;

}  // namespace

void CHostLogger::Log(int f_nLevel, const std::string& f_strMessage) {
    ++m_nCallsInProgress;
    try {
        if (ILogger* const l_pHost = m_pHost) {
            l_pHost->Log(f_nLevel, f_strMessage);
        }
    } catch (...) {
        // There is nowhere to report that reporting failed.
    }
    --m_nCallsInProgress;
}

ILogger* CHostLogger::Attach(ILogger* f_pHost) {
    CHostLogger* l_pFree = nullptr;
    for (CHostLogger& l_standIn : s_standIns) {
        if (l_standIn.m_pHost == f_pHost) {
            return &l_standIn;
        }
        if (l_standIn.m_pHost == nullptr) {
            l_pFree = &l_standIn;
        }
    }
    if (l_pFree == nullptr) {
        return &s_standIns.emplace_front(f_pHost);
    }
    l_pFree->m_pHost = f_pHost;
    return l_pFree;
}

void CHostLogger::DetachAll() {
    for (CHostLogger& l_standIn : s_standIns) {
        l_standIn.m_pHost = nullptr;
        while (l_standIn.m_nCallsInProgress > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

}  // namespace velk::callcontrol::sdk
