#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "devicelib/io/call_control.h"
#include "devicelib/io/device_io.h"

namespace norv::ruvo {

/// Call control over HID: each byte travels behind a report id.
class CCallControl final : public CallControl {
public:
    /// The predefined ids hold when neither is 0; otherwise those of the report descriptor do. `need_quor_hack` is for
    /// devices that report their input bits one further left. Throws `ruvo_exception` with `DeviceUnsupported` when
    /// there are no usable ids, or when the reports have no room for an id and a byte.
    CCallControl(std::unique_ptr<HIDDeviceIO> io, uint8_t predefined_in_id, uint8_t predefined_out_id,
                 bool need_quor_hack);

    result_e send_output(const uint8_t& output_bits, const std::chrono::milliseconds& timeout) override;
    result_e receive_input(uint8_t& input_bits, const std::chrono::milliseconds& timeout) override;
    result_e cancel_io() override { return io_->cancel_io(); }

private:
    void choose_report_ids();

    const std::unique_ptr<HIDDeviceIO> io_;
    uint8_t in_report_id_;
    uint8_t out_report_id_;
    const size_t input_report_length_;
    const size_t output_report_length_;
    const bool need_quor_hack_;
};

}  // namespace norv::ruvo
