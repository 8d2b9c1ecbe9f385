// beamroll-keytest on the terminal backend (see platform/keytest.h).
#include "platform/keytest.h"
#include "platform/os.h"
#include "platform/settings.h"
#include "platform/terminal/terminal_backend.h"

int main(int argc, char** argv) {
    platform::TerminalBackend terminal(platform::readSettings(platform::hostOs()));
    return platform::runKeyTest(terminal, argc, argv);
}
