// `make_audio_device` of a native build: endpoints with names and ids, and no controls.

#include "devicelib/model/audio_device.h"

#include <mutex>
#include <vector>

#include "devicelib/model/creators.h"
#include "tests/sim/native/bus.h"

namespace sim::native {
namespace {

using namespace norv::ruvo;

// Copies each endpoint's name and id out of the bus when it is added, so the getters answer from
// `endpoints_` and still do so after the node has left the bus. `mutex_` guards that list.
class AudioDevice final : public audio::Device {
public:
    // Searches a copy of the bus's nodes, so `mutex_` is taken just for the push and the bus's
    // lock is not held with it. An unknown id, or that of a HID node, gives `GenericFailure`; the
    // same id added twice is stored twice.
    result_e add_endpoint(const std::wstring& endpoint_id, audio::event_callback_t) override {
        for (const Node& node : Bus::instance().nodes()) {
            if (node.kind == Node::Kind::Audio && node.id == endpoint_id) {
                const auto type =
                    node.endpoint.flow == Flow::Render ? audio_endpoint_e::Render : audio_endpoint_e::Capture;
                const std::lock_guard lock(mutex_);
                endpoints_.push_back({type, node.id, node.endpoint.friendly_name});
                return result_e::Success;
            }
        }
        return result_e::GenericFailure;
    }

    void remove_endpoint(const std::wstring& endpoint_id) override {
        const std::lock_guard lock(mutex_);
        // Drops every entry with the id, repeated ones included; an unknown id changes nothing.
        std::erase_if(endpoints_, [&](const Endpoint& endpoint) { return endpoint.id == endpoint_id; });
    }

    result_e get_endpoint_name(audio_endpoint_e type, std::wstring& name) override {
        return look_up(type, &Endpoint::name, name);
    }
    result_e get_endpoint_id(audio_endpoint_e type, std::wstring& id) override {
        return look_up(type, &Endpoint::id, id);
    }

    void unsubscribe_all() override {}
    bool has_control(audio_control_e) override { return false; }
    std::shared_ptr<audio::VolumeLevel> get_volume_level_control(audio_control_e) override { return nullptr; }
    std::shared_ptr<audio::Mute> get_mute_control(audio_control_e) override { return nullptr; }
    result_e check_control(audio_control_e) override { return result_e::FeatureUnsupported; }

private:
    struct Endpoint {
        audio_endpoint_e type;
        std::wstring id;
        std::wstring name;
    };

    // `field` picks the member to copy, so name and id share one search. The first endpoint of the
    // type, in order of adding, wins; `text` is left as it was when there is none.
    result_e look_up(audio_endpoint_e type, std::wstring Endpoint::*field, std::wstring& text) {
        const std::lock_guard lock(mutex_);
        for (const Endpoint& endpoint : endpoints_) {
            if (endpoint.type == type) {
                text = endpoint.*field;
                return result_e::Success;
            }
        }
        return result_e::EndpointNotFound;
    }

    std::mutex mutex_;
    std::vector<Endpoint> endpoints_;
};

}  // namespace
}  // namespace sim::native

std::shared_ptr<norv::ruvo::audio::Device> norv::ruvo::make_audio_device() {
    return std::make_shared<sim::native::AudioDevice>();
}
