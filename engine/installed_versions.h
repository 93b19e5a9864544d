// What the installers of the companion application and of the SDK service have left in the registry, and the road that
// follows from it.
#pragma once

#include <compare>
#include <string>
#include <string_view>

#include "common/host_log.h"

namespace velk::callcontrol::sdk {

/// The version texts; empty when the program is not installed or its value cannot be read.
std::string ReadCompanionVersion();
std::string ReadSdkVersion();

struct InstalledVersion {
    int majorNumber = 0;
    int minorNumber = 0;

    auto operator<=>(const InstalledVersion&) const = default;
};

/// The first two numbers of the first match of (\d*)\.(\d*)\.\d* in the text. Without a match, or when one of the
/// numbers is empty or too large, the version is 0.0.
InstalledVersion ParseInstalledVersion(std::string_view f_text);

struct RoadFlags {
    bool b_useSdk = false;        ///< An installed program is in charge of the devices.
    bool b_sdkSupported = false;  ///< Its version is one that this library can talk to.
};

RoadFlags CheckInstalledVersions(const std::string& f_strCompanion, const std::string& f_strSdk,
                                 const common::HostLog& f_log);

}  // namespace velk::callcontrol::sdk
