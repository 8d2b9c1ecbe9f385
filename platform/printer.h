// The printer device "lpt1:" on a modern host. The setting BEAMROLL_PRINTER
// says where a printout goes: a file path (each printout appended to it), or
// "|command" (the bytes piped to a print command such as "|lp"). Unset or
// empty: "|lp" when a CUPS lp is installed and has a default destination,
// else the file LPT1.PRN in the current directory.
//
// A printout is the bytes exactly as given. A printer that fails (a file that
// cannot be written, a command that cannot start, fails or does not finish in
// time) is reported in words; printing never hangs and never ends the program.
#pragma once

#include <string>
#include <string_view>

#include "platform/os.h"
#include "platform/settings.h"

namespace platform {

struct PrinterTarget {
    enum class Kind { File, Command };
    Kind kind = Kind::File;
    std::string text;  // the file path, or the command line
};

// The target the settings name (BEAMROLL_PRINTER), else the default.
PrinterTarget printerFromSettings(Os& os, const Settings& settings);
// The default: lp when the print system has a default destination (LPDEST
// or PRINTER set, or lpstat names one), else the file LPT1.PRN.
PrinterTarget defaultPrinter(Os& os, const Settings& settings);

struct PrintResult {
    bool ok = false;
    std::string where;  // "LPT1.PRN", "the print command lp"
    std::string error;  // what failed, when not ok
};

constexpr int kPrintSeconds = 60;

PrintResult sendToPrinter(Os& os, const PrinterTarget& target, std::string_view bytes,
                          int timeoutSeconds = kPrintSeconds);

}  // namespace platform
