#include "batch/envelope_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "batch/shown_values.h"
#include "batch/svg_writer.h"
#include "pc/cp437.h"
#include "version.h"
#include "report/report.h"

namespace batch {

namespace {

using svg::Point;

// What the drawing reads.
struct PlotCase {
    const bridge::BridgeData& bridge;
    const analysis::GridState& grid;
    const analysis::Envelopes& env;
    const analysis::SpanResults& spans;
    const progress::Timing& timing;
};
using svg::Writer;

// The page in CSS pixels (96 to the inch): 210 x 279 mm fits A4 and Letter.
constexpr double kPageWidth = 794, kPageHeight = 1054;
constexpr double kLeft = 78, kRight = kPageWidth - 24;
constexpr double kBeamY = 126;
constexpr double kAxisLabelY = 994;

// Between the items of a title line: em spaces, which SVG does not fold into one.
constexpr const char* kGap = "\u2003\u2003";
constexpr const char* kFont = "font-family=\"Arial, Helvetica, sans-serif\"";
constexpr const char* kPositiveColour = "#1f4e9e";
constexpr const char* kNegativeColour = "#b3261e";

// One panel of the page: where it stands and what it shows.
struct Panel {
    const char* name;  // data-panel
    double top, height;
    std::string title;
    std::string axisTitle;
    double bottom() const { return top + height; }
};

// Ft along the bridge to page x.
struct XScale {
    double x0, pxPerFt;
    double at(double ft) const { return x0 + ft * pxPerFt; }
};

// A value to page y, with the ticks of the panel's axis.
struct YScale {
    double lo, hi, step, y0, pxPerUnit;
    double at(double v) const { return y0 - v * pxPerUnit; }
};

double niceStep(double raw) {
    if (!(raw > 0) || !std::isfinite(raw)) return 1;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    const double m = raw / p;
    return (m <= 1 ? 1 : m <= 2 ? 2 : m <= 2.5 ? 2.5 : m <= 5 ? 5 : 10) * p;
}

// The axis of a panel that shows `values` (0 always on it) with room above
// and below for the labels.
YScale yScaleFor(const std::vector<double>& values, const Panel& panel) {
    double lo = 0, hi = 0;
    for (double v : values)
        if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
    if (hi - lo <= 0 || !std::isfinite(hi - lo)) hi = hi > 0 ? hi * 2 : 1, lo = lo < 0 ? lo * 2 : (hi > 0 ? 0 : -1);
    const double room = (hi - lo) * 0.14;
    if (hi > 0) hi += room;
    if (lo < 0) lo -= room;
    const double step = niceStep((hi - lo) / 5);
    lo = std::floor(lo / step) * step;
    hi = std::ceil(hi / step) * step;
    const double pxPerUnit = panel.height / (hi - lo);
    return {lo, hi, step, panel.top + hi * pxPerUnit, pxPerUnit};
}

std::string tickText(double v, double step) {
    int decimals = 0;
    for (double s = step; decimals < 6 && std::fabs(s - std::round(s)) > 1e-9 * std::max(1.0, std::fabs(s));
         s *= 10)
        ++decimals;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(v) < step * 1e-9 ? 0.0 : v);
    return buf;
}

// A text of the program (code page 437 bytes) as UTF-8, without trailing blanks.
std::string shownText(const std::string& cp437) {
    std::string t = cp437;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return pc::utf8FromCp437(t);
}

std::string perSpan(const bridge::BridgeData& b, const char* mask, const std::function<float(int)>& value,
                    const char* between = ", ") {
    std::string s;
    for (int i = 1; i <= b.spanCount; ++i) s += (i > 1 ? between : "") + shownNumber(value(i), mask);
    return s;
}

std::string vehicleState(const PlotCase& c) {
    const bridge::BridgeData& b = c.bridge;
    if (b.positionCode == 0) return "Vehicle moving across the bridge in both directions (envelopes)";
    if (b.positionCode < 0)
        return "Vehicle standing, front axle at " +
               shownNumber(std::fabs(c.grid.vehicleLocation) - c.grid.vehicleLength, "###.#") +
               " ft, facing left";
    return "Vehicle standing, front axle at " + shownNumber(c.grid.vehicleLocation, "###.#") + " ft, facing right";
}

void drawTitleBlock(Writer& w, const PlotCase& c) {
    const bridge::BridgeData& b = c.bridge;
    w.text(kLeft - 50, 34, "BEAMROLL v" + std::string(beamroll::kVersion) + ": " + shownText(b.vehicleName),
           "font-size=\"18\" font-weight=\"bold\"");
    w.text(kRight, 22, "File " + shownText(b.outputFileName), "font-size=\"11\" text-anchor=\"end\"");
    w.text(kRight, 36, "Analysed " + c.timing.reportDate + " " + c.timing.reportTime,
           "font-size=\"11\" text-anchor=\"end\"");
    double axleLoads = 0;
    for (int m = 1; m <= b.axleCount; ++m) axleLoads += b.axleLoad[size_t(m)];
    std::string loads = std::to_string(b.axleCount) + (b.axleCount == 1 ? " axle" : " axles") + " of " +
                        shownNumber(float(axleLoads), "####.##") + " kip in all over " +
                        shownNumber(c.grid.vehicleLength, "###.#") + " ft; distribution factor " +
                        shownNumber(b.distributionFactor, "#.##") + " (included in the loads)";
    if (b.laneLoad != 0) loads += "; lane load " + shownNumber(b.laneLoad, "###.##") + " klf";
    const std::string lines[] = {
        "Spans (ft): " + perSpan(b, "###.#", [&](int s) { return bridge::spanLength(b, s); }, " + ") +
            " = " + shownNumber(b.spanEnd[size_t(b.spanCount)], "####.#") + kGap + "Relative EI: " +
            perSpan(b, "#.##", [&](int s) { return b.relativeEI[size_t(s)]; }),
        "Dead load (klf): " +
            perSpan(b, "###.##", [&](int s) { return b.deadLoad[size_t(s)] - b.impactFactor[size_t(s)] * b.laneLoad; }) +
            kGap + "Impact: " +
            (b.impactEnabled == 1 ? "factors " + perSpan(b, "#.##", [&](int s) { return b.impactFactor[size_t(s)]; })
                                  : std::string("not applied")),
        loads,
        vehicleState(c),
    };
    double y = 54;
    for (const std::string& line : lines) {
        w.text(kLeft - 50, y, line, "font-size=\"11.5\"");
        y += 15;
    }
}

// The girder with its supports (numbered from 1) and its span lengths.
void drawBridge(Writer& w, const PlotCase& c, const XScale& xs) {
    const bridge::BridgeData& b = c.bridge;
    w.line(xs.at(0), kBeamY, xs.at(b.spanEnd[size_t(b.spanCount)]), kBeamY,
           "stroke=\"#333\" stroke-width=\"3\"");
    for (int i = 0; i <= b.spanCount; ++i) {
        const double x = xs.at(b.spanEnd[size_t(i)]);
        w.polygon({{x, kBeamY + 2}, {x - 6, kBeamY + 13}, {x + 6, kBeamY + 13}},
                  "fill=\"#777\" stroke=\"#333\" stroke-width=\"1\" class=\"support\"");
        w.text(x, kBeamY + 26, std::to_string(i + 1),
               "font-size=\"11\" font-weight=\"bold\" text-anchor=\"middle\" class=\"support-number\"");
    }
    for (int s = 1; s <= b.spanCount; ++s) {
        const double mid = xs.at((b.spanEnd[size_t(s - 1)] + b.spanEnd[size_t(s)]) / 2.0);
        w.text(mid, kBeamY - 7, shownNumber(bridge::spanLength(b, s), "###.#") + " ft",
               "font-size=\"11\" text-anchor=\"middle\" class=\"span-length\"");
    }
    w.text(kLeft - 50, kBeamY + 26, "support", "font-size=\"10\" fill=\"#555\"");
}

std::string scaleAttributes(const Panel& p, const XScale& xs, const YScale& ys) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "data-x0=\"%.9g\" data-px-per-ft=\"%.9g\" data-y0=\"%.9g\" data-px-per-unit=\"%.9g\"",
                  xs.x0, xs.pxPerFt, ys.y0, ys.pxPerUnit);
    return "class=\"panel\" data-panel=\"" + std::string(p.name) + "\" " + buf;
}

