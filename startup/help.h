// beamroll --help, -h, /? and --version: the usage (the start switch, the
// settings, where files go, the manual page) or the version on standard
// output, before anything of the full screen. Any other command line is the
// start switch.
#pragma once

#include <optional>

#include "platform/os.h"

namespace startup {

// The exit status when the command line asks for help or the version
// (one argument, exactly one of those words); nullopt otherwise.
std::optional<int> answerHelpOrVersion(platform::Os& os, int argc, char** argv);

}  // namespace startup
