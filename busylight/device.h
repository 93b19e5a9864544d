#pragma once

#include <memory>

#include "busylight/logger.h"
#include "devicelib/io/busylight.h"

namespace velk_sdk::busylight {

class IBLDevice {
public:
    virtual ~IBLDevice() = default;

    /// True when the device accepted the state. A failure is logged, not retried.
    virtual bool SetBLDeviceState(norv::ruvo::busylight_state_t f_state) = 0;
};

/// The controller's handle on one device.
class CBLDevice final : public IBLDevice {
public:
    /// `f_pBusylight` is empty for a device that has no light. The logger outlives this object.
    CBLDevice(std::shared_ptr<norv::ruvo::Busylight> f_pBusylight, IBusyLightLogger* f_pLogger)
        : m_pBusylight(std::move(f_pBusylight)), m_pLogger(f_pLogger) {}

    bool SetBLDeviceState(norv::ruvo::busylight_state_t f_state) override;

private:
    std::shared_ptr<norv::ruvo::Busylight> m_pBusylight;
    IBusyLightLogger* m_pLogger;
};

}  // namespace velk_sdk::busylight
