/*
 * Takes the library's entry points straight from the functions linked into this program, so
 * nothing is loaded, kept or left behind by unloading.
 */
#include "tests/stress/library.h"

namespace stress {

const Census Library::kKeptWhileLoaded{.heap_bytes = 2048};
const std::optional<Census> Library::kLeftByUnloading;

std::shared_ptr<void> Library::keep_loaded() {
    return nullptr;
}

Library Library::load(const Plan& /*plan*/) {
    return {{CreateCallControlInstance, CreateCallControlInterfaceWithSequenceHeadsetEvents,
             CreateTelephonyPageCallControlInterface},
            CreatePlatformInterface};
}

}  // namespace stress
