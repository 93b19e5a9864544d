#include "devicelib/windows/interface_enumerator.h"

#include <windows.h>

#include <dbt.h>

#include <thread>

#include "devicelib/windows/interface_trackers.h"
#include "tests/devicelib/windows/machine_fixture.h"

namespace norv::ruvo::windows {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Listener : OsInterfaceListener {
    void interface_added(std::unique_ptr<os_interface_t> found) override { added.add(found->get_device_instance_id()); }
    void interface_removed(const std::wstring& id) override { removed.add(id); }
    void enumerator_removed(const std::wstring&) override { ADD_FAILURE(); }
    void os_notification(const default_audio_device_notification_t&) override { ADD_FAILURE(); }

    test::Recorder<std::wstring> added;
    test::Recorder<std::wstring> removed;
};

class InterfaceEnumeratorTest : public test::EitherWindowsTest {
protected:
    /// Each answers with the id of the new interface.
    std::wstring plug_light() {
        light = desk.plug_light();
        return make_interface_id(last_collection());
    }

    std::wstring plug_camera() {
        const auto camera = std::make_shared<sim::UsbDevice>(sim::Description{});
        desk.plug(camera);
        return make_interface_id(machine.add_function(*camera, L"Camera", sim::kCameraClass, {}));
    }

    size_t registrations() const {
        return is_windows7() ? machine.notifications.window_count() : machine.notifications.callback_count();
    }

