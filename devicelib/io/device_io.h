#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devicelib/base/result.h"

namespace norv::ruvo {

/// How long a transfer may take; empty means without limit.
using transfer_timeout_t = std::optional<std::chrono::milliseconds>;

/// An opened device interface, seen as a stream of equal-sized input and output reports.
///
/// Transfers never throw. They answer `IoTimedOut` when the timeout passes, `IoAborted` after
/// `cancel_io` and `DeviceRemoved` once the device is gone; the last two are final. Several threads
/// may run transfers at the same time.
class RawDeviceIO {
public:
    virtual ~RawDeviceIO() = default;

    virtual result_e send_data(const uint8_t* data, size_t size, size_t& transferred, transfer_timeout_t timeout) = 0;

    /// Zeroes `buffer`, then waits for one input report.
    virtual result_e recv_data(uint8_t* buffer, size_t size, size_t& transferred, transfer_timeout_t timeout) = 0;

    /// Ends every pending transfer and refuses all later ones. Callable from any thread.
    virtual result_e cancel_io() = 0;

    virtual size_t get_output_report_length() const = 0;
    virtual size_t get_input_report_length() const = 0;
};

enum class hid_report_type_e { Input = 0, Output = 1, Feature = 2 };

/// The HID view of an opened collection. Every report starts with its report id, and every length
/// counts that byte. Results and threading are those of `RawDeviceIO`.
class HIDDeviceIO {
public:
    virtual ~HIDDeviceIO() = default;

    /// Ends every pending transfer and refuses all later ones. Callable from any thread.
    virtual result_e cancel_io() = 0;

    virtual result_e set_feature(const void* report, size_t size) = 0;
    virtual result_e get_feature(void* report, size_t size) = 0;

    virtual result_e send_output_report(const uint8_t* report, size_t size, size_t& transferred,
                                        transfer_timeout_t timeout) = 0;

    /// Zeroes `buffer`, then waits for one input report.
    virtual result_e recv_input_report(uint8_t* buffer, size_t size, size_t& transferred,
                                       transfer_timeout_t timeout) = 0;

    virtual result_e get_report_descriptor(std::vector<uint8_t>& descriptor) = 0;

    virtual size_t get_feature_report_length() const = 0;
    virtual size_t get_output_report_length() const = 0;
    virtual size_t get_input_report_length() const = 0;

    /// Finds the report that carries a button. A usage that the device does not declare gives
    /// `IoNoInterface` and leaves `report_id` alone.
    virtual result_e get_report_id_for_usage(hid_report_type_e type, uint16_t usage_page, uint16_t usage,
                                             uint8_t& report_id) = 0;

    virtual result_e get_indexed_string(std::wstring& text, uint32_t index) = 0;

protected:
    /// The USB pipe on which reports travel.
    enum class report_mode_e : int32_t { Control = 0, Interrupt = 1 };

    report_mode_e output_report_mode_ = report_mode_e::Interrupt;
    report_mode_e input_report_mode_ = report_mode_e::Interrupt;
};

/// A channel with both views; it is handed out as one or the other.
class DeviceIO : public RawDeviceIO, public HIDDeviceIO {
public:
    result_e cancel_io() override = 0;
    size_t get_output_report_length() const override = 0;
    size_t get_input_report_length() const override = 0;
};

}  // namespace norv::ruvo
