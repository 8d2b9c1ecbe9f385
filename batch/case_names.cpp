#include "batch/case_names.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <set>

#include "batch/case_file.h"
#include "os/files.h"
#include "os/system_rules.h"
#include "os/text.h"

namespace batch {

namespace {

std::string withoutDotSlash(std::string p) {
    while (p.size() > 2 && p.compare(0, 2, "./") == 0) p.erase(0, 2);
    return p;
}

}  // namespace

std::string nameKey(std::string name) { return os::fileNameKey(std::move(name)); }

bool endsWithName(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && nameKey(s.substr(s.size() - tail.size())) == nameKey(std::string(tail));
}

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of(os::pathSeparators());
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return endsWithName(base, ".json") ? base.substr(0, base.size() - 5) : base;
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

bool checkNames(os::Os& os, const CaseList& list, const OutputNames& o, std::string& error) {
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
        for (const std::string& ext : o.extensions) {
            const std::string out = withoutDotSlash(os::pathIn(o.outDir, c.name + ext));
            if (fallsOnAnInput(out)) {
                error = "the output " + shownPath(out) + " would write over a case file";
                return false;
            }
        }
    }
    return true;
}

}  // namespace batch
