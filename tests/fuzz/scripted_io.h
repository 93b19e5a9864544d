/*
 * Plays a device whose transfers are all decided by the fuzz input, and records them for the
 * target to check. Reads and writes both draw an outcome from the script, which sets `last_result`
 * and the returned code. A write empties `received`, so that afterwards it holds only the replies
 * to the latest request. The script is the target's own `Input`, held by reference, so channel and
 * target take turns reading one stream, and it must outlive the channel.
 */
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "devicelib/io/device_io.h"
#include "tests/fuzz/harness.h"

namespace fuzz {

using norv::ruvo::result_e;

/// A device channel on which the input decides every transfer: an `Outcome` byte, and after `Done` the field that a
/// read receives. At the end of the input the device is silent.
class ScriptedIO final : public norv::ruvo::DeviceIO {
public:
    // The order is that of `kResults` in `next_outcome`. `NoBytes` is a transfer that succeeds
    // with nothing transferred.
    enum Outcome : std::uint8_t { TimedOut, Done, Aborted, Removed, NoBytes, kOutcomes };
    using Timeout = norv::ruvo::transfer_timeout_t;

    ScriptedIO(Input& script, size_t report_length) : script_(script), report_length_(report_length) {}

    std::uint8_t declared_report_id = 0;  ///< 0 when the report descriptor names none.
    std::vector<std::string> written;
    std::vector<std::string> received;  ///< Since the last write.
    result_e last_result = result_e::Success;

    result_e send_data(const uint8_t* data, size_t size, size_t& transferred, Timeout) override {
        const Outcome outcome = next_outcome();
        transferred = outcome == Done ? size : 0;
        // Recorded whatever the outcome, so `written` counts attempts and a repeated request shows
        // even if the first one failed.
        written.emplace_back(data, data + size);
        received.clear();
        return last_result;
    }

    result_e recv_data(uint8_t* buffer, size_t size, size_t& transferred, Timeout) override {
        // Only `Done` takes a field from the script. A field longer than the buffer is consumed
        // whole and cut to `size`.
        const std::string report = next_outcome() == Done ? script_.field().substr(0, size) : "";
        // Bytes behind a short report read as zero, while `received` keeps the report at its true
        // length.
        std::memset(buffer, 0, size);
        transferred = report.copy(reinterpret_cast<char*>(buffer), size);
        // `NoBytes` adds an empty report here; a failed read adds nothing.
        if (last_result == result_e::Success) {
            received.push_back(report);
        }
        return last_result;
    }

    result_e send_output_report(const uint8_t* report, size_t size, size_t& transferred, Timeout timeout) override {
        return send_data(report, size, transferred, timeout);
    }

    result_e recv_input_report(uint8_t* buffer, size_t size, size_t& transferred, Timeout timeout) override {
        return recv_data(buffer, size, transferred, timeout);
    }

    result_e get_report_id_for_usage(norv::ruvo::hid_report_type_e, uint16_t, uint16_t, uint8_t& id) override {
        if (declared_report_id == 0) {
            // `id` is left untouched.
            return result_e::IoNoInterface;
        }
        id = declared_report_id;
        return result_e::Success;
    }

    size_t get_input_report_length() const override { return report_length_; }
    size_t get_output_report_length() const override { return report_length_; }
    size_t get_feature_report_length() const override { return 0; }
    result_e cancel_io() override { return result_e::Success; }
    result_e set_feature(const void*, size_t) override { return result_e::FeatureUnsupported; }
    result_e get_feature(void*, size_t) override { return result_e::FeatureUnsupported; }
    result_e get_report_descriptor(std::vector<uint8_t>&) override { return result_e::FeatureUnsupported; }
    result_e get_indexed_string(std::wstring&, uint32_t) override { return result_e::FeatureUnsupported; }

private:
    Outcome next_outcome() {
        constexpr result_e kResults[kOutcomes] = {result_e::IoTimedOut, result_e::Success, result_e::IoAborted,
                                                  result_e::DeviceRemoved, result_e::Success};
        // 7 % 5 is 2, `Aborted`. Behind the input's end the byte is 0, hence `TimedOut`, so a
        // caller that waits for a reply sees timeouts and not endless successes.
        const auto outcome = static_cast<Outcome>(script_.byte() % kOutcomes);
        last_result = kResults[outcome];
        return outcome;
    }

    Input& script_;
    const size_t report_length_;
};

/// For seeds: the script of a read that receives `report`.
inline std::string incoming(const std::string& report) {
    // The length is a single byte, so a report can have at most 255.
    return bytes({ScriptedIO::Done}) + field(report);
}

}  // namespace fuzz
