#include "tests/sim/light.h"

#include <algorithm>
#include <numeric>

namespace sim {
namespace {

constexpr size_t kBlockSize = 64;
constexpr uint8_t kReportId = 0x01;

enum Command : uint8_t {
    kDeviceInfo = 1,
    kLedLights = 2,
    kPlayRingtone = 4,
    kTransmitData = 5,
    kChecksum = 6,
    kUpgradeFirmware = 7,
    kSetVolume = 8,
};

struct RequestShape {
    uint8_t command;
    uint8_t length;  // What the length byte must say.
    size_t used;     // From here on the block must be zero.
};

constexpr RequestShape kShapes[] = {
    {kDeviceInfo, 3, 3}, {kLedLights, 18, 18},     {kPlayRingtone, 9, 9}, {kTransmitData, 64, 64},
    {kChecksum, 8, 8},   {kUpgradeFirmware, 3, 3}, {kSetVolume, 4, 4},
};

bool is_well_formed(const Bytes& request) {
    return std::any_of(std::begin(kShapes), std::end(kShapes), [&](const RequestShape& shape) {
        return request[2] == shape.command && request[1] == shape.length &&
               std::all_of(request.data() + shape.used, request.data() + kBlockSize,
                           [](uint8_t byte) { return byte == 0; });
    });
}

uint32_t get_number(const Bytes& block, size_t offset, size_t size) {
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        value |= uint32_t{block[offset + i]} << (8 * i);
    }
    return value;
}

void put_number(Bytes& block, size_t offset, size_t size, uint32_t value) {
    for (size_t i = 0; i < size; ++i) {
        block[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

Bytes make_answer(uint8_t command, const Bytes& body) {
    Bytes block(kBlockSize);
    block[0] = kReportId;
    block[1] = static_cast<uint8_t>(3 + body.size());
    block[2] = command;
    std::copy(body.begin(), body.end(), block.begin() + 3);
    return block;
}

Description describe(const LightModel& model) {
    return {.vendor_id = model.vendor_id,
            .product_id = model.product_id,
            .product = model.product,
            .serial = model.usb_serial.value_or(model.serial),
            .collections = {{.usage_page = 0xFF00,
                             .usage = 0x0001,
                             .input_length = kBlockSize,
                             .output_length = kBlockSize,
                             .input_report_ids = {kReportId},
                             .output_report_ids = {kReportId},
                             .output_time = model.output_time}}};
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Rgb& color) {
    return out << "rgb(" << +color.red << ", " << +color.green << ", " << +color.blue << ')';
}

std::ostream& operator<<(std::ostream& out, const LightState& state) {
    using Mode = LightState::Mode;
    using Ringer = LightState::Ringer;

    out << state.color;
    if (state.mode == Mode::Flash) {
        out << " flashing " << state.on_ms << '/' << state.off_ms << " ms";
    } else if (state.mode == Mode::Breath) {
        out << " breathing " << state.breath_ms << " ms";
    } else {
        out << (state.mode == Mode::Steady ? " steady" : " off");
    }
    return out << ", tone " << +state.ringtone << " at volume " << +state.volume
               << (state.ringer == Ringer::Silent   ? " silent"
                   : state.ringer == Ringer::Repeat ? " ringing"
                                                    : " ringing once");
}

Light::Light(const LightModel& model) : UsbDevice(describe(model)), model_(model) {}

LightState Light::state() const {
    const std::lock_guard lock(state_mutex_);
    return state_;
}

void Light::tamper(Tamper tamper) {
    const std::lock_guard lock(state_mutex_);
    tamper_ = std::move(tamper);
}

void Light::hold_answers() {
    const std::lock_guard lock(state_mutex_);
    if (!held_answers_) {
        held_answers_.emplace();
    }
}

void Light::release_answers() {
    const std::lock_guard lock(state_mutex_);
    if (held_answers_) {
        for (const Bytes& block : *held_answers_) {
            send_report(kProtocol, block);
        }
        held_answers_.reset();
    }
}

void Light::keep_talking(std::optional<Bytes> chatter) {
    const std::lock_guard lock(chatter_mutex_);
    chatter_ = std::move(chatter);
}

std::optional<Bytes> Light::unprompted_report(size_t /*collection*/) {
    const std::lock_guard lock(chatter_mutex_);
    return chatter_;
}

void Light::on_output_report(size_t /*collection*/, const Bytes& request) {
    std::unique_lock lock(state_mutex_);
    Bytes answer = execute(request);
    const LightState state = state_;
    lock.unlock();

    packets_.add(request);
    if (request[2] == kPlayRingtone) {
        states_.add(state);
    }
    send_answer(std::move(answer));
}

void Light::on_power_lost() {
    const std::lock_guard lock(state_mutex_);
    state_ = {};
    saw_invalid_command_ = false;
    checksum_ = 0;
    if (held_answers_) {
        held_answers_->clear();
    }
}

Bytes Light::execute(const Bytes& request) {
    const uint8_t command = request[2];
    if (!is_well_formed(request)) {
        add_violation("malformed request with command " + std::to_string(command));
        saw_invalid_command_ = true;
        return make_answer(command, {0xFF, 0xFF});
    }
    switch (command) {
    case kDeviceInfo:
        return device_info();
    case kLedLights:
        return make_answer(command, {set_leds(request)});
    case kPlayRingtone:
        return make_answer(command, {set_ringer(request)});
    case kSetVolume:
        state_.volume = request[3];
        return make_answer(command, {state_.volume, 0});
    case kTransmitData:
        checksum_ = std::accumulate(request.begin() + 4, request.end(), checksum_);
        [[fallthrough]];
    case kChecksum: {
        Bytes answer = make_answer(command, {request[3], 0, 0, 0, 0});
        put_number(answer, 4, 4, checksum_);
        return answer;
    }
    default:
        return make_answer(command, {0});
    }
}

Bytes Light::device_info() const {
    const Rgb& color = state_.color;
    Bytes block =
        make_answer(kDeviceInfo, {model_.firmware[2], model_.firmware[1], model_.firmware[0], color.red, color.green,
                                  color.blue, color.red, color.green, color.blue, static_cast<uint8_t>(state_.mode)});
    block[1] = kBlockSize;
    if (state_.mode == LightState::Mode::Breath) {
        put_number(block, 17, 4, state_.breath_ms);
    } else {
        put_number(block, 17, 2, state_.on_ms);
        put_number(block, 19, 2, state_.off_ms);
    }
    block[21] = state_.ringtone;
    block[22] = static_cast<uint8_t>(state_.ringer);
    block[27] = state_.volume;
    block[29] = saw_invalid_command_ ? 1 : 0;
    for (size_t i = 0; i < 20 && i < model_.serial.size(); ++i) {
        block[44 + i] = static_cast<uint8_t>(model_.serial[i]);
    }
    return block;
}

uint8_t Light::set_leds(const Bytes& request) {
    using Mode = LightState::Mode;
    const auto mode = static_cast<Mode>(request[9]);
    if (mode > Mode::Breath) {
        return 1;
    }
    state_.color = {request[3], request[4], request[5]};
    state_.mode = mode;
    state_.on_ms = static_cast<uint16_t>(mode == Mode::Flash ? get_number(request, 14, 2) : 0);
    state_.off_ms = static_cast<uint16_t>(mode == Mode::Flash ? get_number(request, 16, 2) : 0);
    state_.breath_ms = mode == Mode::Breath ? get_number(request, 14, 4) : 0;
    return 0;
}

uint8_t Light::set_ringer(const Bytes& request) {
    using Ringer = LightState::Ringer;
    const auto ringer = static_cast<Ringer>(request[4]);
    if (request[3] > 3) {
        return 1;
    }
    if (ringer != Ringer::Silent && ringer != Ringer::Repeat && ringer != Ringer::Timed) {
        return 2;
    }
    state_.ringtone = request[3];
    state_.ringer = ringer;
    return 0;
}

void Light::send_answer(Bytes answer) {
    std::unique_lock lock(state_mutex_);
    const Tamper tamper = tamper_;
    lock.unlock();
    const std::vector<Bytes> blocks = tamper ? tamper(std::move(answer)) : std::vector<Bytes>{answer};

    lock.lock();
    for (const Bytes& block : blocks) {
        if (held_answers_) {
            held_answers_->push_back(block);
        } else {
            send_report(kProtocol, block);
        }
    }
}

}  // namespace sim
