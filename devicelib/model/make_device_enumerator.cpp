#include "devicelib/model/make_device_enumerator.h"

#include <utility>

#include "devicelib/base/deferred_call.h"
#include "devicelib/model/cdevice_enumerator.h"

namespace norv::ruvo {

std::shared_ptr<DeviceEnumerator> make_device_enumerator(
    const DeviceEnumerator::configuration_t& configuration,
    std::vector<std::unique_ptr<OSInterfaceEnumerator>> interface_enumerators,
    std::unique_ptr<DeviceFactoryForEnumerator> factory) {
    const auto enumerator =
        std::make_shared<CDeviceEnumerator>(configuration, std::move(interface_enumerators), std::move(factory));

    // The library's own threads hold the enumerator now and then, so its destructor could run on a thread that it would
    // have to join. The caller therefore gets a reference count of its own, whose end stops them on the caller's
    // thread.
    const auto teardown = std::make_shared<deferred_call>([enumerator] {
        enumerator->stop_device_tracking();
        enumerator->remove_all_listeners();
        enumerator->shutdown_devices();
        TaskThread::join_detached_threads();
    });
    return {teardown, enumerator.get()};
}

}  // namespace norv::ruvo
