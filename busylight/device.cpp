/*
 * Passes a light state to the device and folds the ways this can fail, a missing light, a result
 * other than Success and a `ruvo_exception`, into one false.
 */
#include "busylight/device.h"

#include "devicelib/base/exception.h"

namespace velk_sdk::busylight {

bool CBLDevice::SetBLDeviceState(norv::ruvo::busylight_state_t f_state) {
    m_pLogger->Log(LogLevel::Info, "[SetBLDeviceState]Updating device state");
    // Without a light, the line above is all that is logged.
    if (!m_pBusylight) {
        return false;
    }
    try {
        const norv::ruvo::result_e l_eResult = m_pBusylight->set_state(f_state);
        m_pLogger->Log(LogLevel::Info, "[SetBLDeviceState]Busylight state is updated with code " +
                                           std::to_string(static_cast<int>(l_eResult)));
        return l_eResult == norv::ruvo::result_e::Success;
    } catch (const norv::ruvo::ruvo_exception& l_error) {
        // Other exception types pass to the caller.
        m_pLogger->Log(LogLevel::Error, "Set Busy Light device state failed due to a RUVO exception:Error Code: " +
                                            std::to_string(static_cast<int>(l_error.get_code())));
        return false;
    }
}

}  // namespace velk_sdk::busylight
