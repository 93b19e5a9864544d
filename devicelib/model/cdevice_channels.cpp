// The channels through which callers talk to a device.

#include <algorithm>

#include "devicelib/base/exception.h"
#include "devicelib/base/log.h"
#include "devicelib/base/version.h"
#include "devicelib/io/busylight.h"
#include "devicelib/io/call_control.h"
#include "devicelib/io/os_interface.h"
#include "devicelib/model/cdevice.h"
#include "devicelib/model/creators.h"
#include "devicelib/model/retry.h"
#include "devicelib/vocabulary/device_filter.h"
#include "devicelib/vocabulary/product_tables.h"

namespace norv::ruvo {
namespace {

struct report_ids_t {
    product_span_e products;
    std::uint8_t in;
    std::uint8_t out;
};

/// The first line that holds the product decides.
// clang-format off
constexpr report_ids_t predefined_report_ids[] = {
    {product_span_e::CallControlA, 2, 2},
    {product_span_e::CallControlC, 2, 2},
    {product_span_e::Quor,         5, 5},
    {product_span_e::CallControlB, 4, 5},
    {product_span_e::CallControlD, 2, 2},
    {product_span_e::CallControlE, 2, 2},
    {product_span_e::CallControlF, 2, 2},
};
// clang-format on

/// A preview version of the library counts two whole ranges of product ids to the first line.
bool is_preview_product(std::uint16_t product_id) {
    const int range = product_id >> 8;
    return is_preview_build && (range == 0x01 || range == 0x08);
}

const report_ids_t* find_report_ids(std::uint16_t product_id) {
    if (is_preview_product(product_id)) {
        return &predefined_report_ids[0];
    }
    for (const report_ids_t& ids : predefined_report_ids) {
        if (is_in_product_span(ids.products, product_id)) {
            return &ids;
        }
    }
    return nullptr;
}

bool contains(const std::list<usage_t>& usages, const usage_t& usage) {
    return std::ranges::find(usages, usage) != usages.end();
}

}  // namespace

/// Offers `open` each interface that has the `Face`, until it makes a channel of one. A device's interfaces arrive one
/// by one, so the search is repeated for a while.
template <class Face, class Open>
auto CDevice::open_channel(const std::wstring& failure, Open open) {
    std::invoke_result_t<Open&, Face&, os_interface_t&> channel;
    Retry search([&] {
        for_each_interface([&](os_interface_t& os_interface) {
            if (auto* face = dynamic_cast<Face*>(&os_interface); face != nullptr && !channel) {
                channel = open(*face, os_interface);
            }
        });
        return channel != nullptr;
    });
    search.max_retries = 30;
    search.delay = std::chrono::milliseconds(100);
    search.name = L"I/O interface is not yet there";
    search.sleep = [this](std::chrono::milliseconds delay) { return returned_state_.sleep_for(delay); };

    // Somebody is about to join the device's thread and has released its I/O; it must not block on a new channel.
    const bool ending = returned_state_.cancelled() && device_thread_.is_current();
    if (ending || !search.retry_if(false).run()) {
        throw ruvo_exception(result_e::DeviceIsInaccessible, failure);
    }
    return channel;
}

bool CDevice::supports_callcontrol() const {
    if (!is_usb_connected()) {
        log_debug(L"CDevice::supports_callcontrol: Call control not supported for connection type '{}'",
                  get_connection_type());
        return false;
    }
    hardware_id_t id = details_.get_hardware_id();
    if (id.vendor_id == build_settings::usb_vendor_id && id.product_id == busylight_product_id) {
        log_trace(L"CDevice::supports_callcontrol: Busy light device doesn't support call control");
        return false;
    }
    id.usages = get_hid_usages();
    return CallControlDeviceFilter().match(id);
}

callcontrol_features_t CDevice::get_callcontrol_features() const {
    const usb_id_t id = get_usb_id();
    return {
        {1, 1, 0},
        id.vendor_id == build_settings::usb_vendor_id && is_in_product_span(product_span_e::AudioMode, id.product_id)};
}

bool CDevice::need_quor_hack() const {
    return !has_hid_usage(callcontrol_usage);
}

std::unique_ptr<CallControl> CDevice::create_callcontrol_interface() {
    const usb_id_t id = get_usb_id();
    if (id.vendor_id != build_settings::usb_vendor_id) {
        throw ruvo_exception(result_e::DeviceUnsupported, L"Not supported vendor id");
    }
    const report_ids_t* ids = find_report_ids(id.product_id);
    if (ids == nullptr) {
        log_information(L"Could not use predefined report IDs, attempt to auto-detect");
        return create_callcontrol_interface_with_report_ids(0, 0, false);
    }
    bool quor_hack = false;
    if (ids->products == product_span_e::Quor) {
        quor_hack = need_quor_hack();
        log_information(L"CDevice need_quor_hack = {}", quor_hack);
    }
    return create_callcontrol_interface_with_report_ids(ids->in, ids->out, quor_hack);
}

std::unique_ptr<CallControl> CDevice::create_callcontrol_interface_with_report_ids(std::uint8_t in_report_id,
                                                                                   std::uint8_t out_report_id,
                                                                                   bool need_quor_hack) {
    const auto carries_callcontrol = [need_quor_hack](const usage_t& usage) {
        log_information(L"CDevice::create_callcontrol_interface: {}", usage.to_text());
        return usage == callcontrol_usage || (need_quor_hack && usage == quor_callcontrol_usage);
    };
    auto io = open_channel<hid_interface_t>(L"Could not find CallControl interface", [&](hid_interface_t& hid, auto&) {
        return std::ranges::any_of(hid.get_usages(), carries_callcontrol) ? hid.create_hid_io() : nullptr;
    });
    return make_call_control(std::move(io), in_report_id, out_report_id, need_quor_hack);
}

std::unique_ptr<HIDDeviceIO> CDevice::create_hid_interface_by_usage(const usage_t& usage) {
    return open_channel<hid_interface_t>(
        format_text(L"Could not find HID I/O interface matching usage page {}", usage.to_text()),
        [&](hid_interface_t& hid, auto&) { return contains(hid.get_usages(), usage) ? hid.create_hid_io() : nullptr; });
}

std::unique_ptr<RawDeviceIO> CDevice::create_raw_interface_by_usage(const usage_t& usage) {
    return open_channel<raw_interface_t>(
        format_text(L"Could not find RAW I/O interface matching usage page {}", usage.to_text()),
        [&](raw_interface_t& raw, os_interface_t& os_interface) {
            return contains(os_interface.query_hardware_id().usages, usage) ? raw.create_raw_io() : nullptr;
        });
}

std::unique_ptr<RawDeviceIO> CDevice::create_com_port_interface(unsigned input_report_length) {
    return open_channel<com_interface_t>(L"Could not find COM I/O interface", [&](com_interface_t& port, auto&) {
        return port.create_com_io(input_report_length);
    });
}

std::unique_ptr<USBIO> CDevice::create_dfu_interface() {
    return open_channel<legacy_dfu_interface_t>(L"Could not find DFU I/O interface",
                                                [](legacy_dfu_interface_t& dfu, auto&) { return dfu.create_usb_io(); });
}

std::unique_ptr<IVideoSettings> CDevice::create_video_settings_interface() {
    return open_channel<video_interface_t>(L"Could not find Video I/O interface or create Video Settings interface",
                                           [](video_interface_t& camera, auto&) { return camera.create_settings(); });
}

std::unique_ptr<Busylight> CDevice::create_busylight_interface() {
    return nullptr;
}

}  // namespace norv::ruvo
