#include "analysis/progress.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace analysis {
namespace {

constexpr int kNormalFg = 7, kNormalBg = 0;
constexpr int kReverseFg = 0, kReverseBg = 7;

// Columns of the step line: the load position " ####.#" at 8-14, the time at 21-28.
constexpr int kPositionColumn = 8;
constexpr int kTimeColumn = 21;
constexpr int kFaultReportRow = 10;

// The coprocessor's exception flags in the order the report lists them.
struct FaultLine {
    int flag;
    const char* text;
};
constexpr FaultLine kFaultLines[] = {
    {1, "Invalid Operation!"},
    {2, "Denormalized Operand!"},
    {4, "Divide by Zero!"},
    {8, "Numeric Overflow!"},
    {16, "Numeric Underflow!"},
};

class ProgressDisplay : public ProgressObserver {
public:
    ProgressDisplay(console::Console& con, int16_t coprocessorType, Timing& timing,
                    const std::string& outputFileName)
        : con_(con), coprocessorType_(coprocessorType), timing_(timing), outputFileName_(outputFileName) {}

    void analysisStart(bool moving) override {
        // Flags raised by earlier arithmetic (the input screens) are not this analysis's faults.
        con_.pc().fpu.clearStatus();
        timing_.startTime = float(con_.pc().clock.secondsSinceMidnight());
        normal();
        con_.clearScreen();
        con_.putText("", true);
        reverse();
        con_.putText(" Working ");
        normal();
        if (coprocessorType_ > 0)
            con_.putMasked("  with ### math coprocessing chip!", int(coprocessorType_), true);
        else
            con_.putText("  without math coprocessing chip!", true);
        reverse();
        if (moving) {
            con_.putText("", true);
            con_.putText(" It may take several minutes ", true);
        }
        normal();
        con_.putText("", true);
    }

    void passStart(int pass) override {
        con_.putMasked("  Pass # started at ", pass);
        con_.putText(con_.pc().clock.timeText(), true);
        con_.putText("  step           at ");
    }

    void step(float sweepPosition) override {
        con_.moveCursor(std::nullopt, kPositionColumn);
        con_.putMasked(" ####.#", sweepPosition);
        con_.moveCursor(std::nullopt, kTimeColumn);
        // One reading of the clock per step; the time text is formed again
        // only when the clock has moved to another second.
        const double second = std::floor(con_.pc().clock.secondsSinceMidnight());
        if (second != stepSecond_) {
            stepSecond_ = second;
            stepTime_ = con_.pc().clock.timeText();
        }
        con_.putText(stepTime_);
        // Written to the text screen every step; the terminal is refreshed
        // only when the platform's frame interval has passed.
        con_.pc().present(false);
    }

    void afterSweep() override {
        if (coprocessorType_ <= 0) return;
        auto& fpu = con_.pc().fpu;
        if (fpu.coprocessorStatus() == 0) return;
        normal();
        con_.moveCursor(kFaultReportRow, 1);
        con_.putText("", true);
        con_.putText("", true);
        con_.putText("FATAL NPX math coprocessor error has occurred! ", true);
        con_.putText("", true);
        for (const auto& line : kFaultLines)
            if (fpu.coprocessorStatus() & line.flag) con_.putText(line.text, true);
        con_.putText("", true);
        con_.putText("Press Enter Key to continue!", true);
        con_.putText("", true);
        con_.readLine(" ");
        // Cleared so that a fault is reported once, not again after every
        // later load position (a single span never clears them otherwise).
        fpu.clearStatus();
    }

    void passEnd() override {
        con_.putText("", true);
        con_.pc().present(true);
    }

    void analysisEnd() override {
        auto& clock = con_.pc().clock;
        timing_.endTime = float(clock.secondsSinceMidnight());
        timing_.printerFlag = 0;
        timing_.reportDate = clock.dateText();
        timing_.reportTime = clock.timeText().substr(0, 5);
        timing_.reportFileName = outputFileName_;
        timing_.elapsedMinutes = elapsedMinutesBetween(timing_.startTime, timing_.endTime);
        con_.pc().present(true);
    }

private:
    void normal() { con_.setColor(kNormalFg, kNormalBg); }
    void reverse() { con_.setColor(kReverseFg, kReverseBg); }

    console::Console& con_;
    int16_t coprocessorType_;
    Timing& timing_;
    const std::string& outputFileName_;  // the bridge's; copied at the end
    double stepSecond_ = -1;             // the clock's second of stepTime_
    std::string stepTime_;
};

// A notice on a cleared screen: the message in reverse video, then a blank
// line and the key prompt in normal video.
void showNotice(console::Console& con, const char* message) {
    con.setColor(kNormalFg, kNormalBg);
    con.clearScreen();
    con.setColor(kReverseFg, kReverseBg);
    con.putText(message, true);
    con.setColor(kNormalFg, kNormalBg);
    con.putText(" ", true);
    con.putText(" Press ANY key to continue ...", true);
    con.pc().present(true);
}

}  // namespace

// An analysis always takes some time, but a short one can start and end on
// the same reading of the clock (seconds since midnight held in single
// precision); it took less than 1 minute, never "less than 0".
float elapsedMinutesBetween(float startTime, float endTime) {
    float minutes = (endTime - startTime) / 60.0f;
    if (minutes < 0) minutes += 1440.0f;
    return std::max(1.0f, std::nearbyint(minutes + 0.5f));
}

std::unique_ptr<ProgressObserver> makeProgressDisplay(console::Console& con, int16_t coprocessorType,
                                                      Timing& timing, const std::string& outputFileName) {
    return std::make_unique<ProgressDisplay>(con, coprocessorType, timing, outputFileName);
}

AnalysisOutcome runAnalysis(console::Console& con, entry::BridgeData& bridge, int16_t coprocessorType,
                            SpanResults& spans, Envelopes& env, GridState& grid, Timing& timing) {
    ProgressDisplay display(con, coprocessorType, timing, bridge.outputFileName);
    AnalysisOutcome outcome = analyze(bridge, coprocessorType, spans, env, grid, display);
    switch (outcome) {
        case AnalysisOutcome::OffTheBridge:
            showNotice(con, " Vehicle is OFF the bridge! ");
            break;
        case AnalysisOutcome::GridTooLong:
            showNotice(con, " The bridge is longer than 633.5 ft and cannot be analyzed! ");
            break;
        case AnalysisOutcome::Completed:
            break;
    }
    return outcome;
}

}  // namespace analysis
