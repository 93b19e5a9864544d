#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/sim/backend.h"
#include "tests/sim/windows/calls.h"
#include "tests/sim/windows/core_audio.h"
#include "tests/sim/windows/device_tree.h"
#include "tests/sim/windows/file_api.h"
#include "tests/sim/windows/handle_table.h"
#include "tests/sim/windows/hub.h"
#include "tests/sim/windows/notifications.h"
#include "tests/sim/windows/redirection.h"

namespace sim {

/// The desk as Windows shows it: a computer with one USB hub. While it exists, the program and the DLL, if that is
/// loaded already, reach it through their ordinary Windows calls.
///
///     sim::Desk desk;
///     sim::machine().redirect(LoadLibraryW(L"velk_callcontrol.dll"));
class Machine final : public Backend {
public:
    Machine();
    ~Machine() override;

    /// For a module that is loaded after the desk was made, each time it is loaded.
    void redirect(HMODULE module) { redirection_.redirect(module); }

    /// Run-time look-ups no longer find the function.
    void hide(const std::string& function) { redirection_.hide(function); }

    /// Hides what came with Windows 8: the configuration manager's notifications and `GetOverlappedResultEx`.
    void become_windows7();

    /// The node of a plugged device as a whole.
    DEVINST node_of(const UsbDevice& device) const;

    /// Gives a plugged device a camera, a serial port or the like, until it is unplugged, and answers with the path.
    /// The device must be composite, which is any but one with HID collections and no audio.
    std::wstring add_function(const UsbDevice& device, const std::wstring& device_class, const GUID& interface_class,
                              Driver driver);

    /// The HID collections of a plugged device appear once more, on Bluetooth.
    void pair_over_bluetooth(const std::shared_ptr<UsbDevice>& device);

    /// Answers with the id of their endpoint.
    std::wstring add_built_in_speakers();

    void add(const std::shared_ptr<UsbDevice>& device) override;
    void remove(const std::shared_ptr<UsbDevice>& device) override;
    std::vector<std::string> problems() const override;

    Calls calls;
    Notifications notifications;
    DeviceTree tree;
    Hub hub{calls};
    CoreAudio audio;
    HandleTable<OpenFile> files;
    HandleTable<Collection> preparsed_data;

private:
    struct Plugged {
        uint32_t port = 0;
        DEVINST node = 0;
        uint32_t functions = 0;
        std::wstring audio_adapter = {};
    };

    DEVINST add_device_node(const Description& description, uint32_t port, bool composite);
    DEVINST add_function_node(const UsbDevice& device, const std::wstring& device_class);
    void add_collections(const std::shared_ptr<UsbDevice>& device, DEVINST parent);
    void add_endpoints(const UsbDevice& device);

    const DEVINST root_;
    const DEVINST hub_node_;

    mutable std::mutex mutex_;
    std::map<const UsbDevice*, Plugged> plugged_;

    Redirection redirection_;  // Last, so that the calls stop coming before anything else goes.
};

/// The machine of the desk that exists now.
Machine& machine();

}  // namespace sim
