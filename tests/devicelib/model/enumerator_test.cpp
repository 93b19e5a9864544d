/*
 * Checks what the enumerator passes to its listeners and how it treats filters, failing devices
 * and nested devices. Events are sent through a scripted device, or caused by adding and removing
 * fake interfaces, and then read back from the fixture's listener as texts. Some work happens on
 * device threads, so tests wait for an event before they rely on it, and call settle() before they
 * claim that nothing came.
 */
#include <stdexcept>

#include "devicelib/model/enumerator_event.h"
#include "tests/devicelib/model/scripted_model.h"
#include "tests/devicelib/thrown_by.h"

namespace norv::ruvo {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

class Enumerator : public ScriptedModel {
protected:
    // Builds the device without announcing it; that takes parent->add_nested_device(). All nested
    // devices made here share the product name under which the tests look up their events.
    std::shared_ptr<ScriptedDevice> make_nested(const std::shared_ptr<CDevice>& parent) {
        return std::make_shared<ScriptedDevice>(enumerator, parent, make_id(L"Ear bud"), device_family_e::Qtil,
                                                device_connection_e::BluetoothViaDongle);
    }
};

TEST_F(Enumerator, TakesOneFilterInItsLife) {
    const std::string refusal = "10006 Enumeration filter already set";
    enumerator->start_device_tracking(callcontrol_filter());
    EXPECT_EQ(thrown_by([&] { enumerator->start_device_tracking(callcontrol_filter()); }), refusal);
    // Stopping does not give the filter back: a later start or a one-off enumeration is refused
    // just the same.
    enumerator->stop_device_tracking();
    EXPECT_EQ(thrown_by([&] { enumerator->start_device_tracking(callcontrol_filter()); }), refusal);
    EXPECT_EQ(thrown_by([&] { enumerator->enumerate_devices(callcontrol_filter()); }), refusal);
    EXPECT_THAT(listener->events.all(), ElementsAre("started", "stopped"));

    // The used filter belongs to the old enumerator, so the reverse order, enumerating before
    // tracking, needs a new one.
    make_enumerator({});
    EXPECT_THAT(enumerator->enumerate_devices(callcontrol_filter()), IsEmpty());
    EXPECT_EQ(thrown_by([&] { enumerator->start_device_tracking(callcontrol_filter()); }), refusal);
}

TEST_F(Enumerator, DoesNotTrackTwiceWithoutAFilterEither) {
    enumerator->start_device_tracking(nullptr);
    // A null filter leaves nothing for the "already set" check to find, so the second start is
    // refused by a std::logic_error instead.
    EXPECT_THROW(enumerator->start_device_tracking(nullptr), std::logic_error);
}

TEST_F(Enumerator, CarriesEachPayloadToTheListener) {
    const auto device = make_device();
    const settings_list_t settings{{device_feature_e::Sidetone, volume_level_t{.level = 40}}};
    device->send_event(enumerator_event_t(device_status_e::InACall));
    device->send_event(enumerator_event_t(enumerator_event_e::DeviceVeduzavionsChanged));
    // Causes no call that the listener records: the exact lists below hold just what the other
    // four notifications brought.
    device->send_event(enumerator_event_t(static_cast<enumerator_event_e>(11)));
    device->send_event(enumerator_event_t(settings));
    enumerator->os_notification({.endpoint_id = L"speakers"});

    EXPECT_THAT(listener->events.all(), ElementsAre("A: status InACall", "A: connections"));
    EXPECT_THAT(listener->settings.all(), ElementsAre(settings));
    EXPECT_THAT(listener->default_endpoints.all(), ElementsAre(L"speakers"));
    EXPECT_TRUE(log.contains("Sending device_status_changed('A', InACall) to listener 0x"));
}

TEST_F(Enumerator, AListenerThatThrowsDoesNotKeepTheEventFromTheNext) {
    struct Thrower : EventLog {
        void device_added(DevicePtr) override { throw std::runtime_error("oops"); }
        // An int is not a std::exception and has no what(), hence 'unknown' in the log where the
        // other callback gives 'oops'.
        void tracking_started() override { throw 42; }
    };
    enumerator->remove_all_listeners();
    enumerator->add_listener(std::make_shared<Thrower>());
    enumerator->add_listener(listener);
    // Registered twice on purpose. Each event then arrives twice, and a single remove_listener()
    // drops both registrations: the last DeviceAdded leaves no third "A: added".
    enumerator->add_listener(listener);
    const auto device = make_device();

    device->send_event(enumerator_event_t(enumerator_event_e::DeviceAdded));
    enumerator->send_event(enumerator_event_t(enumerator_event_e::StartTracking), nullptr);
    enumerator->remove_listener(listener);
    device->send_event(enumerator_event_t(enumerator_event_e::DeviceAdded));

    EXPECT_THAT(listener->events.all(), ElementsAre("A: added", "A: added", "started", "started"));
    EXPECT_TRUE(log.contains("critical []: Exception 'oops' thrown by DeviceListener callback on device [A]."));
    EXPECT_TRUE(log.contains("Exception 'unknown' thrown by DeviceListener callback on tracking started/stopped."));
}

TEST_F(Enumerator, AnInterfaceThatCannotBeHandledCostsNoOtherDevice) {
    // Set before tracking starts, so that it is in place for the first device. The two throws
    // cover an exception with a text and one without.
    prepare = [](ScriptedDevice& device) {
        if (device.get_product_name() == L"Bad") {
            throw std::runtime_error("no device");
        }
        if (device.get_product_name() == L"Worse") {
            throw 42;
        }
    };
    enumerator->start_device_tracking(nullptr);
    add(L"a/1", make_id(L"A"));
    add(L"bad/1", make_id(L"Bad"));
    add(L"worse/1", make_id(L"Worse"));
    add(L"b/1", make_id(L"B"));
    // No device came of this path, so its removal must pass without harm to the removal of A that
    // follows.
    remove(L"bad/1");
    remove(L"a/1");

    // B is plugged in after both failures, so its complete start shows that reports are still
    // being handled.
    EXPECT_TRUE(listener->wait_for("B"));
    EXPECT_EQ(listener->events.count("A: removed"), 1u);
    EXPECT_EQ(listener->events.count("stopped"), 0u);
    EXPECT_TRUE(log.contains("Dropping a report that failed: no device"));
}

TEST_F(Enumerator, AsksItsFilterAboutNestedDevices) {
    const auto parent = make_device();
    // The same id is accepted here and refused two lines later: without a filter a nested device
    // is assumed to match, with one the filter decides.
    EXPECT_EQ(parent->apply_device_filter(make_id(L"B", kMediaKeys)), result_e::Success);
    enumerator->start_device_tracking(callcontrol_filter());
    EXPECT_EQ(parent->apply_device_filter(make_id(L"B", kMediaKeys)), result_e::DeviceUnsupported);
    EXPECT_EQ(parent->apply_device_filter(make_id(L"B")), result_e::Success);
    const std::string prefix = "CDeviceEnumerator::apply_device_filter: ";
    // Other messages may be logged as well, so the three lines are looked for in any order among
    // them.
    EXPECT_THAT(log.lines().all(),
                testing::IsSupersetOf(
                    {"warning []: " + prefix + "No filter present, assuming nested device match for PID 0x180",
                     "warning []: " + prefix + "Device filter did not match nested device with PID 0x180",
                     "debug []: " + prefix + "Device filter accepted nested device with PID 0x180"}));
}

TEST_F(Enumerator, ANestedDeviceStartsOnTheCallersThreadAndStaysUntilItIsRemoved) {
    enumerator->start_device_tracking(nullptr);
    const auto parent = make_device();
    const auto nested = make_nested(parent);
    parent->add_nested_device(nested);
    // Read without waiting, because the whole start has happened by the time add_nested_device()
    // returns.
    EXPECT_THAT(listener->of("Ear bud"), ElementsAre("added", "details", "components Definitive"));
    // The nested id continues the parent's, and the blank in the product name has become an
    // underscore.
    EXPECT_EQ(nested->get_instance_id(), L"usb\\A#1A2B3C4D5E6F7A8B\\btd\\Ear_bud#1A2B3C4D5E6F7A8B");
    EXPECT_FALSE(nested->supports_callcontrol());

    // Empties the log, so that anything found after the second add must come from it.
    listener->events.take();
    parent->add_nested_device(nested);
    settle();
    EXPECT_THAT(listener->of("Ear bud"), IsEmpty());
    parent->remove_nested_device(nested);
    EXPECT_THAT(listener->of("Ear bud"), ElementsAre("removed"));
}

TEST_F(Enumerator, ANestedDeviceMayRemoveItselfFromItsOwnThread) {
    const auto parent = make_device();
    auto nested = make_nested(parent);
    parent->add_nested_device(nested);
    // The queue belongs to the nested device itself. A shared_ptr in this task would make the
    // device own itself until the task has run, so the task holds a weak one.
    nested->get_action_queue().post(
        [parent, weak = nested->weak_from_this()] { parent->remove_nested_device(weak.lock()); });
    // Drops the test's own reference, so that the device can die once its parent lets go of it.
    nested.reset();

    EXPECT_TRUE(listener->events.wait_for("Ear bud: removed"));
    // The parent is still alive here but was never announced to the listener, so it does not
    // count.
    EXPECT_TRUE(wait_until([&] { return listener->living_devices() == 0; }));
    // A thread cannot join itself, so one that ends its own device has to be collected from
    // outside before the test is over.
    TaskThread::join_detached_threads();
}

TEST_F(Enumerator, IgnoresNestedDevicesWhenToldTo) {
    // The option is fixed when an enumerator is made, so the fixture's one has to be replaced
    // first.
    make_enumerator({.disable_nested_enumeration = 1});
    const auto parent = make_device();
    parent->add_nested_device(make_nested(parent));
    EXPECT_THAT(listener->events.all(), IsEmpty());
}

}  // namespace
}  // namespace norv::ruvo
