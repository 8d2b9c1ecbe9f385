// The analysis as the user sees it: the progress screen, the pass headers
// and step line, the maths-fault report after each load position on the
// coprocessor path, and the timing and report values of the analysis.
//
// runAnalysis is the main loop's analysis step: it runs the engine with the
// progress display as its observer and fills Timing. Times are the clock's
// seconds since midnight; elapsedMinutes is a whole number of minutes.
// The display writes every step to the text screen but lets the platform
// refresh the terminal at most about 30 times a second, and always at the end
// of a pass and of the analysis, so that it never slows the analysis.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "analysis/engine.h"
#include "analysis/envelopes.h"
#include "analysis/timing.h"
#include "console/console.h"
#include "entry/bridgedata.h"

namespace analysis {

// Shows the progress screen, runs the engine, takes the timing and report
// values. OffTheBridge: the off-the-bridge notice has been shown; the caller
// flushes the keys and waits for any key. GridTooLong: a notice that the
// bridge is too long has been shown; the caller waits for a key.
AnalysisOutcome runAnalysis(console::Console& con, entry::BridgeData& bridge, int16_t coprocessorType,
                            SpanResults& spans, Envelopes& env, GridState& grid, Timing& timing);

// Analysis time in whole minutes: (end - start)/60, plus 1440 when the clock
// passed midnight, then CINT(x + 0.5), and at least 1, so any run shorter than
// a minute counts as 1.
float elapsedMinutesBetween(float startTime, float endTime);

// The progress display as the engine's observer, as runAnalysis uses it (for
// measurements and other drivers of the engine). outputFileName is read when
// the analysis ends and must outlive the display.
std::unique_ptr<ProgressObserver> makeProgressDisplay(console::Console& con, int16_t coprocessorType,
                                                      Timing& timing, const std::string& outputFileName);

}  // namespace analysis
