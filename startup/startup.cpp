#include "startup/startup.h"

#include <algorithm>
#include <cmath>

#include "platform/text.h"
#include "entry/numeric.h"
#include "platform/version.h"

namespace startup {

namespace {

constexpr const char* kVersionTitle = " ________tm";


void showVersionMessage(console::Console& con) {
    con.clearScreen();
    con.putText("", true);
    con.setColor(0, 7);
    std::string title = kVersionTitle;
    title.resize(48, ' ');
    con.putText(title, true);
    con.putText(std::string(" BEAMROLL   v") + platform::kVersion + " requires DOS v2.10 or higher! ", true);
    con.setColor(7, 0);
    con.moveCursor(25, 1);
}

void reportMissingHerculesDriver(console::Console& con) {
    con.putText("Please run MSHERC.COM and start again for graphics!", true);
    con.putText("Press ENTER key to continue ... ");  // the cursor waits after the prompt
    con.waitForEnter();
}

}  // namespace

int16_t parseStartSwitch(const std::string& commandLine) {
    std::string s(platform::withoutBlanks(commandLine));
    if (s.size() > 1 && s[0] == '/') s.erase(0, 1);
    if (s.empty()) return 0;
    // CINT into 16 bits; a number beyond them is held at the nearest end
    // rather than converted out of range.
    double value = std::clamp(entry::numericValue(s), -32768.0, 32767.0);
    return int16_t(std::nearbyint(value));
}

int16_t graphicsModeFor(uint8_t adapterCode) {
    switch (adapterCode) {
    case 2: case 4: return 2;            // CGA, MCGA
    case 3: case 5: return 9;            // EGA, VGA
    case 0x80: case 0x81: case 0x82: return 3;  // Hercules family
    default: return 0;                   // MDA, none
    }
}

StartupState machineState(platform::Pc& pc) {
    StartupState state;
    const platform::MachineFacts& facts = pc.facts();
    state.dosVersion = facts.dosVersion;
    if (state.dosVersion < 210) return state;
    state.startSwitch = parseStartSwitch(facts.commandLine);
    state.coprocessorType = (state.startSwitch & 2) == 2 ? 0 : pc.detectCoprocessor();
    if (state.coprocessorType > 0) pc.resetCoprocessor();

    state.adapterInfo = {facts.adapterCode, 0, 0, 0};
    int16_t mode = graphicsModeFor(state.adapterInfo[0]);
    if (mode == 3) state.herculesDriverPresent = facts.herculesDriver ? -1 : 0;
    state.displaySetup = platform::displaySetupFor(mode);
    return state;
}

StartupOutcome startup(console::Console& con, StartupState& state) {
    state = machineState(con.pc());
    if (state.dosVersion < 210) {
        showVersionMessage(con);
        return StartupOutcome::Ended;
    }
    if (state.displaySetup.graphicsMode == 3 && !state.herculesDriverPresent) reportMissingHerculesDriver(con);
    return StartupOutcome::Continue;
}

}  // namespace startup
