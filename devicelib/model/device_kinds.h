#pragma once

#include <mutex>
#include <string>
#include <utility>

#include "devicelib/model/cdevice.h"

namespace norv::ruvo {

/// Any product of the maker that has no protocol of its own here: headsets, speakerphones, dongles.
class CallControlDevice final : public CDevice {
public:
    using CDevice::CDevice;

    /// The name of the capture endpoint is remembered, so that asking for it after start-up does not wait.
    result_e get_audio_endpoint_name(audio_endpoint_e type, std::wstring& name) override;
    void query_details() override;

private:
    std::mutex name_mutex_;
    std::wstring capture_endpoint_name_;
};

/// Another vendor's device that the filter wants. Nothing is known of it beyond its hardware id.
class PUnknownUsbDevice final : public CDevice {
public:
    PUnknownUsbDevice(std::weak_ptr<EnumerationDeviceInterface> enumerator, const hardware_id_t& id)
        : CDevice(std::move(enumerator), id, device_family_e::Unknown, audio_option_e::WithoutAudio,
                  device_connection_e::USB) {}

    void query_details() override {}
};

}  // namespace norv::ruvo
