/*
 * Checks the search for conflicting programs against real processes and a real Windows service,
 * and the reading of environment variables against the test's own environment. conflicts() turns
 * one check into its message, which the tests compare before, during and after a conflict.
 * InstalledService registers other_application.exe, expected beside the test binary, under one of
 * the maker's service names and removes it afterwards. That takes an account with full access to
 * the service manager, and since service and mutex names are machine-wide, two runs at once would
 * disturb each other.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "devicelib/base/build_settings.h"
#include "devicelib/base/text.h"
#include "devicelib/windows/other_applications.h"
#include "tests/support/child_process.h"
#include "tests/support/wait.h"

namespace norv::ruvo {
namespace {

const std::wstring tool(build_settings::tool_names[1]);
const std::wstring service_name(build_settings::service_names[4]);

/// The other program, installed as one of the maker's services for the length of a test.
class InstalledService {
public:
    InstalledService() {
        // A run that crashed may have left it behind.
        service_ = OpenServiceW(manager_, service_name.c_str(), SERVICE_ALL_ACCESS);
        // Does nothing if no such service was found, because service_ is then null.
        uninstall();

        wchar_t own_path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, own_path, MAX_PATH);
        // The quotes keep a path with spaces in one piece. No argument follows, which is what
        // makes the program run as a service and not as a tool.
        const auto command =
            L'"' + std::filesystem::path(own_path).replace_filename("other_application.exe").wstring() + L'"';
        // Windows keeps a deleted service's name until the last handle to it is closed, and
        // creating it again fails until then, hence the retries.
        EXPECT_TRUE(test::wait_until([&] {
            service_ = CreateServiceW(manager_, service_name.c_str(), nullptr, SERVICE_ALL_ACCESS,
                                      SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE,
                                      command.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
            return service_ != nullptr;
        }));
    }

    ~InstalledService() {
        uninstall();
        CloseServiceHandle(manager_);
    }

    // StartServiceW returns before the service is up, so success also means that the running state
    // was seen.
    bool start() { return StartServiceW(service_, 0, nullptr) && reaches(SERVICE_RUNNING); }

    bool control(DWORD request, DWORD resulting_state) {
        SERVICE_STATUS status{};
        return ControlService(service_, request, &status) && reaches(resulting_state);
    }

private:
    bool reaches(DWORD state) {
        SERVICE_STATUS status{};
        return test::wait_until(
            [&] { return QueryServiceStatus(service_, &status) && status.dwCurrentState == state; });
    }

    void uninstall() {
        if (service_ != nullptr) {
            // The result does not matter: a service that is not running refuses the request at
            // once. Stopping comes first because DeleteService only marks the service, which goes
            // once it has stopped and its handles are closed.
            control(SERVICE_CONTROL_STOP, SERVICE_STOPPED);
            DeleteService(service_);
            CloseServiceHandle(service_);
        }
    }

    const SC_HANDLE manager_ = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    SC_HANDLE service_ = nullptr;
};

/// The check's message for a caller that is none of the tools.
std::wstring conflicts() {
    // Not empty at the start, so that a check which finds nothing has to clear it.
    std::wstring message = L"stale";
    const bool alone = check_other_applications(L"Not A Tool", message);
    EXPECT_EQ(alone, message.empty());
    return message;
}

TEST(OtherApplications, AToolIsFoundForAsLongAsItsProcessRuns) {
    EXPECT_EQ(conflicts(), L"");
    test::ChildProcess first("other_application", {to_utf8_string(tool)});
    ASSERT_EQ(first.read_line(), "alone");
    EXPECT_EQ(conflicts(), tool + L" is already running\n");

    test::ChildProcess second("other_application", {to_utf8_string(tool)});
    EXPECT_EQ(second.read_line(), "not alone");
    first.finish();
    // The second process has not been finished yet, so this also shows that one which found itself
    // "not alone" does not count as the running tool.
    EXPECT_TRUE(test::wait_until([] { return conflicts().empty(); }));
}

TEST(OtherApplications, ServicesThatAreNotStoppedAreListedBeforeTools) {
    const std::wstring service_line = service_name + L" is running, might conflict with current application\n";
    InstalledService service;
    EXPECT_EQ(conflicts(), L"");
    ASSERT_TRUE(service.start()) << GetLastError();
    EXPECT_EQ(conflicts(), service_line);

    ASSERT_TRUE(service.control(SERVICE_CONTROL_PAUSE, SERVICE_PAUSED));
    // The check finds a tool by this mutex, so holding it is enough to pass for one without
    // starting a process.
    const std::wstring mutex_name = L"Global\\" + std::wstring(build_settings::tool_mutex_guid) + L"_" + tool;
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, mutex_name.c_str());
    EXPECT_EQ(conflicts(), service_line + tool + L" is already running\n");
    // The mutex goes with its last handle; the empty message at the end needs this as well as the
    // stopped service.
    CloseHandle(mutex);

    ASSERT_TRUE(service.control(SERVICE_CONTROL_STOP, SERVICE_STOPPED));
    EXPECT_EQ(conflicts(), L"");
}

TEST(Environment, AVariableIsReadUnlessMissingOrTooLong) {
    EXPECT_EQ(get_environment_variable(L"RUVO_TEST"), std::nullopt);
    // Length 0 is a variable that exists and is empty, which must not be mistaken for a missing
    // one; 199 is the longest value read and 200 the first refused.
    for (const std::size_t length : {0u, 199u, 200u}) {
        const std::wstring value(length, L'x');
        SetEnvironmentVariableW(L"RUVO_TEST", value.c_str());
        EXPECT_EQ(get_environment_variable(L"RUVO_TEST"), length < 200 ? std::optional(value) : std::nullopt) << length;
    }
}

}  // namespace
}  // namespace norv::ruvo
