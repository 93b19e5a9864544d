#include "devicelib/windows/windows_interface.h"

#include <cwctype>
#include <utility>

namespace norv::ruvo::windows {

WindowsInterface::WindowsInterface(std::wstring path, DEVINST device_instance, DEVINST main_instance,
                                   std::wstring interface_id)
    : path_(std::move(path)),
      device_instance_(device_instance),
      main_instance_(main_instance),
      interface_id_(std::move(interface_id)) {}

bool WindowsInterface::is_same_device(const os_interface_t& other) const {
    const auto* windows_other = dynamic_cast<const WindowsInterface*>(&other);
    return windows_other != nullptr && main_instance_ != 0 && main_instance_ == windows_other->main_instance_;
}

std::wstring to_lower_case(std::wstring text) {
    for (wchar_t& character : text) {
        character = static_cast<wchar_t>(std::towlower(character));
    }
    return text;
}

}  // namespace norv::ruvo::windows
