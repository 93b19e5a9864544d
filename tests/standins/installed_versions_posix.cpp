// In place of the registry: what the test has installed.

#include "engine/installed_versions.h"

#include <mutex>

#include "tests/support/installation.h"

namespace {

std::mutex mutex;
test::InstalledPrograms installed;

}  // namespace

void test::install(const InstalledPrograms& programs) {
    const std::lock_guard lock(mutex);
    installed = programs;
}

std::string velk::callcontrol::sdk::ReadCompanionVersion() {
    const std::lock_guard lock(mutex);
    return installed.companion.value_or("");
}

std::string velk::callcontrol::sdk::ReadSdkVersion() {
    const std::lock_guard lock(mutex);
    return installed.sdk.value_or("");
}
