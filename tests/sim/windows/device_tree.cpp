/*
 * Keeps a tree of device nodes and the interfaces on them under one mutex, and tells the observer
 * when an interface comes or goes. Nodes are keyed by a number computed from their instance id, so
 * no record of former devices is needed. Changes are made under the lock, while the observer runs
 * after it is released and may therefore call back into the tree.
 */
#include "tests/sim/windows/device_tree.h"

#include <algorithm>
#include <cwctype>
#include <stdexcept>

namespace sim {
namespace {

std::wstring converted(std::wstring text, wint_t (*convert)(wint_t)) {
    std::ranges::transform(text, text.begin(), convert);
    return text;
}

/// A hash instead of a table, which would grow with every device of a long run.
DEVINST number_of(const std::wstring& instance_id) {
    // Upper-casing first makes ids that differ only in case share a number. The lowest bit keeps
    // the result from being zero, which `locate` and `paths` use for "no node".
    return static_cast<DEVINST>(std::hash<std::wstring>()(converted(instance_id, towupper))) | 1;
}

// A node `USB\A\1` with `kHidClass` gives `\\?\USB#A#1#{4d1e55b2-f16f-11cf-88cb-001111000030}`.
// Only the GUID is lower-cased.
std::wstring make_path(std::wstring instance_id, const GUID& interface_class) {
    std::ranges::replace(instance_id, L'\\', L'#');
    std::wstring guid =
        hex(interface_class.Data1, 8) + L'-' + hex(interface_class.Data2, 4) + L'-' + hex(interface_class.Data3, 4);
    for (size_t i = 0; i < 8; ++i) {
        guid += (i == 0 || i == 2 ? L"-" : L"") + hex(interface_class.Data4[i], 2);
    }
    return L"\\\\?\\" + instance_id + L"#{" + converted(guid, towlower) + L'}';
}

}  // namespace

std::wstring hex(uint32_t value, int digits) {
    std::wstring text;
    // Goes from the highest digit down: 0x2F with four digits is shifted by 12, 8, 4 and 0, giving
    // "002F". Higher digits that do not fit are dropped.
    while (digits-- > 0) {
        text += L"0123456789ABCDEF"[value >> (4 * digits) & 0xF];
    }
    return text;
}

DEVINST DeviceTree::add_node(Node node) {
    const DEVINST number = number_of(node.instance_id);
    const std::lock_guard lock(mutex_);
    if (!nodes_.emplace(number, std::move(node)).second) {
        throw std::logic_error("the instance id is taken");
    }
    return number;
}

void DeviceTree::edit_node(DEVINST number, const std::function<void(Node&)>& edit) {
    const std::lock_guard lock(mutex_);
    // Runs under the lock, which is not recursive, so `edit` must not call the tree. An unknown
    // number throws.
    edit(nodes_.at(number));
}

void DeviceTree::remove_node(DEVINST number) {
    std::unique_lock lock(mutex_);
    erase_subtree(number);
    // Works on what is left of `nodes_`, so the subtree has to go first. The stable order keeps
    // `paths` in order of arrival.
    const auto orphans = std::ranges::stable_partition(
        interfaces_, [this](const std::shared_ptr<Interface>& entry) { return nodes_.contains(entry->node); });
    const std::vector<std::shared_ptr<Interface>> removed(orphans.begin(), orphans.end());
    interfaces_.erase(orphans.begin(), orphans.end());
    lock.unlock();

    for (const auto& entry : removed) {
        // Cleared before the observer hears of it, since open files share this object and read the
        // flag to learn that their device has gone.
        entry->present = false;
        // Windows does not promise to spell a path the same way twice.
        observer_(false, entry->interface_class, converted(entry->path, towupper));
    }
}

void DeviceTree::erase_subtree(DEVINST number) {
    nodes_.erase(number);
    const auto is_child = [number](const auto& entry) { return entry.second.parent == number; };
    // Needs the mutex held. The search starts afresh after each child, because the recursion
    // erases entries and would leave an iterator dangling.
    for (auto child = std::ranges::find_if(nodes_, is_child); child != nodes_.end();
         child = std::ranges::find_if(nodes_, is_child)) {
        erase_subtree(child->first);
    }
}

std::wstring DeviceTree::add_interface(DEVINST number, const GUID& interface_class, Driver driver) {
    std::unique_lock lock(mutex_);
    const std::wstring path = make_path(nodes_.at(number).instance_id, interface_class);
    interfaces_.emplace_back(new Interface{number, interface_class, path, std::move(driver)});
    lock.unlock();

    observer_(true, interface_class, path);
    return path;
}

std::optional<Node> DeviceTree::node(DEVINST number) const {
    const std::lock_guard lock(mutex_);
    const auto entry = nodes_.find(number);
    return entry != nodes_.end() ? std::optional(entry->second) : std::nullopt;
}

DEVINST DeviceTree::locate(const std::wstring& instance_id) const {
    const DEVINST number = number_of(instance_id);
    const std::lock_guard lock(mutex_);
    return nodes_.contains(number) ? number : 0;
}

std::shared_ptr<Interface> DeviceTree::find_interface(const std::wstring& path) const {
    const std::lock_guard lock(mutex_);
    const auto entry = std::ranges::find_if(
        interfaces_, [&](const auto& candidate) { return _wcsicmp(candidate->path.c_str(), path.c_str()) == 0; });
    return entry != interfaces_.end() ? *entry : nullptr;
}

std::vector<std::wstring> DeviceTree::paths(const GUID& interface_class, DEVINST number) const {
    const std::lock_guard lock(mutex_);
    std::vector<std::wstring> found;
    for (const auto& entry : interfaces_) {
        if (entry->interface_class == interface_class && (number == 0 || entry->node == number)) {
            found.push_back(entry->path);
        }
    }
    return found;
}

}  // namespace sim
