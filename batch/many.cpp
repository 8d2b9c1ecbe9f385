#include "batch/many.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "batch/batch.h"
#include "batch/case_file.h"
#include "os/files.h"
#include "os/text.h"

namespace batch {

namespace {

using nlohmann::json;

// A JSON Lines file is read whole; far beyond any real run of cases.
constexpr size_t kLargestCaseList = size_t(1) << 30;

// File names as the file system compares them: Windows ignores letter case
// (CASE1.JSON is a case file, One and ONE would write one ONE.RPT) and takes
// "\\" between folders as well as "/".
#ifdef _WIN32
constexpr const char* kSeparators = "/\\";
std::string nameKey(std::string name) {
    for (char& c : name) c = c == '\\' ? '/' : char(std::toupper(static_cast<unsigned char>(c)));
    return name;
}
#else
constexpr const char* kSeparators = "/";
std::string nameKey(std::string name) { return name; }
#endif

bool endsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && nameKey(s.substr(s.size() - tail.size())) == nameKey(std::string(tail));
}

bool isCaseList(const std::string& path) { return endsWith(path, ".jsonl"); }

// One case to run: a case file, or one line of a JSON Lines file.
struct CaseSource {
    std::string name;
    std::string path;         // the case file, or the JSON Lines file
    size_t line = 0;          // 1.. in a JSON Lines file, 0 for a case file
    std::string_view text;    // the line's JSON; into `lists` of the run
    std::string nameProblem;  // why the line's "name" cannot name files
};

struct CaseList {
    std::vector<CaseSource> cases;
    std::vector<std::string> lists;  // the JSON Lines files' bytes, for the texts
};

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of(kSeparators);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return endsWith(base, ".json") ? base.substr(0, base.size() - 5) : base;
}

std::string lineNumberName(size_t line) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%05zu", line);
    return buf;
}

// A name becomes a file name in the output folder: it must stay there.
std::string nameProblem(const std::string& name) {
    if (name.empty()) return "the name is empty";
    if (name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        return "the name \"" + os::shownInMessage(name) + "\" would leave the output folder";
    for (char ch : name)
        if (static_cast<unsigned char>(ch) < 32 || ch == 127)
            return "the name \"" + os::shownInMessage(name) + "\" holds a control character";
    return "";
}

// The name of a JSON Lines case: its "name", else its line number.
std::string nameOfLine(std::string_view text, size_t line, std::string& problem) {
    json j = json::parse(text, nullptr, false);
    if (j.is_object() && j.contains("name") && j["name"].is_string()) {
        std::string name = j["name"].get<std::string>();
        problem = nameProblem(name);
        if (problem.empty()) return name;
    }
    return lineNumberName(line);
}

bool addCaseList(os::Os& os, const std::string& path, CaseList& list, std::string& error) {
    std::string bytes;
    os::Status read = os::readWholeFile(os, path, kLargestCaseList, bytes);
    if (!read.ok()) {
        error = "cannot read " + shownPath(path) + ": " + read.message;
        return false;
    }
    list.lists.push_back(std::move(bytes));
    std::string_view all = list.lists.back();
    size_t line = 0;
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        std::string_view text = all.substr(start, end - start);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        ++line;
        start = end + 1;
        if (os::withoutBlanks(text, " \t").empty()) continue;  // blank lines hold no case
        CaseSource c;
        c.path = path;
        c.line = line;
        c.text = text;
        c.name = nameOfLine(text, line, c.nameProblem);
        list.cases.push_back(std::move(c));
    }
    return true;
}

bool addFolder(os::Os& os, const std::string& dir, CaseList& list, std::string& error) {
    std::vector<os::DirectoryEntry> entries;
    os::Status s = os.listDirectory(dir, entries);
    if (!s.ok()) {
        error = "cannot read " + shownPath(dir) + ": " + s.message;
        return false;
    }
    std::vector<std::string> names;
    for (const auto& e : entries)
        if (e.kind == os::PathKind::Regular && endsWith(e.name, ".json")) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    if (names.empty()) {
        error = shownPath(dir) + " holds no case files (*.json)";
        return false;
    }
    for (const std::string& n : names) list.cases.push_back({baseName(n), os::pathIn(dir, n), 0, {}, ""});
    return true;
}

std::optional<CaseList> collectCases(os::Os& os, const ManyOptions& o, std::string& error) {
    CaseList list;
    for (const std::string& input : o.inputs) {
        bool ok = true;
        if (os.pathInfo(input).kind == os::PathKind::Directory)
            ok = addFolder(os, input, list, error);
        else if (isCaseList(input))
            ok = addCaseList(os, input, list, error);
        else
            list.cases.push_back({baseName(input), input, 0, {}, nameProblem(baseName(input))});
        if (!ok) return std::nullopt;
    }
    if (list.cases.empty()) {
        error = "no case to run";
        return std::nullopt;
    }
    return list;
}

