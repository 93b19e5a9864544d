#include "devicelib/windows/video_settings.h"

#include <windows.h>

#include <winioctl.h>

#include <ks.h>
#include <ksmedia.h>

#include <algorithm>
#include <array>
#include <utility>

#include "devicelib/base/log.h"
#include "devicelib/windows/p_device_io.h"

namespace norv::ruvo {

static_assert(sizeof(ks::request_t) == sizeof(KSPROPERTY_CAMERACONTROL_S));
static_assert(sizeof(ks::request_t) == sizeof(KSPROPERTY_VIDEOPROCAMP_S));
static_assert(offsetof(ks::request_t, value_or_node) == offsetof(KSP_NODE, NodeId));
static_assert(ks::description_reply_size ==
              sizeof(KSPROPERTY_DESCRIPTION) + sizeof(KSPROPERTY_MEMBERSHEADER) + sizeof(KSPROPERTY_STEPPING_LONG));

struct WindowsVideoSettings::answer_t {
    result_e result = result_e::Success;
    std::uint32_t size = 0;
    alignas(8) std::array<std::uint8_t, ks::description_reply_size> buffer{};

    bool failed() const { return result != result_e::Success; }
    ks::reply_t reply() const { return {buffer.data(), std::min<std::size_t>(size, buffer.size())}; }
};

WindowsVideoSettings::WindowsVideoSettings(std::unique_ptr<PDeviceIO> io) : io_(std::move(io)) {}

WindowsVideoSettings::~WindowsVideoSettings() = default;

result_e WindowsVideoSettings::is_feature_supported(video_feature_e feature) {
    if (!io_) {
        log_error(L"WindowsVideoSettings::is_feature_supported: device i/o interface not available");
        return result_e::IoNoInterface;
    }
    const answer_t support = ask({feature}, ks::type_basic_support);
    if (support.result == result_e::IoNotFound) {
        log_information(L"WindowsVideoSettings::is_feature_supported: feature='{}' not supported res={}", feature,
                        support.result);
        return result_e::FeatureUnsupported;
    }
    return support.failed() ? support.result : ks::parse_support(feature, support.reply());
}

result_e WindowsVideoSettings::get_feature_properties(video_feature_e feature, video_feature_properties_t& properties) {
    log_trace(L"WindowsVideoSettings::get_feature_properties");
    if (feature == video_feature_e::ResetAllSettings) {
        log_critical(L"WindowsVideoSettings::get_feature_properties: ResetAllSettings is a command not a property");
        return result_e::FeatureIsAnAction;
    }

    const answer_t support = ask({feature}, ks::type_basic_support);
    if (support.failed()) {
        log_error(L"WindowsVideoSettings::get_feature_properties failed to get range for {}, result {}", feature,
                  support.result);
        return support.result;
    }
    video_feature_properties_t::range_t range;
    if (const result_e result = ks::parse_range(feature, support.reply(), range); result != result_e::Success) {
        return result;
    }
    properties.range = range;

    const answer_t defaults = ask({feature}, ks::type_default_values);
    if (defaults.failed()) {
        log_error(L"WindowsVideoSettings::get_feature_properties failed to get default for {}, result={}", feature,
                  defaults.result);
        return defaults.result;
    }
    if (const result_e result = ks::parse_default(feature, defaults.reply(), properties.range->default_value);
        result != result_e::Success) {
        return result;
    }

    const answer_t current = ask({feature}, ks::type_get);
    if (current.failed()) {
        log_error(L"WindowsVideoSettings::get_feature_properties failed to get Capability, result={}", current.result);
        return current.result;
    }
    properties.range->auto_capable = ks::parse_auto_capable(current.reply());
    return result_e::Success;
}

result_e WindowsVideoSettings::set_setting(const video_value_t& setting) {
    log_trace(L"WindowsVideoSettings::set_setting");
    if (setting.feature == video_feature_e::ResetAllSettings) {
        log_critical(L"WindowsVideoSettings::set_setting: ResetAllSettings command should not be called");
        return result_e::InvalidParameter;
    }
    // Kernel streaming takes the new value from what is otherwise the output buffer.
    ks::request_t request = ks::make_set_request(setting);
    auto byte = static_cast<std::uint8_t>(setting.value);
    std::uint32_t returned = 0;
    return request.is_extension_unit() ? send(request, &byte, sizeof byte, returned)
                                       : send(request, &request, sizeof request, returned);
}

result_e WindowsVideoSettings::get_setting(video_value_t& setting) {
    log_trace(L"WindowsVideoSettings::get_setting");
    if (setting.feature == video_feature_e::ResetAllSettings) {
        log_critical(L"WindowsVideoSettings::get_setting ResetAllSettings command should not be called");
        return result_e::InvalidParameter;
    }
    const answer_t current = ask(setting, ks::type_get);
    return current.failed() ? current.result : ks::get_value_from_union(current.reply(), setting);
}

WindowsVideoSettings::answer_t WindowsVideoSettings::ask(const video_value_t& setting, ks::request_type_e type) {
    answer_t answer;
    const std::uint32_t capacity = type == ks::type_get ? sizeof(ks::request_t) : answer.buffer.size();
    answer.result = send(ks::get_ks_property_all(setting, type), answer.buffer.data(), capacity, answer.size);
    return answer;
}

result_e WindowsVideoSettings::send(const ks::request_t& request, void* data, std::uint32_t size,
                                    std::uint32_t& returned) {
    if (!io_) {
        log_error(L"WindowsVideoSettings: device i/o interface not available");
        return result_e::IoNoInterface;
    }
    return io_->device_control(IOCTL_KS_PROPERTY, &request, sizeof request, data, size, returned, std::nullopt,
                               /*clear_output=*/false);
}

}  // namespace norv::ruvo
