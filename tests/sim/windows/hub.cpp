#include "tests/sim/windows/hub.h"

#include <algorithm>
#include <utility>

namespace sim {
namespace {

constexpr DWORD kGetConnectionInformation = 0x22040C;
constexpr DWORD kGetDescriptor = 0x220410;

constexpr size_t kConnectionInformationSize = 35;
constexpr size_t kLongestString = 126;
constexpr uint16_t kLanguage = 0x0409;

uint16_t word_at(const Bytes& bytes, size_t offset) {
    return MAKEWORD(bytes[offset], bytes[offset + 1]);
}

void append_word(Bytes& bytes, uint16_t word) {
    bytes.insert(bytes.end(), {LOBYTE(word), HIBYTE(word)});
}

Reply connection_information(const Description& device, const Bytes& in) {
    Bytes data(in.begin(), in.begin() + 4);
    data.insert(data.end(), {18, 1, 0x00, 0x02, 0, 0, 0, 64});  // A device descriptor of USB 2.0, up to its ids
    append_word(data, device.vendor_id);
    append_word(data, device.product_id);
    append_word(data, device.release);
    for (const uint8_t index : {kManufacturerString, kProductString, kSerialString}) {
        data.push_back(usb_string(device, index) ? index : 0);
    }
    data.push_back(1);                                  // One configuration
    data.insert(data.end(), {1, 0, 0, in[0], 0});       // It is the current one; full speed; no hub; the bus address
    data.insert(data.end(), {0, 0, 0, 0, 1, 0, 0, 0});  // No open pipes; connected
    return {ERROR_SUCCESS, data};
}

}  // namespace

std::optional<std::wstring> usb_string(const Description& description, uint32_t index) {
    const std::wstring text = index == kManufacturerString ? description.manufacturer
                              : index == kProductString    ? description.product
                              : index == kSerialString     ? description.serial
                                                           : L"";
    return text.empty() ? std::nullopt : std::optional(text.substr(0, kLongestString));
}

uint32_t Hub::attach(Description description) {
    const std::lock_guard lock(mutex_);
    uint32_t port = 1;
    while (ports_.contains(port)) {
        ++port;
    }
    ports_.emplace(port, std::move(description));
    return port;
}

void Hub::detach(uint32_t port) {
    const std::lock_guard lock(mutex_);
    ports_.erase(port);
}

void Hub::tamper(Tamper tamper) {
    const std::lock_guard lock(mutex_);
    tamper_ = std::move(tamper);
}

Reply Hub::control(DWORD code, const Bytes& in, const Bytes& out) {
    if (code != kGetConnectionInformation && code != kGetDescriptor) {
        return violate("not a request that the hub knows");
    }
    // Both requests need room for their whole header, else the hub answers nothing.
    const size_t least = code == kGetDescriptor ? kDescriptorOffset : kConnectionInformationSize;
    if (in.size() < least || out.size() < least) {
        calls_.violate("DeviceIoControl", "the hub's buffer is too small");
        return {ERROR_INSUFFICIENT_BUFFER};
    }
    const std::lock_guard lock(mutex_);
    const auto port = ports_.find(MAKELONG(word_at(in, 0), word_at(in, 2)));
    if (port == ports_.end()) {
        return {ERROR_DEVICE_NOT_CONNECTED};
    }
    return code == kGetDescriptor ? string_descriptor(port->second, in, out.size())
                                  : connection_information(port->second, in);
}

Reply Hub::string_descriptor(const Description& device, const Bytes& in, size_t capacity) {
    const uint8_t index = in[6];
    if (in[7] != 3 || word_at(in, 8) != (index == 0 ? 0 : kLanguage) ||
        word_at(in, 10) != capacity - kDescriptorOffset) {
        return violate("not a request for a string in the device's language that fills the buffer");
    }
    const std::optional<std::wstring> text = index == 0 ? std::wstring(1, kLanguage) : usb_string(device, index);
    if (!text) {
        return {ERROR_GEN_FAILURE};
    }
    Reply reply{ERROR_SUCCESS, Bytes(in.begin(), in.begin() + kDescriptorOffset)};
    reply.data.insert(reply.data.end(), {static_cast<uint8_t>(2 + 2 * text->size()), 3});
    for (const wchar_t unit : *text) {
        append_word(reply.data, unit);
    }
    if (tamper_) {
        tamper_(index, reply);
    }
    // A device sends no more than the setup packet asks for, and says nothing of the rest.
    reply.data.resize(std::min(reply.data.size(), kDescriptorOffset + word_at(in, 10)));
    return reply;
}

Reply Hub::violate(const char* rule) {
    calls_.violate("DeviceIoControl", rule);
    return {ERROR_INVALID_PARAMETER};
}

}  // namespace sim
