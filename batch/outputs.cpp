#include "batch/outputs.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "batch/case_file.h"
#include "batch/fill_form.h"
#include "graphics/diagrams.h"
#include "platform/files.h"
#include "platform/graphics_screen.h"

namespace batch {

namespace {

using nlohmann::json;

int failed(std::string& error, std::string message) {
    error = std::move(message);
    return kUsageOrFileError;
}

// The diagrams drawn on the graphics screen of the display's mode.
std::string diagramsPng(console::Console& con, platform::DisplaySetup& display, const Results& r) {
    con.setScreenMode(display.graphicsMode);
    con.setTextRows(display.textRows);
    graphics::drawDiagrams(con, display, r.bridge, r.env, r.grid);
    const platform::GraphicsScreen* screen = con.pc().graphics();
    return screen ? platform::pngOf(*screen) : "";
}

// What acts together with one envelope value, or null.
json actingWith(const char* name, float value, float location) {
    if (std::isnan(value)) return nullptr;
    json with = json::object();
    with.emplace(name, value);
    with.emplace("location", location);
    with.emplace("facing", std::signbit(location) ? "left" : "right");
    return with;
}

}  // namespace

// The values go into their objects in place and the arrays into the result
// by moving: a large bridge has thousands of stations, and every copy of one
// is a dozen allocations (a many-case run on all cores waits on the heap).
json resultsJson(const bridge::BridgeData& bridge, const analysis::GridState& grid, const analysis::Envelopes& env,
                 const analysis::SpanResults& spans, const std::vector<MathsFault>& faults,
                 const analysis::CoincidentValues* coincident) {
    json stations = json::array();
    stations.get_ref<json::array_t&>().reserve(size_t(std::max(grid.lastStation + 1, 0)));
    for (int j = 0; j <= grid.lastStation; ++j) {
        json& s = stations.emplace_back(json::object());
        s.emplace("x", j * 0.5);
        s.emplace("maxShear", env.maxShear(j));
        s.emplace("maxShearLocation", env.maxShearLocation(j));
        s.emplace("maxPositiveMoment", env.maxPositiveMoment(j));
        s.emplace("maxPositiveMomentLocation", env.maxPositiveMomentLocation(j));
        s.emplace("maxNegativeMoment", env.maxNegativeMoment(j));
        s.emplace("maxNegativeMomentLocation", env.maxNegativeMomentLocation(j));
        s.emplace("maxDeflection", env.maxDeflection(j));
        s.emplace("maxDeflectionLocation", env.maxDeflectionLocation(j));
        if (coincident) {
            s.emplace("withMaxPositiveMoment",
                      actingWith("shear", coincident->shearAtMaxPositiveMoment[j], env.maxPositiveMomentLocation(j)));
            s.emplace("withMaxNegativeMoment",
                      actingWith("shear", coincident->shearAtMaxNegativeMoment[j], env.maxNegativeMomentLocation(j)));
            s.emplace("withMaxShear", actingWith("moment", coincident->momentAtMaxShear[j], env.maxShearLocation(j)));
        }
    }
    json supports = json::array();
    for (int i = 0; i <= bridge.spanCount; ++i) {
        json& support = supports.emplace_back(json::object());
        support.emplace("x", bridge.spanEnd[size_t(i)]);
        support.emplace("maxReaction", spans.maxReaction[size_t(i)]);
        support.emplace("maxReactionLocation", spans.maxReactionLocation[size_t(i)]);
    }
    json results = json::object();
    results.emplace("lastStation", grid.lastStation);
    results.emplace("stations", std::move(stations));
    results.emplace("supports", std::move(supports));
    if (!faults.empty()) {
        json list = json::array();
        for (const MathsFault& f : faults) list.push_back({{"fault", f.text}, {"loadPositions", f.loadPositions}});
        results.emplace("faults", std::move(list));
    }
    return results;
}

int writeOutputs(platform::Os& os, const Outputs& out, const Results& r, console::Console& con,
                 platform::DisplaySetup& display, std::string& error) {
    const std::pair<const std::string*, const char*> targets[] = {
        {out.reportPath.empty() ? nullptr : &out.reportPath, "the report "},
        {out.jsonPath ? &*out.jsonPath : nullptr, ""},
        {out.pngPath ? &*out.pngPath : nullptr, ""},
    };
    // Whatever stands in the way of an output is found before anything is
    // written, so that a run that fails leaves no output behind.
    for (const auto& [target, what] : targets) {
        if (target == nullptr) continue;
        std::string fault = platform::replaceProblem(os, *target);
        if (!fault.empty()) return failed(error, std::string("cannot write ") + what + shownPath(*target) + ": " + fault);
    }
    if (!out.reportPath.empty()) {
        platform::Status saved = platform::replaceFile(os, out.reportPath, r.reportBytes);
        if (!saved.ok())
            return failed(error, "cannot write the report " + shownPath(out.reportPath) + ": " + saved.message);
    }
    if (out.jsonPath) {
        const std::string text = resultsJson(r.bridge, r.grid, r.env, r.spans, r.faults, r.coincident).dump(1) + "\n";
        platform::Status saved = platform::replaceFile(os, *out.jsonPath, text);
        if (!saved.ok()) return failed(error, "cannot write " + shownPath(*out.jsonPath) + ": " + saved.message);
    }
    if (out.pngPath) {
        const std::string png = diagramsPng(con, display, r);
        if (png.empty())
            return failed(error, "cannot write " + shownPath(*out.pngPath) + ": the picture could not be encoded");
        platform::Status saved = platform::replaceFile(os, *out.pngPath, png);
        if (!saved.ok()) return failed(error, "cannot write " + shownPath(*out.pngPath) + ": " + saved.message);
    }
    if (out.reportToStandardOutput && !os.writeStandardOutput(r.reportBytes).ok())
        return failed(error, "cannot write the report to standard output");
    return kDone;
}

}  // namespace batch
