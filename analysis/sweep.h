// Envelope accumulation: at one load position, the moment, shear and
// deflection coefficient of every station in closed form, span by span,
// folded into Envelopes; the reaction envelope; the single-span mirroring.
//
// Station j lies at x = j * 0.5 ft; it belongs to span i when
// spanEnd(i-1) < x <= spanEnd(i), so the station on an interior support is
// the last one of the span to its left. Station 0 is evaluated in pass 2
// only. Per span, the end moments, the left-end shear V0, the span's total
// load WL and rightEndShearNegated are single precision; a station's working
// values (a, V, M, D) are Real: float on the plain path, long double on the
// coprocessor path. Deflection coefficients are deflection times the EI of a
// span of relativeEI 1 (kip-ft^3), negative downward.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include "analysis/beam.h"
#include "analysis/envelopes.h"
#include "bridge/bridgedata.h"

// The coprocessor path computes in the x87 extended format (64 mantissa
// bits). A compiler whose long double is a plain double (MSVC) cannot build it.
static_assert(std::numeric_limits<long double>::digits >= 64,
              "long double must be the x87 80-bit type (GCC or Clang on x86-64, mingw-w64)");

namespace analysis {

enum class ArithmeticPath { Float, Extended };

struct SweepInput {
    const bridge::BridgeData& bridge;  // snapped spanEnd, relativeEI, deadLoad
    const SpanResults& spans;         // supportMoment of this load position
    const OnBridgeAxles& axles;
    float vehicleLocation = 0;
    int16_t sweepPass = 1;     // 1 facing right, 2 facing left
    int16_t analysisMode = 0;  // 0 moving (envelopes), 1 stationary (plain stores)
};

// Keeps in maxReaction(i) the reaction of largest magnitude seen at support i (strict).
void updateReactionEnvelope(int16_t spanCount, float vehicleLocation, SpanResults& spans);

template <typename Real>
struct StationTables;

// The station sweep of one analysis. The parts of a station's values that
// depend only on its span (the uniform-load terms and the powers of the
// distance from the span's left support) are tabulated once at construction,
// from the snapped spanEnd, relativeEI and deadLoad of the bridge that every
// sweep then reads; each load position adds the end-moment, end-shear and
// axle terms. Allocates once, never per load position.
class EnvelopeSweeper {
public:
    EnvelopeSweeper(const bridge::BridgeData& bridge, ArithmeticPath path);
    ~EnvelopeSweeper();
    EnvelopeSweeper(const EnvelopeSweeper&) = delete;
    EnvelopeSweeper& operator=(const EnvelopeSweeper&) = delete;

    // Evaluates every station for one load position and updates the envelopes.
    void envelopeSweep(const SweepInput& input, Envelopes& env) const;

private:
    ArithmeticPath path_;
    std::unique_ptr<StationTables<float>> floatTables_;
    std::unique_ptr<StationTables<long double>> extendedTables_;
};

// Completes a moving single-span analysis (pass 1 only) by symmetry about midspan.
void mirrorSingleSpan(const GridState& grid, SpanResults& spans, Envelopes& env);

}  // namespace analysis