// The frame, grid, axis and titles of a panel; supports as dashed lines.
void drawFrame(Writer& w, const PlotCase& c, const Panel& p, const XScale& xs, const YScale& ys,
               const std::vector<double>& xTicks) {
    const double right = xs.at(c.bridge.spanEnd[size_t(c.bridge.spanCount)]);
    w.text(kLeft, p.top - 8, p.title, "font-size=\"12\" font-weight=\"bold\"");
    for (double v = ys.lo; v <= ys.hi + ys.step * 1e-6; v += ys.step) {
        const double y = ys.at(v);
        w.line(kLeft, y, right, y, "stroke=\"#e3e3e3\" stroke-width=\"0.6\"");
        w.text(kLeft - 5, y + 3.5, tickText(v, ys.step), "font-size=\"10\" text-anchor=\"end\"");
    }
    for (double ft : xTicks) w.line(xs.at(ft), p.top, xs.at(ft), p.bottom(), "stroke=\"#eeeeee\" stroke-width=\"0.6\"");
    for (int i = 0; i <= c.bridge.spanCount; ++i) {
        const double x = xs.at(c.bridge.spanEnd[size_t(i)]);
        w.line(x, p.top, x, p.bottom(), "stroke=\"#999\" stroke-width=\"0.8\" stroke-dasharray=\"4 3\"");
    }
    w.line(kLeft, ys.at(0), right, ys.at(0), "stroke=\"#444\" stroke-width=\"0.9\"");
    w.rect(kLeft, p.top, right - kLeft, p.height, "fill=\"none\" stroke=\"#666\" stroke-width=\"0.8\"");
    const double mid = p.top + p.height / 2;
    w.text(20, mid, p.axisTitle,
           "font-size=\"11\" text-anchor=\"middle\" transform=\"rotate(-90 20 " + svg::number(mid) + ")\"");
}