std::string withoutDotSlash(std::string p) {
    while (p.size() > 2 && p.compare(0, 2, "./") == 0) p.erase(0, 2);
    return p;
}

// Every case must have a name of its own, and no output (the summary
// included) may fall on an input: not by its name, nor by another spelling
// of the same file (a link, "..", another way to the folder).
bool checkNames(os::Os& os, const CaseList& list, const ManyOptions& o, std::string& error) {
    std::map<std::string, size_t> seen;
    std::set<std::string> inputs, inputFiles;
    for (const CaseSource& c : list.cases) {
        if (!inputs.insert(withoutDotSlash(nameKey(c.path))).second) continue;  // the lines of one file
        if (auto id = os.fileIdentity(c.path)) inputFiles.insert(*id);
    }
    auto fallsOnAnInput = [&](const std::string& out) {
        if (inputs.count(withoutDotSlash(nameKey(out)))) return true;
        const auto id = os.fileIdentity(out);  // a file not there yet is no input
        return id && inputFiles.count(*id);
    };
    if (o.summaryPath && fallsOnAnInput(*o.summaryPath)) {
        error = "the summary " + shownPath(*o.summaryPath) + " would write over a case file";
        return false;
    }
    for (size_t k = 0; k < list.cases.size(); ++k) {
        const CaseSource& c = list.cases[k];
        if (!c.nameProblem.empty()) continue;  // that case fails on its own
        auto [at, fresh] = seen.emplace(nameKey(c.name), k);
        if (!fresh) {
            error = "two cases are named \"" + os::shownInMessage(c.name) +
                    "\": their outputs would write over each other";
            return false;
        }
        for (const char* ext : {".RPT", ".json", ".png"}) {
            if ((std::string(ext) == ".json" && !o.withJson) || (std::string(ext) == ".png" && !o.withPng)) continue;
            const std::string out = withoutDotSlash(os::pathIn(o.outDir, c.name + ext));
            if (fallsOnAnInput(out)) {
                error = "the output " + shownPath(out) + " would write over a case file";
                return false;
            }
        }
    }
    return true;
}

// What one case gave.
struct CaseResult {
    int code = kDone;
    std::string message;
    CaseRecord record;
};

CaseResult runOne(os::Os& os, const os::Settings& settings, const ManyOptions& o,
                  const CaseSource& c, bool oneThreadEach) {
    CaseResult r;
    if (!c.nameProblem.empty()) {
        r.code = kUsageOrFileError;
        r.message = c.nameProblem;
        return r;
    }
    std::optional<CaseFile> parsed;
    if (c.line == 0) {
        parsed = readCaseFile(os, c.path, r.message);
    } else {
        std::optional<std::string> name;
        parsed = parseCaseText(c.text, shownPath(c.path) + " line " + std::to_string(c.line), r.message, &name);
    }
    if (!parsed) {
        r.code = kUsageOrFileError;
        return r;
    }
    Options single;
    single.casePath = c.path;
    single.reportPath = os::pathIn(o.outDir, c.name + ".RPT");
    if (o.withJson) single.jsonPath = os::pathIn(o.outDir, c.name + ".json");
    if (o.withPng) single.pngPath = os::pathIn(o.outDir, c.name + ".png");
    // Many cases at once keep every core busy one case each; a few cases
    // leave cores over for each analysis's own threads.
    if (oneThreadEach) single.engineThreads = 1;
    pc::Fpu fpu;
    r.code = runParsedCase(os, settings, *parsed, single, r.message, fpu, &r.record);
    return r;
}

const char* outcomeOf(int code) {
    switch (code) {
    case kDone: return "done";
    case kRefused: return "refused";
    case kMathsFault: return "maths fault";
    default: return "failed";
    }
}

std::string number(float v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
}

std::string csvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char ch : s) {
        if (ch == '"') q += '"';
        q += ch;
    }
    return q + "\"";
}

std::string oneLine(std::string message) {
    std::replace(message.begin(), message.end(), '\n', ';');
    return message;
}

