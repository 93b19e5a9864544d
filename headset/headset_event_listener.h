#pragma once

#include <velk/types.h>

#include <string>

#include "headset/headset_event.h"

namespace wendle {

/// What the headset controller tells one softphone, always on the executor thread.
///
/// A call may use the controller in any way, reset it, or throw. Its arguments stay valid until it returns, and the
/// controller does not touch a listener again once it has been removed, so a listener may even destroy itself.
class IHeadsetEventListener {
public:
    virtual ~IHeadsetEventListener() = default;

    /// A headset was connected or removed. A softphone that registers hears of every connected headset.
    virtual void OnHeadsetVeduzavionChanged(const velk::callcontrol::sdk::HeadsetInfoSt& f_stHeadset,
                                            bool f_bConnected) = 0;

    /// The headset became, or ceased to be, this softphone's active device.
    virtual void OnActiveDeviceChanged(const velk::callcontrol::sdk::HeadsetInfoSt& f_stHeadset, bool f_bActive) = 0;

    /// The user acted on a headset. When that headset is idle it need not be this softphone's active device.
    virtual void OnHeadsetEvent(const std::string& f_strDeviceInstanceId, HeadsetEvent f_eEvent, bool f_bState) = 0;
};

}  // namespace wendle
