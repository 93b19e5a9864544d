#pragma once

namespace velk::callcontrol::sdk {

/// The run-time libraries inside the DLL expect to live as long as the process, and free nothing. This has what can be
/// reached of theirs freed after the last static destructor. Only for an unload: when the process ends, other modules
/// may still call the DLL after that.
void ScheduleRuntimeCleanup();

}  // namespace velk::callcontrol::sdk
