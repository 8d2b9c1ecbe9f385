#include "batch/outputs.h"

#include <cmath>
#include <utility>

#include "batch/case_file.h"
#include "batch/fill_form.h"
#include "diagrams/diagrams.h"
#include "os/files.h"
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

int writeOutputs(os::Os& os, const Outputs& out, const Results& r, console::Console& con,
                 pc::DisplaySetup& display, std::string& error) {
    const std::pair<const std::string*, const char*> targets[] = {
        {out.reportPath.empty() ? nullptr : &out.reportPath, "the report "},
        {out.jsonPath ? &*out.jsonPath : nullptr, ""},
        {out.pngPath ? &*out.pngPath : nullptr, ""},
    };
    // Whatever stands in the way of an output is found before anything is
    // written, so that a run that fails leaves no output behind.
    for (const auto& [target, what] : targets) {
        if (target == nullptr) continue;
        std::string fault = os::replaceProblem(os, *target);
        if (!fault.empty()) return failed(error, std::string("cannot write ") + what + shownPath(*target) + ": " + fault);
    }
    if (!out.reportPath.empty()) {
        os::Status saved = os::replaceFile(os, out.reportPath, r.reportBytes);
        if (!saved.ok())
            return failed(error, "cannot write the report " + shownPath(out.reportPath) + ": " + saved.message);
    }
    if (out.jsonPath) {
        const std::string text = resultsJson(r.bridge, r.grid, r.env, r.spans, r.faults, r.coincident).dump(1) + "\n";
        os::Status saved = os::replaceFile(os, *out.jsonPath, text);
        if (!saved.ok()) return failed(error, "cannot write " + shownPath(*out.jsonPath) + ": " + saved.message);
    }
    if (out.pngPath) {
        const std::string png = diagramsPng(con, display, r);
        if (png.empty())
            return failed(error, "cannot write " + shownPath(*out.pngPath) + ": the picture could not be encoded");
        os::Status saved = os::replaceFile(os, *out.pngPath, png);
        if (!saved.ok()) return failed(error, "cannot write " + shownPath(*out.pngPath) + ": " + saved.message);
    }
    if (out.reportToStandardOutput && !os.writeStandardOutput(r.reportBytes).ok())
        return failed(error, "cannot write the report to standard output");
    return kDone;
}

}  // namespace batch
