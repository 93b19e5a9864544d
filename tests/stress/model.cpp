/*
 * Tracks the calls of each softphone as they are reported, and derives from them the output bytes
 * a headset may show and the word a light should show. A light's raw state is turned into a word
 * of the same kind, so expectation and reading can be compared as text.
 */
#include "tests/stress/model.h"

#include <algorithm>

#include "tests/sim/headset.h"

namespace stress {

using Call = PhoneModel::Call;

void PhoneModel::report(const std::string& id, Call state) {
    // A call that comes to the front ends one that is being dialled and holds the active one.
    if (state == Call::Active || state == Call::Outgoing) {
        // Both steps come before the new state is stored, or the call would erase or hold itself.
        // With a active and b outgoing, reporting c as active leaves a held and c active.
        std::erase_if(calls, [](const auto& call) { return call.second == Call::Outgoing; });
        for (auto& call : calls) {
            call.second = call.second == Call::Active ? Call::Held : call.second;
        }
    }
    calls[id] = state;
}

bool PhoneModel::has(Call state) const {
    return std::ranges::any_of(calls, [&](const auto& call) { return call.second == state; });
}

std::set<uint8_t> expected_outputs(const std::vector<PhoneModel>& phones, const std::string& serial) {
    using sim::Headset;
    std::set<uint8_t> outputs;
    for (const PhoneModel& phone : phones) {
        const int output = (phone.has(Call::Incoming) && !phone.do_not_disturb ? Headset::kRinging : 0) |
                           (phone.has(Call::Active) || phone.has(Call::Outgoing) ? Headset::kOffHook : 0) |
                           (phone.has(Call::Held) ? Headset::kHeld : 0) | (phone.muted ? Headset::kMuted : 0);
        // A muted softphone without calls still has a nonzero output, so it counts as busy.
        if (output != 0 && phone.logged_in && !phone.is_page && phone.headset == serial) {
            outputs.insert(static_cast<uint8_t>(output));
        }
    }
    if (outputs.empty()) {
        outputs.insert(0);
    }
    return outputs;
}

std::string expected_light(const std::vector<PhoneModel>& phones) {
    const auto any = [&](Call state) {
        return std::ranges::any_of(phones, [&](const PhoneModel& phone) { return phone.has(state); });
    };
    // The order of the checks is the precedence. An incoming call beside an active one gives
    // "calling", beside a held one "ringing".
    if (any(Call::Incoming)) {
        return any(Call::Active) ? "calling" : "ringing";
    }
    if (any(Call::Outgoing)) {
        return "calling";
    }
    // One softphone must both present and have the active call.
    if (std::ranges::any_of(phones, [](const auto& phone) { return phone.presenting && phone.has(Call::Active); })) {
        return "presenting";
    }
    return any(Call::Active) || any(Call::Held) ? "in a call" : "idle";
}

// The softphones use no presence that is red or magenta or that flashes.
std::string read_light(const sim::LightState& state) {
    const bool red = state.color == sim::Rgb{255, 0, 0};
    // Neither the text for a wrong colour nor "notifying" is ever returned by expected_light, so
    // each differs from any expectation.
    if (state.ringer != sim::LightState::Ringer::Silent) {
        return red ? "ringing" : "ringing in the wrong colour";
    }
    if (state.mode == sim::LightState::Mode::Flash) {
        return red ? "calling" : "notifying";
    }
    return red ? "in a call" : state.color == sim::Rgb{255, 0, 255} ? "presenting" : "idle";
}

}  // namespace stress
