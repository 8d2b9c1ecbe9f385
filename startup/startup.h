// Start-up: the operating-system check, the start switch, the coprocessor and
// the display adapter, run once before anything else. Every value set here
// holds until the program ends.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "platform/display_setup.h"

namespace startup {

struct StartupState {
    int16_t dosVersion = 0;
    int16_t startSwitch = 0;
    int16_t coprocessorType = 0;  // 0 none used, else 87, 287 or 387
    std::array<uint8_t, 4> adapterInfo{};
    int16_t herculesDriverPresent = 0;  // -1 when the driver answered
    platform::DisplaySetup displaySetup;
};

enum class StartupOutcome { Continue, Ended };

// The numeric start switch of a command line ("/2", " 2 ", "3xyz" ...).
int16_t parseStartSwitch(const std::string& commandLine);
// The graphics mode an adapter code maps to.
int16_t graphicsModeFor(uint8_t adapterCode);

// What start-up finds on this machine, without a word on the screen: the
// version, the switch, the coprocessor (detected and reset unless the switch
// says not to), the adapter, the Hercules driver and the DisplaySetup.
StartupState machineState(platform::Pc& pc);

// Start-up as the user sees it: machineState, then the message of a
// too-old operating system (Ended) or the notice of a missing Hercules
// driver, which waits for Enter.
StartupOutcome startup(console::Console& con, StartupState& state);

}  // namespace startup
