// beamroll-batch: one case from a JSON case file through the same code that
// BEAMROLL runs after its input form (vehicle choice, input checks, analysis,
// report), on the headless PC, without a terminal.
//
// The case file holds the form's fields as the texts a user would type, so
// every field keeps its width and character rules. Lengths feet, loads kips.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/envelopes.h"
#include "entry/bridgedata.h"

namespace batch {

struct CaseFile {
    std::string vehicle;  // the menu key
    std::optional<std::vector<std::pair<std::string, std::string>>> axles;  // spacing, load
    std::vector<std::array<std::string, 3>> spans;  // length, relative EI, dead load
    std::optional<std::string> factor, position, impact, output;
    std::string startSwitch;
};

enum ExitCode { kDone = 0, kRefused = 1, kUsageOrFileError = 2 };

struct Options {
    std::string casePath;
    std::optional<std::string> reportPath;  // -o; "-" is standard output
    std::optional<std::string> jsonPath;    // --json
    std::optional<std::string> pngPath;     // --png
};

// Command-line arguments; nullopt and `error` on a usage fault.
std::optional<Options> parseArguments(const std::vector<std::string>& args, std::string& error);
// A case file's JSON; nullopt and `error` when it is malformed.
std::optional<CaseFile> parseCase(const nlohmann::json& j, std::string& error);
// Writes `text` into form field `field` as the editor would take it (letters
// upper-cased, padded to the width); false and `error` naming the field when
// it is too wide or holds a character the field refuses.
bool setField(entry::FormState& form, int field, const std::string& text, std::string& error);

// The results as stored, for plotting and comparison.
nlohmann::json resultsJson(const entry::BridgeData& bridge, const analysis::GridState& grid,
                           const analysis::Envelopes& env, const analysis::SpanResults& spans);

// Runs the whole case; messages go to `err`, a report for "-" to standard output.
int runCase(const Options& options, std::string& err);

}  // namespace batch
