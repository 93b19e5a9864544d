#pragma once

#include <memory>

#include "devicelib/vocabulary/device_enums.h"

namespace norv::ruvo {

class CDevice;
class EnumerationDeviceInterface;
struct hardware_id_t;

/// The enumerator as the interface map sees it.
class DeviceFactory {
public:
    virtual ~DeviceFactory() = default;

    virtual std::shared_ptr<CDevice> create_device(const hardware_id_t& id, device_connection_e connection) = 0;
};

/// Chooses the kind of device object that stands for a hardware id.
class DeviceFactoryForEnumerator {
public:
    virtual ~DeviceFactoryForEnumerator() = default;

    virtual std::shared_ptr<CDevice> create_device(const std::weak_ptr<EnumerationDeviceInterface>& enumerator,
                                                   const hardware_id_t& id, device_connection_e connection) = 0;
};

/// Makes the maker's busylight, the maker's call-control device, or another vendor's device.
class DeviceFactoryForEnumeratorImpl final : public DeviceFactoryForEnumerator {
public:
    std::shared_ptr<CDevice> create_device(const std::weak_ptr<EnumerationDeviceInterface>& enumerator,
                                           const hardware_id_t& id, device_connection_e connection) override;
};

}  // namespace norv::ruvo
