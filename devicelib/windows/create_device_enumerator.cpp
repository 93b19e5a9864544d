#include <memory>
#include <utility>
#include <vector>

#include "devicelib/model/make_device_enumerator.h"
#include "devicelib/windows/endpoint_enumerator.h"
#include "devicelib/windows/interface_enumerator.h"

namespace norv::ruvo {

std::shared_ptr<DeviceEnumerator> DeviceEnumerator::create(const configuration_t& configuration) {
    std::vector<std::unique_ptr<OSInterfaceEnumerator>> enumerators;
    if (configuration.disable_audio_endpoints == 0) {
        enumerators.push_back(std::make_unique<windows::EndpointEnumerator>());
    }
    enumerators.push_back(std::make_unique<windows::InterfaceEnumerator>(configuration));
    return make_device_enumerator(configuration, std::move(enumerators));
}

}  // namespace norv::ruvo
