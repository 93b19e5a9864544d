#include "engine/session_manager.h"

#include <utility>

#include "common/process_instance.h"

namespace wendle {
namespace {

namespace sdk = velk::callcontrol::sdk;
using velk_sdk::busylight::IBLController;

velk::common::ProcessInstance<CSessionManager> s_instance;

}  // namespace

std::shared_ptr<ISessionManager> CSessionManager::GetInstance(sdk::ILogger* f_pLogger,
                                                              std::shared_ptr<IHeadsetController> f_pHeadsetController,
                                                              std::shared_ptr<IBLController> f_pBLController) {
    return s_instance.GetOrCreate([&] {
        return std::make_shared<CSessionManager>(f_pLogger, std::move(f_pHeadsetController),
                                                 std::move(f_pBLController));
    });
}

CSessionManager::CSessionManager(sdk::ILogger* f_pLogger, std::shared_ptr<IHeadsetController> f_pHeadsetController,
                                 std::shared_ptr<IBLController> f_pBLController)
    : m_log(f_pLogger),
      m_pHeadsetController(std::move(f_pHeadsetController)),
      m_pBLController(std::move(f_pBLController)) {}

void CSessionManager::DestroyInstance() {
    s_instance.Forget(*this);
}

void CSessionManager::SetEventHandlers(std::shared_ptr<CSoftphoneEventHandler> f_pSoftphoneHandler,
                                       std::shared_ptr<CHeadsetEventHandler> f_pHeadsetHandler,
                                       sdk::ICallControlListener* f_pListener, const sdk::SoftphoneInfoSt& f_stInfo,
                                       bool f_bIsTelephony) {
    if (f_stInfo.SoftphoneName.empty()) {
        m_log.Error("SetEventHandlers softphone name is empty");
        return;
    }
    auto l_pSession = std::make_shared<SoftphoneSession>(SoftphoneSession{
        false, f_stInfo, std::move(f_pSoftphoneHandler), std::move(f_pHeadsetHandler), f_pListener, f_bIsTelephony});
    const SessionPtr l_pReplaced = std::exchange(m_mapSessions[f_stInfo.SoftphoneName], std::move(l_pSession));

    // The headset controller knows handlers by their addresses alone, and nobody else could withdraw these any more.
    if (l_pReplaced && std::exchange(l_pReplaced->loggedIn, false)) {
        LeaveBusylights(*l_pReplaced);
        LeaveHeadsets(*l_pReplaced);
    }
}

void CSessionManager::RemoveEventHandlers(const std::string& f_strName, const CSoftphoneEventHandler* f_pCaller) {
    const SessionPtr l_pSession = Find(f_strName, f_pCaller);
    if (!l_pSession) {
        m_log.Error("Remove event handlers requested for unknown softphone " + f_strName);
        return;
    }
    m_mapSessions.erase(f_strName);
    if (!l_pSession->loggedIn && m_pBLController) {
        // Calls reach the busylights even without a login, and would otherwise stay on them.
        m_pBLController->RemoveSoftphone(f_strName);
    }
    EndSession(*l_pSession);
}

void CSessionManager::Login(const std::string& f_strName, const CSoftphoneEventHandler* f_pCaller) {
    const SessionPtr l_pSession = Find(f_strName, f_pCaller);
    if (!l_pSession) {
        LogUnknownSoftphone(f_strName);
        return;
    }
    if (l_pSession->loggedIn) {
        m_log.Error("Softphone already logged in");
        return;
    }
    l_pSession->loggedIn = m_pHeadsetController != nullptr;
    const unsigned l_uLogin = ++l_pSession->logins;
    if (l_pSession->listener != nullptr) {
        l_pSession->listener->OnLoginStatus(sdk::LoggedIn);
    } else {
        m_log.Error("call control listener is null");
    }

    if (!m_pHeadsetController) {
        m_log.Error("Invalid Headset Controller");
    } else if (l_pSession->loggedIn && l_pSession->logins == l_uLogin) {
        // Unless the listener has ended the session, or ended it and begun it anew: that login has introduced the
        // softphone to the headsets already, and its calls since then would be lost to a second introduction.
        m_pHeadsetController->AddCCEventHandler(l_pSession->softphoneHandler.get(), l_pSession->headsetHandler.get(),
                                                l_pSession->info, l_pSession->isTelephony);
    }
}

void CSessionManager::Logout(const std::string& f_strName, const CSoftphoneEventHandler* f_pCaller) {
    m_log.Info("Removing softphone event handlers for softphone" + f_strName);
    if (const SessionPtr l_pSession = Find(f_strName, f_pCaller)) {
        EndSession(*l_pSession);
    } else {
        LogUnknownSoftphone(f_strName);
    }
}

bool CSessionManager::IsLoggedIn(const std::string& f_strName) {
    const auto l_itSession = m_mapSessions.find(f_strName);
    if (l_itSession == m_mapSessions.end()) {
        LogUnknownSoftphone(f_strName);
        return false;
    }
    return l_itSession->second->loggedIn;
}

CSessionManager::SessionPtr CSessionManager::Find(const std::string& f_strName,
                                                  const CSoftphoneEventHandler* f_pCaller) const {
    const auto l_itSession = m_mapSessions.find(f_strName);
    const bool l_bFound =
        l_itSession != m_mapSessions.end() && l_itSession->second->softphoneHandler.get() == f_pCaller;
    return l_bFound ? l_itSession->second : nullptr;
}

void CSessionManager::LogUnknownSoftphone(const std::string& f_strName) const {
    m_log.Error("Login requested for unknown softphone " + f_strName);
}

void CSessionManager::EndSession(SoftphoneSession& f_session) {
    if (!std::exchange(f_session.loggedIn, false)) {
        m_log.Error("Softphone not logged in");
        return;
    }
    LeaveBusylights(f_session);
    LeaveHeadsets(f_session);
    if (f_session.listener != nullptr) {
        m_log.Info("Logout status updated for " + f_session.info.SoftphoneName);
        f_session.listener->OnLoginStatus(sdk::LoggedOut);
    }
}

void CSessionManager::LeaveBusylights(const SoftphoneSession& f_session) {
    if (m_pBLController) {
        m_pBLController->RemoveSoftphone(f_session.info.SoftphoneName);
        m_log.Info("BLController sending logout event for Softphonename" + f_session.info.SoftphoneName);
    }
}

void CSessionManager::LeaveHeadsets(const SoftphoneSession& f_session) {
    if (m_pHeadsetController) {
        m_log.Info("Remove CC handler from headset controller");
        m_pHeadsetController->RemoveCCEventHandler(f_session.softphoneHandler.get(), f_session.headsetHandler.get());
    }
}

}  // namespace wendle
