// BEAMROLL: moving-load envelopes of continuous bridge girders, on the text
// console of the emulated PC.
#include <clocale>
#include <cstdio>
#include <string>

#include "platform/pc.h"
#include "platform/terminal/terminal_backend.h"
#include "startup/mainloop.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    if (std::string problem = platform::settingsProblem(); !problem.empty()) {
        std::fprintf(stderr, "beamroll: %s\n", problem.c_str());
        return 2;
    }
    platform::MachineFacts facts = platform::machineFactsFromEnvironment(argc, argv);
    platform::TerminalBackend terminal;
    platform::SystemClock clock;
    platform::Fpu fpu;
    platform::Pc pc(terminal, clock, fpu, facts);
    startup::Program program(pc);
    startup::runProgram(program);
    pc.present(true);
    return 0;
}
