// The program-wide records of one BEAMROLL run, each defined in the room that
// owns it, created once by main (or by a test on its own headless PC), with
// the machine it runs on: the Os, the settings read at start and the clock.
#pragma once

#include "analysis/engine.h"
#include "analysis/envelopes.h"
#include "analysis/timing.h"
#include "bridge/bridgedata.h"
#include "console/console.h"
#include "entry/fields.h"
#include "platform/clock.h"
#include "platform/os.h"
#include "platform/settings.h"
#include "startup/startup.h"

namespace startup {

struct Program {
    Program(platform::Pc& pc, platform::Os& os, const platform::Settings& settings, platform::Clock& clock)
        : con(pc), os(os), settings(settings), clock(clock) {
        engine.threads = platform::analysisThreads(settings);
    }
    console::Console con;
    platform::Os& os;
    platform::Settings settings;
    platform::Clock& clock;
    StartupState start;
    entry::FormState form;
    bridge::BridgeData bridge;
    analysis::SpanResults spans;
    analysis::Envelopes env;
    analysis::GridState grid;
    analysis::Timing timing;
    analysis::EngineOptions engine;  // from the settings (BEAMROLL_THREADS)
};

}  // namespace startup
