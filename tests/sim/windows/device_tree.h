#pragma once

#include <windows.h>

#include <cfgmgr32.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/sim/windows/file.h"

namespace sim {

// Device-interface classes.
inline constexpr GUID kHidClass{0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
inline constexpr GUID kHubClass{0xF18A0E88, 0xC30C, 0x11D0, {0x88, 0x15, 0x00, 0xA0, 0xC9, 0x06, 0xBE, 0xD8}};
inline constexpr GUID kCameraClass{0x6994AD05, 0x93EF, 0x11D0, {0xA3, 0xCC, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};
inline constexpr GUID kSerialClass{0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};
inline constexpr GUID kFirmwareClass{0xF12D3CF8, 0xB11D, 0x457E, {0x86, 0x41, 0xBE, 0x2A, 0xF2, 0xD6, 0xD2, 0x04}};

/// The container of everything that is built into the computer.
inline constexpr GUID kComputerContainer{0, 0, 0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};

/// A device node. An empty property is one that the node does not have.
struct Node {
    DEVINST parent = 0;
    std::wstring instance_id = {};
    std::wstring device_class = {};
    std::optional<GUID> container = kComputerContainer;
    std::optional<uint32_t> address = {};
    std::wstring provider = L"Microsoft";
    DEVICE_POWER_STATE power = PowerDeviceD0;
    bool mistyped = false;  ///< Every property claims the wrong type.
};

struct Interface {
    DEVINST node;
    GUID interface_class;
    std::wstring path;
    Driver driver;
    std::atomic<bool> present = true;
};

/// The nodes and interfaces that the configuration manager shows. Thread-safe; ids and paths ignore case.
class DeviceTree {
public:
    /// Called with no lock held, on the thread that has made the change.
    using Observer = std::function<void(bool arrived, const GUID& interface_class, const std::wstring& path)>;

    explicit DeviceTree(Observer observer) : observer_(std::move(observer)) {}

    /// As on Windows, an instance id gets the same number whenever it comes back.
    DEVINST add_node(Node node);
    void edit_node(DEVINST number, const std::function<void(Node&)>& edit);

    /// With all its descendants and their interfaces.
    void remove_node(DEVINST number);

    /// Answers with the interface's path.
    std::wstring add_interface(DEVINST number, const GUID& interface_class, Driver driver);

    std::optional<Node> node(DEVINST number) const;

    /// Zero when there is no such node.
    DEVINST locate(const std::wstring& instance_id) const;

    std::shared_ptr<Interface> find_interface(const std::wstring& path) const;

    /// In the order of arrival; of one node or, with zero, of all.
    std::vector<std::wstring> paths(const GUID& interface_class, DEVINST number = 0) const;

private:
    void erase_subtree(DEVINST number);

    const Observer observer_;
    mutable std::mutex mutex_;
    std::map<DEVINST, Node> nodes_;
    std::vector<std::shared_ptr<Interface>> interfaces_;
};

/// Upper-case hexadecimal, as in instance ids.
std::wstring hex(uint32_t value, int digits);

}  // namespace sim
