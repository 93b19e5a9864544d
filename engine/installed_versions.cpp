#include "engine/installed_versions.h"

#include <charconv>

namespace velk::callcontrol::sdk {
namespace {

constexpr InstalledVersion kSupportedCompanion{4, 6};
constexpr InstalledVersion kOldestSupportedSdk{10, 4};

constexpr std::string_view kDigits = "0123456789";
constexpr auto kNowhere = std::string_view::npos;

bool ParseNumber(std::string_view f_digits, int& f_nNumber) {
    return std::from_chars(f_digits.data(), f_digits.data() + f_digits.size(), f_nNumber).ec == std::errc();
}

}  // namespace

InstalledVersion ParseInstalledVersion(std::string_view f_text) {
    for (auto l_nDot = f_text.find('.'); l_nDot != kNowhere; l_nDot = f_text.find('.', l_nDot + 1)) {
        const auto l_nMinorEnd = f_text.find_first_not_of(kDigits, l_nDot + 1);
        if (l_nMinorEnd == kNowhere || f_text[l_nMinorEnd] != '.') {
            continue;
        }
        const std::string_view l_before = f_text.substr(0, l_nDot);
        const std::string_view l_major = l_before.substr(l_before.find_last_not_of(kDigits) + 1);  // npos + 1 is 0
        const std::string_view l_minor = f_text.substr(l_nDot + 1, l_nMinorEnd - l_nDot - 1);
        InstalledVersion l_version;
        if (ParseNumber(l_major, l_version.majorNumber) && ParseNumber(l_minor, l_version.minorNumber)) {
            return l_version;
        }
        break;
    }
    return {};
}

RoadFlags CheckInstalledVersions(const std::string& f_strCompanion, const std::string& f_strSdk,
                                 const common::HostLog& f_log) {
    if (!f_strCompanion.empty()) {
        f_log.Info("[CCallControlInterface] Detected Norv Veduzav Version: " + f_strCompanion);
        const InstalledVersion l_version = ParseInstalledVersion(f_strCompanion);
        if (l_version == kSupportedCompanion) {
            f_log.Info("[CCallControlInterface] Supported Norv Veduzav is installed: " + f_strCompanion);
            return {.b_useSdk = true, .b_sdkSupported = true};
        }
        if (l_version < kSupportedCompanion) {
            f_log.Info("[CCallControlInterface] Supported Norv Veduzav is not installed: " + f_strCompanion);
            return {.b_useSdk = true, .b_sdkSupported = false};
        }
        // Later companion applications leave call control to the SDK service.
    }
    if (!f_strSdk.empty()) {
        f_log.Info("[CCallControlInterface] Detected Velk SDK Version: " + f_strSdk);
        if (ParseInstalledVersion(f_strSdk) >= kOldestSupportedSdk) {
            f_log.Info("[CCallControlInterface] Supported Velk SDK Version is installed: " + f_strSdk);
            return {.b_useSdk = true, .b_sdkSupported = true};
        }
    }
    return {};
}

}  // namespace velk::callcontrol::sdk
