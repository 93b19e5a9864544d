#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "devicelib/io/device_io.h"
#include "devicelib/protocols/kel_commands.h"
#include "devicelib/vocabulary/firmware_version.h"

namespace norv::ruvo::kel {

/// Talks to one lighting device, from any thread. Each operation is one `KelRequestResponse::send_command` and fails as
/// that does; output arguments are written only on success.
class Protocol {
public:
    explicit Protocol(std::shared_ptr<RawDeviceIO> io) : io_(std::move(io)) {}

    result_e get_serial_number(std::wstring& serial);
    result_e get_firmware_version(FirmwareVersion& version);

    result_e set_led_lights(const LedLights::Request& request);
    result_e play_ringtone(const PlayRingtone::Request& request);
    result_e set_volume(const SetVolume::Request& request);

    result_e get_checksum(const Checksum::Request& request, uint32_t& checksum);
    result_e transmit_data(const TransmitData::Request& request);
    result_e upgrade_firmware();

    /// Ends the exchange in progress, and all later ones, with `IoAborted`.
    void cancel() { io_->cancel_io(); }

private:
    friend class KelRequestResponse;

    result_e get_device_info(DeviceInfo::Response& info);

    template <class Kind>
    result_e send(const Kind& command, bool flush);

    const std::shared_ptr<RawDeviceIO> io_;
    const DeviceInfo device_info_{};

    /// One exchange at a time: a second would take the first one's answer and leave it waiting for its whole timeout.
    std::mutex exchange_mutex_;
    bool silent_ = false;  ///< From a timeout until the device is heard again. Guarded by the mutex.
};

}  // namespace norv::ruvo::kel
