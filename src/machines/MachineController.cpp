// The machine tap report.
#include "machines/MachineController.h"

#include "platform/GameObject.h"
#include "platform/Log.h"

// Writes a debug log line for a tap and changes nothing else.
void MachineController::HandleTap() { platform::Log::Debug("Tapped on machine: " + gameObject().name); }
