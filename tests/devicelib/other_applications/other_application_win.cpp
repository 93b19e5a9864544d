// One of the maker's other programs.
//
//     other_application TOOL   runs as that tool: prints "alone" or "not alone" and stays until its input ends
//     other_application        runs as a service that can be paused and stopped
#include <windows.h>

#include <iostream>
#include <string>

#include "devicelib/base/text.h"
#include "devicelib/windows/other_applications.h"

namespace {

SERVICE_STATUS_HANDLE service = nullptr;

void report(DWORD state) {
    SERVICE_STATUS status{
        SERVICE_WIN32_OWN_PROCESS, state, SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_PAUSE_CONTINUE, NO_ERROR, 0, 0, 0};
    SetServiceStatus(service, &status);
}

void WINAPI on_control(DWORD control) {
    if (control == SERVICE_CONTROL_STOP) {
        report(SERVICE_STOPPED);
    } else if (control == SERVICE_CONTROL_PAUSE) {
        report(SERVICE_PAUSED);
    }
}

void WINAPI run_service(DWORD, wchar_t** arguments) {
    service = RegisterServiceCtrlHandlerW(arguments[0], on_control);
    report(SERVICE_RUNNING);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        wchar_t any_name[] = L"";
        const SERVICE_TABLE_ENTRYW services[] = {{any_name, run_service}, {}};
        return StartServiceCtrlDispatcherW(services) ? 0 : 1;
    }
    std::wstring message;
    const bool alone = norv::ruvo::check_other_applications(norv::ruvo::to_wide_string(argv[1]), message);
    std::cout << (alone ? "alone" : "not alone") << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
    }
}
