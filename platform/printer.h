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

namespace platform {

struct PrinterTarget {
    enum class Kind { File, Command };
    Kind kind = Kind::File;
    std::string text;  // the file path, or the command line
};

// The target for a setting's text; null or empty means the default.
PrinterTarget printerFromSetting(const char* setting);
// The target for BEAMROLL_PRINTER as the environment holds it now.
PrinterTarget printerFromEnvironment();
PrinterTarget defaultPrinter();

struct PrintResult {
    bool ok = false;
    std::string where;  // "LPT1.PRN", "the print command lp"
    std::string error;  // what failed, when not ok
};

PrintResult sendToPrinter(const PrinterTarget& target, std::string_view bytes, int timeoutSeconds = 60);

// A command run by /bin/sh with `input` on its standard input; its standard
// output and error are collected, never shown on the terminal. After
// `timeoutSeconds` the command and its children are stopped.
struct CommandResult {
    bool started = false;
    bool timedOut = false;
    int exitStatus = -1;  // 128 + signal when killed by a signal
    std::string output;
    std::string error;  // why it could not start
};
CommandResult runCommand(const std::string& command, std::string_view input, int timeoutSeconds);

// Writes all of `bytes` to an open descriptor; false with errno set on failure.
bool writeAllBytes(int fd, std::string_view bytes);

}  // namespace platform
