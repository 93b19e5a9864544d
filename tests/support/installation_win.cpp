/*
 * Sets or deletes the two version values in the 32-bit view of the machine's registry, which needs
 * the right to write there.
 */
#include "tests/support/installation.h"

#include <windows.h>

#include <system_error>

namespace test {
namespace {

void record(const wchar_t* path, const wchar_t* name, const std::optional<std::string>& version) {
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr,
                                     &key, nullptr);
    if (status == ERROR_SUCCESS) {
        if (version) {
            const std::wstring text(version->begin(), version->end());
            // The size is in bytes and includes the terminating null: "1.2" takes (3 + 1) * 2 = 8.
            status = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        } else {
            // The result is ignored, so removing a value that does not exist succeeds. The key
            // itself stays.
            RegDeleteValueW(key, name);
        }
        RegCloseKey(key);
    }
    if (status != ERROR_SUCCESS) {
        throw std::system_error(status, std::system_category(), "cannot write the registry");
    }
}

}  // namespace

void install(const InstalledPrograms& programs) {
    record(LR"(Software\Norv\Norv Veduzav\Configs)", L"Version", programs.companion);
    record(LR"(SOFTWARE\Velk\Velk SDK\Configs)", L"CurrentVersion", programs.sdk);
}

}  // namespace test
