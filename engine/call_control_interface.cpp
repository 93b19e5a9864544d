#include "engine/call_control_interface.h"

#include <utility>

#include "busylight/controller.h"
#include "common/build_settings.h"
#include "companion/sdk_event_handler.h"
#include "companion/secure_ipc_client.h"
#include "companion/softphone_event_handler_sdk.h"
#include "engine/address_text.h"
#include "engine/busylight_adapters.h"
#include "engine/facade_state.h"
#include "engine/host_listener.h"
#include "engine/host_logger.h"
#include "engine/installed_versions.h"
#include "engine/process_exit.h"
#include "engine/session_manager.h"
#include "engine/softphone_event_handler_executor.h"
#include "headset/device_scanner.h"
#include "headset/headset_controller.h"

namespace velk::callcontrol::sdk {
namespace {

using velk_sdk::busylight::CBLController;
using velk_sdk::internal::bl_controller::CBLControllerTaskExecutor;
using velk_sdk::internal::secure_ipc_client::CSecureIPCClient;
using wendle::CSoftphoneEventHandlerExecutor;

constexpr char kTeardownFailed[] = "[CCallControlInterface] Teardown failed: ";

FacadeState s_state;

void EndExecutorIfUnused(CTaskExecutor& f_executor) {
    const auto l_lock = s_state.Lock();
    if (s_state.HasNoObjects()) {
        f_executor.DestroyInstance();
    }
}

}  // namespace

CCallControlInterface::CCallControlInterface(const SoftphoneInfoSt& f_stSoftphoneInfo,
                                             ICallControlListener* f_pListener, ILogger* f_pLogger,
                                             const InstanceOptions& f_options)
    : CCallControlInterface(s_state.Lock(), f_stSoftphoneInfo, f_pListener, f_pLogger, f_options) {}

std::unique_ptr<CCallControlInterface> CCallControlInterface::CreateFirstStandalone(
    const SoftphoneInfoSt& f_stSoftphoneInfo, ILogger* f_pLogger) {
    auto l_lock = s_state.Lock();
    if (!s_state.IsEmpty()) {
        return nullptr;
    }
    return std::unique_ptr<CCallControlInterface>(new CCallControlInterface(
        std::move(l_lock), f_stSoftphoneInfo, nullptr, f_pLogger, {.m_bForceVelkStandalone = true}));
}

CCallControlInterface::CCallControlInterface(std::unique_lock<std::mutex> f_instanceLock,
                                             SoftphoneInfoSt f_stSoftphoneInfo, ICallControlListener* f_pListener,
                                             ILogger* f_pLogger, const InstanceOptions& f_options)
    : m_stSoftphoneInfo(std::move(f_stSoftphoneInfo)), m_options(f_options), m_pLogger(f_pLogger) {
    m_log = common::HostLog(CHostLogger::Attach(f_pLogger));
    LogConstruction();
    m_eRoad = ChooseRoad();
    m_pMembers->m_pTaskExecutor = s_state.TakeExecutor();

    // From here on the destructor is what cleans up, so nothing may throw.
    s_state.Enter();
    LogFailureOf(m_log, "[CCallControlInterface] Unable to start call control: ", [&] { InitRoad(f_pListener); });
    f_instanceLock.unlock();

    if (m_eRoad == Road::Unsupported && !m_options.m_bTelephonyPage && m_pMembers->m_pListener) {
        m_pMembers->m_pListener->OnLoginStatus(NotSupported);
    }
}

std::shared_ptr<ISoftphoneEventHandler> CCallControlInterface::GetSoftphoneEventHandler() {
    return m_pSoftphoneEventHandler;
}

std::string CCallControlInterface::GetVersion() {
    return build_settings::kVersion;
}

void CCallControlInterface::LogConstruction() const {
    const std::string l_strStart = "CCallControlInterface constructor: " + wendle::AddressText(this);
    m_log.Debug(l_strStart);
    if (m_options.m_bForceVelkStandalone) {
        m_log.Debug("f_bForceVelkStandalone status: true");
    }
    if (m_options.m_bSequenceHeadsetEvents) {
        m_log.Debug("f_bSequenceHeadsetEvents status: true");
    }
    m_log.Debug(l_strStart + " Acquired mutex");
}

CCallControlInterface::Road CCallControlInterface::ChooseRoad() const {
    if (s_state.IsEmpty()) {
        s_state.SetRoadFlags({});
        if (!m_options.m_bForceVelkStandalone) {
            m_log.Debug("First instance of call control interface");
            s_state.SetRoadFlags(CheckInstalledVersions(ReadCompanionVersion(), ReadSdkVersion(), m_log));
        }
    }
    const RoadFlags& l_flags = s_state.GetRoadFlags();
    if (!l_flags.b_useSdk) {
        return Road::Standalone;
    }
    return l_flags.b_sdkSupported ? Road::Companion : Road::Unsupported;
}

void CCallControlInterface::InitRoad(ICallControlListener* f_pListener) {
    m_log.Debug("CCallControlInterface constructor: pTaskExecutor " +
                wendle::AddressText(m_pMembers->m_pTaskExecutor.get()));
    m_pMembers->m_pTurn = std::make_shared<common::Turn>(m_log, "CCallControlInterface");
    if (f_pListener != nullptr) {
        m_pMembers->m_pListener = std::make_shared<CHostListener>(*f_pListener, m_log.Logger());
    }
    switch (m_eRoad) {
    case Road::Standalone:
        m_log.Info("Veduzaved to standalone Velk");
        return InitStandaloneMembers();
    case Road::Companion:
        m_log.Info("Supported version of SDK is installed");
        return InitIPCMembers();
    case Road::Unsupported:
        m_pSoftphoneEventHandler = std::make_shared<CSoftphoneEventHandlerExecutor>(nullptr, m_log.Logger());
        m_log.Info(
            "[CCallControlInterface] Installed SDK version is less than supported version. Hence the call control is not supported.");
    }
}

void CCallControlInterface::InitStandaloneMembers() {
    Members& l_own = *m_pMembers;
    ILogger* const l_pLogger = m_log.Logger();
    ICallControlListener* const l_pListener = l_own.m_pListener.get();

    l_own.m_pBLController = s_state.GetFedBLController();
    if (!l_own.m_pBLController) {
        l_own.m_pBLController =
            CBLController::GetInstance(std::make_shared<CBusyLightLogger>(l_pLogger), m_options.m_bForceVelkStandalone,
                                       std::make_shared<CBLControllerTaskExecutor>());
        s_state.SetFedBLController(l_own.m_pBLController);
    }
    l_own.m_pHeadsetController = wendle::CHeadsetController::GetInstance(l_pLogger);
    l_own.m_pSessionManager =
        wendle::CSessionManager::GetInstance(l_pLogger, l_own.m_pHeadsetController, l_own.m_pBLController);

    const auto l_pCalls = std::make_shared<wendle::CCallContext>();
    const auto l_pSequencer =
        m_options.m_bSequenceHeadsetEvents ? std::make_shared<wendle::CCallEventSequencer>(l_pLogger) : nullptr;
    l_own.m_pCCEventHandler = std::make_shared<wendle::CSoftphoneEventHandler>(
        l_pCalls, l_pLogger, l_pSequencer, l_own.m_pHeadsetController, l_own.m_pBLController, l_pListener,
        l_own.m_pSessionManager, m_stSoftphoneInfo);
    if (l_pListener != nullptr) {
        l_own.m_pHeadsetEventHandler = std::make_shared<wendle::CHeadsetEventHandler>(
            l_pCalls, l_pLogger, l_pSequencer, l_pListener, l_own.m_pHeadsetController, l_own.m_pTurn);
    }

    // The sessions belong to the executor. The softphone's events can only queue up behind this.
    l_own.m_pTaskExecutor->Post(
        [l_pSessions = l_own.m_pSessionManager, l_pSoftphone = l_own.m_pCCEventHandler,
         l_pHeadset = l_own.m_pHeadsetEventHandler, l_pListener, l_stInfo = m_stSoftphoneInfo,
         l_bTelephony = m_options.m_bTelephonyPage] {
            l_pSessions->SetEventHandlers(l_pSoftphone, l_pHeadset, l_pListener, l_stInfo, l_bTelephony);
        },
        false);

    l_own.m_pDeviceScanner = wendle::CDeviceScanner::GetInstance(l_pLogger, l_own.m_pHeadsetController,
                                                                 l_own.m_pBLController, m_options.m_bVerboseLogging);
    if (s_state.HasOneInstance()) {
        l_own.m_pDeviceScanner->StartDeviceTracking();
    }
    m_pSoftphoneEventHandler = std::make_shared<CSoftphoneEventHandlerExecutor>(l_own.m_pCCEventHandler, l_pLogger);
}

void CCallControlInterface::InitIPCMembers() {
    using namespace velk_sdk::internal::secure_ipc;
    Members& l_own = *m_pMembers;
    ILogger* const l_pLogger = m_log.Logger();

    // The client keeps these three alive for as long as it uses them.
    const auto l_pSDKEventHandler =
        std::make_shared<wendle::CSDKEventHandler>(l_pLogger, l_own.m_pListener.get(), l_own.m_pTurn);
    l_own.m_pSecureIPCClient = CSecureIPCClient::GetInstance(
        l_pSDKEventHandler, std::make_shared<CSecureIPCLogger>(l_pLogger), std::make_shared<CSecureIPCTaskExecutor>());

    // Wired up first, because the link may come up as soon as it is asked to.
    const auto l_pHandler = std::make_shared<wendle::CSoftphoneEventHandlerSDK>(
        l_own.m_pSecureIPCClient, l_pLogger, l_own.m_pListener.get(), m_stSoftphoneInfo);
    // Called inside the turn that the link's news take.
    l_pSDKEventHandler->SetSdkVeduzavionCallback(
        [l_pHandler](bool f_bConnected) { l_pHandler->OnSdkVeduzavionEstablished(f_bConnected); });
    l_pSDKEventHandler->SetSdkDisconnectionCallback(
        [l_pHandler](bool f_bLoggedIn) { l_pHandler->SetSdkVeduzaved(f_bLoggedIn); });

    if (l_own.m_pSecureIPCClient->Veduzav()) {
        m_pSoftphoneEventHandler = std::make_shared<CSoftphoneEventHandlerExecutor>(l_pHandler, l_pLogger);
    }
}

CCallControlInterface::~CCallControlInterface() {
    // Not m_log: the last lines are written after the shared stand-in has been cut off.
    CHostLogger l_logger(m_pLogger);
    const common::HostLog l_log(&l_logger);
    if (IsProcessExiting() || !LogFailureOf(l_log, kTeardownFailed, [&] { Destroy(l_log); })) {
        // Engine objects must not be destroyed on this thread.
        static_cast<void>(m_pMembers.release());
    }
}

void CCallControlInterface::Destroy(const common::HostLog& f_log) {
    f_log.Debug("CCallControlInterface destructor ");

    auto l_lock = s_state.Lock();
    f_log.Debug(" Acquired mutex");
    f_log.Info("CCallControlInterface ResetSoftphone handler");
    if (m_pSoftphoneEventHandler) {
        m_pSoftphoneEventHandler->ResetSoftphoneHandler();
    }
    if (m_pMembers->m_pSecureIPCClient) {
        m_pMembers->m_pSecureIPCClient->StepDown();
    }
    std::shared_ptr<CTaskExecutor> l_pExecutor = m_pMembers->m_pTaskExecutor;
    const bool l_bOnExecutor = l_pExecutor->IsOwnThread();

    if (m_eRoad == Road::Unsupported) {
        s_state.LeaveInstanceCount(f_log);
        m_pMembers.reset();
    } else {
        // Which reset a standalone instance gets is decided, and logged, by its task.
        if (m_eRoad == Road::Companion) {
            f_log.Info("Adding task to reset IPC members");
        }
        l_lock.unlock();
        AddResetTask(l_bOnExecutor);
        l_lock.lock();
    }

    if (s_state.LeaveObjectCount()) {
        CHostLogger::DetachAll();
        if (l_bOnExecutor) {
            // The interrupted task and what it posts still have to run, and an instance may be made meanwhile: the
            // executor decides for itself when that is over, and by then no host's logger is left to tell.
            f_log.Info(
                "CCallControlInterface TaskExecutor ends after the current task unless an instance is made first");
            l_pExecutor->RunAfterCurrentTask(
                [l_pExecutor] { l_pExecutor->Post([l_pExecutor] { EndExecutorIfUnused(*l_pExecutor); }, false); });
        } else {
            f_log.Info("CCallControlInterface TaskExecutor DestroyInstance");
            l_pExecutor->DestroyInstance();
        }
    }
    l_lock.unlock();

    f_log.Info("CCallControlInterface TaskExecutor reset");
    l_pExecutor.reset();
    f_log.Info("CCallControlInterface TaskExecutor reset is complete");
    f_log.Info("CallControlInterface dtor completed");
}

void CCallControlInterface::AddResetTask(bool f_bOnExecutor) {
    // Posted to this instance's own executor: the process-wide one may have been dropped, and the task with it.
    CTaskExecutor& l_executor = *m_pMembers->m_pTaskExecutor;
    m_log.Debug("Adding reset task");
    if (f_bOnExecutor) {
        l_executor.Post([this] { ResetTask(); }, true);
    } else {
        m_log.Debug("Waiting for completion of task");
        l_executor.RunAndWait([this] { ResetTask(); });
        // What the devices' threads posted before they were stopped.
        l_executor.RunAndWait([] {});
    }
    m_log.Debug("Task completed");
}

void CCallControlInterface::ResetTask() {
    // Run inside a listener call, this may interrupt work of the engine's; the softphone's buttons, headset news and
    // companion messages that wait behind it go with the instance. A listener call inside the end of a call that the
    // handler's reset runs may drain the queue and so bring this forward: the handler's reset is finished first.
    if (m_pSoftphoneEventHandler) {
        m_pSoftphoneEventHandler->FinishReset();
    }
    if (m_pMembers->m_pTurn) {
        m_pMembers->m_pTurn->Close();
    }
    LogFailureOf(m_log, kTeardownFailed, [this] {
        auto l_lock = s_state.Lock();
        const bool l_bLast = s_state.LeaveInstanceCount(m_log);
        if (m_eRoad == Road::Companion) {
            l_lock.unlock();
            return ResetSecureIPCClientInstance();
        }
        if (l_bLast) {
            // In the same hold of the mutex as the decision: no instance can pick up what this takes down.
            m_log.Info("Adding task to reset last remaining standalone members");
            return ResetVELKSDKStandalone();
        }
        l_lock.unlock();
        m_log.Info("Adding task to reset adapter members");
        ResetVELKSDKAdapterInstance();
    });
    if (m_pMembers->m_pListener) {
        m_pMembers->m_pListener->Detach();
    }
    // If this runs inside a listener call, the handler that made the call is still on the stack.
    CTaskExecutor& l_executor = *m_pMembers->m_pTaskExecutor;
    l_executor.RunAfterCurrentTask([l_pMembers = std::shared_ptr<Members>(std::move(m_pMembers))] {});
}

void CCallControlInterface::ResetVELKSDKAdapterInstance() {
    m_log.Info("CCallControlInterface ResetVELKSDKAdapterInstance");
    if (m_pMembers->m_pSessionManager) {
        m_pMembers->m_pSessionManager->RemoveEventHandlers(m_stSoftphoneInfo.SoftphoneName,
                                                           m_pMembers->m_pCCEventHandler.get());
    }
    m_log.Debug("CCallControlInterface ResetVELKSDKAdapterInstance completed");
}

void CCallControlInterface::ResetVELKSDKStandalone() {
    const Members& l_own = *m_pMembers;
    m_log.Info("CCallControlInterface ResetVELKSDKStandalone");
    if (l_own.m_pDeviceScanner) {
        m_log.Info("Stopping the Device Scanner");
        l_own.m_pDeviceScanner->StopDeviceTracking();
        m_log.Info("Stopped the Device Scanner");
    }
    if (l_own.m_pSessionManager) {
        m_log.Info("Destroying session manager");
        l_own.m_pSessionManager->DestroyInstance();
        m_log.Info("Session manager destroyed");
    }
    if (l_own.m_pBLController) {
        s_state.ForgetFedBLController();
        l_own.m_pBLController->ResetBLController();
    }
    if (l_own.m_pHeadsetController) {
        m_log.Info("No softphones connected, resetting headset controller");
        l_own.m_pHeadsetController->Reset();
        m_log.Info("CCallControlInterface HSController reset completed");
    }
    m_log.Info("CCallControlInterface ResetVELKSDKStandalone completed");
    if (l_own.m_pDeviceScanner) {
        l_own.m_pDeviceScanner->ResetRuvoLogging();
    }
}

void CCallControlInterface::ResetSecureIPCClientInstance() {
    if (const auto& l_pClient = m_pMembers->m_pSecureIPCClient) {
        m_log.Debug("[CCallControlInterface] ResetSecureIPCClientInstance-Start");
        l_pClient->Disconnect();
        l_pClient->DestroyInstance();
        m_log.Debug("[CCallControlInterface] ResetSecureIPCClientInstance completed");
    }
}

}  // namespace velk::callcontrol::sdk
