#pragma once

#include <memory>
#include <vector>

#include "devicelib/model/device_enumerator.h"
#include "devicelib/model/device_factory.h"

namespace norv::ruvo {

class OSInterfaceEnumerator;

/// Builds a `CDeviceEnumerator` over a platform's interface enumerators, which it starts and stops
/// in the order given. Releasing the result stops whatever its owner has left running.
std::shared_ptr<DeviceEnumerator> make_device_enumerator(
    const DeviceEnumerator::configuration_t& configuration,
    std::vector<std::unique_ptr<OSInterfaceEnumerator>> interface_enumerators,
    std::unique_ptr<DeviceFactoryForEnumerator> factory = std::make_unique<DeviceFactoryForEnumeratorImpl>());

}  // namespace norv::ruvo
