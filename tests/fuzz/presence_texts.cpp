// A softphone's presence text and the colour in it, as far as the busylight controller. Input: the text.

#include <strings.h>

#include <cstdio>
#include <memory>

#include "busylight/config_values.h"
#include "busylight/controller.h"
#include "engine/presence.h"
#include "tests/fuzz/doubles.h"
#include "tests/fuzz/harness.h"

namespace fuzz {
namespace {

using namespace velk_sdk::busylight;

// The two functions follow different rules. `IsValidHexColor` demands the "#" and takes three or
// six digits; `ParseHexColor` takes six digits with or without it. So "#0af" passes only the first
// and "12ab9F" only the second.
void check_color(const std::string& text) {
    FUZZ_CHECK(IsValidHexColor(text) == !search("^#([[:xdigit:]]{3}){1,2}$", text).empty());

    const std::vector<std::string> match = search("^#?([[:xdigit:]]{6})$", text);
    const auto color = ParseHexColor(text);
    FUZZ_CHECK(color.has_value() == !match.empty());
    if (color) {
        char digits[7];
        // Turns the colour back into six digits and a NUL. Case is ignored in the comparison,
        // since the text may use capitals.
        std::snprintf(digits, sizeof digits, "%02x%02x%02x", color->red, color->green, color->blue);
        FUZZ_CHECK(strcasecmp(digits, match[1].c_str()) == 0);
    }
}

void check_shown(const wendle::CustomPresence& presence) {
    const auto log = std::make_shared<WatchedLog<IBusyLightLogger>>(
        "[WriteToBLDevice]Write Busy Light state to all 0 devices with color: ");
    const auto controller =
        CBLController::Create(log, false, std::make_shared<TaskQueue<CBLController::TaskExecutor>>());
    const SoftphoneStateInfo state{.softphoneName = "softphone", .presence = presence.status};
    // The state is shown once before the custom look is inserted, to learn which colour it has
    // without it.
    controller->HandleStateInfo(state);
    const std::string color_before = log->latest;

    controller->InsertCustomState(presence.status, presence.color, presence.pattern);
    controller->HandleStateInfo(state);
    std::string softphone;
    FUZZ_CHECK(controller->GetState(softphone) == presence.status && softphone == state.softphoneName);

    // A softphone can neither give the light a malformed colour nor change the look of a call.
    const bool accepted =
        IsValidHexColor(presence.color) && !presence.pattern.empty() &&
        search("^(IncomingCall|OutgoingCall|Presenting|InaCall|IMNotification)$", presence.status).empty();
    // A refused look must leave the earlier colour in place: "InaCall,#010203,0" is well-formed,
    // but names a call state.
    FUZZ_CHECK(log->latest == (accepted ? presence.color : color_before));
}

}  // namespace

void run(Input input) {
    const std::string text = input.rest();
    check_color(text);

    const auto presence = wendle::ParseCustomPresence(text);
    // The pattern is not anchored, so any two neighbouring fields without spaces will do. In ",
    // a,b,c" these are "b" and "c", yet the result is made of the first three fields: "", " a" and
    // "b".
    FUZZ_CHECK(presence.has_value() == !search(",[^,[:space:]]+,[^,[:space:]]+", text).empty());
    if (!presence) {
        return;
    }
    // Must match here, because the check above has already found two commas.
    const std::vector<std::string> fields = search("^([^,]*),([^,]*),([^,]*)", text);
    FUZZ_CHECK(presence->status == fields[1] && presence->color == fields[2] && presence->pattern == fields[3]);
    check_color(presence->color);
    if (!presence->status.empty()) {
        check_shown(*presence);
    }
}

std::vector<std::string> seeds() {
    return {"Available", "#00fF7a", "12ab9F", "At lunch,#FF8000,2", "Busy,#0af,4,more", "InaCall,#010203,0", ", a,b,c"};
}

}  // namespace fuzz
