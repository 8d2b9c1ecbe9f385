// The console of this process as the PC's screen and keyboard: the terminal
// (platform/terminal/, ncursesw) on Linux, the Windows console
// (platform/win32/) on Windows. The one place that knows which backend a
// host has; beamroll's main asks here. It takes the console for as long as
// the backend lives and gives it back as it was when the backend goes.
#pragma once

#include <memory>

#include "platform/pc.h"

namespace platform {

struct Settings;

// Without a console to take (output redirected, no terminal) it says so on
// standard error and ends the program with status 1.
std::unique_ptr<Backend> makeConsoleBackend(const Settings& settings);

}  // namespace platform
