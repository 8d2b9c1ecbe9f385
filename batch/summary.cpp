#include "batch/summary.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "batch/case_names.h"

namespace batch {

namespace {

using nlohmann::json;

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

std::string csvRows(const CaseSource& c, const CaseResult& r) {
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

std::string jsonLine(const CaseSource& c, const CaseResult& r) {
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

}  // namespace

const char* outcomeOf(int code) {
    switch (code) {
    case kDone: return "done";
    case kRefused: return "refused";
    case kMathsFault: return "maths fault";
    default: return "failed";
    }
}

std::string oneLine(std::string message) {
    std::replace(message.begin(), message.end(), '\n', ';');
    return message;
}

Summary::Summary(platform::Os& os, const std::optional<std::string>& path) {
    if (!path) return;
    csv_ = endsWithName(*path, ".csv");
    writer_.emplace(os, *path);
}

platform::Status Summary::begin() {
    if (!writer_) return {};
    platform::Status s = writer_->begin();
    if (s.ok() && csv_)
        s = writer_->append(
            "name,outcome,message,span,maxPositiveMoment,maxNegativeMoment,maxShear,deflectionCoefficient,"
            "maxReaction,maxReactionSupport,maxReactionLocation\n");
    return s;
}

void Summary::add(const CaseSource& c, const CaseResult& r) {
    if (writer_) writer_->append(csv_ ? csvRows(c, r) : jsonLine(c, r));
}

platform::Status Summary::commit() { return writer_ ? writer_->commit() : platform::Status{}; }

}  // namespace batch
