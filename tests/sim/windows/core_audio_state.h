// What `CoreAudio` and its COM objects share.
#pragma once

#include <windows.h>

#include <mmdeviceapi.h>
#include <wrl/client.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/sim/windows/core_audio.h"

namespace sim {

using Microsoft::WRL::ComPtr;

/// One life of an endpoint. Objects that are held across an unplugging stay with the old one.
struct EndpointState {
    std::wstring id;
    EndpointModel model;
    bool present = true;
    std::map<std::size_t, AudioLevel> levels = {};

    /// Parts listed since the topology's connector was last handed out, which starts a walk.
    std::size_t parts_listed = 0;
};

using EndpointPtr = std::shared_ptr<EndpointState>;

struct ControlRegistration {
    EndpointPtr endpoint;
    std::size_t part;
    ComPtr<IUnknown> callback;
};

struct AudioState {
    using Lock = std::unique_lock<std::mutex>;

    /// Held while notifying and while registrations change, as Windows does; taken before `mutex`.
    std::mutex delivery_mutex;

    std::mutex mutex;  ///< Guards all that follows, and the endpoints. The operations below need it held.
    std::vector<EndpointPtr> endpoints;
    std::vector<IMMNotificationClient*> clients;  ///< Windows holds no reference to these.
    std::vector<ControlRegistration> controls;

    std::set<std::pair<std::string, std::wstring>> faults;
    std::set<std::string> calls;

    std::set<std::string> violations;
    std::map<std::string, int> live_objects;
    std::set<void*> live_strings;
    std::map<DWORD, int> initialisations;  ///< By thread.

    /// The latest released objects are kept for a while, so that using one is a violation and no crash.
    std::deque<std::shared_ptr<void>> released;

    std::condition_variable changed;
    std::deque<std::function<void()>> notifications;  ///< The first stays until it has been delivered.
    bool stopping = false;
    std::thread notifier;

    EndpointPtr find(const std::wstring& id) const;

    /// The one that has been there longest.
    EndpointPtr default_endpoint(Flow flow) const;

    /// Records a call, and answers whether it is to fail.
    bool fails(const std::string& call, const EndpointPtr& endpoint);

    /// A copy for the caller to free with `CoTaskMemFree`.
    LPWSTR allocate(const std::wstring& text);

    void post_to_clients(std::function<void(IMMNotificationClient&)> send);
    void post_to_callbacks(const EndpointPtr& endpoint, std::size_t part, std::function<void(IUnknown&)> send);
    void set_level(const EndpointPtr& endpoint, std::size_t part, AudioLevel level);
};

/// The object behind CLSID_MMDeviceEnumerator. Needs the mutex held.
HRESULT create_device_enumerator(AudioState& state, REFIID id, void** object);

}  // namespace sim
