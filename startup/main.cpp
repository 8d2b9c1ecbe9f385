// BEAMROLL: moving-load envelopes of continuous bridge girders, on the text
// console of the emulated PC.
#include <clocale>
#include <memory>
#include <string>

#include "platform/arguments.h"
#include "platform/clock.h"
#include "platform/host_backend.h"
#include "platform/os.h"
#include "platform/pc.h"
#include "platform/settings.h"
#include "startup/mainloop.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    platform::Os& os = platform::hostOs();
    const platform::Settings settings = platform::readSettings(os);
    if (std::string problem = platform::settingsProblem(settings); !problem.empty()) {
        os.writeStandardError("beamroll: " + problem + "\n");
        return 2;
    }
    const std::unique_ptr<platform::Backend> console = platform::makeConsoleBackend(settings);
    // Numbers are typed and written with a decimal point, as on the PC,
    // whatever the user's locale says (a German one would read "40.5" as 40);
    // set after the backend, which takes the user's locale for its characters.
    std::setlocale(LC_NUMERIC, "C");
    platform::SystemClock clock(os);
    platform::Fpu fpu;
    const std::string commandLine = platform::commandLineOf(platform::programArguments(argc, argv));
    platform::Pc pc(*console, fpu, platform::machineFacts(settings, commandLine), os);
    startup::Program program(pc, os, settings, clock);
    startup::runProgram(program);
    pc.present(true);
    return 0;
}
