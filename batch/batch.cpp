#include "batch/batch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string_view>

#include "analysis/progress.h"
#include "entry/checks.h"
#include "entry/form.h"
#include "entry/keyentry.h"
#include "entry/vehicles.h"
#include "graphics/diagrams.h"
#include "platform/graphics_screen.h"
#include "platform/headless/headless.h"
#include "report/output.h"
#include "report/report.h"
#include "startup/program.h"

namespace batch {

namespace {

using nlohmann::json;

// The report's date and time from SOURCE_DATE_EPOCH (UTC), held still, so
// that a run can be reproduced byte for byte.
class EpochClock : public platform::Clock {
public:
    explicit EpochClock(long long epoch) : epoch_(epoch) {}
    double secondsSinceMidnight() override { return double(epoch_ % 86400); }
    std::string dateText() override { return format("%m-%d-%Y"); }
    std::string timeText() override { return format("%H:%M:%S"); }

private:
    std::string format(const char* f) const {
        std::time_t t = std::time_t(epoch_);
        std::tm tm{};
        gmtime_r(&t, &tm);
        char buf[32];
        std::strftime(buf, sizeof buf, f, &tm);
        return buf;
    }
    long long epoch_;
};

// The last second of the year 9999: later dates would not fit the report's MM-DD-YYYY.
constexpr long long kLastEpochSecond = 253402300799LL;

// The clock of the run: SOURCE_DATE_EPOCH when it is set (an empty value
// counts as unset), else the host's. A value that is not a count of seconds
// is refused rather than ignored: the caller asked for a reproducible run.
std::unique_ptr<platform::Clock> makeClock(std::string& error) {
    const char* e = std::getenv("SOURCE_DATE_EPOCH");
    if (e == nullptr || *e == 0) return std::make_unique<platform::SystemClock>();
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(e, &end, 10);
    if (errno != 0 || *end != 0 || v < 0 || v > kLastEpochSecond || !(*e >= '0' && *e <= '9')) {
        error = "SOURCE_DATE_EPOCH must be a count of seconds since 1970-01-01 up to the year 9999";
        return nullptr;
    }
    return std::make_unique<EpochClock>(v);
}

bool text(const json& j, const char* key, std::optional<std::string>& out, std::string& error) {
    if (!j.contains(key)) return true;
    if (!j[key].is_string()) {
        error = std::string("\"") + key + "\" must be a text";
        return false;
    }
    out = j[key].get<std::string>();
    return true;
}

bool textRows(const json& j, const char* key, size_t columns, std::vector<std::vector<std::string>>& out,
              std::string& error) {
    const json& rows = j[key];
    if (!rows.is_array()) {
        error = std::string("\"") + key + "\" must be a list";
        return false;
    }
    for (const auto& row : rows) {
        if (!row.is_array() || row.size() != columns) {
            error = std::string("each row of \"") + key + "\" must be a list of " + std::to_string(columns) + " texts";
            return false;
        }
        std::vector<std::string> texts;
        for (const auto& t : row) {
            if (!t.is_string()) {
                error = std::string("each row of \"") + key + "\" must hold texts";
                return false;
            }
            texts.push_back(t.get<std::string>());
        }
        out.push_back(std::move(texts));
    }
    return true;
}

std::string fieldName(int field) {
    using namespace entry;
    if (field <= 30) {
        int s = (field + 2) / 3;
        const char* what[] = {"length", "relative EI", "dead load"};
        return "span " + std::to_string(s) + " " + what[(field - 1) % 3];
    }
    switch (field) {
    case kOutputFileField: return "output";
    case kFactorField: return "factor";
    case kPositionField: return "position";
    case kImpactField: return "impact";
    default: break;
    }
    int a = (field - 34 + 1) / 2;
    return "axle " + std::to_string(a) + ((field % 2) ? " spacing" : " load");
}

std::string trimmed(std::string s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The length of the UTF-8 sequence that starts with byte b (1 for a stray byte).
size_t utf8Length(unsigned char b) {
    if (b >= 0xF0 && b <= 0xF4) return 4;
    if (b >= 0xE0) return b <= 0xEF ? 3 : 1;
    if (b >= 0xC2) return 2;
    return 1;
}

// A text of the case file as a message shows it: on one line (control
// characters as \xNN) and at most 40 bytes, so that the message stays one
// short line whatever the file holds.
std::string shownText(std::string_view text) {
    constexpr size_t kMost = 40;
    std::string out;
    size_t i = 0;
    while (i < text.size() && i < kMost) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        size_t n = std::min(utf8Length(b), text.size() - i);
        if (b < 32 || b == 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        } else {
            out.append(text.substr(i, n));
        }
        i += n;
    }
    if (i < text.size()) out += "...";
    return out;
}

// Why `path` could not take a new file, or "" when it can: a folder, a
// missing folder or one without write permission are found before anything
// is written, so that a run that fails leaves no output behind.
std::string destinationFault(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
        if (S_ISREG(st.st_mode) && access(path.c_str(), W_OK) != 0) return std::strerror(errno);
        return "";
    }
    if (errno != ENOENT) return std::strerror(errno);
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (stat(dir.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return std::strerror(ENOTDIR);
    if (access(dir.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    return "";
}

struct Run {
    explicit Run(std::unique_ptr<platform::Clock> c, platform::MachineFacts facts)
        : clock(std::move(c)), pc(backend, *clock, fpu, std::move(facts)), program(pc) {}
    platform::HeadlessBackend backend;
    std::unique_ptr<platform::Clock> clock;
    platform::Fpu fpu;
    platform::Pc pc;
    startup::Program program;
};

// The form filled as the menu and a user would fill it.
int fillForm(const CaseFile& c, startup::Program& p, std::string& err) {
    entry::setFormDefaults(p.form);
    int choice = entry::vehicleChoiceForKey(c.vehicle);
    if (choice == 0 || choice == 10) {
        err = "unknown vehicle \"" + c.vehicle + "\": use a-h, u or 0-9";
        return kUsageOrFileError;
    }
    std::string fault;
    switch (entry::chooseVehicle(p.form, choice, ".", fault)) {
    case entry::VehicleLoad::Loaded: break;
    case entry::VehicleLoad::Leave: break;
    case entry::VehicleLoad::NotFound:
    case entry::VehicleLoad::Faulty: err = fault; return kUsageOrFileError;
    }
    if (choice == 9 && !c.axles) {
        err = "vehicle \"u\" needs \"axles\"";
        return kUsageOrFileError;
    }
    if (c.axles && c.axles->size() > entry::kMaxAxles) {
        err = "\"axles\" holds more than 16 rows";
        return kUsageOrFileError;
    }
    if (c.spans.size() > entry::kMaxSpans) {
        err = "\"spans\" holds more than 10 rows";
        return kUsageOrFileError;
    }
    bool ok = true;
    if (c.axles)
        for (size_t k = 0; k < c.axles->size() && ok; ++k) {
            int a = int(k) + 1;
            ok = setField(p.form, entry::axleSpacingField(a), (*c.axles)[k].first, err) &&
                 setField(p.form, entry::axleLoadField(a), (*c.axles)[k].second, err);
        }
    for (size_t k = 0; k < c.spans.size() && ok; ++k) {
        int s = int(k) + 1;
        ok = setField(p.form, entry::spanLengthField(s), c.spans[k][0], err) &&
             setField(p.form, entry::spanEIField(s), c.spans[k][1], err) &&
             setField(p.form, entry::spanDeadLoadField(s), c.spans[k][2], err);
    }
    auto single = [&](const std::optional<std::string>& t, int field) {
        if (ok && t) ok = setField(p.form, field, *t, err);
    };
    single(c.factor, entry::kFactorField);
    single(c.position, entry::kPositionField);
    single(c.impact, entry::kImpactField);
    single(c.output, entry::kOutputFileField);
    return ok ? kDone : kRefused;
}

int writeOutputs(const Options& o, Run& run, const std::string& reportBytes, std::string& err) {
    auto& p = run.program;
    bool toStandardOutput = o.reportPath && *o.reportPath == "-";
    std::string path;
    if (o.reportPath && !toStandardOutput) {
        path = *o.reportPath;
    } else if (!o.reportPath && !report::isNoFileName(p.bridge.outputFileName)) {
        path = report::reportFilePath(p.bridge.outputFileName);
    }
    // Every destination is checked before the first one is written.
    const std::pair<const std::string*, const char*> targets[] = {
        {path.empty() ? nullptr : &path, "the report "},
        {o.jsonPath ? &*o.jsonPath : nullptr, ""},
        {o.pngPath ? &*o.pngPath : nullptr, ""},
    };
    for (const auto& [target, what] : targets) {
        if (target == nullptr) continue;
        std::string fault = destinationFault(*target);
        if (!fault.empty()) {
            err = std::string("cannot write ") + what + *target + ": " + fault;
            return kUsageOrFileError;
        }
    }
    if (!path.empty()) {
        auto saved = report::saveReportFile(path, reportBytes);
        if (!saved.ok) {
            err = "cannot write the report " + path + ": " + saved.error;
            return kUsageOrFileError;
        }
    }
    if (o.jsonPath) {
        auto saved = report::saveReportFile(*o.jsonPath, resultsJson(p.bridge, p.grid, p.env, p.spans).dump(1) + "\n");
        if (!saved.ok) {
            err = "cannot write " + *o.jsonPath + ": " + saved.error;
            return kUsageOrFileError;
        }
    }
    if (o.pngPath) {
        auto& d = p.start.displaySetup;
        run.pc.setScreenMode(d.graphicsMode);
        p.con.setTextRows(d.textRows);
        graphics::drawDiagrams(p.con, d, p.bridge, p.env, p.grid);
        if (!platform::writePng(*run.pc.graphics(), *o.pngPath)) {
            err = "cannot write " + *o.pngPath;
            return kUsageOrFileError;
        }
    }
    if (toStandardOutput) {
        std::cout << reportBytes << std::flush;
        if (!std::cout) {
            err = "cannot write the report to standard output";
            return kUsageOrFileError;
        }
    }
    return kDone;
}

}  // namespace

std::optional<Options> parseArguments(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::optional<std::string>& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a file name";
                return false;
            }
            out = args[++i];
            return true;
        };
        if (a == "-o") {
            if (!value(o.reportPath)) return std::nullopt;
        } else if (a == "--json") {
            if (!value(o.jsonPath)) return std::nullopt;
        } else if (a == "--png") {
            if (!value(o.pngPath)) return std::nullopt;
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            error = "unknown option " + a;
            return std::nullopt;
        } else if (o.casePath.empty()) {
            o.casePath = a;
        } else {
            error = "more than one case file";
            return std::nullopt;
        }
    }
    if (o.casePath.empty()) {
        error = "usage: beamroll-batch CASE.json [-o REPORT] [--json FILE] [--png FILE]";
        return std::nullopt;
    }
    return o;
}

std::optional<CaseFile> parseCase(const json& j, std::string& error) {
    if (!j.is_object()) {
        error = "the case file must hold one JSON object";
        return std::nullopt;
    }
    static const char* known[] = {"vehicle", "axles", "spans", "factor", "position", "impact", "output", "switch"};
    for (const auto& item : j.items()) {
        bool ok = false;
        for (const char* k : known) ok = ok || item.key() == k;
        if (!ok) {
            error = "unknown key \"" + item.key() + "\"";
            return std::nullopt;
        }
    }
    CaseFile c;
    std::optional<std::string> vehicle, sw;
    if (!text(j, "vehicle", vehicle, error)) return std::nullopt;
    if (!vehicle) {
        error = "\"vehicle\" is missing";
        return std::nullopt;
    }
    c.vehicle = *vehicle;
    if (!j.contains("spans")) {
        error = "\"spans\" is missing";
        return std::nullopt;
    }
    std::vector<std::vector<std::string>> rows;
    if (!textRows(j, "spans", 3, rows, error)) return std::nullopt;
    for (auto& r : rows) c.spans.push_back({r[0], r[1], r[2]});
    if (j.contains("axles")) {
        rows.clear();
        if (!textRows(j, "axles", 2, rows, error)) return std::nullopt;
        c.axles.emplace();
        for (auto& r : rows) c.axles->emplace_back(r[0], r[1]);
    }
    if (!text(j, "factor", c.factor, error) || !text(j, "position", c.position, error) ||
        !text(j, "impact", c.impact, error) || !text(j, "output", c.output, error) ||
        !text(j, "switch", sw, error))
        return std::nullopt;
    c.startSwitch = sw.value_or("");
    return c;
}

bool setField(entry::FormState& form, int field, const std::string& text, std::string& error) {
    auto& f = form.fieldTable[size_t(field)];
    if (text.size() > size_t(f.width)) {
        error = fieldName(field) + ": \"" + shownText(text) + "\" is wider than its " + std::to_string(f.width) +
                " characters";
        return false;
    }
    std::string value;
    for (size_t i = 0; i < text.size(); ++i) {
        uint8_t b = uint8_t(text[i]);
        if (b >= 'a' && b <= 'z') b = uint8_t(b - 32);
        if (!entry::fieldAccepts(f.type, b)) {
            // The whole character, not one byte of it, names the fault.
            std::string_view ch = std::string_view(text).substr(i, utf8Length(b));
            error = fieldName(field) + ": \"" + shownText(text) + "\" holds a character the field does not take: '" +
                    shownText(ch) + "'";
            return false;
        }
        value.push_back(char(b));
    }
    value.resize(size_t(f.width), ' ');
    f.value = value;
    return true;
}

json resultsJson(const entry::BridgeData& bridge, const analysis::GridState& grid, const analysis::Envelopes& env,
                 const analysis::SpanResults& spans) {
    json stations = json::array();
    for (int j = 0; j <= grid.lastStation; ++j) {
        stations.push_back({
            {"x", j * 0.5},
            {"maxShear", env.maxShear(j)},
            {"maxShearLocation", env.maxShearLocation(j)},
            {"maxPositiveMoment", env.maxPositiveMoment(j)},
            {"maxPositiveMomentLocation", env.maxPositiveMomentLocation(j)},
            {"maxNegativeMoment", env.maxNegativeMoment(j)},
            {"maxNegativeMomentLocation", env.maxNegativeMomentLocation(j)},
            {"maxDeflection", env.maxDeflection(j)},
            {"maxDeflectionLocation", env.maxDeflectionLocation(j)},
        });
    }
    json supports = json::array();
    for (int i = 0; i <= bridge.spanCount; ++i)
        supports.push_back({{"x", bridge.spanEnd[size_t(i)]},
                            {"maxReaction", spans.maxReaction[size_t(i)]},
                            {"maxReactionLocation", spans.maxReactionLocation[size_t(i)]}});
    return {{"lastStation", grid.lastStation}, {"stations", stations}, {"supports", supports}};
}

int runCase(const Options& o, std::string& err) {
    // A case file is a few hundred bytes; far larger is not one, and would
    // only cost memory to parse.
    constexpr std::streamoff kLargestCase = 1 << 20;
    struct stat st {};
    if (stat(o.casePath.c_str(), &st) != 0) {
        err = "cannot read " + o.casePath + ": " + std::strerror(errno);
        return kUsageOrFileError;
    }
    if (S_ISDIR(st.st_mode)) {
        err = "cannot read " + o.casePath + ": " + std::strerror(EISDIR);
        return kUsageOrFileError;
    }
    std::ifstream in(o.casePath, std::ios::binary);
    if (!in) {
        err = "cannot read " + o.casePath;
        return kUsageOrFileError;
    }
    std::string bytes(size_t(kLargestCase) + 1, '\0');
    in.read(bytes.data(), kLargestCase + 1);
    if (in.bad()) {
        err = "cannot read " + o.casePath;
        return kUsageOrFileError;
    }
    bytes.resize(size_t(in.gcount()));
    if (std::streamoff(bytes.size()) > kLargestCase) {
        err = o.casePath + ": too large for a case file (more than 1 MiB)";
        return kUsageOrFileError;
    }
    json j = json::parse(bytes, nullptr, false);
    if (j.is_discarded()) {
        err = o.casePath + ": not valid JSON";
        return kUsageOrFileError;
    }
    std::string caseError;
    auto c = parseCase(j, caseError);
    if (!c) {
        err = o.casePath + ": " + caseError;
        return kUsageOrFileError;
    }
    if (err = platform::settingsProblem(); !err.empty()) return kUsageOrFileError;
    platform::MachineFacts facts = platform::machineFactsFromEnvironment(0, nullptr);
    facts.commandLine = c->startSwitch;
    std::unique_ptr<platform::Clock> clock = makeClock(err);
    if (!clock) return kUsageOrFileError;
    Run run(std::move(clock), facts);
    auto& p = run.program;
    run.backend.press("\r");  // a Hercules notice at start-up waits for Enter
    if (startup::startup(p.con, p.start) == startup::StartupOutcome::Ended) {
        err = "the operating-system version is too old";
        return kUsageOrFileError;
    }
    if (o.pngPath && p.start.displaySetup.graphicsMode == 0) {
        err = "--png: the display adapter has no graphics screen (see BEAMROLL_ADAPTER)";
        return kUsageOrFileError;
    }
    if (int code = fillForm(*c, p, err); code != kDone) return code;
    if (entry::checkAndPrepare(p.con, p.form, p.bridge) == entry::CheckOutcome::Refused) {
        std::string row;
        for (int col = 1; col <= platform::kColumns; ++col) row.push_back(char(run.pc.text.at(25, col).ch));
        err = trimmed(row);
        return kRefused;
    }
    auto outcome = analysis::runAnalysis(p.con, p.bridge, p.start.coprocessorType, p.spans, p.env, p.grid, p.timing);
    if (outcome != analysis::AnalysisOutcome::Completed) {
        err = outcome == analysis::AnalysisOutcome::OffTheBridge ? "Vehicle is OFF the bridge!"
                                                                  : "the bridge is longer than 633.5 ft";
        return kRefused;
    }
    report::ReportInputs inputs{p.bridge, p.spans, p.env, p.grid};
    std::string reportBytes = report::writeReport(p.con, inputs, p.timing);
    return writeOutputs(o, run, reportBytes, err);
}

}  // namespace batch