// One curve through every station; a value that is not finite breaks it.
void drawCurve(Writer& w, const XScale& xs, const YScale& ys, const std::vector<double>& values, const char* of,
               const char* colour) {
    const std::string attributes = "fill=\"none\" stroke=\"" + std::string(colour) +
                                   "\" stroke-width=\"1.4\" stroke-linejoin=\"round\" class=\"curve\" data-of=\"" +
                                   of + "\"";
    std::vector<Point> run;
    for (size_t j = 0; j <= values.size(); ++j) {
        if (j < values.size() && std::isfinite(values[j])) {
            run.push_back({xs.at(double(j) * 0.5), ys.at(values[j])});
            continue;
        }
        if (!run.empty()) w.polyline(run, attributes);
        run.clear();
    }
}

// A label's box on the page (10 px bold digits are about 6 px wide).
struct PlacedLabel {
    double left, right, top, bottom;
};

// Where a label goes: at (x, y) unless it would cover one placed before,
// then moved away from its point, a line at a time; always inside the panel.
Point placeLabel(std::vector<PlacedLabel>& placed, double x, double y, const std::string& text, bool below,
                 const Panel& p) {
    const double half = 3.1 * double(text.size()) + 2;
    x = std::clamp(x, kLeft + half + 2, kRight - half);
    auto box = [&](double baseline) { return PlacedLabel{x - half, x + half, baseline - 10, baseline + 2}; };
    auto covers = [&](const PlacedLabel& b) {
        for (const PlacedLabel& o : placed)
            if (b.left < o.right && o.left < b.right && b.top < o.bottom && o.top < b.bottom) return true;
        return false;
    };
    y = std::clamp(y, p.top + 11, p.bottom() - 3);
    for (int tries = 0; tries < 6 && covers(box(y)); ++tries) y = std::clamp(y + (below ? 11 : -11), p.top + 11, p.bottom() - 3);
    placed.push_back(box(y));
    return {x, y};
}

// The extremes of the report's summary: per span the first station of the
// span's walk (from the support that opens it) holding the value.
struct Extreme {
    const char* of;
    float report::SpanSummary::*summaryValue;
    std::function<float(int station, int span)> stationValue;  // as the summary of `span` takes it
};

int stationAt(float ft) { return int(std::lround(double(ft) * 2)); }

