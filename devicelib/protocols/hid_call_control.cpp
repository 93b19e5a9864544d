#include "devicelib/protocols/hid_call_control.h"

#include <vector>

#include "devicelib/base/exception.h"
#include "devicelib/base/log.h"
#include "devicelib/model/creators.h"

namespace norv::ruvo {
namespace {

/// The report id and one byte.
constexpr size_t min_report_length = 2;

/// A button whose report is the one that call control uses.
struct probe_t {
    hid_report_type_e type;
    uint16_t usage_page;
    uint16_t usage;
    const wchar_t* name;
};

constexpr probe_t hook_switch{hid_report_type_e::Input, 0xFF13, 0x20, L"Telephony CallControl_HookSwitch"};
constexpr probe_t off_hook_led{hid_report_type_e::Output, 0xFF95, 0x17, L"LED CallControl_OffHook"};

/// 0 when the device does not declare the button.
uint8_t detect_report_id(HIDDeviceIO& io, const probe_t& probe) {
    uint8_t id = 0;
    const result_e result = io.get_report_id_for_usage(probe.type, probe.usage_page, probe.usage, id);
    if (result != result_e::Success) {
        log_warning(L"Unable to retrieve report ID for {}: Error {}", probe.name, result);
        return 0;
    }
    return id;
}

transfer_timeout_t unlimited_if_zero(std::chrono::milliseconds timeout) {
    return timeout.count() == 0 ? transfer_timeout_t() : timeout;
}

}  // namespace

std::unique_ptr<CallControl> make_call_control(std::unique_ptr<HIDDeviceIO> io, uint8_t in_report_id,
                                               uint8_t out_report_id, bool need_quor_hack) {
    return std::make_unique<CCallControl>(std::move(io), in_report_id, out_report_id, need_quor_hack);
}

CCallControl::CCallControl(std::unique_ptr<HIDDeviceIO> io, uint8_t predefined_in_id, uint8_t predefined_out_id,
                           bool need_quor_hack)
    : io_(std::move(io)),
      in_report_id_(predefined_in_id),
      out_report_id_(predefined_out_id),
      input_report_length_(io_->get_input_report_length()),
      output_report_length_(io_->get_output_report_length()),
      need_quor_hack_(need_quor_hack) {
    choose_report_ids();
    if (input_report_length_ < min_report_length || output_report_length_ < min_report_length) {
        throw ruvo_exception(result_e::DeviceUnsupported,
                             format_text(L"Not supported device, in/out report size {}/{} is too short",
                                         input_report_length_, output_report_length_));
    }
}

void CCallControl::choose_report_ids() {
    log_information(L"CallControl: pre-defined report IDs: in={}, out={}", in_report_id_, out_report_id_);
    const uint8_t detected_in = detect_report_id(*io_, hook_switch);
    const uint8_t detected_out = detect_report_id(*io_, off_hook_led);
    log_information(L"CallControl: auto-detected report IDs: in={}, out={}", detected_in, detected_out);

    const bool detected = detected_in != 0 && detected_out != 0;
    const bool predefined = in_report_id_ != 0 && out_report_id_ != 0;
    if (!predefined && !detected) {
        log_critical(
            L"CallControl: automatic detection: [FAILED], could not detect report IDs, and device is not in "
            L"the list, give up");
        throw ruvo_exception(result_e::DeviceUnsupported, L"Not supported device, could not auto-detect capabilities");
    }
    if (!predefined) {
        log_warning(L"CallControl: automatic detection: [UNKNOWN], device not in the list, use {},{}", detected_in,
                    detected_out);
        in_report_id_ = detected_in;
        out_report_id_ = detected_out;
    } else if (!detected) {
        log_critical(L"CallControl: automatic detection: [FAILED], using hard-coded values: {},{}", in_report_id_,
                     out_report_id_);
    } else if (detected_in != in_report_id_ || detected_out != out_report_id_) {
        log_critical(L"CallControl: automatic detection: [FAILED], expected {},{} got {},{}; using hardcoded values",
                     in_report_id_, out_report_id_, detected_in, detected_out);
    } else {
        log_information(L"CallControl: automatic detection: [PASSED], everything detected properly, known device");
    }
}

result_e CCallControl::send_output(const uint8_t& output_bits, const std::chrono::milliseconds& timeout) {
    std::vector<uint8_t> report(output_report_length_);
    report[0] = out_report_id_;
    report[1] = output_bits;
    size_t written = 0;
    return io_->send_output_report(report.data(), report.size(), written, unlimited_if_zero(timeout));
}

result_e CCallControl::receive_input(uint8_t& input_bits, const std::chrono::milliseconds& timeout) {
    std::vector<uint8_t> report(input_report_length_);
    for (;;) {
        size_t received = 0;
        const result_e result =
            io_->recv_input_report(report.data(), report.size(), received, unlimited_if_zero(timeout));
        if (result != result_e::Success) {
            return result;
        }
        if (received < min_report_length) {
            // Taken as zero, its missing byte would release every button and hang up.
            log_debug(L"CallControl: received a report without data, size={}, ignore it", received);
        } else if (report[0] != in_report_id_) {
            log_debug(L"CallControl: received unsupported report_id [{}] vs [{}], size={}, ignore it", report[0],
                      in_report_id_, received);
        } else {
            log_information(L"CallControl: received report: id: {}, size: {}", report[0], received);
            input_bits = need_quor_hack_ ? report[1] >> 1 : report[1];
            return result_e::Success;
        }
    }
}

}  // namespace norv::ruvo
