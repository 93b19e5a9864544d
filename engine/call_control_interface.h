#pragma once

#include <velk/listeners.h>
#include <velk/logger.h>
#include <velk/softphone.h>

#include <memory>
#include <mutex>
#include <string>

#include "common/host_log.h"
#include "common/task_executor.h"
#include "common/turn.h"

namespace velk_sdk::busylight {
class CBLController;
}
namespace velk_sdk::internal::secure_ipc_client {
class CSecureIPCClient;
}
namespace wendle {
class CHeadsetController;
class CHeadsetEventHandler;
class CSoftphoneEventHandler;
class CSoftphoneEventHandlerExecutor;
class IDeviceScanner;
class ISessionManager;
}  // namespace wendle

namespace velk::callcontrol::sdk {

class CHostListener;

struct InstanceOptions {
    bool m_bVerboseLogging = false;
    bool m_bForceVelkStandalone = false;
    bool m_bSequenceHeadsetEvents = false;
    bool m_bTelephonyPage = false;
};

/// One softphone's instance. The first of a process chooses the road for all; each builds what it needs on that road,
/// and the last takes the shared parts down.
///
/// Instances come and go on any thread, also inside listener calls. Two rules keep that free of deadlocks and races:
///  - Whoever holds the instance mutex neither waits for the executor nor calls a listener.
///  - An instance counts until its reset task runs. That task finds out whether it is the last, and if so takes all the
///    singletons down in one hold of the mutex: a new instance either keeps them alive or starts from nothing.
class CCallControlInterface final : public ICallControlInterface {
public:
    /// The listener may be null. Throws only when there can be no executor; when the road cannot be built, that is
    /// logged and the instance has no handler.
    CCallControlInterface(const SoftphoneInfoSt& f_stSoftphoneInfo, ICallControlListener* f_pListener,
                          ILogger* f_pLogger, const InstanceOptions& f_options);

    /// An instance without a listener on the standalone road, or null when it would not be the process's first.
    static std::unique_ptr<CCallControlInterface> CreateFirstStandalone(const SoftphoneInfoSt& f_stSoftphoneInfo,
                                                                        ILogger* f_pLogger);

    ~CCallControlInterface() override;

    std::shared_ptr<ISoftphoneEventHandler> GetSoftphoneEventHandler() override;
    std::string GetVersion() override;

    // For the platform interface, which works on what its own instance has built.
    const common::HostLog& GetLog() const { return m_log; }
    std::shared_ptr<CTaskExecutor> GetTaskExecutor() const { return m_pMembers->m_pTaskExecutor; }
    std::shared_ptr<wendle::CHeadsetController> GetHeadsetController() const {
        return m_pMembers->m_pHeadsetController;
    }
    std::shared_ptr<velk_sdk::busylight::CBLController> GetBLController() const { return m_pMembers->m_pBLController; }

private:
    enum class Road { Standalone, Companion, Unsupported };

    /// What the instance holds of the engine; apart from the object, because it may have to outlive the destructor.
    /// Released from the bottom up.
    struct Members {
        std::shared_ptr<CTaskExecutor> m_pTaskExecutor;
        /// The softphone's share of the engine's turn, which its buttons, headset news and companion link take; closed
        /// by the reset. Its events take the decorator's own.
        std::shared_ptr<common::Turn> m_pTurn;
        std::shared_ptr<CHostListener> m_pListener;
        std::shared_ptr<velk_sdk::internal::secure_ipc_client::CSecureIPCClient> m_pSecureIPCClient;
        std::shared_ptr<wendle::CHeadsetEventHandler> m_pHeadsetEventHandler;
        std::shared_ptr<wendle::IDeviceScanner> m_pDeviceScanner;
        std::shared_ptr<velk_sdk::busylight::CBLController> m_pBLController;
        std::shared_ptr<wendle::CHeadsetController> m_pHeadsetController;
        std::shared_ptr<wendle::ISessionManager> m_pSessionManager;
        std::shared_ptr<wendle::CSoftphoneEventHandler> m_pCCEventHandler;
    };

    CCallControlInterface(std::unique_lock<std::mutex> f_instanceLock, SoftphoneInfoSt f_stSoftphoneInfo,
                          ICallControlListener* f_pListener, ILogger* f_pLogger, const InstanceOptions& f_options);

    void LogConstruction() const;
    Road ChooseRoad() const;
    void InitRoad(ICallControlListener* f_pListener);
    void InitStandaloneMembers();
    void InitIPCMembers();

    void Destroy(const common::HostLog& f_log);
    void AddResetTask(bool f_bOnExecutor);
    void ResetTask();
    void ResetVELKSDKAdapterInstance();
    void ResetVELKSDKStandalone();
    void ResetSecureIPCClientInstance();

    const SoftphoneInfoSt m_stSoftphoneInfo;
    const InstanceOptions m_options;
    ILogger* const m_pLogger;        ///< The host's own; valid while this object is.
    common::HostLog m_log{nullptr};  ///< Its stand-in, which is what everything built here gets.
    Road m_eRoad = Road::Unsupported;
    std::shared_ptr<wendle::CSoftphoneEventHandlerExecutor> m_pSoftphoneEventHandler;
    std::unique_ptr<Members> m_pMembers = std::make_unique<Members>();
};

}  // namespace velk::callcontrol::sdk
