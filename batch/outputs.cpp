#include "batch/outputs.h"

#include <cmath>
#include <functional>
#include <utility>

#include "batch/case_file.h"
#include "batch/envelope_plot.h"
#include "batch/fill_form.h"
#include "batch/station_table.h"
#include "diagrams/diagrams.h"
#include "os/files.h"
#include "os/replacing_set.h"
#include "pc/graphics_screen.h"

namespace batch {

namespace {

using nlohmann::json;

int failed(std::string& error, std::string message) {
    error = std::move(message);
    return kUsageOrFileError;
}

// The diagrams drawn on the graphics screen of the display's mode.
std::string diagramsPng(console::Console& con, pc::DisplaySetup& display, const Results& r) {
    con.setScreenMode(display.graphicsMode);
    con.setTextRows(display.textRows);
    diagrams::drawDiagrams(con, display, r.bridge, r.env, r.grid);
    const pc::GraphicsScreen* screen = con.pc().graphics();
    return screen ? pc::pngOf(*screen) : "";
}

// What acts together with one envelope value, or null.
json actingWith(const char* name, float value, float location) {
    if (std::isnan(value)) return nullptr;
    return {{name, value}, {"location", location}, {"facing", analysis::facingLeft(location) ? "left" : "right"}};
}

}  // namespace

json resultsJson(const bridge::BridgeData& bridge, const analysis::GridState& grid, const analysis::Envelopes& env,
                 const analysis::SpanResults& spans, const std::vector<MathsFault>& faults,
                 const analysis::CoincidentValues* coincident) {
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
        if (coincident) {
            json& s = stations.back();
            s["withMaxPositiveMoment"] =
                actingWith("shear", coincident->shearAtMaxPositiveMoment[j], env.maxPositiveMomentLocation(j));
            s["withMaxNegativeMoment"] =
                actingWith("shear", coincident->shearAtMaxNegativeMoment[j], env.maxNegativeMomentLocation(j));
            s["withMaxShear"] = actingWith("moment", coincident->momentAtMaxShear[j], env.maxShearLocation(j));
        }
    }
    json supports = json::array();
    for (int i = 0; i <= bridge.spanCount; ++i)
        supports.push_back({{"x", bridge.spanEnd[size_t(i)]},
                            {"maxReaction", spans.maxReaction[size_t(i)]},
                            {"maxReactionLocation", spans.maxReactionLocation[size_t(i)]}});
    json results = {{"lastStation", grid.lastStation}, {"stations", stations}, {"supports", supports}};
    if (!faults.empty()) {
        json list = json::array();
        for (const MathsFault& f : faults) list.push_back({{"fault", f.text}, {"loadPositions", f.loadPositions}});
        results["faults"] = list;
    }
    return results;
}

namespace {

// What became of the outputs already replaced when a later one failed.
std::string putBackNote(const std::vector<os::ReplacingSet::PutBack>& putBack) {
    std::string restored, note;
    for (const auto& p : putBack) {
        if (p.status.ok()) {
            restored += (restored.empty() ? "" : ", ") + shownPath(p.path);
        } else {
            note += "; " + shownPath(p.path) + " could not be put back (" + p.status.message + ")";
            if (!p.backup.empty()) note += ": the old file is " + shownPath(p.backup);
        }
    }
    return (restored.empty() ? "" : "; put back as it was: " + restored) + note;
}

}  // namespace

int writeOutputs(os::Os& os, const Outputs& out, const Results& r, console::Console& con,
                 pc::DisplaySetup& display, std::string& error) {
    // Each output is its bytes, made when it is written, and where they go.
    struct Output {
        const std::string* path;
        const char* what;  // before the path in a message
        std::function<std::string()> bytes;
        const char* emptyMeans;  // why no bytes came, or nullptr when that cannot be
    };
    std::optional<std::string> reactionsPath;
    if (out.csvPath) reactionsPath = reactionsPathBeside(*out.csvPath);
    analysis::CoincidentValues noCoincident;  // none worked out: every cell empty
    noCoincident.shearAtMaxPositiveMoment.fill(NAN);
    noCoincident.shearAtMaxNegativeMoment.fill(NAN);
    noCoincident.momentAtMaxShear.fill(NAN);
    const Output outputs[] = {
        {out.reportPath.empty() ? nullptr : &out.reportPath, "the report ", [&] { return r.reportBytes; }, nullptr},
        {out.jsonPath ? &*out.jsonPath : nullptr, "",
         [&] { return resultsJson(r.bridge, r.grid, r.env, r.spans, r.faults, r.coincident).dump(1) + "\n"; },
         nullptr},
        {out.pngPath ? &*out.pngPath : nullptr, "", [&] { return diagramsPng(con, display, r); },
         "the picture could not be encoded"},
        {out.svgPath ? &*out.svgPath : nullptr, "",
         [&] {
             const progress::Timing none{};
             return envelopeSvg({r.bridge, r.spans, r.env, r.grid}, r.timing ? *r.timing : none);
         },
         nullptr},
        {out.csvPath ? &*out.csvPath : nullptr, "",
         [&] { return stationCsv(r.bridge, r.grid, r.env, r.coincident ? *r.coincident : noCoincident); }, nullptr},
        {reactionsPath ? &*reactionsPath : nullptr, "", [&] { return reactionsCsv(r.bridge, r.grid, r.spans); },
         nullptr},
    };
    auto cannotWrite = [&](const Output& o, const std::string& why) {
        return failed(error, std::string("cannot write ") + o.what + shownPath(*o.path) + ": " + why);
    };
    // Whatever stands in the way of an output is found before anything is
    // written, so that a run that fails leaves no output behind.
    std::vector<const Output*> named;
    for (const Output& o : outputs) {
        if (o.path == nullptr) continue;
        std::string fault = os::replaceProblem(os, *o.path, os::Links::Replaced);
        if (!fault.empty()) return cannotWrite(o, fault);
        named.push_back(&o);
    }
    // All of them or none: each complete beside its old file before the first is put in place.
    std::vector<std::string> bytes;
    bytes.reserve(named.size());
    for (const Output* o : named) {
        bytes.push_back(o->bytes());
        if (bytes.back().empty() && o->emptyMeans) return cannotWrite(*o, o->emptyMeans);
    }
    os::ReplacingSet set(os);
    for (size_t k = 0; k < named.size(); ++k) set.add(*named[k]->path, bytes[k]);
    os::ReplacingSet::Failure f;
    if (!set.write(f)) return cannotWrite(*named[f.file], f.status.message);
    if (os.interruption() != 0) return kInterrupted;  // the set removes the temporaries
    if (!set.replace(f, out.reportToStandardOutput))
        return cannotWrite(*named[f.file], f.status.message + putBackNote(f.putBack));
    if (out.reportToStandardOutput && !os.writeStandardOutput(r.reportBytes).ok())
        return failed(error, "cannot write the report to standard output" + putBackNote(set.putBack()));
    set.keep();
    return kDone;
}

}  // namespace batch
