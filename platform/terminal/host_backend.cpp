// On Linux the console is the terminal.
#include "platform/host_backend.h"

#include "platform/terminal/terminal_backend.h"

namespace platform {

std::unique_ptr<Backend> makeConsoleBackend(const Settings& settings) {
    return std::make_unique<TerminalBackend>(settings);
}

}  // namespace platform