void drawExtremes(Writer& w, const PlotCase& c, const Panel& p, const XScale& xs, const YScale& ys,
                  const std::vector<double>& plotted, const std::vector<report::SpanSummary>& rows,
                  const Extreme& e) {
    struct Label {
        std::string spans;
        double x, y;
        std::string text;
        const char* of;
    };
    std::map<std::pair<int, std::string>, Label> labels;  // one per station and text
    for (const report::SpanSummary& row : rows) {
        const int first = stationAt(c.bridge.spanEnd[size_t(row.span - 1)]);
        const int last = std::min(int(c.grid.lastStation), stationAt(c.bridge.spanEnd[size_t(row.span)]));
        for (int j = first; j <= last; ++j) {
            if (!(e.stationValue(j, row.span) == row.*e.summaryValue)) continue;
            const std::string text = shownNumber(row.*e.summaryValue);
            auto [at, fresh] = labels.try_emplace({j, std::string(e.of) + text});
            Label& l = at->second;
            if (fresh) l = {"", xs.at(j * 0.5), ys.at(std::isfinite(plotted[size_t(j)]) ? plotted[size_t(j)] : 0),
                            text, e.of};
            l.spans += (l.spans.empty() ? "" : " ") + std::to_string(row.span);
            break;
        }
    }
    std::vector<PlacedLabel> placed;
    for (const auto& [key, l] : labels) {
        const bool below = !l.text.empty() && l.text[0] == '-';
        w.circle(l.x, l.y, 2.2, "fill=\"#000\"");
        const Point at = placeLabel(placed, l.x, below ? l.y + 13 : l.y - 5, l.text, below, p);
        w.text(at.first, at.second, l.text,
               "font-size=\"10\" font-weight=\"bold\" text-anchor=\"middle\" class=\"extreme\" data-of=\"" +
                   std::string(l.of) + "\" data-span=\"" + l.spans + "\"");
    }
}

void drawReactions(Writer& w, const PlotCase& c, const Panel& p, const XScale& xs, const YScale& ys) {
    std::vector<PlacedLabel> placed;
    for (int i = 0; i <= c.bridge.spanCount; ++i) {
        const float r = c.spans.maxReaction[size_t(i)];
        const double x = xs.at(c.bridge.spanEnd[size_t(i)]);
        const double y = ys.at(std::isfinite(r) ? r : 0);
        // The bars of the end supports stay inside the frame.
        const double left = std::max(x - 6, kLeft), right = std::min(x + 6, xs.at(c.bridge.spanEnd[size_t(c.bridge.spanCount)]));
        w.rect(left, std::min(y, ys.at(0)), right - left, std::fabs(y - ys.at(0)),
               "fill=\"#8aa6cf\" stroke=\"#1f4e9e\" stroke-width=\"0.8\" class=\"reaction-bar\"");
        const std::string text = shownNumber(r);
        const Point at = placeLabel(placed, x, r < 0 ? y + 13 : y - 5, text, r < 0, p);
        w.text(at.first, at.second, text,
               "font-size=\"10\" font-weight=\"bold\" text-anchor=\"middle\" class=\"reaction\" data-support=\"" +
                   std::to_string(i + 1) + "\"");
    }
}

void drawXAxis(Writer& w, const XScale& xs, const std::vector<double>& ticks, double axisY) {
    for (double ft : ticks) {
        w.line(xs.at(ft), axisY, xs.at(ft), axisY + 4, "stroke=\"#444\" stroke-width=\"0.8\"");
        w.text(xs.at(ft), kAxisLabelY + 6, tickText(ft, ticks.size() > 1 ? ticks[1] - ticks[0] : 1),
               "font-size=\"10\" text-anchor=\"middle\"");
    }
    w.text((kLeft + kRight) / 2, kAxisLabelY + 22, "Distance along the bridge (ft)",
           "font-size=\"11.5\" text-anchor=\"middle\"");
}

void drawNotes(Writer& w) {
    w.text(kLeft - 50, kPageHeight - 16,
           "Shear just left of a station for a vehicle facing right, just right for one facing left. Labels: the "
           "report's summary per span.",
           "font-size=\"9\" fill=\"#444\"");
    w.text(kLeft - 50, kPageHeight - 5,
           "Deflection coefficient: relative EI x D / L of the span, D the deflection times the EI of a span of "
           "relative EI 1 (as the report prints it).",
           "font-size=\"9\" fill=\"#444\"");
}

std::vector<double> xTicksFor(double length) {
    const double step = niceStep(length / 10);
    std::vector<double> ticks;
    for (double ft = 0; ft <= length + step * 1e-6; ft += step) ticks.push_back(ft);
    return ticks;
}

}  // namespace

