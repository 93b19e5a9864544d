#include "engine/process_exit.h"

#include <windows.h>

// Documented and exported by ntdll.dll, but declared in no header.
extern "C" BOOLEAN NTAPI RtlDllShutdownInProgress();

namespace velk::callcontrol::sdk {

bool IsProcessExiting() {
    return RtlDllShutdownInProgress() != FALSE;
}

}  // namespace velk::callcontrol::sdk
