#pragma once

// What the device model needs made by the rooms above it. Each of those defines its own.

#include <cstdint>
#include <memory>

namespace norv::ruvo {

class CallControl;
class CDevice;
class EnumerationDeviceInterface;
class HIDDeviceIO;
struct hardware_id_t;

namespace audio {
class Device;
}

/// A `KelDevice`. Defined in protocols/.
std::shared_ptr<CDevice> make_kel_device(std::weak_ptr<EnumerationDeviceInterface> enumerator, const hardware_id_t& id);

/// A `CCallControl`; report ids of 0 ask it to detect them. Defined in protocols/.
std::unique_ptr<CallControl> make_call_control(std::unique_ptr<HIDDeviceIO> io, std::uint8_t in_report_id,
                                               std::uint8_t out_report_id, bool need_quor_hack);

/// An audio device without endpoints. Defined by the platform's audio back end.
std::shared_ptr<audio::Device> make_audio_device();

}  // namespace norv::ruvo
