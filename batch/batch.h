// beamroll-batch: one case from a JSON case file through the same code that
// BEAMROLL runs after its input form (vehicle choice, input checks, analysis,
// report), without a terminal.
//
// The pieces: case_file.h reads the case file into the form's texts,
// fill_form.h types them into the form, this file runs the case, and
// outputs.h writes the report, the JSON and the PNG. Lengths feet, loads kips.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "batch/case_file.h"
#include "batch/fill_form.h"
#include "batch/outputs.h"
#include "report/report.h"
#include "os/os.h"
#include "pc/pc.h"
#include "os/settings.h"

namespace batch {

constexpr const char* kUsage = "usage: beamroll-batch CASE.json [-o REPORT] [--json FILE] [--png FILE]";

struct Options {
    std::string casePath;
    std::optional<std::string> reportPath;  // -o; "-" is standard output
    std::optional<std::string> jsonPath;    // --json
    std::optional<std::string> pngPath;     // --png
    std::optional<int> engineThreads;       // threads of the analysis; else BEAMROLL_THREADS
};

// Command-line arguments; nullopt and `error` on a usage fault.
std::optional<Options> parseArguments(const std::vector<std::string>& args, std::string& error);

// What one analysed case gave, for the summary of a run of many cases.
struct CaseRecord {
    bool analysed = false;
    std::vector<report::SpanSummary> spans;
    float maxReaction = 0;          // the reaction of largest magnitude over all supports, signed
    float maxReactionSupport = 0;   // where that support stands (ft)
    float maxReactionLocation = 0;  // the vehicle location that gave it
    std::vector<MathsFault> faults;
};

// Runs a case already read; `record` (when given) receives its summary.
int runParsedCase(os::Os& os, const os::Settings& settings, const CaseFile& caseFile,
                  const Options& options, std::string& error, pc::Fpu& fpu, CaseRecord* record);

// Runs the whole case; a report for "-" goes to the Os's standard output.
// Returns the exit code; `error` is the one-line message when it is not kDone.
// Several lines of `error` are several messages (the maths faults).
int runCase(os::Os& os, const os::Settings& settings, const Options& options, std::string& error);
// The same on a given floating-point unit (tests give one that reports faults).
int runCase(os::Os& os, const os::Settings& settings, const Options& options, std::string& error,
            pc::Fpu& fpu);

}  // namespace batch
