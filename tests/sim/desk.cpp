#include "tests/sim/desk.h"

#include <algorithm>

#include "tests/sim/backend.h"

namespace sim {
namespace {

std::string label(const UsbDevice& device) {
    std::string text;
    for (const wchar_t character : device.description().product) {
        text += character < 0x80 ? static_cast<char>(character) : '?';
    }
    return text + ": ";
}

}  // namespace

Desk::Desk() : backend_(Backend::create()) {}

Desk::~Desk() {
    for (const auto& device : devices_) {
        unplug(device);
    }
}

std::shared_ptr<Headset> Desk::plug_headset(const HeadsetModel& model) {
    auto headset = std::make_shared<Headset>(model);
    plug(headset);
    return headset;
}

std::shared_ptr<Light> Desk::plug_light(const LightModel& model) {
    auto light = std::make_shared<Light>(model);
    plug(light);
    return light;
}

void Desk::plug(const std::shared_ptr<UsbDevice>& device) {
    const std::lock_guard lock(mutex_);
    if (device->is_plugged()) {
        return;
    }
    forget_finished_devices();
    if (std::find(devices_.begin(), devices_.end(), device) == devices_.end()) {
        devices_.push_back(device);
    }
    device->connect();
    backend_->add(device);
}

void Desk::unplug(const std::shared_ptr<UsbDevice>& device) {
    const std::lock_guard lock(mutex_);
    if (device->is_plugged()) {
        device->disconnect();
        backend_->remove(device);
    }
}

void Desk::reboot(const std::shared_ptr<UsbDevice>& device) {
    unplug(device);
    plug(device);
}

std::vector<std::string> Desk::problems() const {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> problems = backend_->problems();
    for (const auto& device : devices_) {
        for (const std::string& violation : device->violations()) {
            problems.push_back(label(*device) + violation);
        }
        if (const size_t handles = device->open_handles(); handles != 0) {
            problems.push_back(label(*device) + std::to_string(handles) + " handle(s) left open");
        }
    }
    return problems;
}

// Keeps a long run that plugs ever new devices from growing.
void Desk::forget_finished_devices() {
    std::erase_if(devices_, [](const std::shared_ptr<UsbDevice>& device) {
        return !device->is_plugged() && device->open_handles() == 0 && device->violations().empty();
    });
}

}  // namespace sim
