// The program-wide records of one BEAMROLL run, each defined in the room that
// owns it, created once by main (or by a test on its own headless PC).
#pragma once

#include "analysis/envelopes.h"
#include "analysis/timing.h"
#include "console/console.h"
#include "entry/bridgedata.h"
#include "startup/startup.h"

namespace startup {

struct Program {
    explicit Program(platform::Pc& pc) : con(pc) {}
    console::Console con;
    StartupState start;
    entry::FormState form;
    entry::BridgeData bridge;
    analysis::SpanResults spans;
    analysis::Envelopes env;
    analysis::GridState grid;
    analysis::Timing timing;
};

}  // namespace startup
