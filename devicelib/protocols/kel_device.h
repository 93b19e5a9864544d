#pragma once

#include <memory>
#include <string>

#include "devicelib/model/cdevice.h"
#include "devicelib/protocols/kel_protocol.h"

namespace norv::ruvo {

/// One of the maker's lighting devices. It has neither call control nor audio.
class KelDevice : public CDevice {
public:
    KelDevice(std::weak_ptr<EnumerationDeviceInterface> enumerator, const hardware_id_t& id);

    callcontrol_features_t get_callcontrol_features() const override;
    bool supports_callcontrol() const override { return false; }
    bool supports_busylight() const override { return true; }
    std::unique_ptr<Busylight> create_busylight_interface() override;

    /// Also ends an exchange in progress. The next command opens the channel again.
    void release_io() override;

    /// Reads the serial number and the firmware version; one that cannot be read stays unset.
    void query_details() override;

    /// Opens the channel on first use, and throws `ruvo_exception` when that fails. So do the commands below.
    std::shared_ptr<kel::Protocol> get_protocol();

    result_e set_led_lights(const kel::LedLights::Request& request) { return get_protocol()->set_led_lights(request); }
    result_e set_volume(const kel::SetVolume::Request& request) { return get_protocol()->set_volume(request); }
    result_e play_ringtone(const kel::PlayRingtone::Request& request) { return get_protocol()->play_ringtone(request); }

    /// As much of a serial number as a log may show.
    static std::wstring mask_serial(const std::wstring& serial);

protected:
    virtual std::unique_ptr<RawDeviceIO> create_kel_io();

private:
    void query_serial(kel::Protocol& protocol);
    void query_firmware_version(kel::Protocol& protocol);

    std::shared_ptr<kel::Protocol> protocol_;  ///< Guarded by `io_mutex()`.
};

}  // namespace norv::ruvo