    const std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    std::shared_ptr<sim::Light> light;
};

TEST_ON_EITHER_WINDOWS(InterfaceEnumeratorTest);

TEST_P(InterfaceEnumeratorTest, ItReportsWhatIsThereAndThenFollowsPluggingAndUnplugging) {
    const std::wstring first_camera = plug_camera();
    const std::wstring first_light = plug_light();
    InterfaceEnumerator enumerator({});
    enumerator.start(listener);
    ASSERT_TRUE(listener->added.wait_for(first_camera));
    EXPECT_EQ(registrations(), 2u);

    const std::wstring second_camera = plug_camera();
    const std::wstring second_light = plug_light();
    ASSERT_TRUE(listener->added.wait_for(second_light));
    EXPECT_THAT(listener->added.all(), ElementsAre(first_light, first_camera, second_camera, second_light));
    EXPECT_TRUE(second_light.starts_with(L"usb:\\\\?\\hid#vid_"));

    // The removal comes with the path in capitals.
    desk.unplug(light);
    EXPECT_TRUE(listener->removed.wait_for(second_light));

    enumerator.stop();
    EXPECT_EQ(registrations(), 0u);
    enumerator.start(listener);
    EXPECT_TRUE(listener->added.wait_for(first_light, 2));
}

TEST_P(InterfaceEnumeratorTest, CamerasCanBeLeftOut) {
    plug_camera();
    const std::wstring first = plug_light();
    InterfaceEnumerator enumerator({.disable_cameras = 1});
    enumerator.start(listener);
    ASSERT_TRUE(listener->added.wait_for(first));

    plug_camera();
    const std::wstring second = plug_light();
    ASSERT_TRUE(listener->added.wait_for(second));
    EXPECT_THAT(listener->added.all(), ElementsAre(first, second));
}

TEST_P(InterfaceEnumeratorTest, BluetoothAndUnreadableDevicesAreIgnoredAndCostNothingElse) {
    plug_light();
    machine.pair_over_bluetooth(light);
    desk.unplug(light);
    plug_light();
    machine.tree.edit_node(machine.node_of(*light), [](sim::Node& node) { node.mistyped = true; });
    const std::wstring sound = plug_light();

    InterfaceEnumerator enumerator({});
    enumerator.start(listener);
    ASSERT_TRUE(listener->added.wait_for(sound));
    EXPECT_TRUE(log.contains("invalid device instance (=0) or main instance (=0), ignore device"));
    EXPECT_TRUE(log.contains("convert_property_to_stringt: invalid type"));

    // This one is gone again by the time it is looked at.
    machine.calls.before("CM_Get_Device_Interface_PropertyW", [this, gone = light] { desk.unplug(gone); });
    desk.reboot(light);
    ASSERT_TRUE(listener->removed.wait_for(sound, 2));
    EXPECT_TRUE(log.contains("(hid_device) due to invalid device instance id"));
    EXPECT_THAT(listener->added.all(), ElementsAre(sound));
}

TEST_P(InterfaceEnumeratorTest, ItCanBeDestroyedWhileNotificationsKeepComing) {
    plug_light();
    const std::jthread rebooting([this](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            desk.reboot(light);
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 10; ++round) {
        InterfaceEnumerator enumerator({});
        listener->removed.take();
        enumerator.start(listener);
        ASSERT_TRUE(test::wait_until([this] { return !listener->removed.all().empty(); }));
    }
}

TEST_P(InterfaceEnumeratorTest, AFailedRegistrationLeavesTheScan) {
    machine.calls.fail("CM_Register_Notification", CR_FAILURE);
    machine.calls.fail("RegisterDeviceNotificationA", ERROR_NOT_ENOUGH_MEMORY);
    const std::wstring id = plug_light();
    InterfaceEnumerator enumerator({});
    enumerator.start(listener);

    ASSERT_TRUE(listener->added.wait_for(id));
    EXPECT_TRUE(logged(is_windows7() ? "Unable to register for device notification" : "could not register PnP"));
    // Only the window tracker goes on to the cameras.
    EXPECT_EQ(registrations(), is_windows7() ? 1u : 0u);
}

TEST_P(InterfaceEnumeratorTest, WithoutAnyNotificationsItStillScans) {
    machine.hide("CM_Unregister_Notification");
    machine.hide("RegisterDeviceNotificationA");
    const std::wstring id = plug_light();
    InterfaceEnumerator enumerator({});
    EXPECT_TRUE(logged("Unable to get SetupAPI notification functions for device tracking"));
    enumerator.start(listener);
    EXPECT_TRUE(listener->added.wait_for(id));
}

TEST_P(InterfaceEnumeratorTest, ATrackerKeepsExceptionsFromWindowsAndUnregistersWhenDestroyed) {
    auto tracker = make_interface_tracker([](auto...) { throw std::runtime_error("no room"); });
    tracker->subscribe({device_iface_kind_e::hid_device});
    plug_light();
    EXPECT_TRUE(logged("no room"));

    tracker.reset();
    EXPECT_EQ(registrations(), 0u);
}

using WindowTrackerTest = test::MachineTest;

TEST_F(WindowTrackerTest, OnlyArrivalsAndRemovalsOfKnownInterfacesCount) {
    machine.become_windows7();
    test::Recorder<std::wstring> events;
    auto tracker = make_interface_tracker([&](bool arrived, device_iface_kind_e kind, const std::wstring& path) {
        events.add(format_text(L"{} {} {}", arrived, kind, path));
    });
    tracker->subscribe({device_iface_kind_e::hid_device});
    const HWND window = machine.notifications.first_window();

    const auto send = [&](WPARAM event, DWORD type, const GUID& interface_class) {
        struct {
            DWORD size, type, reserved;
            GUID interface_class;
            wchar_t name[6];
        } record{sizeof(record), type, 0, interface_class, L"path"};
        EXPECT_EQ(SendMessageW(window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&record)), TRUE);
    };
    send(DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME, sim::kHidClass);
    send(DBT_DEVICEQUERYREMOVE, DBT_DEVTYP_DEVICEINTERFACE, sim::kHidClass);
    send(DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE, sim::kHubClass);
    EXPECT_EQ(SendMessageW(window, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0), TRUE);
    EXPECT_THAT(events.all(), IsEmpty());

    send(DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE, sim::kSerialClass);
    send(DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_DEVICEINTERFACE, sim::kFirmwareClass);
    EXPECT_THAT(events.all(), ElementsAre(L"true com_device path", L"false legacy_dfu_device path"));
}

TEST(WindowsMessageLoop, EachLoopHasItsOwnWindowAndClassAndLeavesNeitherBehind) {
    const auto answering = [](std::optional<LRESULT> answer) {
        return WindowsMessageLoop::handlers_t{{WM_APP, [answer](WPARAM, LPARAM) { return answer; }}};
    };
    auto first = std::make_unique<WindowsMessageLoop>(answering(7));
    const WindowsMessageLoop second(answering(std::nullopt));
    const HWND window = first->get_window_handle();
    EXPECT_EQ(SendMessageW(window, WM_APP, 0, 0), 7);
    ASSERT_TRUE(IsWindow(second.get_window_handle()));
    EXPECT_EQ(SendMessageW(second.get_window_handle(), WM_APP, 0, 0), 0);

    wchar_t class_name[100]{};
    GetClassNameW(window, class_name, 100);
    WNDCLASSW description{};
    EXPECT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), class_name, &description));
    first.reset();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(GetClassInfoW(GetModuleHandleW(nullptr), class_name, &description));
}

template <class Result, class... Args>
Result WINAPI refuse(Args...) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return {};
}

/// Makes a function fail whose failure is a zero or a null.
template <class Result, class... Args>
sim::Hook refusing(const char* name, Result(WINAPI*)(Args...)) {
    return {name, reinterpret_cast<void*>(&refuse<Result, Args...>)};
}

TEST(WindowsMessageLoop, ItsThreadEndsWhicheverStepWindowsRefuses) {
    const std::pair<sim::Hook, const char*> cases[] = {
        {refusing("RegisterClassW", RegisterClassW), "Failed to register window class"},
        {refusing("CreateWindowExW", CreateWindowExW), "Failed to create window"},
        {refusing("PostMessageW", PostMessageW), "Failed to close the notification window"},
        {refusing("DestroyWindow", DestroyWindow), "Failed to destroy notification window"},
    };
    for (const auto& [hook, text] : cases) {
        test::RecordingSink log;
        sim::Redirection redirection({hook});
        redirection.redirect(GetModuleHandleW(nullptr));

        const HWND window = WindowsMessageLoop({}).get_window_handle();
        EXPECT_TRUE(log.contains(text)) << text;
        EXPECT_FALSE(IsWindow(window)) << text;
    }
}

}  // namespace
}  // namespace norv::ruvo::windows
