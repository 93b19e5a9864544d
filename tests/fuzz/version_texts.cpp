// The version texts in the registry. Input: the companion application's as a field, then the SDK service's.

#include <climits>
#include <cstdlib>

#include "engine/installed_versions.h"
#include "tests/fuzz/harness.h"

namespace fuzz {
namespace {

using namespace velk::callcontrol::sdk;

InstalledVersion expected_version(const std::string& text) {
    // Not anchored, so "v4.5.1 beta" gives 4 and 5. Each run of digits may be empty: "5.0." is
    // still 5 and 0, but an empty first or second part yields the default version.
    const std::vector<std::string> match = search(R"(([0-9]*)\.([0-9]*)\.[0-9]*)", text);
    if (match.empty() || match[1].empty() || match[2].empty()) {
        return {};
    }
    const long long first = std::strtoll(match[1].c_str(), nullptr, 10);
    const long long second = std::strtoll(match[2].c_str(), nullptr, 10);
    // `strtoll` stops at the largest `long long`, so an overlong number also ends up here instead
    // of wrapping.
    if (first > INT_MAX || second > INT_MAX) {
        return {};
    }
    return {static_cast<int>(first), static_cast<int>(second)};
}

}  // namespace

void run(Input input) {
    const std::string companion_text = input.field();
    const std::string sdk_text = input.rest();
    const InstalledVersion companion = expected_version(companion_text);
    const InstalledVersion sdk = expected_version(sdk_text);
    FUZZ_CHECK(ParseInstalledVersion(companion_text) == companion);
    FUZZ_CHECK(ParseInstalledVersion(sdk_text) == sdk);

    constexpr InstalledVersion kCompanion{4, 6};
    constexpr InstalledVersion kOldestSdk{10, 4};
    // A companion older than 4.6 rules out support even beside SDK 10.4, but the SDK is still to
    // be used. With companion 5.0 and SDK 10.3 both flags are false. An empty companion text is
    // not too old and leaves the decision to the SDK.
    const bool too_old = !companion_text.empty() && companion < kCompanion;
    const bool supported = !too_old && (companion == kCompanion || sdk >= kOldestSdk);
    const RoadFlags road = CheckInstalledVersions(companion_text, sdk_text, velk::common::HostLog(nullptr));
    FUZZ_CHECK(road.b_sdkSupported == supported && road.b_useSdk == (supported || too_old));
}

std::vector<std::string> seeds() {
    return {field("4.6.0.12"), field("v4.5.1 beta") + "10.4.0", field("5.0.") + "10.3.9",
            field("") + "2147483647.04.1"};
}

}  // namespace fuzz
