#pragma once

#include <vector>

#include "tests/sim/windows/redirection.h"

namespace sim {

/// The configuration manager's functions for reading the machine's `DeviceTree`.
std::vector<Hook> configuration_hooks();

}  // namespace sim
