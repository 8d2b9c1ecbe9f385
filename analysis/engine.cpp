#include "analysis/engine.h"

#include <algorithm>

#include "analysis/beam.h"
#include "analysis/stepping.h"
#include "analysis/sweep.h"

namespace analysis {

namespace {

bool countsInRange(const bridge::BridgeData& bridge) {
    return bridge.spanCount >= 1 && bridge.spanCount <= bridge::kMaxSpans && bridge.axleCount >= 1 &&
           bridge.axleCount <= bridge::kMaxAxles;
}

// Everything one analysis carries from step to step.
struct Run {
    bridge::BridgeData& bridge;
    SpanResults& spans;
    Envelopes& env;
    GridState& grid;
    ProgressObserver& observer;
    ThreeMomentSolver solver;
    OnBridgeAxles axles;
    const EnvelopeSweeper* sweeper = nullptr;
    bool faultCheck = false;
    int16_t analysisMode = 0;
};

void evaluatePosition(Run& run, int16_t pass, float sweepPosition) {
    placeAxles(run.bridge, run.grid.bridgeLength, sweepPosition, run.axles);
    if (run.axles.onBridgeCount == 0) return;
    if (run.bridge.impactEnabled == 1) applyImpact(run.bridge, run.axles);
    if (run.bridge.spanCount >= 2) run.solver.solveSupportMoments(run.bridge, run.axles, run.spans);
    ThreeMomentSolver::computeReactions(run.bridge, run.axles, run.spans);
    const float vehicleLocation = pass == 1 ? sweepPosition : -sweepPosition;
    run.grid.vehicleLocation = vehicleLocation;
    updateReactionEnvelope(run.bridge.spanCount, vehicleLocation, run.spans);
    run.sweeper->envelopeSweep({run.bridge, run.spans, run.axles, vehicleLocation, pass, run.analysisMode},
                               run.env);
    if (run.faultCheck) run.observer.afterSweep();
}

void runPasses(Run& run, const PassRange& range, bool moving) {
    for (int16_t pass = range.firstPass; pass <= range.lastPass; ++pass) {
        if (moving) run.observer.passStart(pass);
        if (pass != 1) reverseVehicle(run.bridge);
        for (int step = range.firstStep; step <= range.lastStep; ++step) {
            const float sweepPosition = static_cast<float>(step) * 0.5f;
            run.observer.step(sweepPosition);
            evaluatePosition(run, pass, sweepPosition);
        }
        run.observer.passEnd();
    }
    // Restore the entered order; a single axle keeps the offset 0 of its reversal.
    if (run.bridge.axleCount != 1 && range.lastPass == 2) reverseVehicle(run.bridge);
}

}  // namespace

AnalysisOutcome analyze(bridge::BridgeData& bridge, int16_t coprocessorType, SpanResults& spans,
                        Envelopes& env, GridState& grid, ProgressObserver& observer) {
    const bool moving = bridge.positionCode == 0;
    observer.analysisStart(moving);
    if (!countsInRange(bridge)) return AnalysisOutcome::GridTooLong;
    snapGeometry(bridge);
    grid.vehicleLocation = 0;
    if (!computeGrid(bridge, grid)) return AnalysisOutcome::GridTooLong;
    if (!moving && isOffTheBridge(bridge, grid)) return AnalysisOutcome::OffTheBridge;

    // No value of an earlier analysis may stand in for a position never computed.
    spans.supportMoment.fill(0.0f);
    spans.reaction.fill(0.0f);

    Run run{bridge, spans, env, grid, observer, {}, {}};
    const EnvelopeSweeper sweeper(bridge, coprocessorType > 0 ? ArithmeticPath::Extended : ArithmeticPath::Float);
    run.sweeper = &sweeper;
    run.faultCheck = coprocessorType > 0;
    run.analysisMode = moving ? 0 : 1;
    if (bridge.spanCount >= 2) run.solver.prepare(bridge);

    runPasses(run, passAndStepRange(bridge, grid), moving);
    if (moving && bridge.spanCount == 1 && bridge.axleCount != 1) mirrorSingleSpan(grid, spans, env);
    observer.analysisEnd();
    return AnalysisOutcome::Completed;
}

void resetResults(int16_t spanCount, const GridState& grid, SpanResults& spans, Envelopes& env) {
    const int lastStation = std::min<int>(grid.lastStation, kLastStationLimit);
    for (int column = 0; column < 8; ++column)
        for (int j = 0; j <= lastStation; ++j) env.at(column, j) = 0;
    const int lastSupport = std::min<int>(spanCount, static_cast<int>(spans.maxReaction.size()) - 1);
    for (int i = 0; i <= lastSupport; ++i) {
        spans.supportMoment[i] = 0;
        spans.reaction[i] = 0;
        spans.maxReaction[i] = 0;
        spans.maxReactionLocation[i] = 0;
    }
}

}  // namespace analysis
