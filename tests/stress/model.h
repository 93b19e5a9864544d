// What the devices should show, worked out from what the softphones have reported and without the library's code.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/sim/light.h"

namespace stress {

struct PhoneModel {
    enum class Call { Incoming, Outgoing, Active, Held };

    void report(const std::string& id, Call state);
    bool has(Call state) const;

    bool is_page = false;
    bool logged_in = false;
    bool muted = false;
    bool do_not_disturb = false;
    bool presenting = false;
    bool wants_headset = true;  ///< Until it first chooses a device that the library does not drive.
    std::map<std::string, Call> calls = {};
    std::string headset = {};  ///< The serial of the active device, as the listener was told.
};

/// The output bytes, less the vendor and online bits, that the headset may show: any busy softphone may have it.
std::set<uint8_t> expected_outputs(const std::vector<PhoneModel>& phones, const std::string& serial);

// A light's state in a word: "idle", "ringing", "calling", "in a call", "presenting" or "notifying".
std::string expected_light(const std::vector<PhoneModel>& phones);
std::string read_light(const sim::LightState& state);

}  // namespace stress