class Summary {
public:
    Summary(os::Os& os, const std::optional<std::string>& path) {
        if (!path) return;
        csv_ = endsWith(*path, ".csv");
        writer_.emplace(os, *path);
    }
    os::Status begin() {
        if (!writer_) return {};
        os::Status s = writer_->begin();
        if (s.ok() && csv_)
            s = writer_->append(
                "name,outcome,message,span,maxPositiveMoment,maxNegativeMoment,maxShear,deflectionCoefficient,"
                "maxReaction,maxReactionSupport,maxReactionLocation\n");
        return s;
    }
    void add(const CaseSource& c, const CaseResult& r) {
        if (writer_) writer_->append(csv_ ? csvRows(c, r) : jsonLine(c, r));
    }
    os::Status commit() { return writer_ ? writer_->commit() : os::Status{}; }

private:
    static std::string csvRows(const CaseSource& c, const CaseResult& r) {
        const std::string head = csvField(c.name) + "," + outcomeOf(r.code) + "," + csvField(oneLine(r.message));
        const CaseRecord& rec = r.record;
        if (!rec.analysed) return head + ",,,,,,,,\n";
        std::string rows;
        const std::string reaction =
            number(rec.maxReaction) + "," + number(rec.maxReactionSupport) + "," + number(rec.maxReactionLocation);
        for (const report::SpanSummary& s : rec.spans)
            rows += head + "," + std::to_string(s.span) + "," + number(s.maxPositiveMoment) + "," +
                    number(s.maxNegativeMoment) + "," + number(s.maxShear) + "," + number(s.deflectionCoefficient) +
                    "," + reaction + "\n";
        return rows;
    }
    static std::string jsonLine(const CaseSource& c, const CaseResult& r) {
        json j = {{"name", c.name}, {"outcome", outcomeOf(r.code)}, {"message", oneLine(r.message)}};
        const CaseRecord& rec = r.record;
        if (rec.analysed) {
            json spans = json::array();
            for (const report::SpanSummary& s : rec.spans)
                spans.push_back({{"span", s.span},
                                 {"maxPositiveMoment", s.maxPositiveMoment},
                                 {"maxNegativeMoment", s.maxNegativeMoment},
                                 {"maxShear", s.maxShear},
                                 {"deflectionCoefficient", s.deflectionCoefficient}});
            j["spans"] = spans;
            j["maxReaction"] = rec.maxReaction;
            j["maxReactionSupport"] = rec.maxReactionSupport;
            j["maxReactionLocation"] = rec.maxReactionLocation;
        }
        // Names come from the file system as bytes: any that are no UTF-8
        // are shown as U+FFFD rather than ending the run.
        return j.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    }

    std::optional<os::ReplacingWriter> writer_;
    bool csv_ = false;
};

// Cases done of all, their rate and the time left, on one terminal line.
class ProgressBar {
public:
    ProgressBar(os::Os& os, size_t total) : os_(os), total_(total), shown_(os.standardErrorIsTerminal()) {
        start_ = last_ = os.monotonicSeconds();
    }
    void update(size_t done, bool final = false) {
        if (!shown_) return;
        const double now = os_.monotonicSeconds();
        if (!final && now - last_ < 0.2) return;
        last_ = now;
        const double rate = done / std::max(now - start_, 1e-6);
        const long left = rate > 0 ? long((total_ - done) / rate + 0.5) : 0;
        char line[160];
        std::snprintf(line, sizeof line, "\rbeamroll-batch: %zu/%zu cases, %.1f a second, %ld:%02ld left   ", done,
                      total_, rate, left / 60, left % 60);
        os_.writeStandardError(line);
        barWidth_ = std::strlen(line) - 1;
        if (final) {
            os_.writeStandardError("\n");
            barWidth_ = 0;
        }
    }
    // A line of its own, above the bar when there is one. The bar is blanked
    // out, not erased with an escape sequence a Windows console may not know.
    void note(const std::string& text) {
        const std::string blank = barWidth_ ? "\r" + std::string(barWidth_, ' ') + "\r" : "";
        os_.writeStandardError(blank + text + "\n");
        barWidth_ = 0;
        last_ = 0;
    }

private:
    os::Os& os_;
    size_t total_;
    bool shown_;
    double start_, last_;
    size_t barWidth_ = 0;  // of the bar on the line now, 0 when none is
};

int severity(int code) {
    switch (code) {
    case kDone: return 0;
    case kMathsFault: return 1;
    case kRefused: return 2;
    default: return 3;
    }
}

}  // namespace

bool asksForManyCases(os::Os& os, const std::vector<std::string>& args) {
    int positional = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--out-dir" || a == "--with" || a == "--summary" || a == "--jobs") return true;
        if (a == "-o" || a == "--json" || a == "--png") {
            ++i;
            continue;
        }
        if (!a.empty() && a[0] == '-' && a != "-") continue;
        ++positional;
        if (isCaseList(a) || os.pathInfo(a).kind == os::PathKind::Directory) return true;
    }
    return positional > 1;
}

