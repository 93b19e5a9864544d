// The COM objects of the simulated Core Audio.

#include <algorithm>
#include <tuple>

#include "tests/sim/windows/core_audio_state.h"

#include <audioclient.h>
#include <devicetopology.h>
#include <endpointvolume.h>

// COM interfaces have no virtual destructor, because only `Release` destroys an object.
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace sim {
namespace {

// PropertyStore::GetValue compares both the format id and the number of a key. An endpoint's store
// holds this key and kOffloadTarget, while an adapter's holds kInstanceId.
constexpr PROPERTYKEY kFriendlyName{{0xA45C254E, 0xDF1C, 0x4EFD, {0x80, 0x20, 0x67, 0xD1, 0x46, 0xA8, 0x50, 0xE0}}, 14};
constexpr PROPERTYKEY kInstanceId{{0x78C34FC8, 0x104A, 0x4ACA, {0x9E, 0xA4, 0x52, 0x4D, 0x52, 0x99, 0x6E, 0x57}}, 256};
constexpr PROPERTYKEY kOffloadTarget{{0xB3F8FA53, 0x0004, 0x438E, {0x90, 0x03, 0x51, 0xA4, 0x6E, 0x13, 0x9B, 0xFC}},
                                     39};
// The subtypes that Part::GetSubType answers. Sums and connectors share kOtherNode, so a caller
// tells those two apart by GetPartType.
constexpr GUID kVolumeNode{0x3A5ACC00, 0xC557, 0x11D0, {0x8A, 0x2B, 0x00, 0xA0, 0xC9, 0x25, 0x5A, 0xC1}};
constexpr GUID kMuteNode{0x02B223C0, 0xC557, 0x11D0, {0x8A, 0x2B, 0x00, 0xA0, 0xC9, 0x25, 0x5A, 0xC1}};
constexpr GUID kOtherNode{0xDA441A60, 0xC556, 0x11D0, {0x8A, 0x2B, 0x00, 0xA0, 0xC9, 0x25, 0x5A, 0xC1}};

// The lower end of a scale that is linear in decibels and ends at 0 dB, where the scalar is 1.
constexpr float kMasterMinimumDb = -60;
// An object whose count has reached zero is parked in the state's queue, so that a late call still
// finds its members and is recorded as a violation. Beyond this number the oldest one is dropped.
constexpr std::size_t kReleasedObjectsKept = 256;

#define COM_METHOD HRESULT STDMETHODCALLTYPE

// Lets a getter be one expression that both writes its result and succeeds. The cast fits the
// simulation's types to those of COM, such as size_t to UINT or bool to BOOL. The pointer is
// written without a null check.
template <class Out, class Value>
HRESULT answer(Out* out, Value value) {
    *out = static_cast<Out>(value);
    return S_OK;
}

/// What an object stands for. A part's index means something only to parts and controls.
struct Subject {
    // Shared by all objects and held by reference, so it has to outlive them, including the
    // released ones that it parks.
    AudioState& state;
    // Empty for the enumerator and its collection, which belong to no single endpoint. Code that
    // reaches `model()`, `level()` or `call_device` needs it to be set.
    EndpointPtr endpoint = {};
    std::size_t part = kMasterVolume;
};

/// Counts references and checks the rules that hold for every call.
template <class First, class... Others>
class Object : public First, public Others... {
public:
    // Counts the object without locking, so the state's mutex should already be held, as it is for
    // everything that `make` creates inside `call`.
    Object(const char* type, const Subject& subject)
        : state_(subject.state), endpoint_(subject.endpoint), part_(subject.part), type_(type) {
        ++state_.live_objects[type_];
    }

    // The parked pointer has this type, so destruction has to be virtual to reach members of
    // derived classes, such as the indices of a PartsList.
    virtual ~Object() = default;

    // The result is cleared before `call`, so it is null even when the call is made to fail or the
    // object has been released. `query` also relies on this to see whether an interface matched.
    COM_METHOD QueryInterface(REFIID id, void** object) override {
        *object = nullptr;
        return call("QueryInterface", [&] { return query(id, object); });
    }

    // Bypasses `call`, because it answers with a count and not an HRESULT, so it cannot be made to
    // fail. An object without references is not revived: the count stays 0 and a violation is
    // recorded.
    ULONG STDMETHODCALLTYPE AddRef() override {
        const AudioState::Lock lock(state_.mutex);
        return check_usable("AddRef") ? ++references_ : 0;
    }

    // With no reference left, the check short-circuits the decrement, so the unsigned count cannot
    // wrap below zero and the object is not parked twice.
    ULONG STDMETHODCALLTYPE Release() override {
        const AudioState::Lock lock(state_.mutex);
        if (check_usable("Release") && --references_ == 0) {
            check_not_notifying("the last Release");
            --state_.live_objects[type_];
            state_.released.emplace_back(this);
            // This object was just added at the back and the queue drops from the front, so
            // reading `references_` afterwards is still valid.
            if (state_.released.size() > kReleasedObjectsKept) {
                state_.released.pop_front();
            }
        }
        return references_;
    }

protected:
    /// Runs the body of a method under the lock, unless the call is to fail.
    template <class Body>
    HRESULT call(const char* method, Body body) {
        // Every check and the body run under one lock, so a method that reads a level and writes
        // it back cannot be interrupted by another call.
        const AudioState::Lock lock(state_.mutex);
        if (!check_usable(method)) {
            return E_UNEXPECTED;
        }
        // The name starts with the object's first interface even for methods of its other ones:
        // IConnector::GetType on a Part is "IPart::GetType", and IMMEndpoint::GetDataFlow is
        // "IMMDevice::GetDataFlow".
        return state_.fails(type_ + "::" + method, endpoint_) ? E_FAIL : body();
    }

    /// The same for a method that needs the hardware.
    template <class Body>
    HRESULT call_device(const char* method, Body body) {
        // Presence is checked inside `call`, so a requested failure comes before the invalidated
        // device. Methods that use plain `call`, such as Part::GetName, still answer after the
        // endpoint has gone.
        return call(method, [&] { return endpoint_->present ? body() : AUDCLNT_E_DEVICE_INVALIDATED; });
    }

    /// The same for a method that changes a registration, which waits for a notification under way.
    template <class Body>
    HRESULT call_between_notifications(const char* method, Body body) {
        // The delivery mutex is taken before the state's mutex, which `call` locks, and new code
        // has to keep that order. The notification thread skips it, because it would wait for its
        // own delivery. Its call goes on and is recorded as a violation instead.
        std::unique_lock delivery(state_.delivery_mutex, std::defer_lock);
        if (!is_notifying()) {
            delivery.lock();
        }
        return call(method, [&] {
            check_not_notifying(method);
            return body();
        });
    }

    // Makes the use of a method that the simulation lacks visible as a violation, even if the
    // caller tolerates E_NOTIMPL. The out parameters stay untouched.
    HRESULT unsupported(const char* method) {
        return call(method, [&] {
            violate(method, "is not simulated");
            return E_NOTIMPL;
        });
    }

    // The new object starts with one reference, which passes to the caller. The assignment
    // converts from the concrete class to the interface asked for, which matters for a Part
    // returned as its second base, IConnector.
    template <class Made, class Interface, class... Args>
    HRESULT make(Interface** out, Args&&... arguments) {
        *out = new Made(std::forward<Args>(arguments)...);
        return S_OK;
    }

    // Without an argument it keeps the endpoint but drops this object's part. Objects that act on
    // the same part need `subject(part_)`.
    Subject subject(std::size_t part = kMasterVolume) const { return {state_, endpoint_, part}; }
    const EndpointModel& model() const { return endpoint_->model; }
    AudioLevel level() const { return endpoint_->levels[part_]; }

    HRESULT set_level(AudioLevel level) {
        state_.set_level(endpoint_, part_, level);
        return S_OK;
    }

    // The same callback registered twice yields two entries, and one `unregister_callback` removes
    // both.
    HRESULT register_callback(IUnknown* callback) {
        state_.controls.push_back({endpoint_, part_, callback});
        return S_OK;
    }

    // Matches by endpoint, part and callback rather than by object, so a second object for the
    // same part can undo the registration. One callback may serve a volume and a mute, and each is
    // removed separately. If nothing matches, the answer is E_NOTFOUND.
    HRESULT unregister_callback(IUnknown* callback) {
        const auto removed = std::erase_if(state_.controls, [&](const ControlRegistration& registration) {
            return std::tie(registration.endpoint, registration.part) == std::tie(endpoint_, part_) &&
                   registration.callback.Get() == callback;
        });
        return removed != 0 ? S_OK : E_NOTFOUND;
    }

    /// Whether this object has the interfaces beyond its first.
    virtual bool has_others() const { return true; }

    AudioState& state_;
    // Holding the endpoint keeps its state readable after it has left the simulation, when
    // `call_device` still has to look at `present`.
    const EndpointPtr endpoint_;
    const std::size_t part_;

private:
    // IUnknown is answered through the first interface whichever one was asked, because COM
    // requires one identity per object. The fold then tries each further interface: a match stores
    // the pointer adjusted to that base, and a mismatch keeps what is there. A class with a single
    // interface has nothing to fold over.
    HRESULT query(REFIID id, void** object) {
        if (id == __uuidof(IUnknown) || id == __uuidof(First)) {
            *object = static_cast<First*>(this);
        } else if (has_others()) {
            ((*object = id == __uuidof(Others) ? static_cast<Others*>(this) : *object), ...);
        }
        // Adds one reference on success and none otherwise, as the comparison counts as 1 or 0.
        references_ += *object != nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }

    // The mutex has to be held. An entry reads like "IPart: GetName after the last reference was
    // released".
    void violate(const char* method, const char* rule) { state_.violations.insert(type_ + ": " + method + " " + rule); }

    // A call after COM was uninitialised is recorded but still carried out. Only a missing
    // reference makes the object unusable.
    bool check_usable(const char* method) {
        if (state_.initialisations.empty()) {
            violate(method, "after COM was uninitialised");
        }
        if (references_ == 0) {
            violate(method, "after the last reference was released");
        }
        return references_ != 0;
    }

    bool is_notifying() const { return std::this_thread::get_id() == state_.notifier.get_id(); }

    void check_not_notifying(const char* method) {
        if (is_notifying()) {
            violate(method, "inside a notification");
        }
    }

    const std::string type_;
    // A plain integer is enough, because it is changed only under the state's mutex.
    ULONG references_ = 1;
};

// Stores the scalar from 0 to 1 and derives decibels from it. Level and mute share one entry, so
// setting either has to carry the other over.
class MasterVolume final : public Object<IAudioEndpointVolume> {
public:
    explicit MasterVolume(const Subject& subject) : Object("IAudioEndpointVolume", subject) {}

    // `__func__` is passed from the method itself, because inside the lambda it would name the
    // lambda's call operator and the name given to `fail` would not match.
    COM_METHOD RegisterControlChangeNotify(IAudioEndpointVolumeCallback* callback) override {
        return call_between_notifications(__func__, [&] { return register_callback(callback); });
    }
    COM_METHOD UnregisterControlChangeNotify(IAudioEndpointVolumeCallback* callback) override {
        return call_between_notifications(__func__, [&] { return unregister_callback(callback); });
    }
    COM_METHOD SetMasterVolumeLevel(float db, LPCGUID) override {
        // For example, -15 dB becomes 1 - (-15 / -60) = 0.75, while 6 dB becomes 1.1, which
        // `set_scalar` rejects.
        return call_device(__func__, [&] { return set_scalar(1 - db / kMasterMinimumDb); });
    }
    COM_METHOD SetMasterVolumeLevelScalar(float scalar, LPCGUID) override {
        return call_device(__func__, [&] { return set_scalar(scalar); });
    }
    COM_METHOD GetMasterVolumeLevel(float* db) override {
        // The inverse of SetMasterVolumeLevel: 0.75 becomes (1 - 0.75) * -60 = -15 dB.
        return call_device(__func__, [&] { return answer(db, (1 - level().level) * kMasterMinimumDb); });
    }
    COM_METHOD GetMasterVolumeLevelScalar(float* scalar) override {
        return call_device(__func__, [&] { return answer(scalar, level().level); });
    }
    COM_METHOD SetMute(BOOL muted, LPCGUID) override {
        return call_device(__func__, [&] { return set_level({level().level, muted != FALSE}); });
    }
    COM_METHOD GetMute(BOOL* muted) override {
        return call_device(__func__, [&] { return answer(muted, level().muted); });
    }
    COM_METHOD GetVolumeRange(float* minimum, float* maximum, float* step) override {
        return call_device(__func__, [&] {
            *minimum = kMasterMinimumDb;
            *maximum = 0;
            return answer(step, 1);
        });
    }
    COM_METHOD GetChannelCount(UINT*) override { return unsupported(__func__); }
    COM_METHOD SetChannelVolumeLevel(UINT, float, LPCGUID) override { return unsupported(__func__); }
    COM_METHOD SetChannelVolumeLevelScalar(UINT, float, LPCGUID) override { return unsupported(__func__); }
    COM_METHOD GetChannelVolumeLevel(UINT, float*) override { return unsupported(__func__); }
    COM_METHOD GetChannelVolumeLevelScalar(UINT, float*) override { return unsupported(__func__); }
    COM_METHOD GetVolumeStepInfo(UINT*, UINT*) override { return unsupported(__func__); }
    COM_METHOD VolumeStepUp(LPCGUID) override { return unsupported(__func__); }
    COM_METHOD VolumeStepDown(LPCGUID) override { return unsupported(__func__); }
    COM_METHOD QueryHardwareSupport(DWORD*) override { return unsupported(__func__); }

private:
    HRESULT set_scalar(float scalar) {
        // Both ends are allowed. A NaN fails both comparisons and so is rejected as well.
        return scalar >= 0 && scalar <= 1 ? set_level({scalar, level().muted}) : E_INVALIDARG;
    }
};

/// It has one channel.
class PartVolume final : public Object<IAudioVolumeLevel> {
public:
    explicit PartVolume(const Subject& subject) : Object("IAudioVolumeLevel", subject) {}

    COM_METHOD GetLevelRange(UINT channel, float* minimum, float* maximum, float* step) override {
        return call_device(__func__, [&] {
            *minimum = model().minimum_db;
            *maximum = model().maximum_db;
            return channel == 0 ? answer(step, 1) : E_INVALIDARG;
        });
    }
    COM_METHOD GetLevel(UINT channel, float* db) override {
        return call_device(__func__, [&] { return channel == 0 ? answer(db, level().level) : E_INVALIDARG; });
    }
    COM_METHOD SetLevel(UINT channel, float db, LPCGUID) override {
        // The entry's mute flag falls back to false, which loses nothing: muting is the business
        // of a separate part with its own index.
        return call_device(__func__, [&] { return channel == 0 ? set_level({.level = db}) : E_INVALIDARG; });
    }
    COM_METHOD GetChannelCount(UINT*) override { return unsupported(__func__); }
    COM_METHOD SetLevelUniform(float, LPCGUID) override { return unsupported(__func__); }
    COM_METHOD SetLevelAllChannels(float*, ULONG, LPCGUID) override { return unsupported(__func__); }
};

// Uses just the flag of its part's entry, and its level stays 0. The volume of the same path lies
// under another index.
class PartMute final : public Object<IAudioMute> {
public:
    explicit PartMute(const Subject& subject) : Object("IAudioMute", subject) {}

    COM_METHOD SetMute(BOOL muted, LPCGUID) override {
        return call_device(__func__, [&] { return set_level({.muted = muted != FALSE}); });
    }
    COM_METHOD GetMute(BOOL* muted) override {
        return call_device(__func__, [&] { return answer(muted, level().muted); });
    }
};

/// The index of the endpoint's own connector, which is no part of the adapter.
constexpr std::size_t kEndpointConnector = kMasterVolume - 1;

// One class serves connectors and other parts alike. `has_others` hides IConnector from a volume,
// mute or sum, so a walk can tell by QueryInterface whether it has reached a connector.
class Part final : public Object<IPart, IConnector> {
public:
    explicit Part(const Subject& subject) : Object("IPart", subject) {}

    COM_METHOD GetName(LPWSTR* name) override {
        return call(__func__, [&] { return answer(name, state_.allocate(L"Part " + std::to_wstring(part_))); });
    }
    COM_METHOD GetLocalId(UINT* id) override {
        // Part 6 gets 0x10006. For the endpoint's own connector the unsigned sum wraps around: its
        // index is two below zero, which gives 0xFFFE and so collides with no part of the adapter.
        return call(__func__, [&] { return answer(id, 0x10000 + part_); });
    }
    COM_METHOD GetGlobalId(LPWSTR* id) override {
        return call(__func__, [&] { return answer(id, state_.allocate(adapter() + L"/" + std::to_wstring(part_))); });
    }
    COM_METHOD GetPartType(PartType* type) override {
        return call(__func__, [&] { return answer(type, is_connector() ? Connector : Subunit); });
    }
    COM_METHOD GetSubType(GUID* type) override {
        return call(__func__, [&] {
            return answer(type, is(Kind::Volume) ? kVolumeNode : is(Kind::Mute) ? kMuteNode : kOtherNode);
        });
    }
    // `next` leads away from the endpoint. Sound for a render endpoint flows towards it, so the
    // incoming parts are those further away. For a capture endpoint sound comes from it, and the
    // directions swap.
    COM_METHOD EnumPartsIncoming(IPartsList** parts) override {
        return call_device(__func__, [&] { return list_neighbours(model().flow == Flow::Render, parts); });
    }
    COM_METHOD EnumPartsOutgoing(IPartsList** parts) override {
        return call_device(__func__, [&] { return list_neighbours(model().flow == Flow::Capture, parts); });
    }
    COM_METHOD Activate(DWORD, REFIID id, void** control) override {
        return call_device(__func__, [&] {
            // After this check the id is known to fit the part's kind, so the casts below name the
            // interface that the caller expects behind its untyped pointer.
            if (!has_control(id)) {
                return E_NOINTERFACE;
            }
            return is(Kind::Volume) ? make<PartVolume>(reinterpret_cast<IAudioVolumeLevel**>(control), subject(part_))
                                    : make<PartMute>(reinterpret_cast<IAudioMute**>(control), subject(part_));
        });
    }
    COM_METHOD RegisterControlChangeCallback(REFGUID id, IControlChangeNotify* callback) override {
        return call_between_notifications(__func__, [&] {
            // A name of its own, so that the second of two registrations can be made to fail.
            if (is(Kind::Mute) && state_.fails("IPart::RegisterControlChangeCallback(IAudioMute)", endpoint_)) {
                return E_FAIL;
            }
            // The id has to fit the kind of part: IAudioMute on a volume part is E_INVALIDARG.
            return has_control(id) ? register_callback(callback) : E_INVALIDARG;
        });
    }
    COM_METHOD UnregisterControlChangeCallback(IControlChangeNotify* callback) override {
        return call_between_notifications(__func__, [&] { return unregister_callback(callback); });
    }
    COM_METHOD GetControlInterfaceCount(UINT*) override { return unsupported(__func__); }
    COM_METHOD GetControlInterface(UINT, IControlInterface**) override { return unsupported(__func__); }
    COM_METHOD GetTopologyObjects(IDeviceTopology**) override { return unsupported(__func__); }

    COM_METHOD GetType(ConnectorType* type) override {
        return call(__func__, [&] {
            // The last case is a bridge, since `query` does not hand out IConnector for parts that
            // are no connectors.
            return answer(type, is(Kind::Jack) ? Physical_External : is(Kind::Stream) ? Software_IO : Software_Fixed);
        });
    }
    COM_METHOD IsConnected(BOOL* connected) override {
        return call(__func__, [&] { return answer(connected, description().connected_to.has_value()); });
    }
    // This is how a walk gets from the endpoint's own connector to part 0 of the adapter, as that
    // connector has no neighbours in either direction.
    COM_METHOD GetConnectedTo(IConnector** other) override {
        return call_device(__func__, [&] {
            // The condition tests whether there is an index, not its value, so a connection to
            // part 0 counts.
            const auto index = description().connected_to;
            return index ? make<Part>(other, subject(*index)) : E_NOTFOUND;
        });
    }
    // The id leads to the adapter through DeviceEnumerator::GetDevice, and from there to its
    // instance id in the property store.
    COM_METHOD GetDeviceIdConnectedTo(LPWSTR* id) override {
        return call_device(
            __func__, [&] { return description().connected_to ? answer(id, state_.allocate(adapter())) : E_NOTFOUND; });
    }
    COM_METHOD GetDataFlow(DataFlow*) override { return unsupported(__func__); }
    COM_METHOD ConnectTo(IConnector*) override { return unsupported(__func__); }
    COM_METHOD Disconnect() override { return unsupported(__func__); }
    COM_METHOD GetConnectorIdConnectedTo(LPWSTR*) override { return unsupported(__func__); }

private:
    using Kind = AudioPart::Kind;

    // The endpoint's own connector is not in the model, so it is made up here with the kind of
    // part 0 and a connection to it. This needs at least one part, which Device::Activate ensures
    // by refusing a topology without any.
    AudioPart description() const {
        return part_ == kEndpointConnector ? AudioPart{model().parts.at(0).kind, {}, 0} : model().parts.at(part_);
    }
    std::wstring adapter() const { return CoreAudio::adapter_id(model().adapter_instance_id); }
    bool is(Kind kind) const { return description().kind == kind; }
    bool is_connector() const { return is(Kind::Jack) || is(Kind::Stream) || is(Kind::Bridge); }
    bool has_others() const override { return is_connector(); }
    bool has_control(REFIID id) const {
        return (is(Kind::Volume) && id == __uuidof(IAudioVolumeLevel)) ||
               (is(Kind::Mute) && id == __uuidof(IAudioMute));
    }

    // Defined after PartsList, because creating a list needs the complete class, while PartsList
    // in turn creates parts.
    HRESULT list_neighbours(bool away_from_endpoint, IPartsList** parts);
};

class PartsList final : public Object<IPartsList> {
public:
    PartsList(const Subject& subject, std::vector<std::size_t> parts)
        : Object("IPartsList", subject), parts_(std::move(parts)) {}

    COM_METHOD GetCount(UINT* count) override {
        return call(__func__, [&] { return answer(count, parts_.size()); });
    }
    // Makes a new Part each time, so two pointers to the same part differ. Its ids are what
    // identify it.
    COM_METHOD GetPart(UINT index, IPart** part) override {
        return call(__func__,
                    [&] { return index < parts_.size() ? make<Part>(part, subject(parts_[index])) : E_INVALIDARG; });
    }

private:
    const std::vector<std::size_t> parts_;
};

/// Far more lists than a walk of a real topology needs. A walk that goes on fails here, before it exhausts the stack
/// or the time of the test.
constexpr std::size_t kMaxPartsListedInOneWalk = 300;

HRESULT Part::list_neighbours(bool away_from_endpoint, IPartsList** parts) {
    // The count is kept by the endpoint, so it spans all parts visited in a walk. The 300th list
    // is still served and the 301st fails. Topology::GetConnector starts it again.
    if (++endpoint_->parts_listed > kMaxPartsListedInOneWalk) {
        state_.violations.insert("IPart: the topology was walked without end");
        return E_FAIL;
    }
    std::vector<std::size_t> neighbours = description().next;
    // The model stores links in one direction only, so the way back is found by searching. If
    // parts 2 and 5 both name part 3 in `next`, then the neighbours of part 3 towards the endpoint
    // are 2 and 5. A part that names it twice is listed twice.
    if (!away_from_endpoint) {
        neighbours.clear();
        for (std::size_t index = 0; index < model().parts.size(); ++index) {
            const auto& next = model().parts[index].next;
            neighbours.insert(neighbours.end(), std::count(next.begin(), next.end(), part_), index);
        }
    }
    // No neighbours is E_NOTFOUND rather than an empty list, so a walk has to take this code as
    // the end of a path and not as a fault.
    return neighbours.empty() ? E_NOTFOUND : make<PartsList>(parts, subject(), std::move(neighbours));
}

/// An endpoint's own topology, which is one connector.
class Topology final : public Object<IDeviceTopology> {
public:
    explicit Topology(const Subject& subject) : Object("IDeviceTopology", subject) {}

    COM_METHOD GetConnectorCount(UINT* count) override {
        return call(__func__, [&] { return answer(count, 1); });
    }
    COM_METHOD GetConnector(UINT index, IConnector** connector) override {
        return call(__func__, [&] {
            // Asking for the connector is where a walk begins, so each walk gets the full
            // allowance of lists.
            endpoint_->parts_listed = 0;
            return index == 0 ? make<Part>(connector, subject(kEndpointConnector)) : E_INVALIDARG;
        });
    }
    COM_METHOD GetSubunitCount(UINT*) override { return unsupported(__func__); }
    COM_METHOD GetSubunit(UINT, ISubUnit**) override { return unsupported(__func__); }
    COM_METHOD GetPartById(UINT, IPart**) override { return unsupported(__func__); }
    COM_METHOD GetDeviceId(LPWSTR*) override { return unsupported(__func__); }
    COM_METHOD GetSignalPath(IPart*, IPart*, BOOL, IPartsList**) override { return unsupported(__func__); }
};

class PropertyStore final : public Object<IPropertyStore> {
public:
    using Properties = std::vector<std::pair<PROPERTYKEY, std::wstring>>;

    PropertyStore(const Subject& subject, Properties properties)
        : Object("IPropertyStore", subject), properties_(std::move(properties)) {}

    /// A property that is not there is no failure, but an empty value.
    COM_METHOD GetValue(REFPROPERTYKEY wanted, PROPVARIANT* value) override {
        return call(__func__, [&] {
            *value = {};
            for (const auto& [key, text] : properties_) {
                // An empty text counts as a missing property, so an endpoint without an offload
                // target answers with an empty value.
                if (key.fmtid == wanted.fmtid && key.pid == wanted.pid && !text.empty()) {
                    value->vt = VT_LPWSTR;
                    // The string passes to the caller, who has to free it, for instance with
                    // PropVariantClear.
                    value->pwszVal = state_.allocate(text);
                }
            }
            return S_OK;
        });
    }
    COM_METHOD GetCount(DWORD*) override { return unsupported(__func__); }
    COM_METHOD GetAt(DWORD, PROPERTYKEY*) override { return unsupported(__func__); }
    COM_METHOD SetValue(REFPROPERTYKEY, REFPROPVARIANT) override { return unsupported(__func__); }
    COM_METHOD Commit() override { return unsupported(__func__); }

private:
    const Properties properties_;
};

/// An endpoint, or the adapter behind it.
class Device final : public Object<IMMDevice, IMMEndpoint> {
public:
    // An adapter has no IMMEndpoint, activates nothing, and answers with its own id and a
    // different set of properties.
    enum class Role { Endpoint, Adapter };

    explicit Device(const Subject& subject, Role role = Role::Endpoint)
        : Object("IMMDevice", subject), is_endpoint_(role == Role::Endpoint) {}

    COM_METHOD Activate(REFIID id, DWORD, PROPVARIANT*, void** object) override {
        return call_device(__func__, [&] {
            if (is_endpoint_ && id == __uuidof(IAudioEndpointVolume)) {
                // A name of its own allows the volume to fail while the topology of the same
                // endpoint still activates.
                return state_.fails("IMMDevice::Activate(IAudioEndpointVolume)", endpoint_)
                           ? E_FAIL
                           : make<MasterVolume>(reinterpret_cast<IAudioEndpointVolume**>(object), subject());
            }
            if (is_endpoint_ && id == __uuidof(IDeviceTopology) && !model().parts.empty()) {
                return make<Topology>(reinterpret_cast<IDeviceTopology**>(object), subject());
            }
            return E_NOINTERFACE;
        });
    }
    COM_METHOD OpenPropertyStore(DWORD access, IPropertyStore** store) override {
        return call(__func__, [&] {
            return access == STGM_READ ? make<PropertyStore>(store, subject(), properties()) : E_ACCESSDENIED;
        });
    }
    COM_METHOD GetId(LPWSTR* id) override {
        return call(__func__, [&] {
            const auto& adapter = model().adapter_instance_id;
            return answer(id, state_.allocate(is_endpoint_ ? endpoint_->id : CoreAudio::adapter_id(adapter)));
        });
    }
    COM_METHOD GetState(DWORD*) override { return unsupported(__func__); }
    COM_METHOD GetDataFlow(EDataFlow* flow) override {
        return call(__func__, [&] { return answer(flow, model().flow == Flow::Render ? eRender : eCapture); });
    }

private:
    bool has_others() const override { return is_endpoint_; }

    PropertyStore::Properties properties() const {
        if (is_endpoint_) {
            return {{kFriendlyName, model().friendly_name}, {kOffloadTarget, model().offload_target}};
        }
        return {{kInstanceId, model().adapter_instance_id}};
    }

    const bool is_endpoint_;
};

// Holds its own list of endpoints, taken when it was created. Devices that come or go later shift
// no index, and an item that was removed can still be fetched.
class DeviceCollection final : public Object<IMMDeviceCollection> {
public:
    DeviceCollection(const Subject& subject, std::vector<EndpointPtr> endpoints)
        : Object("IMMDeviceCollection", subject), endpoints_(std::move(endpoints)) {}

    COM_METHOD GetCount(UINT* count) override {
        return call(__func__, [&] { return answer(count, endpoints_.size()); });
    }
    COM_METHOD Item(UINT index, IMMDevice** device) override {
        return call(__func__, [&] {
            if (index >= endpoints_.size()) {
                return E_INVALIDARG;
            }
            const Subject item{state_, endpoints_[index]};
            // The collection has no endpoint, so the check in `call` cannot see a fault set for
            // one of them. Asking again with the item's endpoint makes that single item fail.
            return state_.fails("IMMDeviceCollection::Item", item.endpoint) ? E_FAIL : make<Device>(device, item);
        });
    }

private:
    const std::vector<EndpointPtr> endpoints_;
};

class DeviceEnumerator final : public Object<IMMDeviceEnumerator> {
public:
    explicit DeviceEnumerator(AudioState& state) : Object("IMMDeviceEnumerator", {state}) {}

    COM_METHOD EnumAudioEndpoints(EDataFlow flow, DWORD states, IMMDeviceCollection** devices) override {
        // The description stands in for the method's name, so the violation says which arguments
        // are not covered.
        if (flow != eAll || states != DEVICE_STATE_ACTIVE) {
            return unsupported("EnumAudioEndpoints of other than all active endpoints");
        }
        return call(__func__, [&] { return make<DeviceCollection>(devices, subject(), state_.endpoints); });
    }
    COM_METHOD GetDefaultAudioEndpoint(EDataFlow flow, ERole, IMMDevice** device) override {
        return call(__func__, [&] {
            // The role is ignored: there is one default per direction, and any flow but eRender
            // means capture.
            const EndpointPtr endpoint = state_.default_endpoint(flow == eRender ? Flow::Render : Flow::Capture);
            return endpoint ? make<Device>(device, Subject{state_, endpoint}) : E_NOTFOUND;
        });
    }
    COM_METHOD GetDevice(LPCWSTR id, IMMDevice** device) override {
        return call(__func__, [&] {
            for (const EndpointPtr& endpoint : state_.endpoints) {
                if (endpoint->id == id) {
                    return make<Device>(device, Subject{state_, endpoint});
                }
                // Adapters are not stored themselves but found through their endpoints, so one is
                // known only while an endpoint of it is present in the list. With several
                // endpoints the first match supplies the model.
                if (CoreAudio::adapter_id(endpoint->model.adapter_instance_id) == id) {
                    // Under its own id, so that it does not share the faults of this one endpoint.
                    const auto adapter = std::make_shared<EndpointState>(EndpointState{id, endpoint->model});
                    return make<Device>(device, Subject{state_, adapter}, Device::Role::Adapter);
                }
            }
            return E_NOTFOUND;
        });
    }
    COM_METHOD RegisterEndpointNotificationCallback(IMMNotificationClient* client) override {
        return call_between_notifications(__func__, [&] {
            state_.clients.push_back(client);
            return S_OK;
        });
    }
    COM_METHOD UnregisterEndpointNotificationCallback(IMMNotificationClient* client) override {
        // Removes all entries of this client, so after a double registration a single call is
        // enough and the next one answers E_NOTFOUND.
        return call_between_notifications(__func__,
                                          [&] { return std::erase(state_.clients, client) != 0 ? S_OK : E_NOTFOUND; });
    }
};

}  // namespace

HRESULT create_device_enumerator(AudioState& state, REFIID id, void** object) {
    // The check is exact: even a request for IUnknown is refused, and the caller's pointer is then
    // left as it was.
    if (id != __uuidof(IMMDeviceEnumerator)) {
        return E_NOINTERFACE;
    }
    *object = static_cast<IMMDeviceEnumerator*>(new DeviceEnumerator(state));
    // The enumerator's initial reference now belongs to the caller, whose Release ends it.
    return S_OK;
}

}  // namespace sim
