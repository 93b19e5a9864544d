#pragma once

#include <cstdint>
#include <memory>

#include "devicelib/io/video_settings.h"
#include "devicelib/protocols/ks_property.h"

namespace norv::ruvo {

class PDeviceIO;

/// A camera's settings, through kernel-streaming property requests.
class WindowsVideoSettings final : public IVideoSettings {
public:
    /// `io` is open on the camera's interface, without HID initialisation. With none, requests are `IoNoInterface`.
    explicit WindowsVideoSettings(std::unique_ptr<PDeviceIO> io);
    ~WindowsVideoSettings() override;

    result_e is_feature_supported(video_feature_e feature) override;
    result_e get_feature_properties(video_feature_e feature, video_feature_properties_t& properties) override;
    result_e set_setting(const video_value_t& setting) override;
    result_e get_setting(video_value_t& setting) override;

private:
    struct answer_t;

    answer_t ask(const video_value_t& setting, ks::request_type_e type);
    result_e send(const ks::request_t& request, void* data, std::uint32_t size, std::uint32_t& returned);

    const std::unique_ptr<PDeviceIO> io_;
};

}  // namespace norv::ruvo
