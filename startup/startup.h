// Start-up: the operating-system check, the start switch, the coprocessor and
// the display adapter, run once before anything else. Every value set here
// holds until the program ends.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "startup/display_setup.h"

namespace startup {

struct StartupState {
    int16_t dosVersion = 0;
    int16_t startSwitch = 0;
    int16_t coprocessorType = 0;  // 0 none used, else 87, 287 or 387
    std::array<uint8_t, 4> adapterInfo{};
    int16_t herculesDriverPresent = 0;  // -1 when the driver answered
    DisplaySetup displaySetup;
};

enum class StartupOutcome { Continue, Ended };

// The numeric start switch of a command line ("/2", " 2 ", "3xyz" ...).
int16_t parseStartSwitch(const std::string& commandLine);
// The fixed DisplaySetup of a graphics mode, save buffers sized.
DisplaySetup displaySetupFor(int16_t graphicsMode);
// The graphics mode an adapter code maps to.
int16_t graphicsModeFor(uint8_t adapterCode);

StartupOutcome startup(console::Console& con, StartupState& state);

}  // namespace startup
