/*
 * Simulates the audio endpoints of Windows behind replaced COM functions. A test drives it through
 * CoreAudio, while the replaced functions reach the same AudioState through a global pointer. One
 * mutex guards that state. A change puts notifications in a queue, which a separate thread
 * delivers one by one with the mutex released, and flush waits for the queue to empty. Strings,
 * objects and registrations are recorded while they live, so that problems can list what was left
 * over.
 */
#include "tests/sim/windows/core_audio.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <utility>

#include "tests/sim/windows/core_audio_state.h"

#include <devicetopology.h>
#include <endpointvolume.h>

namespace sim {
namespace {

// The replaced functions have no parameter for a context and find the state here. It is set while
// a CoreAudio exists, and they must not be called outside that time.
std::atomic<AudioState*> current_state = nullptr;

HRESULT WINAPI co_initialize_ex(void* reserved, DWORD model) {
    AudioState& state = *current_state;
    const AudioState::Lock lock(state.mutex);
    const HRESULT result =
        state.fails("CoInitializeEx", nullptr) ? E_OUTOFMEMORY : original<co_initialize_ex>(reserved, model);
    // Includes S_FALSE, the answer to a repeated initialisation on a thread, which needs a
    // CoUninitialize of its own.
    if (SUCCEEDED(result)) {
        ++state.initialisations[GetCurrentThreadId()];
    }
    return result;
}

void WINAPI co_uninitialize() {
    AudioState& state = *current_state;
    const AudioState::Lock lock(state.mutex);
    const auto found = state.initialisations.find(GetCurrentThreadId());
    // The real function is not called here, as that would upset COM's own count for the thread.
    if (found == state.initialisations.end()) {
        state.violations.insert("CoUninitialize on a thread that had not initialised COM");
        return;
    }
    // The entry goes with the last call, so the map holds exactly the threads that are still
    // initialised. co_create_instance and problems rely on that.
    if (--found->second == 0) {
        state.initialisations.erase(found);
    }
    original<co_uninitialize>();
}

HRESULT WINAPI co_create_instance(REFCLSID class_id, IUnknown* outer, DWORD context, REFIID id, void** object) {
    // Other classes are left to the real COM.
    if (class_id != __uuidof(MMDeviceEnumerator)) {
        return original<co_create_instance>(class_id, outer, context, id, object);
    }
    AudioState& state = *current_state;
    const AudioState::Lock lock(state.mutex);
    *object = nullptr;
    // It is enough that some thread has initialised COM; the current one is not looked up.
    if (state.initialisations.empty()) {
        return CO_E_NOTINITIALIZED;
    }
    // fails comes first, so that the call is recorded even when the context is wrong.
    if (state.fails("CoCreateInstance", nullptr) || (context & CLSCTX_INPROC_SERVER) == 0) {
        return REGDB_E_CLASSNOTREG;
    }
    return outer != nullptr ? CLASS_E_NOAGGREGATION : create_device_enumerator(state, id, object);
}

void forget_string(void* memory) {
    AudioState& state = *current_state;
    const AudioState::Lock lock(state.mutex);
    // Does nothing for memory that did not come from allocate.
    state.live_strings.erase(memory);
}

void WINAPI co_task_mem_free(void* memory) {
    // Before the memory is freed: afterwards another thread could be given the same address, and
    // its new string would be struck off the record.
    forget_string(memory);
    original<co_task_mem_free>(memory);
}

HRESULT WINAPI prop_variant_clear(PROPVARIANT* value) {
    if (value->vt == VT_LPWSTR) {
        forget_string(value->pwszVal);
    }
    return original<prop_variant_clear>(value);
}

void deliver_notifications(AudioState& state) {
    AudioState::Lock lock(state.mutex);
    while (true) {
        // Stopping takes precedence, so notifications still in the queue are then dropped.
        state.changed.wait(lock, [&] { return state.stopping || !state.notifications.empty(); });
        if (state.stopping) {
            return;
        }
        const auto deliver = state.notifications.front();
        // Released because a callback may call simulated functions, which take this mutex.
        lock.unlock();
        {
            // Whoever holds delivery_mutex can be sure that no callback is running.
            const std::lock_guard delivering(state.delivery_mutex);
            deliver();
        }
        lock.lock();
        // Removed after the delivery, so that an empty queue also means that the last callback has
        // returned. The front is still the same one, since new ones are added at the back.
        state.notifications.pop_front();
        state.changed.notify_all();
    }
}

/// In capitals, so that a caller which mixes up an id and its lower-case form is found out.
std::wstring make_endpoint_id(const EndpointModel& model) {
    // The same adapter and name give the same hash, so an endpoint that is removed and added again
    // gets its old id back.
    const unsigned long long hash = std::hash<std::wstring>()(model.adapter_instance_id + model.friendly_name);
    wchar_t id[64];
    // The flow becomes 0 for render and 1 for capture. A hash of 0x1122334455667788 is written as
    // 11223344-5566-7788.
    std::swprintf(id, std::size(id), L"{0.0.%d.00000000}.{%08llX-%04llX-%04llX-ABCD-00000000CAFE}",
                  model.flow == Flow::Capture, hash >> 32, hash >> 16 & 0xFFFF, hash & 0xFFFF);
    return id;
}

void announce(AudioState& state, const EndpointPtr& endpoint, bool default_changed) {
    const DWORD new_state = endpoint->present ? DEVICE_STATE_ACTIVE : DEVICE_STATE_NOTPRESENT;
    // The lambda copies the pointer to the endpoint and the state. The id stays valid after a
    // removal, and the client is told the state of this moment, not that of the delivery.
    state.post_to_clients([=](auto& client) { client.OnDeviceStateChanged(endpoint->id.c_str(), new_state); });
    if (default_changed) {
        // The endpoint has already been added or taken out, so this is the new default. It is null
        // if no endpoint of the flow is left, and the clients then receive a null id.
        const EndpointPtr successor = state.default_endpoint(endpoint->model.flow);
        const EDataFlow flow = endpoint->model.flow == Flow::Render ? eRender : eCapture;
        state.post_to_clients([=](auto& client) {
            for (const ERole role : {eConsole, eMultimedia, eCommunications}) {
                client.OnDefaultDeviceChanged(flow, role, successor ? successor->id.c_str() : nullptr);
            }
        });
    }
}

template <class Predicate>
void remove_endpoints(AudioState& state, Predicate matches) {
    const AudioState::Lock lock(state.mutex);
    // Goes over a copy, because the loop erases from the original.
    for (const EndpointPtr& endpoint : std::vector(state.endpoints)) {
        if (matches(*endpoint)) {
            // Asked before the erasure, after which the next endpoint would already be the
            // default.
            const bool was_default = endpoint == state.default_endpoint(endpoint->model.flow);
            endpoint->present = false;
            std::erase(state.endpoints, endpoint);
            announce(state, endpoint, was_default);
        }
    }
}

// For callers that hold the mutex. An unknown id is a mistake in the test and throws.
EndpointPtr existing(const AudioState& state, const std::wstring& id) {
    if (auto endpoint = state.find(id)) {
        return endpoint;
    }
    throw std::invalid_argument("no such simulated audio endpoint");
}

}  // namespace

// The numbers are positions in this list, so inserting a part shifts those after it and the links
// must follow. The two bridges, 3 and 4, name each other. The sum at 2 links to the first bridge
// and to the sidetone volume, from which the mute leads to the second jack at 8.
std::vector<AudioPart> earphones_topology() {
    using enum AudioPart::Kind;
    return {{Jack, {1}},
            {Volume, {2}},
            {Sum, {3, kSidetoneVolume}},
            {Bridge, {}, 4},
            {Bridge, {5}, 3},
            {Stream},
            {Volume, {kSidetoneMute}},
            {Mute, {8}},
            {Jack}};
}

std::vector<AudioPart> plain_topology() {
    using enum AudioPart::Kind;
    return {{Jack, {1}}, {Volume, {2}}, {Stream}};
}

EndpointPtr AudioState::find(const std::wstring& id) const {
    const auto found = std::find_if(endpoints.begin(), endpoints.end(), [&](auto& e) { return e->id == id; });
    return found != endpoints.end() ? *found : nullptr;
}

// The first endpoint of a flow in the list is its default. Adding a second changes nothing, and
// removing the first makes the second its successor.
EndpointPtr AudioState::default_endpoint(Flow flow) const {
    const auto found = std::find_if(endpoints.begin(), endpoints.end(), [&](auto& e) { return e->model.flow == flow; });
    return found != endpoints.end() ? *found : nullptr;
}

// Records the call whether or not it is to fail. A fault with an empty id applies to the call on
// any endpoint.
bool AudioState::fails(const std::string& call, const EndpointPtr& endpoint) {
    calls.insert(call);
    return faults.contains({call, L""}) || (endpoint && faults.contains({call, endpoint->id}));
}

// The caller must hold the mutex. The copy stays on record until co_task_mem_free or
// prop_variant_clear forgets it.
LPWSTR AudioState::allocate(const std::wstring& text) {
    const std::size_t size = (text.size() + 1) * sizeof(wchar_t);
    void* copy = std::memcpy(CoTaskMemAlloc(size), text.c_str(), size);
    live_strings.insert(copy);
    return static_cast<LPWSTR>(copy);
}

// A notification goes to those who were registered when its cause occurred, and still are.
void AudioState::post_to_clients(std::function<void(IMMNotificationClient&)> send) {
    for (IMMNotificationClient* client : clients) {
        notifications.push_back([this, client, send] {
            Lock lock(mutex);
            // The pointer is merely compared until the client is found to be registered still, as
            // it may have been destroyed in the meantime.
            if (std::find(clients.begin(), clients.end(), client) != clients.end()) {
                lock.unlock();
                send(*client);
            }
        });
    }
    changed.notify_all();
}

void AudioState::post_to_callbacks(const EndpointPtr& endpoint, std::size_t part, std::function<void(IUnknown&)> send) {
    for (const ControlRegistration& registration : controls) {
        if (registration.endpoint != endpoint || registration.part != part) {
            continue;
        }
        // A raw pointer, so a waiting notification does not keep the callback alive. It is used
        // after it has been found among the registrations again.
        notifications.push_back([this, part, callback = registration.callback.Get(), send] {
            Lock lock(mutex);
            if (std::any_of(controls.begin(), controls.end(),
                            [&](auto& other) { return other.part == part && other.callback.Get() == callback; })) {
                lock.unlock();
                send(*callback);
            }
        });
    }
    changed.notify_all();
}

void AudioState::set_level(const EndpointPtr& endpoint, std::size_t part, AudioLevel level) {
    // The level changes at once, while the callbacks hear of it later, each time with the level of
    // that change.
    endpoint->levels[part] = level;
    post_to_callbacks(endpoint, part, [=](IUnknown& callback) {
        // The casts rely on the kind of registration: the master volume takes
        // IAudioEndpointVolumeCallback, and the other parts take IControlChangeNotify.
        if (part == kMasterVolume) {
            AUDIO_VOLUME_NOTIFICATION_DATA data{{}, level.muted, level.level, 1, {level.level}};
            static_cast<IAudioEndpointVolumeCallback&>(callback).OnNotify(&data);
        } else {
            static_cast<IControlChangeNotify&>(callback).OnNotify(GetCurrentProcessId(), nullptr);
        }
    });
}

CoreAudio::CoreAudio() : state_(std::make_unique<AudioState>()) {
    state_->notifier = std::thread(deliver_notifications, std::ref(*state_));
    current_state = state_.get();
}

CoreAudio::~CoreAudio() {
    {
        const AudioState::Lock lock(state_->mutex);
        // Set under the mutex, so that the notifier cannot miss it between its test and its wait.
        state_->stopping = true;
        state_->changed.notify_all();
    }
    // Before the pointer is cleared, because a callback that is still running may call the
    // replaced functions.
    state_->notifier.join();
    current_state = nullptr;
}

std::wstring CoreAudio::add(const EndpointModel& model) {
    const auto endpoint = std::make_shared<EndpointState>(EndpointState{make_endpoint_id(model), model});
    endpoint->levels[kMasterVolume].level = 0.5f;
    const AudioState::Lock lock(state_->mutex);
    state_->endpoints.push_back(endpoint);
    // The endpoint is already in the list, so it is the default exactly if it is the first of its
    // flow.
    announce(*state_, endpoint, endpoint == state_->default_endpoint(model.flow));
    return endpoint->id;
}

std::wstring CoreAudio::find(const std::wstring& friendly_name) const {
    const AudioState::Lock lock(state_->mutex);
    for (const EndpointPtr& endpoint : state_->endpoints) {
        if (endpoint->model.friendly_name == friendly_name) {
            return endpoint->id;
        }
    }
    throw std::invalid_argument("no simulated audio endpoint has that name");
}

// An id that matches nothing is ignored here, whereas level and set_level throw.
void CoreAudio::remove(const std::wstring& id) {
    remove_endpoints(*state_, [&](const EndpointState& endpoint) { return endpoint.id == id; });
}

void CoreAudio::remove_adapter(const std::wstring& adapter_instance_id) {
    remove_endpoints(*state_, [&](const EndpointState& endpoint) {
        return endpoint.model.adapter_instance_id == adapter_instance_id;
    });
}

// For example, USB\A\5 becomes {2}.\\?\USB#A#5\global.
std::wstring CoreAudio::adapter_id(const std::wstring& adapter_instance_id) {
    std::wstring link = adapter_instance_id;
    std::replace(link.begin(), link.end(), L'\\', L'#');
    return L"{2}.\\\\?\\" + link + L"\\global";
}

AudioLevel CoreAudio::level(const std::wstring& id, std::size_t part) const {
    const AudioState::Lock lock(state_->mutex);
    return existing(*state_, id)->levels[part];
}

void CoreAudio::set_level(const std::wstring& id, std::size_t part, AudioLevel level) {
    const AudioState::Lock lock(state_->mutex);
    state_->set_level(existing(*state_, id), part, level);
}

void CoreAudio::fail(const std::string& call, const std::wstring& id) {
    const AudioState::Lock lock(state_->mutex);
    // The fault stays for every such call until mend.
    state_->faults.emplace(call, id);
}

void CoreAudio::mend() {
    const AudioState::Lock lock(state_->mutex);
    state_->faults.clear();
}

std::set<std::string> CoreAudio::take_calls() {
    const AudioState::Lock lock(state_->mutex);
    // Emptied by the exchange, so the next answer holds just the calls made after this one. A name
    // appears once, however often it was called.
    return std::exchange(state_->calls, {});
}

std::size_t CoreAudio::registrations() const {
    const AudioState::Lock lock(state_->mutex);
    return state_->clients.size() + state_->controls.size();
}

// send runs later on the notifier thread, so whatever it refers to must last until then; flush
// waits for that.
void CoreAudio::notify_clients(std::function<void(IMMNotificationClient&)> send) {
    const AudioState::Lock lock(state_->mutex);
    state_->post_to_clients(std::move(send));
}

void CoreAudio::notify_volume_callbacks(const std::wstring& id,
                                        std::function<void(IAudioEndpointVolumeCallback&)> send) {
    const AudioState::Lock lock(state_->mutex);
    state_->post_to_callbacks(existing(*state_, id), kMasterVolume, [send](IUnknown& callback) {
        send(static_cast<IAudioEndpointVolumeCallback&>(callback));
    });
}

void CoreAudio::flush() {
    AudioState::Lock lock(state_->mutex);
    // Must not be reached from within a callback: its own notification stays in the queue until it
    // returns, and the wait would not end.
    state_->changed.wait(lock, [&] { return state_->notifications.empty(); });
}

// Meant for the end of a test, since objects and registrations that are still in use are listed as
// well.
std::vector<std::string> CoreAudio::problems() const {
    const AudioState::Lock lock(state_->mutex);
    std::vector<std::string> problems(state_->violations.begin(), state_->violations.end());
    const auto report = [&](std::size_t count, const std::string& what) {
        if (count != 0) {
            problems.push_back(std::to_string(count) + " " + what);
        }
    };
    for (const auto& [type, count] : state_->live_objects) {
        report(count, type + " not released");
    }
    report(state_->live_strings.size(), "COM string(s) not freed");
    report(state_->clients.size(), "endpoint notification client(s) still registered");
    report(state_->controls.size(), "audio control callback(s) still registered");
    // Counts threads, not calls: a thread that is two calls short appears once.
    report(state_->initialisations.size(), "thread(s) did not uninitialise COM");
    return problems;
}

std::vector<Hook> CoreAudio::hooks() {
    return {SIM_HOOK(CoInitializeEx, co_initialize_ex), SIM_HOOK(CoUninitialize, co_uninitialize),
            SIM_HOOK(CoCreateInstance, co_create_instance), SIM_HOOK(CoTaskMemFree, co_task_mem_free),
            SIM_HOOK(PropVariantClear, prop_variant_clear)};
}

}  // namespace sim