std::string envelopeSvg(const report::ReportInputs& in, const progress::Timing& timing) {
    const PlotCase c{in.bridge, in.grid, in.env, in.spans, timing};
    const bridge::BridgeData& b = c.bridge;
    const analysis::Envelopes& env = c.env;
    const int last = c.grid.lastStation;
    const double length = b.spanEnd[size_t(b.spanCount)];
    const XScale xs{kLeft, (kRight - kLeft) / (length > 0 ? length : 1)};
    const std::vector<double> xTicks = xTicksFor(length);
    const std::vector<report::SpanSummary> rows =
        report::summaryRows(in);
    const bool moving = b.positionCode == 0;

    auto printed = [&](int span, float d) { return b.relativeEI[size_t(span)] * d / bridge::spanLength(b, span); };
    std::vector<double> positive, negative, shear, deflection;
    for (int j = 0; j <= last; ++j) {
        positive.push_back(env.maxPositiveMoment(j));
        negative.push_back(env.maxNegativeMoment(j));
        shear.push_back(env.maxShear(j));
        deflection.push_back(printed(bridge::spanOfStation(b, j), env.maxDeflection(j)));
    }
    auto column = [&](analysis::EnvelopeColumn k) { return [&env, k](int j, int) { return env.at(k, j); }; };
    std::vector<double> reactions;
    for (int i = 0; i <= b.spanCount; ++i) reactions.push_back(c.spans.maxReaction[size_t(i)]);

    const Panel panels[] = {
        {"moment", 176, 200,
         moving ? "Moment envelope (kip-ft): max +M (blue) and max -M (red)"
                : "Moment (kip-ft) of the standing vehicle: positive (blue) and negative (red)",
         "Moment (kip-ft)"},
        {"shear", 410, 180,
         moving ? "Shear envelope (kip): the largest |V| at each station" : "Shear (kip) of the standing vehicle",
         "Shear (kip)"},
        {"deflection", 624, 180,
         moving ? "Deflection coefficient (kip-ft\u00b2): the most downward, as printed (relative EI x D / L)"
                : "Deflection coefficient (kip-ft\u00b2) of the standing vehicle, as printed (relative EI x D / L)",
         "Deflection coeff. (kip-ft\u00b2)"},
        {"reactions", 838, 140,
         moving ? "Support reactions (kip): the largest magnitude over all positions, + upward"
                : "Support reactions (kip) of the standing vehicle, + upward",
         "Reaction (kip)"},
    };

    Writer w(210, 279, kPageWidth, kPageHeight, kFont);
    w.rect(0, 0, kPageWidth, kPageHeight, "fill=\"#fff\"");
    drawTitleBlock(w, c);
    drawBridge(w, c, xs);

    std::vector<double> both = positive;
    both.insert(both.end(), negative.begin(), negative.end());
    const std::vector<double>* data[] = {&both, &shear, &deflection, &reactions};
    for (size_t k = 0; k < 4; ++k) {
        const Panel& p = panels[k];
        const YScale ys = yScaleFor(*data[k], p);
        w.beginGroup(scaleAttributes(p, xs, ys));
        drawFrame(w, c, p, xs, ys, xTicks);
        switch (k) {
        case 0:
            drawCurve(w, xs, ys, positive, "maxPositiveMoment", kPositiveColour);
            drawCurve(w, xs, ys, negative, "maxNegativeMoment", kNegativeColour);
            drawExtremes(w, c, p, xs, ys, positive, rows,
                         {"maxPositiveMoment", &report::SpanSummary::maxPositiveMoment, column(analysis::kMaxPositiveMoment)});
            drawExtremes(w, c, p, xs, ys, negative, rows,
                         {"maxNegativeMoment", &report::SpanSummary::maxNegativeMoment, column(analysis::kMaxNegativeMoment)});
            break;
        case 1:
            drawCurve(w, xs, ys, shear, "maxShear", kPositiveColour);
            drawExtremes(w, c, p, xs, ys, shear, rows,
                         {"maxShear", &report::SpanSummary::maxShear, column(analysis::kMaxShear)});
            break;
        case 2:
            drawCurve(w, xs, ys, deflection, "deflectionCoefficient", kPositiveColour);
            drawExtremes(w, c, p, xs, ys, deflection, rows,
                         {"deflectionCoefficient", &report::SpanSummary::deflectionCoefficient,
                          [&](int j, int span) { return printed(span, env.maxDeflection(j)); }});
            break;
        default: drawReactions(w, c, p, xs, ys);
        }
        w.endGroup();
    }
    drawXAxis(w, xs, xTicks, panels[3].bottom());
    drawNotes(w);
    return w.finish();
}

}  // namespace batch
