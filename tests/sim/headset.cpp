#include "tests/sim/headset.h"

#include <algorithm>

namespace sim {
namespace {

constexpr uint8_t kHookSwitch = 0x01;

Description describe(const HeadsetModel& model) {
    const Collection media_keys{.usage_page = 0x000C, .usage = 0x0001, .input_length = 2};

    Collection call_control{.usage_page = model.shifted_input ? uint16_t{0xFF58} : uint16_t{0xFFFF},
                            .usage = 0x0001,
                            .input_length = model.input_length,
                            .output_length = model.output_length,
                            .input_report_ids = {model.input_report_id},
                            .output_report_ids = {model.output_report_id},
                            .output_time = model.output_time};
    if (model.declares_hook_usages) {
        call_control.buttons = {{ReportType::Input, 0xFF13, 0x20, model.input_report_id},
                                {ReportType::Output, 0xFF95, 0x17, model.output_report_id}};
    }

    Description description{.vendor_id = model.vendor_id,
                            .product_id = model.product_id,
                            .product = model.product,
                            .serial = model.serial,
                            .collections = {media_keys, call_control}};
    if (model.has_audio) {
        description.endpoints = {{Flow::Render, L"Speakers (" + model.product + L")"},
                                 {Flow::Capture, L"Microphone (" + model.product + L")"}};
    }
    return description;
}

}  // namespace

Headset::Headset(const HeadsetModel& model) : UsbDevice(describe(model)), model_(model) {}

void Headset::press(Button button) {
    const std::lock_guard lock(hook_mutex_);
    const uint8_t hook = off_hook_ ? kHookSwitch : 0;
    report_input(static_cast<uint8_t>(hook | static_cast<uint8_t>(button)));
    report_input(hook);
}

void Headset::go_off_hook() {
    send_input(kHookSwitch);
}

void Headset::go_on_hook() {
    send_input(0);
}

void Headset::send_input(uint8_t bits) {
    const std::lock_guard lock(hook_mutex_);
    report_input(bits);
}

bool Headset::is_off_hook() const {
    const std::lock_guard lock(hook_mutex_);
    return off_hook_;
}

void Headset::on_output_report(size_t /*collection*/, const Bytes& report) {
    if (report.size() < 2 || std::any_of(report.begin() + 2, report.end(), [](uint8_t byte) { return byte != 0; })) {
        add_violation("an output report is not one byte followed by zeros");
        return;
    }
    if (model_.echoes_hook) {
        const std::lock_guard lock(hook_mutex_);
        if (off_hook_ != ((report[1] & kOffHook) != 0)) {
            report_input(off_hook_ ? 0 : kHookSwitch);
        }
    }
    outputs_.add(report[1]);
}

void Headset::on_power_lost() {
    const std::lock_guard lock(hook_mutex_);
    off_hook_ = false;
}

void Headset::report_input(uint8_t bits) {
    off_hook_ = (bits & kHookSwitch) != 0;
    Bytes report{model_.input_report_id, static_cast<uint8_t>(model_.shifted_input ? bits << 1 : bits)};
    report.resize(model_.input_length);
    send_report(kCallControl, report);
}

}  // namespace sim
