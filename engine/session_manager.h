#pragma once

#include <velk/listeners.h>

#include <map>
#include <memory>
#include <string>

#include "common/host_log.h"
#include "engine/headset_event_handler.h"
#include "engine/softphone_event_handler.h"

namespace wendle {

/// The register of a process's softphones, by name. Used on the executor thread.
///
/// A newer instance can take a name over, so whoever acts on a session also says who they are: for any handler but the
/// registered one, the name counts as unknown.
class ISessionManager {
public:
    virtual ~ISessionManager() = default;

    /// Makes the process forget its session manager; those who hold it keep it.
    virtual void DestroyInstance() = 0;

    /// Registers a softphone as not logged in. The headset handler and the listener may be null.
    virtual void SetEventHandlers(std::shared_ptr<CSoftphoneEventHandler> f_pSoftphoneHandler,
                                  std::shared_ptr<CHeadsetEventHandler> f_pHeadsetHandler,
                                  velk::callcontrol::sdk::ICallControlListener* f_pListener,
                                  const velk::callcontrol::sdk::SoftphoneInfoSt& f_stInfo, bool f_bIsTelephony) = 0;

    /// Logs the softphone out and forgets it.
    virtual void RemoveEventHandlers(const std::string& f_strName, const CSoftphoneEventHandler* f_pCaller) = 0;

    /// Tells the listener, then introduces the softphone to the headset controller.
    virtual void Login(const std::string& f_strName, const CSoftphoneEventHandler* f_pCaller) = 0;

    /// Takes the softphone off the busylights and the headsets, then tells the listener.
    virtual void Logout(const std::string& f_strName, const CSoftphoneEventHandler* f_pCaller) = 0;

    virtual bool IsLoggedIn(const std::string& f_strName) = 0;
};

struct SoftphoneSession {
    bool loggedIn = false;
    velk::callcontrol::sdk::SoftphoneInfoSt info;
    std::shared_ptr<CSoftphoneEventHandler> softphoneHandler;
    std::shared_ptr<CHeadsetEventHandler> headsetHandler;
    velk::callcontrol::sdk::ICallControlListener* listener = nullptr;
    bool isTelephony = false;
    /// Counts the logins, so that one whose listener logged out and in again leaves the introduction to the later one.
    unsigned logins = 0;
};

class CSessionManager final : public ISessionManager {
public:
    /// The process's session manager; only the call that creates it uses the arguments.
    static std::shared_ptr<ISessionManager> GetInstance(
        velk::callcontrol::sdk::ILogger* f_pLogger, std::shared_ptr<IHeadsetController> f_pHeadsetController,
        std::shared_ptr<velk_sdk::busylight::IBLController> f_pBLController);

    CSessionManager(velk::callcontrol::sdk::ILogger* f_pLogger,
                    std::shared_ptr<IHeadsetController> f_pHeadsetController,
                    std::shared_ptr<velk_sdk::busylight::IBLController> f_pBLController);

    void DestroyInstance() override;
    void SetEventHandlers(std::shared_ptr<CSoftphoneEventHandler> f_pSoftphoneHandler,
                          std::shared_ptr<CHeadsetEventHandler> f_pHeadsetHandler,
                          velk::callcontrol::sdk::ICallControlListener* f_pListener,
                          const velk::callcontrol::sdk::SoftphoneInfoSt& f_stInfo, bool f_bIsTelephony) override;
    void RemoveEventHandlers(const std::string& f_strName, const CSoftphoneEventHandler* f_pCaller) override;
    void Login(const std::string& f_strName, const CSoftphoneEventHandler* f_pCaller) override;
    void Logout(const std::string& f_strName, const CSoftphoneEventHandler* f_pCaller) override;
    bool IsLoggedIn(const std::string& f_strName) override;

private:
    /// Shared, because a listener may have its session removed while an operation is still working on it.
    using SessionPtr = std::shared_ptr<SoftphoneSession>;

    SessionPtr Find(const std::string& f_strName, const CSoftphoneEventHandler* f_pCaller) const;
    void LogUnknownSoftphone(const std::string& f_strName) const;
    void EndSession(SoftphoneSession& f_session);
    void LeaveBusylights(const SoftphoneSession& f_session);
    void LeaveHeadsets(const SoftphoneSession& f_session);

    const velk::common::HostLog m_log;
    const std::shared_ptr<IHeadsetController> m_pHeadsetController;
    const std::shared_ptr<velk_sdk::busylight::IBLController> m_pBLController;
    std::map<std::string, SessionPtr> m_mapSessions;
};

}  // namespace wendle
