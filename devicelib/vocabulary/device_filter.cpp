#include "devicelib/vocabulary/device_filter.h"

#include <algorithm>
#include <utility>

#include "devicelib/base/exception.h"
#include "devicelib/base/log.h"
#include "devicelib/base/version.h"
#include "devicelib/vocabulary/product_tables.h"

namespace norv::ruvo {
namespace {

constexpr std::uint16_t products_without_call_control[] = {0x0040, 0x002E, 0x0388, 0x0501};
constexpr usage_t call_control_usages[] = {callcontrol_usage, quor_callcontrol_usage};

std::shared_ptr<DeviceFilter> filter_over(std::initializer_list<std::list<hardware_id_t>> lists) {
    return std::make_shared<DefaultDeviceFilter>(lists);
}

std::list<hardware_id_t> only_if(bool wanted, std::list<hardware_id_t> list) {
    if (!wanted) {
        list.clear();
    }
    return list;
}

}  // namespace

std::shared_ptr<DeviceFilter> DeviceFilter::create_default_filter(const std::list<hardware_id_t>& patterns) {
    return std::make_shared<DefaultDeviceFilter>(patterns);
}

std::shared_ptr<DeviceFilter> DeviceFilter::get_device_filter(device_filter_type_e type) {
    switch (type) {
    case device_filter_type_e::AllSupported:
        return filter_over({get_device_id_list_2(), only_if(is_preview_build, get_device_id_list_4()),
                            get_device_id_list_3(), only_if(is_preview_build, get_device_id_list_5()),
                            get_device_id_list_6(), get_device_id_list_1()});
    case device_filter_type_e::General:
        return filter_over({get_device_id_list_2(), only_if(is_preview_build, get_device_id_list_4())});
    case device_filter_type_e::CallControl:
        return std::make_shared<CallControlDeviceFilter>();
    case device_filter_type_e::Special:
        return filter_over({get_device_id_list_3(), only_if(is_preview_build, get_device_id_list_5())});
    case device_filter_type_e::Preview:
        return filter_over(
            {only_if(!is_preview_build, get_device_id_list_4()), only_if(!is_preview_build, get_device_id_list_5())});
    }
    log_error(L"DeviceFilter::get_device_filter: unknown filter type, {}", type);
    throw ruvo_exception(result_e::InvalidParameter, L"Unknown enumeration value");
}

DefaultDeviceFilter::DefaultDeviceFilter(std::list<hardware_id_t> patterns) : patterns_(std::move(patterns)) {}

DefaultDeviceFilter::DefaultDeviceFilter(const hardware_id_t& pattern) : patterns_{pattern} {}

DefaultDeviceFilter::DefaultDeviceFilter(std::initializer_list<std::list<hardware_id_t>> pattern_lists) {
    for (const auto& list : pattern_lists) {
        patterns_.insert(patterns_.end(), list.begin(), list.end());
    }
}

bool DefaultDeviceFilter::match(const hardware_id_t& id) const {
    return std::ranges::any_of(patterns_, [&](const hardware_id_t& pattern) { return pattern.matches(id); });
}

bool CallControlDeviceFilter::match(const hardware_id_t& id) const {
    if (id.vendor_id != build_settings::usb_vendor_id) {
        log_trace(L"CallControlDeviceFilter::match: Device with VID {:#06x} is ignored", id.vendor_id);
        return false;
    }
    if (id.product_id == busylight_product_id) {
        log_trace(
            L"CallControlDeviceFilter::match: Busy light device passes filter although it doesn't support call control");
        return true;
    }
    if (std::ranges::count(products_without_call_control, id.product_id) != 0) {
        log_trace(L"CallControlDeviceFilter::match: Device with PID {:#06x} doesn't support call control",
                  id.product_id);
        return false;
    }
    if ((id.product_id & recovery_product_bit) != 0) {
        log_trace(
            L"CallControlDeviceFilter::match: Device with PID {:#06x} is in recovery and should not appear in call control",
            id.product_id);
        return false;
    }
    if (id.usages.empty()) {
        log_trace(L"CallControlDeviceFilter::match: We have no usage pages yet, assume device supports call control");
        return true;
    }
    if (std::ranges::find_first_of(id.usages, call_control_usages) != id.usages.end()) {
        log_trace(
            L"CallControlDeviceFilter::match: Device with PID {:#06x} matches call control usage pages and passes filter",
            id.product_id);
        return true;
    }
    log_trace(
        L"CallControlDeviceFilter::match: Device with PID {:#06x} does not match call control usage pages and is filtered out",
        id.product_id);
    return false;
}

}  // namespace norv::ruvo
