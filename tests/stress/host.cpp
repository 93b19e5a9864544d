/*
 * Drives a process's softphones and platform interface with random operations, from the threads
 * that call `act` and from inside the library's callbacks. Each slot pairs an instance with a
 * model of what was reported to it, and the slot's mutex keeps the two in step. Callbacks end in
 * `react`, which may act again on the same thread, drain the executor's queue or throw. So locks
 * are released before anything is created, destroyed or posted. `calm_down` stops the reactions,
 * after which the models can be compared and everything destroyed.
 */
#include "tests/stress/host.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

#include "tests/stress/journal.h"

namespace stress {
namespace {

using Call = PhoneModel::Call;
using Text = const std::string&;

/// How many callbacks that call the library are on this thread's stack.
thread_local int reentry_depth = 0;

/// By where they were made: inside the link's news, or inside another call in the middle of a softphone's work.
std::array<std::atomic<uint64_t>, 2> drains{};

std::string any_device_id(Dice& dice) {
    return "usb\\Velk_Headset#" + std::string(dice.among(kHeadsetSerials));
}

// Some of the values, such as the volume "?", are odd on purpose. Braces evaluate their members
// from left to right, so the dice are thrown in the same order in every build.
velk_sdk::busylight::BLConfigurationSettings any_settings(Dice& dice, bool may_preview) {
    return {.callStateSettings = {},
            .presenceSettings = {{"Away", {"#808000", dice.one_of({"Off", "On", "Pulse"})}}},
            .ringVolume = dice.one_of({"Low", "High", "?"}),
            .playMode = dice.one_of({"Play On Repeat", "Play Once"}),
            .ringtone = dice.one_of({"Ringtone 2", "Ringtone custom"}),
            .brightness = "High",
            .source = "Softphone Integration",
            .ringtonePreview = may_preview && dice.percent(30),
            .imNotificationPriority = dice.one_of({"IncomingCall", "InaCall", ""})};
}

}  // namespace

// The order follows `DrainPoint`, whose values `drain` uses as indices: 0 for `LinksNews`, 1 for
// `SoftphonesWork`.
Drains drains_made() {
    return {drains[0], drains[1]};
}

class Host::Logger final : public ILogger {
public:
    explicit Logger(Witness& witness) : witness_(witness) {}

    void Log(int /*level*/, Text message) override {
        note("  log", message);
        witness_.on_log(message);
    }

private:
    Witness& witness_;
};

/// A callback may destroy the object that it is made on, so `react` is the last use of it. The arguments must last.
class Host::Phone final : public ICallControlListener {
public:
    // The logger is initialised before the instance, which is given a reference to it. The factory
    // may already call back, when `instance_` is not yet set and the slot does not yet hold this
    // object.
    Phone(Host& host, Slot& slot, Text name, Library::Kind kind, bool verbose)
        : host_(host),
          slot_(slot),
          logger_(host.logger()),
          instance_(host.library_.create_instance[kind]({name, "Brand", "1.0"}, *this, *logger_, verbose)) {}
    // Ends the instance while the logger and the other members that callbacks use still exist.
    ~Phone() override { instance_.reset(); }

    std::shared_ptr<ISoftphoneEventHandler> events() { return instance_->GetSoftphoneEventHandler(); }

private:
    void OnLoginStatus(int status) override {
        slot_.login_status.store(status, std::memory_order_relaxed);
        // A new status voids the headset known so far; `OnHeadsetVeduzaved` has to name it again.
        set_headset({});
        hear("OnLoginStatus", std::to_string(status));
    }
    void OnHeadsetVeduzaved(const HeadsetInfoSt& headset) override {
        set_headset(headset.DeviceSerialNo);
        hear("OnHeadsetVeduzaved", headset.DeviceInstanceId);
    }
    void OnHeadsetDisconnected(const HeadsetInfoSt& headset) override {
        set_headset({});
        hear("OnHeadsetDisconnected", headset.DeviceInstanceId);
    }
    // Answers with the softphone's own mute status, as a real one would. With `stays_muted` it
    // reports muted even when asked to unmute. The lock ends before `hear`, whose reaction may
    // lock the same slot.
    void OnCallMute(bool mute) override {
        {
            const std::lock_guard lock(slot_.mutex);
            // False while the factory or the destructor runs, and for a guest, since the slot does
            // not hold the object then. The slot's handler and model are not this object's in
            // those cases.
            if (slot_.phone.get() == this) {
                slot_.events->SendMuteStatus(slot_.model.muted = mute || host_.plan_.stays_muted);
            }
        }
        hear("OnCallMute", {});
    }
    void OnHeadsetAvailable(const HeadsetInfoSt& headset) override { hear("OnHeadsetAvailable", headset.HeadsetName); }
    void OnHeadsetRemoved(const HeadsetInfoSt& headset) override { hear("OnHeadsetRemoved", headset.HeadsetName); }
    void OnAcceptCall(Text call) override { hear("OnAcceptCall", call); }
    void OnHoldCall(Text call) override { hear("OnHoldCall", call); }
    void OnResumeCall(Text call) override { hear("OnResumeCall", call); }
    void OnEndCall(Text call) override { hear("OnEndCall", call); }
    void OnRejectCall(Text call) override { hear("OnRejectCall", call); }
    void OnOffHook(Text device) override { hear("OnOffHook", device); }
    void OnRedial(Text device) override { hear("OnRedial", device); }
    void OnSystemInformation(Text product, Text /*version*/) override { hear("OnSystemInformation", product); }

