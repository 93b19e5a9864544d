#include "devicelib/vocabulary/device_enums.h"

namespace norv::ruvo {

result_e device_state_to_result(device_state_e state) noexcept {
    switch (state) {
    case device_state_e::Maintenance:
    case device_state_e::Busy:
        return result_e::DeviceBusy;
    case device_state_e::Recovery:
        return result_e::DeviceIsInRecovery;
    case device_state_e::ServiceRequired:
        return result_e::ServiceRequired;
    case device_state_e::NotResponding:
        return result_e::DeviceNotResponding;
    case device_state_e::ChargingOnly:
        return result_e::DeviceIsInChargingOnly;
    case device_state_e::FwUpdateOnlyMode:
        return result_e::DeviceIsInFwUpdateModeOnly;
    case device_state_e::Inaccessible:
        return result_e::DeviceIsInaccessible;
    case device_state_e::Removed:
        return result_e::DeviceRemoved;
    case device_state_e::FwIncompatibleWithWeb:
        return result_e::FirmwareIncompatibleWithWeb;
    default:
        return result_e::Success;
    }
}

}  // namespace norv::ruvo
