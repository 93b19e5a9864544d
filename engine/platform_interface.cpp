#include "engine/platform_interface.h"

#include <utility>

#include "busylight/controller.h"
#include "engine/host_logger.h"
#include "engine/process_exit.h"
#include "headset/headset_controller.h"

namespace velk::callcontrol::sdk {
namespace {

constexpr int kDeviceTypeHeadset = 2;

}  // namespace

std::unique_ptr<CPlatformInterface> CPlatformInterface::Create(ILogger& f_logger, IPlatformListener& f_listener) {
    auto l_pInstance = CCallControlInterface::CreateFirstStandalone({"VELK_SDK", "VELK", "1.0.0"}, &f_logger);
    if (!l_pInstance) {
        CHostLogger(&f_logger).Log(
            Error, "CreatePlatformInterfaceInstance() should be called first, before CreateCallControlInterface");
        return nullptr;
    }
    const auto l_pHandler = l_pInstance->GetSoftphoneEventHandler();
    if (!l_pHandler) {
        return nullptr;  // The instance has logged why there are no controllers to work on.
    }
    l_pHandler->SendActiveDeviceChanged(false, {});
    return std::unique_ptr<CPlatformInterface>(new CPlatformInterface(std::move(l_pInstance), f_listener));
}

CPlatformInterface::CPlatformInterface(std::unique_ptr<CCallControlInterface> f_pInstance,
                                       IPlatformListener& f_listener)
    : m_pPlatformListener(&f_listener), m_pInstance(std::move(f_pInstance)) {
    Run([&](const Engine& f_engine) {
        f_engine.lights->AddPlatformListener(&f_listener);
        f_engine.headsets->AddPlatformListener(&f_listener);
    });
}

CPlatformInterface::~CPlatformInterface() {
    Run([this](const Engine& f_engine) {
        f_engine.headsets->RemovePlatformListener(m_pPlatformListener);
        f_engine.lights->RemovePlatformListener();
        f_engine.lights->ResetBLController();
    });
}

void CPlatformInterface::Run(const std::function<void(const Engine&)>& f_operation) {
    if (IsProcessExiting()) {
        return;
    }
    const Engine l_engine{m_pInstance->GetLog(), m_pInstance->GetHeadsetController(), m_pInstance->GetBLController()};
    LogFailureOf(l_engine.log, "[CPlatformInterface] Operation failed: ", [&] {
        // Run by a drain inside a listener call, the operation returns at once: it works on what the controllers have
        // stored before they called out, and waits for nothing that the drain interrupted.
        m_pInstance->GetTaskExecutor()->RunAndWait([&] { f_operation(l_engine); }, CTaskExecutor::WaitFor::Task);
    });
}

std::shared_ptr<ITaskExecutor> CPlatformInterface::GetTaskExecutor() {
    return CTaskExecutor::GetInstance(m_pInstance->GetTaskExecutor());
}

std::string CPlatformInterface::GetHeadsetState() {
    std::string l_strState;
    Run([&](const Engine& f_engine) { l_strState = f_engine.headsets->GetHeadsetState(); });
    return l_strState;
}

std::vector<HeadsetInfoSt> CPlatformInterface::GetVeduzavedHeadsets() {
    std::vector<HeadsetInfoSt> l_vecHeadsets;
    Run([&](const Engine& f_engine) {
        f_engine.log.Info("Veduzaved Headset List");
        l_vecHeadsets = f_engine.headsets->GetVeduzavedHeadsets();
    });
    return l_vecHeadsets;
}

std::vector<HeadsetInfoSt> CPlatformInterface::GetVeduzavedBusylights() {
    m_pInstance->GetLog().Info("Veduzaved Busylight List");
    return {};
}

void CPlatformInterface::SetBusylightCurrentSettings(const velk_sdk::busylight::BLConfigurationSettings& f_settings) {
    Run([&](const Engine& f_engine) {
        f_engine.log.Info("Set BusyLight Current Settings");
        f_engine.lights->ProcessBLConfigurationSettings(f_settings);
    });
}

std::string CPlatformInterface::GetBusylightCurrentState(std::string& f_strSoftphoneName) {
    std::string l_strState;
    Run([&](const Engine& f_engine) {
        f_engine.log.Info("Get Busylight current state");
        l_strState = f_engine.lights->GetState(f_strSoftphoneName);
    });
    return l_strState;
}

void CPlatformInterface::ProcessDeviceUpgradeSettings(int f_nDeviceType, bool f_bInProgress,
                                                      const std::string& f_strDeviceId) {
    Run([&](const Engine& f_engine) {
        f_engine.log.Info("Process Device Upgrade Settings");
        // The headset first: the busylights tell the listener, which may have the softphones' queued events handled,
        // and those must find the headset as the upgrade leaves it.
        if (f_nDeviceType == kDeviceTypeHeadset) {
            f_engine.log.Info("Process HS upgrade: " + f_strDeviceId);
            f_engine.headsets->SetDeviceUpdate(f_bInProgress, f_strDeviceId);
        }
        f_engine.lights->ProcessDeviceUpgrade(f_nDeviceType, f_bInProgress);
    });
}

void CPlatformInterface::SetDefaultSoftphone(const std::string& f_strSoftphoneName) {
    Run([&](const Engine& f_engine) {
        f_engine.log.Info("New Default Softphone" + f_strSoftphoneName);
        f_engine.headsets->SetDefaultSoftphone(f_strSoftphoneName);
        f_engine.lights->SetDefaultSoftphone(f_strSoftphoneName);
    });
}

std::string CPlatformInterface::GetActiveDevice(const std::string& f_strSoftphoneName) {
    std::string l_strDeviceId;
    Run([&](const Engine& f_engine) { l_strDeviceId = f_engine.headsets->GetActiveDevice(f_strSoftphoneName); });
    return l_strDeviceId;
}

void CPlatformInterface::UpdateAudioLink(bool f_bAudioLink) {
    Run([&](const Engine& f_engine) {
        f_engine.log.Info("In UpdateAudioLink");
        f_engine.headsets->SetAudioLink(f_bAudioLink);
    });
}

}  // namespace velk::callcontrol::sdk