    void set_headset(Text serial) {
        const std::lock_guard lock(slot_.mutex);
        slot_.model.headset = serial;
    }

    // The dot matters: `drain_point` finds a softphone's login status by the ending
    // ".OnLoginStatus".
    void hear(const char* callback, Text argument) { host_.react(host_.name_of(slot_) + '.' + callback, argument); }

    Host& host_;
    Slot& slot_;
    const std::shared_ptr<ILogger> logger_;
    std::unique_ptr<ICallControlInterface> instance_;
};

class Host::Platform final : public IPlatformListener {
public:
    explicit Platform(Host& host)
        : host_(host), logger_(host.logger()), platform_(host.library_.create_platform(*logger_, *this, false)) {}
    ~Platform() override { platform_.reset(); }

    /// Null when an instance was there first.
    IPlatformInterface* get() const { return platform_.get(); }

private:
    using Headsets = const std::vector<HeadsetInfoSt>&;

    void OnHeadsetAttached(Headsets all) override { host_.react("OnHeadsetAttached", std::to_string(all.size())); }
    void OnHeadsetDetached(Headsets all) override { host_.react("OnHeadsetDetached", std::to_string(all.size())); }
    void OnCallDetails(Text softphone, Text, Text, Text, Text, Text) override {
        host_.react("OnCallDetails", softphone);
    }
    void OnBusylightStateChanged(Text state, Text) override { host_.react("OnBusylightStateChanged", state); }
    void OnLastUsedSoftphoneChanged(Text softphone) override { host_.react("OnLastUsedSoftphoneChanged", softphone); }