std::optional<ManyOptions> parseManyArguments(const std::vector<std::string>& args, std::string& error) {
    ManyOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = a + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--out-dir") {
            auto v = value();
            if (!v) return std::nullopt;
            o.outDir = *v;
        } else if (a == "--with") {
            auto v = value();
            if (!v) return std::nullopt;
            for (size_t start = 0; start <= v->size();) {
                size_t end = v->find(',', start);
                if (end == std::string::npos) end = v->size();
                const std::string what = v->substr(start, end - start);
                if (what == "json") o.withJson = true;
                else if (what == "png") o.withPng = true;
                else {
                    error = "--with takes json and png, not \"" + os::shownInMessage(what) + "\"";
                    return std::nullopt;
                }
                start = end + 1;
            }
        } else if (a == "--summary") {
            auto v = value();
            if (!v) return std::nullopt;
            if (!endsWith(*v, ".csv") && !endsWith(*v, ".jsonl")) {
                error = "--summary names a .csv or a .jsonl file";
                return std::nullopt;
            }
            o.summaryPath = *v;
        } else if (a == "--jobs") {
            auto v = value();
            if (!v) return std::nullopt;
            auto n = os::wholeNumber(*v, 1024);
            if (!n || *n < 1) {
                error = "--jobs takes a number of workers from 1 to 1024";
                return std::nullopt;
            }
            o.jobs = int(*n);
        } else if (a == "-o" || a == "--json" || a == "--png") {
            error = a + " names the output of one case; for many cases use --out-dir and --with";
            return std::nullopt;
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            error = "unknown option " + os::shownInMessage(a);
            return std::nullopt;
        } else {
            o.inputs.push_back(a);
        }
    }
    if (o.inputs.empty()) {
        error = "no case file, folder or .jsonl file given";
        return std::nullopt;
    }
    return o;
}

int runManyCases(os::Os& os, const os::Settings& settings, const ManyOptions& o, std::string& error) {
    if (os.pathInfo(o.outDir).kind != os::PathKind::Directory) {
        error = "--out-dir " + shownPath(o.outDir) + " is not a folder";
        return kUsageOrFileError;
    }
    std::optional<CaseList> list = collectCases(os, o, error);
    if (!list || !checkNames(os, *list, o, error)) return kUsageOrFileError;
    Summary summary(os, o.summaryPath);
    if (os::Status s = summary.begin(); !s.ok()) {
        error = "cannot write " + shownPath(*o.summaryPath) + ": " + s.message;
        return kUsageOrFileError;
    }

    const size_t total = list->cases.size();
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t workers = std::min(total, o.jobs > 0 ? size_t(o.jobs) : cores);
    const bool oneThreadEach = workers > 1 && total >= cores;
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::map<size_t, CaseResult> finished;  // waiting for the summary, in order
    auto work = [&] {
        for (size_t k; (k = next.fetch_add(1)) < total;) {
            CaseResult r = runOne(os, settings, o, list->cases[k], oneThreadEach);
            std::lock_guard<std::mutex> lock(mutex);
            finished.emplace(k, std::move(r));
        }
    };
    std::vector<std::thread> pool;
    for (size_t w = 1; w < workers; ++w) pool.emplace_back(work);

    // This thread works too, and writes the summary in the order of the cases.
    ProgressBar bar(os, total);
    int worst = kDone;
    size_t written = 0;
    auto drain = [&] {
        for (;;) {
            CaseResult r;
            {
                std::lock_guard<std::mutex> lock(mutex);
                auto it = finished.find(written);
                if (it == finished.end()) return;
                r = std::move(it->second);
                finished.erase(it);
            }
            const CaseSource& c = list->cases[written];
            if (r.code != kDone)
                bar.note("beamroll-batch: " + os::shownInMessage(c.name, 160) + ": " + oneLine(r.message));
            if (severity(r.code) > severity(worst)) worst = r.code;
            summary.add(c, r);
            ++written;
            bar.update(written);
        }
    };
    for (size_t k; (k = next.fetch_add(1)) < total;) {
        CaseResult r = runOne(os, settings, o, list->cases[k], oneThreadEach);
        {
            std::lock_guard<std::mutex> lock(mutex);
            finished.emplace(k, std::move(r));
        }
        drain();
    }
    for (std::thread& t : pool) t.join();
    drain();
    bar.update(written, true);
    if (os::Status s = summary.commit(); !s.ok()) {
        error = "cannot write " + shownPath(*o.summaryPath) + ": " + s.message;
        return kUsageOrFileError;
    }
    return worst == kDone ? kDone : worst == kMathsFault ? kMathsFault : worst == kRefused ? kRefused
                                                                                           : kUsageOrFileError;
}

}  // namespace batch
