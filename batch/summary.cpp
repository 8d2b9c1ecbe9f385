#include "batch/summary.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "batch/case_names.h"
#include "batch/shown_values.h"

namespace batch {

namespace {

using nlohmann::json;

// A value of the report's summary as a JSON number, rounded as the report rounds.
json shownJson(float v, std::string_view mask = "#####.#") {
    const std::string text = shownNumber(v, mask);
    return std::isfinite(v) ? json(std::stod(text)) : json(nullptr);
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
    if (!rec.analysed) return head + ",,,,,,,,,\n";
    std::string rows;
    const std::string reaction = shownNumber(rec.maxReaction) + "," + std::to_string(rec.maxReactionSupportNumber) +
                                 "," + shownNumber(rec.maxReactionSupportX, "###.#") + "," +
                                 shownLocation(rec.maxReactionLocation, rec.vehicleLength);
    for (const report::SpanSummary& s : rec.spans)
        rows += head + "," + std::to_string(s.span) + "," + shownNumber(s.maxPositiveMoment) + "," +
                shownNumber(s.maxNegativeMoment) + "," + shownNumber(s.maxShear) + "," +
                shownNumber(s.deflectionCoefficient) + "," + reaction + "\n";
    return rows;
}

std::string jsonLine(const CaseSource& c, const CaseResult& r) {
    json j = {{"name", c.name}, {"outcome", outcomeOf(r.code)}, {"message", oneLine(r.message)}};
    const CaseRecord& rec = r.record;
    if (rec.analysed) {
        json spans = json::array();
        for (const report::SpanSummary& s : rec.spans)
            spans.push_back({{"span", s.span},
                             {"maxPositiveMoment", shownJson(s.maxPositiveMoment)},
                             {"maxNegativeMoment", shownJson(s.maxNegativeMoment)},
                             {"maxShear", shownJson(s.maxShear)},
                             {"deflectionCoefficient", shownJson(s.deflectionCoefficient)}});
        j["spans"] = spans;
        j["maxReaction"] = shownJson(rec.maxReaction);
        j["maxReactionSupport"] = rec.maxReactionSupportNumber;
        j["maxReactionSupportX"] = shownJson(rec.maxReactionSupportX, "###.#");
        j["maxReactionLocation"] = rec.maxReactionLocation;
        j["maxReactionLocationText"] = shownLocation(rec.maxReactionLocation, rec.vehicleLength);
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
    case kInterrupted: return "not run";
    default: return "failed";
    }
}

std::string oneLine(std::string message) {
    std::replace(message.begin(), message.end(), '\n', ';');
    return message;
}

Summary::Summary(os::Os& os, const std::optional<std::string>& path) {
    if (!path) return;
    csv_ = endsWithName(*path, ".csv");
    writer_.emplace(os, *path, os::Links::Replaced);
}

os::Status Summary::begin() {
    if (!writer_) return {};
    os::Status s = writer_->begin();
    if (s.ok() && csv_)
        s = writer_->append(
            "name,outcome,message,span,max_positive_moment_kipft,max_negative_moment_kipft,max_shear_kip,"
            "deflection_coefficient_kipft2,max_reaction_kip,max_reaction_support,max_reaction_support_x_ft,"
            "max_reaction_location\n");
    return s;
}

void Summary::add(const CaseSource& c, const CaseResult& r) {
    if (writer_) writer_->append(csv_ ? csvRows(c, r) : jsonLine(c, r));
}

os::Status Summary::commit() { return writer_ ? writer_->commit() : os::Status{}; }

}  // namespace batch
