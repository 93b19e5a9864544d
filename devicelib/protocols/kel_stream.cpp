#include "devicelib/protocols/kel_stream.h"

namespace norv::ruvo::kel {

uint64_t InputStream::read_number(size_t size) {
    const std::span<const uint8_t> bytes = take(size);
    uint64_t number = 0;
    for (size_t i = 0; i < size; ++i) {
        number |= uint64_t{bytes[i]} << (8 * i);
    }
    return number;
}

std::span<const uint8_t> InputStream::take(size_t count) {
    if (count > rest_.size()) {
        throw kel_request_exception(result_e::CommandInvalidPacket, L"Attempting to read past the end of input stream");
    }
    const std::span<const uint8_t> bytes = rest_.first(count);
    rest_ = rest_.subspan(count);
    return bytes;
}

void OutputStream::write_number(uint64_t number, size_t size) {
    if (size > rest_.size()) {
        throw kel_request_exception(result_e::CommandInvalidPacket,
                                    L"Attempting to write past the end of output stream");
    }
    for (size_t i = 0; i < size; ++i) {
        rest_[i] = static_cast<uint8_t>(number >> (8 * i));
    }
    rest_ = rest_.subspan(size);
}

}  // namespace norv::ruvo::kel
