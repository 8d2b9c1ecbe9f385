// beamroll-keytest on the Windows console backend, its graphics window
// included (see platform/keytest.h); the Windows tests run it under wine.
#include "platform/keytest.h"
#include "platform/os.h"
#include "platform/settings.h"
#include "platform/win32/console_backend.h"

int main(int argc, char** argv) {
    platform::ConsoleBackend console(platform::readSettings(platform::hostOs()));
    return platform::runKeyTest(console, argc, argv);
}
