#pragma once

#include <array>
#include <chrono>
#include <cstdint>

#include "devicelib/base/result.h"
#include "devicelib/protocols/kel_stream.h"

namespace norv::ruvo {
class RawDeviceIO;
}

namespace norv::ruvo::kel {

class Protocol;

/// Every request and every answer is one such block, zero behind its fields.
using block_t = std::array<uint8_t, 64>;

enum class command_e : uint8_t {
    DeviceInfo = 1,
    LedLights = 2,
    PlayRingtone = 4,
    TransmitData = 5,
    Checksum = 6,
    UpgradeFirmware = 7,
    SetVolume = 8,
};

/// The first three bytes of a block.
struct header_t {
    uint8_t report_id = 0x01;
    uint8_t length = 0;   ///< Of the message, this header included.
    command_e command{};  ///< An answer carries that of its request.
};

/// One command to a lighting device: its request, and the exchange that gets its answer.
class KelRequestResponse {
public:
    struct Request {
        Request(command_e command, uint8_t length) : header{.length = length, .command = command} {}
        virtual ~Request() = default;

        /// Writes the header; a request with a body adds that.
        virtual OutputStream& serialize(OutputStream& out) const {
            return out.write(header.report_id, header.length, header.command);
        }

        header_t header;
    };

    struct Response {
        virtual ~Response() = default;

        /// Throws `kel_request_exception` unless the block is a positive answer to the right command.
        virtual InputStream& deserialize(InputStream& in) = 0;

        header_t header;

    protected:
        InputStream& read_header(InputStream& in) { return in.read(header.report_id, header.length, header.command); }
    };

    virtual ~KelRequestResponse() = default;
    virtual const Request& get_request() const = 0;

    /// Sends the request once and reads its answer. With `flush`, old input is discarded first and some answers to
    /// other commands are skipped. Throws `ruvo_exception` when the device is removed while sending or awaiting the
    /// answer. The device has 30 s for each transfer; once it has missed that, only 100 ms until it is heard again.
    result_e send_command(Protocol& protocol, Response& response, bool flush) const;

private:
    result_e exchange(RawDeviceIO& io, Response& response, bool flush, bool& silent) const;
    result_e send_request(RawDeviceIO& io, std::chrono::milliseconds timeout) const;
    static result_e receive_response(RawDeviceIO& io, Response& response, std::chrono::milliseconds timeout);
};

/// The command that a request record and a response record make.
template <class RequestRecord, class ResponseRecord>
class Command final : public KelRequestResponse {
public:
    using Request = RequestRecord;
    using Response = ResponseRecord;

    Command() = default;
    explicit Command(const Request& request) : request_(request) {}

    const Request& get_request() const override { return request_; }

private:
    Request request_;
};

}  // namespace norv::ruvo::kel
