#include "devicelib/protocols/kel_request_response.h"

#include <chrono>
#include <mutex>

#include "devicelib/base/log.h"
#include "devicelib/io/device_io.h"
#include "devicelib/protocols/kel_protocol.h"

namespace norv::ruvo::kel {
namespace {

constexpr std::chrono::milliseconds drain_timeout{1};
constexpr std::chrono::milliseconds transfer_timeout{30000};
constexpr unsigned max_reads_with_flush = 25;

/// For a device that has let a transfer time out and has said nothing since. Callers queue up behind an exchange, and
/// would otherwise sit out the whole timeout one after the other.
constexpr std::chrono::milliseconds silent_device_timeout{100};

/// As many as the HID driver can hold. A device that has more to say would never fall silent.
constexpr unsigned max_drained_blocks = 512;

/// Clears `silent` when there was something to discard.
result_e drain(RawDeviceIO& io, bool& silent) {
    unsigned discarded = 0;
    for (; discarded < max_drained_blocks; ++discarded) {
        block_t block{};
        size_t received = 0;
        const result_e result = io.recv_data(block.data(), block.size(), received, drain_timeout);
        if (result == result_e::IoTimedOut) {
            break;
        }
        if (result != result_e::Success) {
            return result;
        }
    }
    if (discarded != 0) {
        silent = false;
        log_information(L"KEL empty recv buffer cnt: {} ", discarded);
    }
    return result_e::Success;
}

}  // namespace

result_e KelRequestResponse::send_command(Protocol& protocol, Response& response, bool flush) const {
    const std::lock_guard lock(protocol.exchange_mutex_);
    const result_e result = exchange(*protocol.io_, response, flush, protocol.silent_);
    if (result == result_e::Success || result == result_e::IoTimedOut) {
        protocol.silent_ = result == result_e::IoTimedOut;
    }
    if (result != result_e::Success) {
        log_error(L"KelRequestResponse::send_command failed with code {}", result);
    }
    return result;
}

result_e KelRequestResponse::exchange(RawDeviceIO& io, Response& response, bool flush, bool& silent) const {
    if (const result_e drained = flush ? drain(io, silent) : result_e::Success; drained != result_e::Success) {
        return drained;
    }
    const std::chrono::milliseconds timeout = silent ? silent_device_timeout : transfer_timeout;
    if (const result_e sent = send_request(io, timeout); sent != result_e::Success) {
        log_information(L"KelRequestResponse::send_command: send_request failed with code {}", sent);
        return sent;
    }
    const unsigned max_reads = flush ? max_reads_with_flush : 1;
    for (unsigned reads = 1;; ++reads) {
        const result_e result = receive_response(io, response, timeout);
        if (result != result_e::Success) {
            log_information(L"KelRequestResponse::send_command: receive_response failed with code {} cnt {}", result,
                            reads);
        }
        if (result != result_e::CommandUnexpectedPacket || reads == max_reads) {
            return result;
        }
    }
}

result_e KelRequestResponse::send_request(RawDeviceIO& io, std::chrono::milliseconds timeout) const {
    block_t block{};
    OutputStream out(block);
    get_request().serialize(out);

    size_t written = 0;
    const result_e result = io.send_data(block.data(), block.size(), written, timeout);
    if (result == result_e::DeviceRemoved) {
        throw ruvo_exception(result, L"Failed to send KEL device request");
    }
    if (result == result_e::Success && written < block.size()) {
        log_error(L"KEL send_data failed to write all bytes to device");
        return result_e::CommandUnexpectedPacket;
    }
    return result;
}

result_e KelRequestResponse::receive_response(RawDeviceIO& io, Response& response, std::chrono::milliseconds timeout) {
    block_t block{};
    size_t received = 0;
    const result_e result = io.recv_data(block.data(), block.size(), received, timeout);
    if (result == result_e::DeviceRemoved) {
        throw ruvo_exception(result, L"Failed to receive KEL device response");
    }
    if (result != result_e::Success) {
        return result;
    }
    if (received < block.size()) {
        log_error(L"KEL recv_data failed to read all bytes from device");
        return result_e::CommandUnexpectedPacket;
    }
    try {
        InputStream in(block);
        response.deserialize(in);
        return result_e::Success;
    } catch (const kel_request_exception& error) {
        log_information(L"KEL retry i/o code: {}, message: {}", error.get_code(), error.get_message());
        return error.get_code();
    }
}

}  // namespace norv::ruvo::kel
