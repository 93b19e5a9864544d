// The version texts as the installers leave them in the registry.

#include <gmock/gmock.h>
#include <windows.h>

#include <optional>
#include <string>

#include "engine/installed_versions.h"
#include "tests/support/installation.h"

namespace velk::callcontrol::sdk {
namespace {

constexpr wchar_t kCompanionKey[] = LR"(Software\Norv\Norv Veduzav\Configs)";
constexpr wchar_t kSdkKey[] = LR"(SOFTWARE\Velk\Velk SDK\Configs)";
constexpr wchar_t kSdkKeyOfOtherView[] = LR"(SOFTWARE\Wow6432Node\Velk\Velk SDK\Configs)";

/// Writes the value's bytes as they stand, or deletes it.
void Write(const wchar_t* path, REGSAM view, const wchar_t* name, DWORD type, const std::optional<std::wstring>& data) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (data) {
        EXPECT_EQ(RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(data->data()),
                                 static_cast<DWORD>(data->size() * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    } else {
        RegDeleteValueW(key, name);
    }
    RegCloseKey(key);
}

class InstalledVersionsInTheRegistry : public testing::Test {
protected:
    void TearDown() override {
        Write(kSdkKeyOfOtherView, KEY_WOW64_64KEY, L"CurrentVersion", REG_SZ, std::nullopt);
        test::install({});
    }
};

TEST_F(InstalledVersionsInTheRegistry, AreReadAsTextOfAnyTypeUpToTheFirstZeroWithinTheBuffer) {
    using namespace std::string_literals;
    const struct {
        DWORD type;
        std::optional<std::wstring> data;
        std::string text;
    } cases[] = {
        {REG_SZ, L"4.6.0.0\0"s, "4.6.0.0"},
        {REG_SZ, std::wstring(254, L'7') + L'\0', std::string(254, '7')},
        {REG_SZ, std::wstring(255, L'7') + L'\0', ""},
        {REG_BINARY, L"10.4.1"s, "10.4.1"},
        {REG_EXPAND_SZ, L"4.6\0.1.2\0"s, "4.6"},
        {REG_SZ, L"\u0134.\u0236.0\0"s, "4.6.0"},
        {REG_SZ, std::nullopt, ""},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.text);
        Write(kCompanionKey, KEY_WOW64_32KEY, L"Version", expected.type, expected.data);
        Write(kSdkKey, KEY_WOW64_32KEY, L"CurrentVersion", expected.type, expected.data);
        EXPECT_EQ(ReadCompanionVersion(), expected.text);
        EXPECT_EQ(ReadSdkVersion(), expected.text);
    }
}

/// Whether this Windows keeps a 32-bit view of the registry beside its own, as every 64-bit Windows does.
bool HasTwoRegistryViews() {
    BOOL wow64 = FALSE;
    return sizeof(void*) == 8 || (IsWow64Process(GetCurrentProcess(), &wow64) && wow64);
}

TEST_F(InstalledVersionsInTheRegistry, TheSdkVersionIsAlsoFoundUnderTheOtherViewsPath) {
    test::install({});
    ASSERT_EQ(RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kSdkKey, KEY_WOW64_32KEY, 0), ERROR_SUCCESS);
    Write(kSdkKeyOfOtherView, KEY_WOW64_64KEY, L"CurrentVersion", REG_SZ, std::wstring(L"10.5.0") + L'\0');
    EXPECT_EQ(ReadSdkVersion(), "10.5.0");
    EXPECT_EQ(ReadCompanionVersion(), "");

    // Only a key that cannot be opened sends the reader to the other path; one without the value does not.
    test::install({});
    EXPECT_EQ(ReadSdkVersion(), "");

    // With two views, the other view's path is where the 32-bit view keeps the SDK's key, so the first attempt found
    // it. With one, that path is a key of its own, which only the second attempt reads.
    HKEY key = nullptr;
    const bool separate = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSdkKeyOfOtherView, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY,
                                        &key) == ERROR_SUCCESS &&
                          RegQueryValueExW(key, L"CurrentVersion", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    EXPECT_EQ(separate, !HasTwoRegistryViews());
}

}  // namespace
}  // namespace velk::callcontrol::sdk
