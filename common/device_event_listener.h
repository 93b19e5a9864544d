#pragma once

#include <memory>

namespace norv::ruvo {
class Device;
}

namespace wendle {

/// Receives the devices that the scanner finds and loses, on the executor thread.
class IDeviceEventListener {
public:
    virtual ~IDeviceEventListener() = default;
    virtual void AddDevice(std::shared_ptr<norv::ruvo::Device> f_pDevice) = 0;
    virtual void RemoveDevice(std::shared_ptr<norv::ruvo::Device> f_pDevice) = 0;
};

}  // namespace wendle
