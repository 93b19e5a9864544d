#include "engine/installed_versions.h"

#include <windows.h>

#include <array>
#include <memory>
#include <type_traits>

namespace velk::callcontrol::sdk {
namespace {

struct KeyCloser {
    void operator()(HKEY f_hKey) const { RegCloseKey(f_hKey); }
};
using Key = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

Key OpenMachineKey(const wchar_t* f_szPath, REGSAM f_access) {
    HKEY l_hKey = nullptr;
    return Key(RegOpenKeyExW(HKEY_LOCAL_MACHINE, f_szPath, 0, f_access, &l_hKey) == ERROR_SUCCESS ? l_hKey : nullptr);
}

/// A value of any type is read as text, which need not be terminated. Each character keeps its low byte.
std::string ReadText(const Key& f_key, const wchar_t* f_szValue) {
    std::array<wchar_t, 255> l_data{};
    DWORD l_nBytes = sizeof l_data;
    if (!f_key || RegQueryValueExW(f_key.get(), f_szValue, nullptr, nullptr, reinterpret_cast<BYTE*>(l_data.data()),
                                   &l_nBytes) != ERROR_SUCCESS) {
        return {};
    }
    std::string l_strText;
    for (std::size_t i = 0; i < l_nBytes / sizeof(wchar_t) && l_data[i] != 0; ++i) {
        l_strText += static_cast<char>(l_data[i]);
    }
    return l_strText;
}

}  // namespace

std::string ReadCompanionVersion() {
    return ReadText(OpenMachineKey(LR"(Software\Norv\Norv Veduzav\Configs)", KEY_QUERY_VALUE | KEY_WOW64_32KEY),
                    L"Version");
}

std::string ReadSdkVersion() {
    Key l_key = OpenMachineKey(LR"(SOFTWARE\Velk\Velk SDK\Configs)", KEY_QUERY_VALUE | KEY_WOW64_32KEY);
    if (!l_key) {
        l_key = OpenMachineKey(LR"(SOFTWARE\Wow6432Node\Velk\Velk SDK\Configs)", KEY_READ | KEY_WOW64_64KEY);
    }
    return ReadText(l_key, L"CurrentVersion");
}

}  // namespace velk::callcontrol::sdk
