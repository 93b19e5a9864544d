#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "devicelib/base/exception.h"
#include "devicelib/io/busylight.h"

namespace norv::ruvo::kel {

/// A request that cannot be written, or an answer that is malformed, misdirected or negative.
class kel_request_exception : public ruvo_exception {
public:
    using ruvo_exception::ruvo_exception;
};

/// Reads little-endian fields, each as wide as its type. Reading past the end throws `kel_request_exception`.
class InputStream {
public:
    explicit InputStream(std::span<const uint8_t> bytes) : rest_(bytes) {}

    template <class... Fields>
    InputStream& read(Fields&... fields) {
        (read_field(fields), ...);
        return *this;
    }

    InputStream& skip(size_t count) {
        take(count);
        return *this;
    }

private:
    template <class Number>
    void read_field(Number& number) {
        static_assert(std::is_unsigned_v<Number> || std::is_enum_v<Number>);
        number = static_cast<Number>(read_number(sizeof number));
    }

    template <size_t size>
    void read_field(std::array<uint8_t, size>& bytes) {
        for (uint8_t& byte : bytes) {
            read_field(byte);
        }
    }

    void read_field(color_t& color) { read(color.red, color.green, color.blue); }

    uint64_t read_number(size_t size);
    std::span<const uint8_t> take(size_t count);

    std::span<const uint8_t> rest_;
};

/// Writes little-endian fields, each as wide as its type. Writing past the end throws `kel_request_exception`.
class OutputStream {
public:
    explicit OutputStream(std::span<uint8_t> bytes) : rest_(bytes) {}

    template <class... Fields>
    OutputStream& write(const Fields&... fields) {
        (write_field(fields), ...);
        return *this;
    }

private:
    template <class Number>
    void write_field(const Number& number) {
        static_assert(std::is_unsigned_v<Number> || std::is_enum_v<Number>);
        write_number(static_cast<uint64_t>(number), sizeof number);
    }

    template <size_t size>
    void write_field(const std::array<uint8_t, size>& bytes) {
        for (const uint8_t byte : bytes) {
            write_field(byte);
        }
    }

    void write_field(const color_t& color) { write(color.red, color.green, color.blue); }

    void write_number(uint64_t number, size_t size);

    std::span<uint8_t> rest_;
};

}  // namespace norv::ruvo::kel
