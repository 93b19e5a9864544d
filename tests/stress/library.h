#pragma once

#include <velk/callcontrol.h>

#include <array>
#include <memory>
#include <optional>

#include "tests/stress/census.h"
#include "tests/stress/plan.h"

namespace stress {

using namespace velk::callcontrol::sdk;

/// The library's entry points. On Windows the DLL is loaded for as long as this lives.
struct Library {
    enum Kind { Ordinary, Sequenced, TelephonyPage };

    /// Once there is a desk.
    static Library load(const Plan& plan);

    /// Keeps the DLL loaded from one schedule to the next.
    static std::shared_ptr<void> keep_loaded();

    /// What is made on first use and kept while the library is loaded. This is allowed once for a whole run, so a leak
    /// of any size outgrows it.
    static const Census kKeptWhileLoaded;

    /// What the run-time libraries inside the DLL leave behind each time it is unloaded; nothing where there is no DLL.
    static const std::optional<Census> kLeftByUnloading;

    std::array<decltype(&CreateCallControlInstance), 3> create_instance;  ///< By kind.
    decltype(&CreatePlatformInterface) create_platform;
    std::shared_ptr<void> module = {};
};

}  // namespace stress
