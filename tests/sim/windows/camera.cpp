/*
 * Answers property requests to a simulated camera from a map of controls. device_control finds the
 * property set by its GUID and the control by its id, then serve builds the reply or passes a
 * write on. The reply is fitted to the caller's buffer, and a cut asked for by the test comes
 * last. A malformed request is recorded as a violation and fails. controls_mutex_ is held for the
 * whole of a request, so a test may change controls, cuts and refusals from another thread.
 */
#include "tests/sim/windows/camera.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "tests/sim/windows/machine.h"

namespace sim {
namespace {

constexpr uint32_t kPropertyCode = 0x2F0003;
constexpr uint32_t kTopology = 0x10000000;
constexpr uint32_t kAuto = 1;
constexpr uint32_t kManual = 2;

// A request, which is also the data of a standard control.
constexpr size_t kIdAt = 16;
constexpr size_t kTypeAt = 20;
constexpr size_t kNodeAt = 24;
// The same offset as the node: a request has the node there, and the data of a standard control
// has the value.
constexpr size_t kValueAt = 24;
constexpr size_t kModeAt = 28;
constexpr size_t kCapabilitiesAt = 32;
constexpr size_t kRecordSize = 40;

struct KnownSet {
    Camera::Set set;
    GUID guid;
    // Empty for a set that must be addressed without the topology flag.
    std::optional<uint32_t> node;
};

constexpr KnownSet kSets[] = {
    {Camera::Set::CameraControl, {0xC6E13370, 0x30AC, 0x11D0, {0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56}}, {}},
    {Camera::Set::VideoProcAmp, {0xC6E13360, 0x30AC, 0x11D0, {0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56}}, {}},
    {Camera::Set::UnitA, {0xA7A6A934, 0x3A4A, 0x4351, {0x85, 0xF4, 0x04, 0x2E, 0xF2, 0xCD, 0xCA, 0xAB}}, 4},
    {Camera::Set::UnitB, {0x0C34DF1C, 0x33EC, 0x427A, {0xA6, 0x69, 0x29, 0x2B, 0xAB, 0x69, 0xD9, 0x8F}}, 8},
};

// Little-endian. The last byte is widened first, so that its top bit is not shifted into the sign
// of an int. The caller has to make sure that four bytes are there.
uint32_t word_at(const Bytes& bytes, size_t offset) {
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | uint32_t{bytes[offset + 3]} << 24;
}

void put_word(Bytes& bytes, size_t offset, uint32_t word) {
    for (size_t index = 0; index < 4; ++index) {
        bytes[offset + index] = static_cast<uint8_t>(word >> 8 * index);
    }
}

/// Numbers of a byte each in an extension unit, and of four otherwise.
Bytes encode(bool in_unit, std::initializer_list<int32_t> numbers) {
    Bytes bytes;
    for (const int32_t number : numbers) {
        for (int index = 0; index < (in_unit ? 1 : 4); ++index) {
            // In a unit the cast keeps the lowest byte alone: -2 becomes FE, and FE FF FF FF
            // otherwise.
            bytes.push_back(static_cast<uint8_t>(number >> 8 * index));
        }
    }
    return bytes;
}

constexpr size_t kDescriptionSize = 40;
constexpr size_t kMembersHeaderSize = 16;

/// A description of 40 bytes, then for each range a members header of 16 and the member.
Bytes describe(const Camera::Control& control, const Bytes& member) {
    Bytes reply(kDescriptionSize);
    put_word(reply, 0, control.writable ? 0x203 : 0x201);
    put_word(reply, 32, control.ranges);
    for (uint32_t range = 0; range < control.ranges; ++range) {
        Bytes header(kMembersHeaderSize);
        put_word(header, 4, member.size());
        put_word(header, 8, 1);
        reply.insert(reply.end(), header.begin(), header.end());
        reply.insert(reply.end(), member.begin(), member.end());
    }
    // Written last, because the size is known once the ranges are appended. One range of a
    // standard control gives 40 + 16 + 16 = 72.
    put_word(reply, 4, reply.size());
    return reply;
}

/// Kernel streaming answers a buffer that cannot hold the reply with the size that it needs as the count, and a caller
/// asks for that size with an empty buffer.
Reply too_small(const Bytes& reply, size_t capacity) {
    const DWORD error = capacity == 0 ? ERROR_MORE_DATA : ERROR_INSUFFICIENT_BUFFER;
    return {.error = error, .needed = reply.size()};
}

Reply fit_value(Bytes reply, size_t capacity) {
    return capacity >= reply.size() ? Reply{ERROR_SUCCESS, std::move(reply)} : too_small(reply, capacity);
}

/// A description that does not fit is answered with as much of it as the caller has made room for: the access flags
/// alone, or the description without its ranges.
Reply fit_description(Bytes reply, size_t capacity) {
    if (capacity >= reply.size()) {
        return {ERROR_SUCCESS, std::move(reply)};
    }
    // Of a reply of 72 bytes, a capacity of 4 gets the flags and one of 40 to 71 gets the first 40
    // bytes, whose second word still tells the full 72. A capacity of 16 is too small.
    if (capacity == sizeof(uint32_t) || capacity >= kDescriptionSize) {
        reply.resize(std::min(capacity, kDescriptionSize));
        return {ERROR_SUCCESS, std::move(reply)};
    }
    return too_small(reply, capacity);
}

Bytes current_record(const Camera::Control& control) {
    Bytes record(kRecordSize);
    put_word(record, kValueAt, control.value);
    put_word(record, kModeAt, control.is_auto ? kAuto : kManual);
    put_word(record, kCapabilitiesAt, control.auto_capable ? kAuto | kManual : kManual);
    return record;
}

}  // namespace

Camera::Camera() : UsbDevice({.product_id = 0x0F01, .product = L"Velk Camera"}) {}

void Camera::add_control(Set set, uint32_t id, const Control& control) {
    const std::lock_guard lock(controls_mutex_);
    // Replaces a control that has the same set and id.
    controls_[{set, id}] = control;
}

Camera::Control Camera::control(Set set, uint32_t id) const {
    const std::lock_guard lock(controls_mutex_);
    // Throws std::out_of_range for a control that was not added.
    return controls_.at({set, id});
}

void Camera::cut_replies(Request request, size_t size) {
    const std::lock_guard lock(controls_mutex_);
    cuts_[request] = size;
}

void Camera::refuse(Request request, uint32_t error) {
    const std::lock_guard lock(controls_mutex_);
    refusals_[request] = error;
}

std::wstring Camera::install_driver() {
    // The handler shares ownership, so the camera lives at least as long as the handler. The
    // camera must already be held by a shared_ptr.
    const auto self = std::static_pointer_cast<Camera>(shared_from_this());
    return machine().add_function(*this, L"Camera", kCameraClass,
                                  control_driver([self](DWORD code, const Bytes& request, const Bytes& out) {
                                      return self->device_control(code, request, out);
                                  }));
}

Reply Camera::device_control(uint32_t code, const Bytes& request, const Bytes& out) {
    const std::lock_guard lock(controls_mutex_);
    // Has to come first: the reads below rely on a request of 40 bytes and do not check their
    // offsets.
    if (code != kPropertyCode || request.size() != kRecordSize) {
        return violate("not a property request of 40 bytes");
    }
    const auto known = std::find_if(std::begin(kSets), std::end(kSets), [&](const KnownSet& set) {
        return std::memcmp(&set.guid, request.data(), sizeof(GUID)) == 0;
    });
    if (known == std::end(kSets)) {
        return violate("an unknown property set");
    }
    const uint32_t type = word_at(request, kTypeAt);
    // Both sides are optional. A set of Windows matches if the flag is absent, and a unit if the
    // flag is there with its own node, such as 4 for UnitA.
    if (known->node != ((type & kTopology) != 0 ? std::optional(word_at(request, kNodeAt)) : std::nullopt)) {
        return violate("a property set addressed to the wrong node");
    }
    const auto kind = static_cast<Request>(type & ~kTopology);
    // Looked up before the control, so a refused kind of request fails with the chosen error even
    // for an id that does not exist.
    if (refusals_.contains(kind)) {
        return {refusals_[kind]};
    }
    const auto found = controls_.find({known->set, word_at(request, kIdAt)});
    // Not a violation: a caller may ask for a control in order to learn whether the camera has it.
    if (found == controls_.end()) {
        const DWORD missing = known->node ? ERROR_SET_NOT_FOUND : ERROR_NOT_FOUND;
        return {missing};
    }
    return serve(kind, known->node.has_value(), found->second, out);
}

Reply Camera::serve(Request request, bool in_unit, Control& control, const Bytes& out) {
    Bytes reply;
    switch (request) {
    case Request::Write:
        return write(in_unit, control, out);
    case Request::Get:
        reply = in_unit ? encode(true, {control.value}) : current_record(control);
        break;
    case Request::BasicSupport:
        // The layouts differ: a unit lists step, minimum and maximum in 3 bytes, a standard
        // control has a zero after the step and takes 16.
        reply = describe(control, in_unit ? encode(true, {control.step, control.minimum, control.maximum})
                                          : encode(false, {control.step, 0, control.minimum, control.maximum}));
        break;
    case Request::DefaultValues:
        reply = describe(control, encode(in_unit, {control.default_value}));
        break;
    default:
        return violate("an unknown kind of request");
    }
    Reply answer = request == Request::Get ? fit_value(std::move(reply), out.size())
                                           : fit_description(std::move(reply), out.size());
    // The cut reply still counts as a success, so the caller has to notice the missing bytes by
    // the count. A cut longer than the reply changes nothing, and writes have returned before
    // this.
    if (answer.error == ERROR_SUCCESS && cuts_.contains(request)) {
        answer.data.resize(std::min(answer.data.size(), cuts_[request]));
    }
    return answer;
}

Reply Camera::write(bool in_unit, Control& control, const Bytes& data) {
    if (data.size() != (in_unit ? 1 : kRecordSize)) {
        return violate("a value of the wrong size");
    }
    const uint32_t mode = in_unit ? kManual : word_at(data, kModeAt);
    if (mode != kAuto && mode != kManual) {
        return violate("a value that is neither automatic nor manual");
    }
    // The byte of a unit is signed, so FE is read as -2.
    const int32_t value = in_unit ? static_cast<int8_t>(data[0]) : static_cast<int32_t>(word_at(data, kValueAt));
    // In automatic mode auto_capable decides and the value is not compared with the range. In
    // manual mode both ends of the range are allowed. A refusal leaves the control as it was.
    if (!control.writable ||
        (mode == kAuto ? !control.auto_capable : value < control.minimum || value > control.maximum)) {
        return {ERROR_INVALID_PARAMETER};
    }
    control.value = value;
    control.is_auto = mode == kAuto;
    return {ERROR_SUCCESS};
}

// The caller sees the same error as for a value out of range; the text goes to the recorded
// violations alone.
Reply Camera::violate(const char* text) {
    add_violation(std::string("camera: ") + text);
    return {ERROR_INVALID_PARAMETER};
}

}  // namespace sim
