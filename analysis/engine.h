// The analysis engine's entry: one analysis of the prepared input, from the
// grid snapping to filled envelopes, and the reset the main loop does after
// the outputs.
//
// The engine owns the span table's result columns (SpanResults), the
// per-station envelopes (Envelopes) and the grid values (GridState). It links
// nothing but the standard library: progress, timing and the fault report
// reach the screen through ProgressObserver, which the progress display
// implements. Lengths feet, loads kips.
#pragma once

#include <cstdint>

#include "analysis/envelopes.h"
#include "bridge/bridgedata.h"

namespace analysis {

// Hook points of one analysis, for the progress display (default: do nothing).
class ProgressObserver {
public:
    virtual ~ProgressObserver() = default;
    virtual void analysisStart(bool /*moving*/) {}     // before the grid snapping; moving = positionCode == 0
    virtual void passStart(int /*pass*/) {}            // moving analysis only
    virtual void step(float /*sweepPosition*/) {}      // every step, before the axles are placed
    virtual void afterSweep() {}                       // after each position's sweep, only when coprocessorType > 0
    virtual void passEnd() {}                          // after the last step of every pass (both kinds of analysis)
    virtual void analysisEnd() {}                      // completed analyses only
};

enum class AnalysisOutcome { Completed, OffTheBridge, GridTooLong };

// Runs one analysis on prepared input: snaps bridge.spanEnd and bridge.axleOffset in place,
// fills grid, spans (supportMoment/reaction/maxReaction/maxReactionLocation) and env.
// env and the reaction envelope must be zero on entry (program start or resetResults).
// GridTooLong is also returned, without computing, for input the grid cannot hold
// (a support beyond station 1267, a span shorter than 0.5 after snapping, a
// span or axle count out of range).
AnalysisOutcome analyze(bridge::BridgeData& bridge, int16_t coprocessorType,
                        SpanResults& spans, Envelopes& env, GridState& grid,
                        ProgressObserver& observer);

// The main loop's reset after the outputs: stations 0..N of all eight columns, reactions 0..spanCount.
void resetResults(int16_t spanCount, const GridState& grid, SpanResults& spans, Envelopes& env);

}  // namespace analysis
