#include "engine/process_exit.h"

// Here a process's threads live until its static destructors have run.
bool velk::callcontrol::sdk::IsProcessExiting() {
    return false;
}