    Host& host_;
    const std::shared_ptr<ILogger> logger_;
    std::unique_ptr<IPlatformInterface> platform_;
};

// The anchor is made before any `act`. An anchor instance sits in slot 3, which `act` and `drain`
// never pick, so it lasts until `destroy_all`.
Host::Host(const Library& library, const Plan& plan, std::string name, Witness& witness)
    : library_(library), plan_(plan), name_(std::move(name)), witness_(witness) {
    if (plan.anchor == Plan::Anchor::Instance) {
        create(slots_[kAnchor], Library::Ordinary);
    } else if (plan.anchor == Plan::Anchor::Platform) {
        create_platform();
    }
}

Host::~Host() {
    // Has to come first: a callback that still reacts could fill a slot that was just emptied.
    calm_down();
    destroy_all();
}

void Host::act(Dice& dice, size_t churn) {
    Slot& slot = slots_[dice.below(kSoftphones)];
    // Rounds up, so that any churn leaves some chance: a churn of 1 gives 1, and 20 gives 5. It is
    // 0 for a standalone plan that is not rough.
    const size_t platform_churn = plan_.rough || plan_.road != Plan::Road::Standalone ? (churn + 3) / 4 : 0;
    // `Ordinary` is listed twice to be drawn half the time.
    const auto kind = dice.one_of({Library::Ordinary, Library::Ordinary, Library::Sequenced, Library::TelephonyPage});
    // clang-format off
    perform(name_of(slot), dice, {
        {10 + churn / 2, "create", [&] { create(slot, kind); }},
        {churn, "destroy", [&] { destroy(slot); }},
        {churn / 2, "destroy every softphone", [&] { for (size_t i = 0; i < kSoftphones; ++i) { destroy(slots_[i]); } }},
        {1 + churn / 2, "let a guest in", [&] { catch_up(); }},  // This also keeps the executor's backlog short.
        {platform_churn, "create the platform", [&] { create_platform(); }},
        {platform_churn, "destroy the platform", [&] { exchange_platform(nullptr); }},
        {15, "use the platform", [&] { use_platform(dice); }},
        {70, "send an event", [&] { send_event(slot, dice); }},
    });
    // clang-format on
}

// Notes the callback and then, by chance, drains the queue or performs a random operation. A calm
// host skips that work but may still throw.
void Host::react(Text callback, Text argument) {
    note(callback, argument);
    // Every reaction gets a stream of its own, counted down from the top: reaction 0 has the
    // largest number, reaction 1 the one below it.
    Dice dice(plan_.seed, ~reactions_begun_.fetch_add(1, std::memory_order_relaxed));
    const std::optional<DrainPoint> point = drain_point(callback, argument);
    const bool drains = point && dice.percent(*point == DrainPoint::LinksNews ? 50 : 20);
    // Operations in callbacks cause further callbacks on the same stack; the limit of three levels
    // ends that recursion.
    if (reentry_depth == 3 || !(drains || dice.percent(plan_.reentry))) {
        return;
    }
    // Counted before `calm_` is read, while `calm_down` sets `calm_` before it reads the count. So
    // either this reaction sees the calm, or `calm_down` sees the reaction and waits.
    ++reactions_pending_;
    if (!calm_) {
        ++reentry_depth;
        if (drains) {
            drain(dice, *point);
        } else {
            // At least 20, so that instances are also created and destroyed inside callbacks when
            // the plan itself has no churn.
            act(dice, std::max<size_t>(plan_.churn, 20));
        }
        --reentry_depth;
        note(callback + " returns", argument);
    }
    // The last use of the host here. Once the count is 0, `calm_down` may return and the host may
    // be destroyed, so only the local dice are used below.
    --reactions_pending_;
    if (dice.percent(10)) {
        throw std::runtime_error("a listener's bad day");
    }
}

// The link's loss tells the listener between its two steps, and a login that waits for the link tells it too. A
// softphone's login and logout, and every event that changes the lights, tell a listener in the middle of their work.
std::optional<Host::DrainPoint> Host::drain_point(Text callback, Text argument) {
    if (callback.ends_with(".OnLoginStatus")) {
        return argument == "3" ? DrainPoint::LinksNews : DrainPoint::SoftphonesWork;
    }
    if (callback == "OnLastUsedSoftphoneChanged" || callback == "OnBusylightStateChanged") {
        return DrainPoint::SoftphonesWork;
    }
    return std::nullopt;
}

// Events of one softphone go into the executor's queue, and then the queue runs at once, inside the callback that this
// is called from: through a post to run at once where there is a platform, or else through the destruction of an
// instance, whose reset on the executor's thread runs what is queued before it.
void Host::drain(Dice& dice, DrainPoint point) {
    drains[static_cast<size_t>(point)].fetch_add(1, std::memory_order_relaxed);
    Slot& busy = slots_[dice.below(kSoftphones)];
    for (size_t events = 1 + dice.below(3); events > 0; --events) {
        send_event(busy, dice);
    }
    std::unique_lock lock(mutex_);
    // The copy keeps the platform alive if another thread exchanges it meanwhile. The lock is
    // released before the post, because tasks that run at once may react and lock `mutex_` again.
    const std::shared_ptr<Platform> platform = platform_;
    lock.unlock();
    if (platform && dice.percent(50)) {
        note("host", "drains by posting at once");
        platform->get()->GetTaskExecutor()->Post([] {}, true);
        return;
    }
    Slot& gone = slots_[dice.below(kSoftphones)];
    note("host", "drains through " + name_of(gone));
    // Does nothing where the slot already has an instance, so that `destroy` takes the existing
    // one. If another thread is just changing the slot, both calls do nothing.
    create(gone, Library::Ordinary);
    destroy(gone);
}

void Host::calm_down() {
    // Stops new work; the wait below is for reactions under way and for tasks posted but not yet
    // run. If they do not end in time, the process fails.
    calm_ = true;
    expect_soon([&] { return reactions_pending_ == 0 ? "" : "a callback or a posted task does not end"; });
}

void Host::go_on(Dice& dice) {
    for (size_t events = 1 + dice.below(12); events > 0; --events) {
        Slot& slot = slots_[dice.below(kSoftphones)];
        // Without effect where there is an instance, so its calls and login carry on.
        create(slot, Library::Ordinary);
        send_event(slot, dice);
    }
}

void Host::destroy_all() {
    for (Slot& slot : slots_) {
        destroy(slot);
    }
    // Drops the returned share here, outside the lock. The platform ends now unless a thread still
    // uses its own share.
    exchange_platform(nullptr);
}

void Host::ensure_softphone() {
    create(slots_[0], Library::Ordinary);
}

// Guests share one name, so they also take it from each other.
void Host::catch_up() {
    // Lives on the stack and never enters `slot.phone`, so `phones` does not list it and several
    // threads may have guests at once. Its destruction on return is what waits for the work queued
    // before it.
    Phone guest(*this, slots_[kGuest], name_of(slots_[kGuest]), Library::Ordinary, false);
    if (const auto events = guest.events()) {
        events->SendLoginEvent();
    }
}

void Host::report_to_lights() {
    for (Slot& slot : slots_) {
        const std::lock_guard lock(slot.mutex);
        if (slot.phone) {
            // Repeats the value the model already has, so the model stays right.
            slot.events->SetPresentingStatus(slot.model.presenting);
        }
    }
}

// Locks one slot after another, so the copies belong to one moment only when nothing else changes
// the slots.
std::vector<PhoneModel> Host::phones() {
    std::vector<PhoneModel> models;
    for (Slot& slot : slots_) {
        const std::lock_guard lock(slot.mutex);
        if (slot.phone) {
            models.push_back(slot.model);
        }
    }
    return models;
}

// Each instance has a share of it, so it goes with the last one.
std::shared_ptr<ILogger> Host::logger() {
    // Without the lock, two threads could both find the weak pointer empty and make two loggers.
    const std::lock_guard lock(mutex_);
    std::shared_ptr<ILogger> logger = logger_.lock();
    if (!logger) {
        logger.reset(new Logger(witness_));  // make_shared would keep the memory for the weak pointer's sake
        logger_ = logger;
    }
    return logger;
}

std::string Host::name_of(const Slot& slot) const {
    // The number is the slot's index, so the reference must be to an element of `slots_` and not
    // to a copy.
    return name_ + std::to_string(&slot - slots_.data());
}

void Host::create(Slot& slot, Library::Kind kind) {
    std::unique_lock lock(slot.mutex);
    // With an instance present, `changing` is left alone. Otherwise it is set, and its old value
    // tells whether another thread got here first.
    if (slot.phone || std::exchange(slot.changing, true)) {
        return;
    }
    // What an earlier instance of the slot heard says nothing of this one, which may hear its first status inside the
    // factory.
    slot.login_status = -1;
    // The factory may call back, and `OnLoginStatus` locks this mutex.
    lock.unlock();
    auto phone = std::make_unique<Phone>(*this, slot, name_of(slot), kind, plan_.seed % 4 == 0);

    lock.lock();
    slot.events = phone->events();
    if (!slot.events) {
        fail("an instance has no event handler");
    }
    slot.phone = std::move(phone);
    // The new instance starts with a fresh model: what the previous one had reported, such as its
    // login and calls, is forgotten.
    slot.model = {.is_page = kind == Library::TelephonyPage, .muted = plan_.stays_muted};
    slot.changing = false;
}

// Whoever moves the pointer out destroys the instance; others find null and return. `changing`
// keeps `create` from reusing the name until the destructor is over. The lock is free meanwhile,
// as callbacks may need it.
void Host::destroy(Slot& slot) {
    std::unique_lock lock(slot.mutex);
    if (std::unique_ptr<Phone> phone = std::move(slot.phone)) {
        slot.changing = true;
        lock.unlock();
        phone.reset();
        lock.lock();
        slot.changing = false;
    }
}

// Under the slot's lock, so that the model sees the events in the order in which the library does.
void Host::send_event(Slot& slot, Dice& dice) {
    const std::lock_guard lock(slot.mutex);
    // Null only before the slot's first instance. Later the handler of a destroyed instance is
    // still used, on purpose.
    if (!slot.events) {
        return;
    }
    ISoftphoneEventHandler& events = *slot.events;
    PhoneModel& model = slot.model;
    // With only three ids, events often meet a call that exists. "End" weighs 30 against 22 for
    // the four events that report a call, which keeps the calls few.
    const std::string call = dice.one_of({"a", "b", "c"});
    const bool on = dice.percent(30);
    // clang-format off
    perform(name_of(slot) + " call " + call + (on ? " on" : " off"), dice, {
        {model.logged_in ? 1U : 60U, "login", [&] {
            events.SendLoginEvent();
            events.SendMuteStatus(model.muted);  // What was reported before the login reaches the headset with the next event.
            model.logged_in = true;
        }},
        {2, "logout", [&] {
            events.SendLogoutEvent();
            // Calls are forgotten only if the softphone was logged in; a logout without a login
            // leaves them in the model.
            if (std::exchange(model.logged_in, false)) {
                model.calls.clear();
            }
        }},
        {6, "incoming", [&] { events.SendIncomingCallEvent(call); model.report(call, Call::Incoming); }},
        {4, "outgoing", [&] { events.SendOutgoingCallEvent(call); model.report(call, Call::Outgoing); }},
        {8, "active", [&] { events.SendActiveCallEvent(call); model.report(call, Call::Active); }},
        {4, "hold", [&] { events.SendHoldCallEvent(call); model.report(call, Call::Held); }},
        {30, "end", [&] { events.SendEndCallEvent(call); model.calls.erase(call); }},
        {5, "mute", [&] { events.SendMuteStatus(model.muted = on || plan_.stays_muted); }},
        {3, "do not disturb", [&] { events.SetDNDStatus(model.do_not_disturb = on); }},
        {3, "presenting", [&] { events.SetPresentingStatus(model.presenting = on); }},
        {3, "presence", [&] { events.SetPresenceStatus(dice.one_of({"Available", "Away", "Lunch,#00FFFF,1", "?", ""})); }},
        {1, "message", [&] { events.SetIMNotificationEvent(); }},
        {4, "choose a headset", [&] { events.SendActiveDeviceChanged(true, any_device_id(dice)); }},
        {1, "choose another device", [&] { events.SendActiveDeviceChanged(false, {}); model.wants_headset = false; }},
        {4, "ask", [&] { events.RequestSystemInformation(); }},
    });
    // clang-format on
}

void Host::create_platform() {
    // If the factory gave nothing, the new object is dropped and the present platform stays.
    if (auto platform = std::make_shared<Platform>(*this); platform->get() != nullptr) {
        exchange_platform(std::move(platform));
    }
}

// Returns the old platform so that it is destroyed after the lock is released. Its destructor may
// call back, and a reaction may lock `mutex_`.
std::shared_ptr<Host::Platform> Host::exchange_platform(std::shared_ptr<Platform> platform) {
    const std::lock_guard lock(mutex_);
    return std::exchange(platform_, std::move(platform));
}

void Host::use_platform(Dice& dice) {
    std::unique_lock lock(mutex_);
    const std::shared_ptr<Platform> share = platform_;
    lock.unlock();
    if (!share) {
        return;
    }
    IPlatformInterface& platform = *share->get();
    // Any of the five names, so it may be one that has no instance at the moment.
    std::string softphone = name_of(dice.among(slots_));
    // clang-format off
    perform("platform", dice, {
        {2, "list", [&] { platform.GetVeduzavedHeadsets(); platform.GetVeduzavedBusylights(); }},
        {2, "ask", [&] { platform.GetHeadsetState(); platform.GetActiveDevice(softphone); platform.GetBusylightCurrentState(softphone); }},
        {2, "settings", [&] { platform.SetBusylightCurrentSettings(any_settings(dice, plan_.rough)); }},
        {2, "default", [&] { platform.SetDefaultSoftphone(dice.percent(70) ? softphone : "None"); }},
        {2, "audio link", [&] { platform.UpdateAudioLink(dice.percent(50)); }},
        {plan_.rough ? 1U : 0U, "upgrade", [&] {
            const int type = static_cast<int>(dice.below(4));
            const std::string id = any_device_id(dice);
            platform.ProcessDeviceUpgradeSettings(type, true, id);
            platform.ProcessDeviceUpgradeSettings(type, false, id);
        }},
        {2, "post", [&] {
            // Counted when posted, not when begun, so that `calm_down` also waits for a task still
            // in the queue, which uses this host.
            ++reactions_pending_;
            const auto task = [this] {
                // A `shared_ptr` runs its deleter even for a null pointer, so the count also falls
                // when `react` throws. Otherwise `calm_down` would wait in vain.
                const std::shared_ptr<void> done(nullptr, [this](void*) { --reactions_pending_; });
                react("task", {});
            };
            platform.GetTaskExecutor()->Post(task, dice.percent(50));
        }},
    });
    // clang-format on
}

}  // namespace stress
