#pragma once

#include <velk/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/host_log.h"
#include "headset/headset_event.h"
#include "headset/headset_output.h"
#include "headset/headset_timing.h"
#include "headset/input_event_worker.h"

namespace norv::ruvo {
class Device;
}

namespace wendle {

class IGlobalIPCLock;

/// One connected headset. For the executor thread only.
class IHeadset {
public:
    using EventCallback = std::function<void(const std::string& f_strDeviceInstanceId, HeadsetEvent, bool f_bState)>;

    virtual ~IHeadset() = default;

    /// The callback gets the events that this process is to act on. It may close and release the headset.
    virtual void SetHeadsetEventCallback(EventCallback f_fnCallback) = 0;

    /// Writes the state part with the vendor and online bits; true when that succeeded. While another process owns the
    /// headset, or none does yet, the state part is kept and written when the ownership arrives. An idle state part
    /// ends the ownership.
    virtual bool UpdateHeadsetState() = 0;

    /// The state part for the next update alone; an update without one writes the idle state.
    virtual HeadsetOutputByte SetHeadsetState(HeadsetOutputByte f_eState) = 0;

    /// Takes effect with the next write.
    virtual HeadsetOutputByte SetVendorBit(bool f_bVendorBit) = 0;

    virtual const velk::callcontrol::sdk::HeadsetInfoSt& GetDeviceInfo() const = 0;

    /// Leaves the headset idle and gives up the ownership, or the wait for it.
    virtual void SetAsInactiveDevice() = 0;

    /// Sets the bit and makes an update; does nothing for a device that does not understand the bit.
    virtual void SetOnlineBit(bool f_bOnline) = 0;

    virtual bool SetDeviceUpgradeInProgress(bool f_bInProgress) = 0;

    /// Joins the threads and lets go of the ownership, the device and the logger, without writing. This cannot wait for
    /// the destructor, because an event that is being delivered keeps the object alive. Only GetDeviceInfo may follow.
    virtual void Close() = 0;
};

class CHeadset final : public IHeadset, public IInputEventListener {
public:
    /// Starts reading and, unless another process owns the headset, sets about making it idle. Throws std::system_error
    /// when the reading thread cannot be started.
    static std::shared_ptr<CHeadset> Create(std::shared_ptr<norv::ruvo::Device> f_pDevice,
                                            std::shared_ptr<norv::ruvo::CallControl> f_pCallControl,
                                            velk::callcontrol::sdk::ILogger* f_pLogger, bool f_bVendorBit,
                                            bool f_bAudioLink, HeadsetTiming f_timing = {});
    ~CHeadset() override;

    void SetHeadsetEventCallback(EventCallback f_fnCallback) override;
    bool UpdateHeadsetState() override;
    HeadsetOutputByte SetHeadsetState(HeadsetOutputByte f_eState) override;
    HeadsetOutputByte SetVendorBit(bool f_bVendorBit) override;
    const velk::callcontrol::sdk::HeadsetInfoSt& GetDeviceInfo() const override;
    void SetAsInactiveDevice() override;
    void SetOnlineBit(bool f_bOnline) override;
    bool SetDeviceUpgradeInProgress(bool f_bInProgress) override;
    void Close() override;

    void OnInputEvent(const std::string& f_strDeviceInstanceId, norv::ruvo::CallControl::Input f_eInput,
                      bool f_bState) override;

private:
    CHeadset(std::shared_ptr<norv::ruvo::Device> f_pDevice, std::shared_ptr<norv::ruvo::CallControl> f_pCallControl,
             velk::callcontrol::sdk::ILogger* f_pLogger, HeadsetTiming f_timing);

    void Start(const std::weak_ptr<CHeadset>& f_pSelf, bool f_bVendorBit, bool f_bAudioLink);
    bool IsClosed() const { return m_pGlobalIPCLock == nullptr; }
    void StoreOnlineBit(bool f_bOnline);
    bool WriteOutputReport(HeadsetOutputByte f_eValue);
    void GlobalLockAcquired();
    void GlobalLockLost();
    void KeepInShadow(HeadsetOutputByte f_eState);
    bool IsHookEcho(bool f_bOffHook);
    bool IsForThisProcess(HeadsetEvent f_eEvent, bool f_bState) const;

    const velk::common::HostLog m_log;
    const HeadsetTiming m_timing;
    std::shared_ptr<norv::ruvo::Device> m_pDevice;
    std::shared_ptr<norv::ruvo::CallControl> m_pCallControl;
    const velk::callcontrol::sdk::HeadsetInfoSt m_stDeviceInfo;
    const bool m_bAudioModeSupported;
    EventCallback m_fnHeadsetEventCallback;

    HeadsetOutputByte m_eVendorBit = output::kVendor;
    HeadsetOutputByte m_eHeadsetState = output::kIdle;
    HeadsetOutputByte m_eOnlineBit = 0;
    std::optional<HeadsetOutputByte> m_eShadowOutput;  ///< The state part that waits for the lock.
    std::optional<HeadsetOutputByte> m_eShadowMuteOutput;
    HeadsetOutputByte m_eWrittenState = output::kIdle;  ///< The state part of the last write under the lock.
    bool m_bDeviceUpgradeInProgress = false;

    bool m_bLastOffHook = false;                    ///< As last handed to the channel.
    std::optional<std::int64_t> m_tLastHookChange;  ///< When that changed.
    std::optional<std::int64_t> m_nDiscardTimeMs;   ///< When the lock arrived.

    std::unique_ptr<IGlobalIPCLock> m_pGlobalIPCLock;
    std::unique_ptr<IInputEventWorker> m_pInputEventWorker;
};

}  // namespace wendle
