#include "headset/headset.h"

#include <chrono>
#include <exception>
#include <string_view>
#include <utility>

#include "devicelib/base/text.h"
#include "devicelib/model/device.h"
#include "headset/global_ipc_lock.h"
#include "headset/log_text.h"

namespace wendle {
namespace {

using norv::ruvo::result_e;
using norv::ruvo::to_utf8_string;
using velk::callcontrol::sdk::HeadsetInfoSt;
using Input = norv::ruvo::CallControl::Input;

constexpr std::chrono::milliseconds kWriteTimeout{200};
constexpr std::int64_t kHookDebounceMs = 1000;
constexpr std::int64_t kOnHookDiscardMs = 50;

struct EventKind {
    Input input;
    HeadsetEvent event;
    std::string_view name;
};

/// Of several bits in one input, the first of this table counts.
constexpr EventKind kEventKinds[] = {
    {Input::HookSwitch, HeadsetEvent::HookSwitch, "Hook Switch"},
    {Input::Mute, HeadsetEvent::Mute, "Mute"},
    {Input::Flash, HeadsetEvent::Flash, "Flash"},
    {Input::Redial, HeadsetEvent::Redial, "Redial"},
    {Input::Drop, HeadsetEvent::Drop, "Drop"},
};

const EventKind* FindEventKind(Input f_eInput) {
    for (const EventKind& l_kind : kEventKinds) {
        if ((static_cast<unsigned>(f_eInput) & static_cast<unsigned>(l_kind.input)) != 0) {
            return &l_kind;
        }
    }
    return nullptr;
}

/// The host knows the device library's roles up to the extension cable, under the same numbers.
std::int32_t ToPublicRole(norv::ruvo::device_role_e f_eRole) {
    using Role = norv::ruvo::device_role_e;
    const bool l_bKnown = f_eRole >= Role::Unknown && f_eRole <= Role::ExtensionCable;
    return static_cast<std::int32_t>(l_bKnown ? f_eRole : Role::Unknown);
}

std::string ReadFriendlyName(norv::ruvo::Device& f_device, const velk::common::HostLog& f_log) {
    std::wstring l_strName;
    const result_e l_eResult = f_device.get_audio_endpoint_name(norv::ruvo::audio_endpoint_e::Capture, l_strName);
    if (l_eResult != result_e::Success) {
        f_log.Info("audio endpoint call back failed with error  : " + std::to_string(static_cast<int>(l_eResult)));
        return {};
    }
    std::string l_strUtf8 = to_utf8_string(l_strName);
    f_log.Info("Friendly name of device  : " + l_strUtf8);
    return l_strUtf8;
}

HeadsetInfoSt ReadDeviceInfo(norv::ruvo::Device& f_device, const velk::common::HostLog& f_log) {
    return {
        .DeviceInstanceId = to_utf8_string(f_device.get_instance_id()),
        .HeadsetName = to_utf8_string(f_device.get_product_name()),
        .DeviceFriendlyName = ReadFriendlyName(f_device, f_log),
        .DeviceSerialNo = to_utf8_string(f_device.get_serial_number()),
        .DeviceRole = ToPublicRole(f_device.get_role()),
        .PID = f_device.get_product_id(),
        .VID = f_device.get_vendor_id(),
    };
}

}  // namespace

std::shared_ptr<CHeadset> CHeadset::Create(std::shared_ptr<norv::ruvo::Device> f_pDevice,
                                           std::shared_ptr<norv::ruvo::CallControl> f_pCallControl,
                                           velk::callcontrol::sdk::ILogger* f_pLogger, bool f_bVendorBit,
                                           bool f_bAudioLink, HeadsetTiming f_timing) {
    std::shared_ptr<CHeadset> l_pHeadset(
        new CHeadset(std::move(f_pDevice), std::move(f_pCallControl), f_pLogger, std::move(f_timing)));
    l_pHeadset->Start(l_pHeadset, f_bVendorBit, f_bAudioLink);
    return l_pHeadset;
}

CHeadset::CHeadset(std::shared_ptr<norv::ruvo::Device> f_pDevice,
                   std::shared_ptr<norv::ruvo::CallControl> f_pCallControl, velk::callcontrol::sdk::ILogger* f_pLogger,
                   HeadsetTiming f_timing)
    : m_log(f_pLogger),
      m_timing(std::move(f_timing)),
      m_pDevice(std::move(f_pDevice)),
      m_pCallControl(std::move(f_pCallControl)),
      m_stDeviceInfo(ReadDeviceInfo(*m_pDevice, m_log)),
      m_bAudioModeSupported(m_pDevice->get_callcontrol_features().audio_mode_supported) {}

CHeadset::~CHeadset() {
    Close();
}

void CHeadset::Start(const std::weak_ptr<CHeadset>& f_pSelf, bool f_bVendorBit, bool f_bAudioLink) {
    const std::string& l_strId = m_stDeviceInfo.DeviceInstanceId;
    const auto l_onAcquired = [f_pSelf] {
        if (const auto l_pSelf = f_pSelf.lock()) {
            l_pSelf->GlobalLockAcquired();
        }
    };
    const auto l_onLost = [f_pSelf] {
        if (const auto l_pSelf = f_pSelf.lock()) {
            l_pSelf->GlobalLockLost();
        }
    };
    m_pGlobalIPCLock = std::make_unique<CGlobalIPCLock>(l_strId, m_log.Logger(), l_onAcquired, m_timing, l_onLost);
    m_pInputEventWorker = std::make_unique<CInputEventWorker>(l_strId, m_pCallControl, f_pSelf, m_log.Logger());

    m_log.Debug(Concat("Audio Mode Supported for Device: ", OneOrZero(m_bAudioModeSupported)));
    if (m_bAudioModeSupported) {
        StoreOnlineBit(f_bAudioLink);
    }
    SetVendorBit(f_bVendorBit);
    m_log.Info("Device FW BCD: " + Hex(m_pDevice->get_bcd_device()));

    if (!m_pGlobalIPCLock->IsLockedByOther()) {
        m_eShadowOutput = output::kIdle;
        m_log.Info("Requesting lock for setting headset state to idle: " + m_stDeviceInfo.HeadsetName);
        m_pGlobalIPCLock->RequestLock();
    }
}

void CHeadset::Close() {
    m_pInputEventWorker.reset();
    m_pGlobalIPCLock.reset();
    m_pCallControl.reset();
    m_pDevice.reset();
}

void CHeadset::SetHeadsetEventCallback(EventCallback f_fnCallback) {
    m_fnHeadsetEventCallback = std::move(f_fnCallback);
}

const HeadsetInfoSt& CHeadset::GetDeviceInfo() const {
    return m_stDeviceInfo;
}

HeadsetOutputByte CHeadset::SetHeadsetState(HeadsetOutputByte f_eState) {
    return m_eHeadsetState = f_eState;
}

HeadsetOutputByte CHeadset::SetVendorBit(bool f_bVendorBit) {
    m_log.Info(Concat("Vendor Bit Enabled ", OneOrZero(f_bVendorBit)));
    return m_eVendorBit = output::If(f_bVendorBit, output::kVendor);
}

bool CHeadset::SetDeviceUpgradeInProgress(bool f_bInProgress) {
    return m_bDeviceUpgradeInProgress = f_bInProgress;
}

void CHeadset::SetOnlineBit(bool f_bOnline) {
    if (m_bAudioModeSupported) {
        StoreOnlineBit(f_bOnline);
        UpdateHeadsetState();
    }
}

void CHeadset::StoreOnlineBit(bool f_bOnline) {
    m_eOnlineBit = output::If(f_bOnline, output::kOnline);
    m_log.Info("Online Bit : " + DecimalAndHex(m_eOnlineBit));
}

bool CHeadset::UpdateHeadsetState() {
    if (m_bDeviceUpgradeInProgress) {
        m_log.Error("Write operation failed, Device upgrade in progress");
        return false;
    }
    const HeadsetOutputByte l_eState = std::exchange(m_eHeadsetState, output::kIdle);

    if (!m_pGlobalIPCLock->RequestLock()) {
        KeepInShadow(l_eState);
        return false;
    }

    m_eShadowOutput.reset();
    m_eWrittenState = l_eState;
    const bool l_bWritten = WriteOutputReport(m_eVendorBit | m_eOnlineBit | l_eState);
    m_log.Info(Concat("Headset Status Idle/Active: ", OneOrZero(l_eState != output::kIdle)));
    if (l_eState == output::kIdle) {
        m_log.Info("Release the global lock when headset is idle");
        m_pGlobalIPCLock->ReleaseLock();
    }
    return l_bWritten;
}

void CHeadset::GlobalLockAcquired() {
    // While this task was queued the lock may have been given back, and taken by another process.
    if (IsClosed() || !m_pGlobalIPCLock->IsLockAcquired()) {
        return;
    }
    if (const auto l_eState = std::exchange(m_eShadowOutput, std::nullopt)) {
        if (const auto l_eMuteFake = std::exchange(m_eShadowMuteOutput, std::nullopt)) {
            m_log.Info("[GlobalLockAcquired]Write Mute fake status to device");
            WriteOutputReport(*l_eMuteFake);
        }
        m_log.Info("[GlobalLockAcquired]Write ShadowOutput to device");
        m_eWrittenState = *l_eState;
        WriteOutputReport(m_eVendorBit | m_eOnlineBit | *l_eState);
        if (*l_eState == output::kIdle) {
            m_log.Info("[GlobalLockAcquired]Release the global lock when headset is idle");
            m_pGlobalIPCLock->ReleaseLock();
        }
    }
    m_nDiscardTimeMs = m_timing.clock();
}

/// Another process shows its own state on the headset now, so this process's state waits for the lock once more.
void CHeadset::GlobalLockLost() {
    // A state that has been kept since is newer.
    if (!IsClosed() && !m_eShadowOutput) {
        KeepInShadow(m_eWrittenState);
    }
}

void CHeadset::KeepInShadow(HeadsetOutputByte f_eState) {
    m_log.Info(Concat("Global lock is not acquired so writing to m_eShadowOutput", DecimalAndHex(f_eState)));
    m_eShadowOutput = f_eState;
    if (f_eState == output::kMuteFake) {
        m_log.Info("Write Mute fake status to m_eShadowMuteOutput");
        m_eShadowMuteOutput = f_eState;
    }
}

void CHeadset::SetAsInactiveDevice() {
    m_log.Info("[SetAsInactiveDevice]SetAsInactiveDevice start: " + m_stDeviceInfo.HeadsetName);
    if (m_pGlobalIPCLock->IsLockAcquired()) {
        m_log.Info("[SetAsInactiveDevice] Setting device to idle");
        m_eHeadsetState = m_eVendorBit;
        WriteOutputReport(m_eVendorBit);
    }
    m_eShadowOutput.reset();
    m_pGlobalIPCLock->ReleaseLock();
    m_log.Info("[SetAsInactiveDevice]SetAsInactiveDevice end: " + m_stDeviceInfo.HeadsetName);
}

bool CHeadset::WriteOutputReport(HeadsetOutputByte f_eValue) {
    m_log.Info(Concat("Output report Decimal: ", DecimalAndHex(f_eValue)));
    bool l_bWritten = false;
    try {
        const result_e l_eResult = m_pCallControl->send_output(f_eValue, kWriteTimeout);
        l_bWritten = l_eResult == result_e::Success;
        if (l_bWritten) {
            m_log.Debug(Concat("Write is successful on device ", m_stDeviceInfo.HeadsetName));
        } else {
            m_log.Error("Write to device failed with error" + std::to_string(static_cast<int>(l_eResult)));
        }
    } catch (const std::exception& l_error) {
        m_log.Error(Concat("Exception in Headset state update to RUVO", l_error.what()));
    }

    // Also after a failure: a write that timed out may have reached the device all the same.
    const bool l_bOffHook = (f_eValue & output::kOffHook) != 0;
    if (l_bOffHook != m_bLastOffHook) {
        m_log.Info("Off hook status has changed in output report");
        m_tLastHookChange = m_timing.clock();
        m_bLastOffHook = l_bOffHook;
    }
    return l_bWritten;
}

void CHeadset::OnInputEvent(const std::string& f_strDeviceInstanceId, Input f_eInput, bool f_bState) {
    const EventKind* const l_pKind = FindEventKind(f_eInput);
    if (IsClosed() || (l_pKind != nullptr && l_pKind->event == HeadsetEvent::HookSwitch && IsHookEcho(f_bState))) {
        return;
    }
    const std::string_view l_strName = l_pKind != nullptr ? l_pKind->name : "None";
    m_log.Info(Concat("Received event ", l_strName, " from instance ", f_strDeviceInstanceId, "\n"));
    if (l_pKind == nullptr) {
        return;
    }
    if (!m_fnHeadsetEventCallback) {
        m_log.Error("Failed to send headset event to callback");
        return;
    }
    if (!IsForThisProcess(l_pKind->event, f_bState)) {
        m_log.Info(Concat("Lock is not acquired so ignoring headset event: ", l_strName));
        return;
    }
    m_log.Info(Concat("Sending ", l_strName, " headset event to callback"));
    m_fnHeadsetEventCallback(f_strDeviceInstanceId, l_pKind->event, f_bState);
}

/// A headset answers a change of the off-hook bit by moving its hook switch, and the user has no part in that. Just
/// after the lock has arrived, the bit that changed may be the previous owner's.
bool CHeadset::IsHookEcho(bool f_bOffHook) {
    const std::int64_t l_nNow = m_timing.clock();
    if (m_tLastHookChange && l_nNow - *m_tLastHookChange < kHookDebounceMs) {
        m_log.Info("Ignore hook event as it is generated too quickly after the change in hook status");
        return true;
    }
    if (!f_bOffHook && m_nDiscardTimeMs && m_pGlobalIPCLock->IsLockAcquired()) {
        if (l_nNow - *m_nDiscardTimeMs < kOnHookDiscardMs) {
            m_log.Info("OnHook event ignored since received within discard time interval after acquiring the lock.");
            return true;
        }
        m_log.Debug("Reset discard time");
        m_nDiscardTimeMs.reset();
    }
    return false;
}

/// Every process reads every input. An owner gets them all; without one, those that need no call go to everybody.
bool CHeadset::IsForThisProcess(HeadsetEvent f_eEvent, bool f_bState) const {
    if (m_pGlobalIPCLock->IsLockAcquired()) {
        return true;
    }
    const bool l_bNeedsNoCall = (f_eEvent == HeadsetEvent::HookSwitch && f_bState) || f_eEvent == HeadsetEvent::Mute ||
                                f_eEvent == HeadsetEvent::Redial;
    return l_bNeedsNoCall && !m_pGlobalIPCLock->IsLockedByOther();
}

}  // namespace wendle
