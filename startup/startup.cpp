#include "startup/startup.h"

#include <algorithm>
#include <cmath>

#include "entry/numeric.h"

namespace startup {

namespace {

constexpr const char* kVersionTitle = " ________tm";
constexpr const char* kVersionMessage = " BEAMROLL   v2.60 requires DOS v2.10 or higher! ";

std::string trimBlanks(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

void showVersionMessage(console::Console& con) {
    con.clearScreen();
    con.putText("", true);
    con.setColor(0, 7);
    std::string title = kVersionTitle;
    title.resize(48, ' ');
    con.putText(title, true);
    con.putText(kVersionMessage, true);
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
    std::string s = trimBlanks(commandLine);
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

DisplaySetup displaySetupFor(int16_t graphicsMode) {
    DisplaySetup d;
    d.graphicsMode = graphicsMode;
    switch (graphicsMode) {
    case 2: d.cellWidth = 8; d.cellHeight = 8; d.maxX = 639; d.maxY = 199; d.planes = 1; d.textRows = 25; break;
    case 3: d.cellWidth = 9; d.cellHeight = 14; d.maxX = 719; d.maxY = 347; d.planes = 1; d.textRows = 25; break;
    case 9: d.cellWidth = 8; d.cellHeight = 8; d.maxX = 639; d.maxY = 349; d.planes = 4; d.textRows = 43; break;
    default: d.graphicsMode = 0; break;
    }
    // 4 header bytes plus, per pixel row of the 22 x 6 cell block and per
    // plane, the bytes of a row 22 cells wide at one bit a pixel, in words.
    double bytesPerRow = std::floor((22 * d.cellWidth * 1 + 7) / 8);
    d.saveBufferWords = int16_t(std::nearbyint((bytesPerRow * d.planes * d.cellHeight * 6 + 4) / 2));
    d.saveBufferA.assign(size_t(d.saveBufferWords) + 1, 0);
    d.saveBufferB.assign(size_t(d.saveBufferWords) + 1, 0);
    return d;
}

StartupOutcome startup(console::Console& con, StartupState& state) {
    auto& pc = con.pc();
    state.dosVersion = pc.facts.dosVersion;
    if (state.dosVersion < 210) {
        showVersionMessage(con);
        return StartupOutcome::Ended;
    }
    state.startSwitch = parseStartSwitch(pc.facts.commandLine);
    state.coprocessorType = (state.startSwitch & 2) == 2 ? 0 : pc.fpu.detectCoprocessor();
    if (state.coprocessorType > 0) pc.fpu.resetCoprocessor();

    state.adapterInfo = {pc.facts.adapterCode, 0, 0, 0};
    int16_t mode = graphicsModeFor(state.adapterInfo[0]);
    if (mode == 3) {
        state.herculesDriverPresent = pc.facts.herculesDriver ? -1 : 0;
        if (!state.herculesDriverPresent) reportMissingHerculesDriver(con);
    }
    state.displaySetup = displaySetupFor(mode);
    return StartupOutcome::Continue;
}

}  // namespace startup
