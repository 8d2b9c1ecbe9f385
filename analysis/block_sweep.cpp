#include "analysis/block_sweep.h"

#include <cstring>

#include "analysis/fp_flags.h"

namespace analysis {

// The float path's station terms (the reference's float tables), padded so
// that a vector may read past a span's end and an axle's cube and half-offset
// terms may be read at a negative distance (as 0; such lanes are masked).
struct FloatSweepTables {
    static constexpr int kPad = 16;
    static constexpr int kSize = kStations + kPad;
    float a[kSize]{};
    float uniformShear[kSize]{};
    float uniformMoment[kSize]{};
    float uniformDeflection[kSize]{};
    float leftMomentFactor[kSize]{};
    float leftShearFactor[kSize]{};
    float cubeOver6[kPad + kSize]{};  // c^3/6 at kPad + behind
    float halfBehind[kPad + kSize]{};  // behind * 0.5 at kPad + behind
};

namespace {

#define BEAMROLL_INLINE [[gnu::always_inline]] inline

typedef float f32x8 __attribute__((vector_size(32)));
typedef int32_t i32x8 __attribute__((vector_size(32)));
typedef float f32x4 __attribute__((vector_size(16)));
typedef int32_t i32x4 __attribute__((vector_size(16)));

template <typename F>
struct Lanes;
template <>
struct Lanes<f32x8> {
    using I = i32x8;
    static constexpr int W = 8;
    // Every lane set to x by element, never by arithmetic: 0 + x would turn -0 into +0.
    BEAMROLL_INLINE static f32x8 splat(float x) { return f32x8{x, x, x, x, x, x, x, x}; }
    BEAMROLL_INLINE static i32x8 splat(int32_t x) { return i32x8{x, x, x, x, x, x, x, x}; }
    BEAMROLL_INLINE static i32x8 iota() { return i32x8{0, 1, 2, 3, 4, 5, 6, 7}; }
};
template <>
struct Lanes<f32x4> {
    using I = i32x4;
    static constexpr int W = 4;
    BEAMROLL_INLINE static f32x4 splat(float x) { return f32x4{x, x, x, x}; }
    BEAMROLL_INLINE static i32x4 splat(int32_t x) { return i32x4{x, x, x, x}; }
    BEAMROLL_INLINE static i32x4 iota() { return i32x4{0, 1, 2, 3}; }
};

template <typename F>
BEAMROLL_INLINE F load(const float* p) {
    F v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename F>
BEAMROLL_INLINE void store(float* p, F v) {
    std::memcpy(p, &v, sizeof v);
}

// a where the mask is set, else b, bit for bit.
template <typename F, typename I = typename Lanes<F>::I>
BEAMROLL_INLINE F select(I mask, F a, F b) {
    return (F)(((I)a & mask) | ((I)b & ~mask));
}

template <typename F, typename I = typename Lanes<F>::I>
BEAMROLL_INLINE F absolute(F v) {
    return (F)((I)v & Lanes<F>::splat(int32_t{0x7fffffff}));
}

// The eight envelope columns of one block of stations.
template <typename F>
struct BlockState {
    F shear, shearLocation, positive, positiveLocation, negative, negativeLocation, deflection,
        deflectionLocation;
};

constexpr int kColumnOrder[8] = {kMaxShear,         kMaxShearLocation,         kMaxPositiveMoment,
                                 kMaxPositiveMomentLocation, kMaxNegativeMoment, kMaxNegativeMomentLocation,
                                 kMaxDeflection,    kMaxDeflectionLocation};

// What a block's kernel reads.
struct FloatBlock {
    const FloatSweepTables* t;
    int first;       // first station of the block
    int count;       // stations of the span in it
    int rightLane;   // lane of the station on the span's right support, or -1
    float EI;
    bool divide;     // D / EI changes D (EI is not 1)
    const SpanLoad* spanLoads;  // of the block's span, by step
    const SpanAxle* axles;
    const float* vehicleLocation;
};

template <typename F>
BEAMROLL_INLINE void loadState(const Envelopes& env, int first, int count, BlockState<F>& s) {
    constexpr int W = Lanes<F>::W;
    F* columns[8] = {&s.shear,    &s.shearLocation,    &s.positive,   &s.positiveLocation,
                     &s.negative, &s.negativeLocation, &s.deflection, &s.deflectionLocation};
    for (int c = 0; c < 8; ++c) {
        float lanes[W] = {};
        for (int l = 0; l < count; ++l) lanes[l] = env.at(kColumnOrder[c], first + l);
        *columns[c] = load<F>(lanes);
    }
}

template <typename F>
BEAMROLL_INLINE void storeState(Envelopes& env, int first, int count, const BlockState<F>& s) {
    constexpr int W = Lanes<F>::W;
    const F* columns[8] = {&s.shear,    &s.shearLocation,    &s.positive,   &s.positiveLocation,
                           &s.negative, &s.negativeLocation, &s.deflection, &s.deflectionLocation};
    for (int c = 0; c < 8; ++c) {
        float lanes[W];
        store<F>(lanes, *columns[c]);
        for (int l = 0; l < count; ++l) env.at(kColumnOrder[c], first + l) = lanes[l];
    }
}

// One pass's loaded steps through one block. valid marks the lanes that are
// stations of the span in this pass (Partial: not every lane is).
template <typename F, bool FacingLeft, bool Stationary, bool Partial>
BEAMROLL_INLINE void sweepSteps(const FloatBlock& b, const std::vector<int>& steps, typename Lanes<F>::I valid,
                                BlockState<F>& s) {
    using L = Lanes<F>;
    using I = typename L::I;
    constexpr int W = L::W;
    const FloatSweepTables& t = *b.t;
    const int j0 = b.first;
    const F a = load<F>(t.a + j0);
    const F uS = load<F>(t.uniformShear + j0);
    const F uM = load<F>(t.uniformMoment + j0);
    const F uD = load<F>(t.uniformDeflection + j0);
    const F lmf = load<F>(t.leftMomentFactor + j0);
    const F lsf = load<F>(t.leftShearFactor + j0);
    const F EI = L::splat(b.EI);
    const I rightLane = L::iota() == L::splat(int32_t{b.rightLane});
    const float* cube = t.cubeOver6 + FloatSweepTables::kPad;
    const float* half = t.halfBehind + FloatSweepTables::kPad;
    for (const int k : steps) {
        const SpanLoad& load_ = b.spanLoads[k];
        const F V0 = L::splat(load_.V0);
        const F ML = L::splat(load_.ML);
        F V = V0 + uS;
        F M = (ML + V0 * a) + uM;
        F D = (uD + ML * lmf) + V0 * lsf;
        const SpanAxle* axle = b.axles + k * kAxleSlots + load_.firstAxle;
        for (int q = 0; q < load_.axleCount; ++q) {
            D = D - L::splat(axle[q].slope) * a;
            const int rel = j0 - axle[q].station;  // stations behind the axle, of lane 0
            if (rel > 0) {
                const F p = L::splat(axle[q].p);
                D = D + p * load<F>(cube + rel);
                V = V + p;
                M = M + p * load<F>(half + rel);
            } else if (rel > -W) {
                const F p = L::splat(axle[q].p);
                const I behind = L::iota() + L::splat(int32_t{rel});
                const I passed = behind > L::splat(int32_t{0});
                D = select(passed, D + p * load<F>(cube + rel), D);
                V = select(passed, V + p, V);
                M = select(passed, M + p * load<F>(half + rel), M);
                // The shear on the axle's own station: just right of it facing left.
                if (FacingLeft) V = select(behind == L::splat(int32_t{0}), V + p, V);
            }
        }
        if (b.divide) D = D / EI;
        if (FacingLeft) V = select(rightLane, V + L::splat(load_.rightEndShearNegated), V);

        const F location = L::splat(b.vehicleLocation[k]);
        I raise = M > s.positive;
        if (Partial) raise &= valid;
        I lower = ~raise & (M < s.negative);
        if (Partial) lower &= valid;
        s.positive = select(raise, M, s.positive);
        s.positiveLocation = select(raise, location, s.positiveLocation);
        s.negative = select(lower, M, s.negative);
        s.negativeLocation = select(lower, location, s.negativeLocation);
        if (Stationary) {
            const I all = Partial ? valid : L::splat(int32_t{-1});
            s.shear = select(all, V, s.shear);
            s.shearLocation = select(all, location, s.shearLocation);
            s.deflection = select(all, D, s.deflection);
            s.deflectionLocation = select(all, location, s.deflectionLocation);
            continue;
        }
        const F v = absolute(V);
        I larger = v > s.shear;
        if (Partial) larger &= valid;
        s.shear = select(larger, v, s.shear);
        s.shearLocation = select(larger, location, s.shearLocation);
        I deeper = D < s.deflection;
        if (Partial) deeper &= valid;
        s.deflection = select(deeper, D, s.deflection);
        s.deflectionLocation = select(deeper, location, s.deflectionLocation);
    }
}

template <typename F, bool Stationary>
BEAMROLL_INLINE void sweepPasses(const FloatBlock& b, const PositionTable& positions, BlockState<F>& s) {
    using L = Lanes<F>;
    using I = typename L::I;
    const I lane = L::iota();
    // Facing right, station 0 is not evaluated.
    const int lowest = b.first == 0 ? 1 : 0;
    const I valid2 = lane < L::splat(int32_t{b.count});
    const I valid1 = valid2 & (lane >= L::splat(int32_t{lowest}));
    const bool full2 = b.count == L::W;
    const bool full1 = full2 && lowest == 0;
    const auto& pass1 = positions.loadedSteps[0];
    const auto& pass2 = positions.loadedSteps[1];
    if (full1) sweepSteps<F, false, Stationary, false>(b, pass1, valid1, s);
    else sweepSteps<F, false, Stationary, true>(b, pass1, valid1, s);
    if (full2) sweepSteps<F, true, Stationary, false>(b, pass2, valid2, s);
    else sweepSteps<F, true, Stationary, true>(b, pass2, valid2, s);
}

template <typename F>
BEAMROLL_INLINE void sweepFloatBlock(const FloatBlock& b, const PositionTable& positions, bool stationary,
                                     Envelopes& env) {
    BlockState<F> s;
    loadState(env, b.first, b.count, s);
    if (stationary) sweepPasses<F, true>(b, positions, s);
    else sweepPasses<F, false>(b, positions, s);
    storeState(env, b.first, b.count, s);
}

__attribute__((target("avx2"))) void sweepFloatBlockAvx2(const FloatBlock& b, const PositionTable& positions,
                                                         bool stationary, Envelopes& env) {
    sweepFloatBlock<f32x8>(b, positions, stationary, env);
}

void sweepFloatBlockSse2(const FloatBlock& b, const PositionTable& positions, bool stationary, Envelopes& env) {
    sweepFloatBlock<f32x4>(b, positions, stationary, env);
}

bool cpuHasAvx2() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// Coprocessor path: one pass's loaded steps through the stations lo..hi of a
// block, each station held in extended precision from its first term until it
// is stored, with the reference's operations in the reference's order.
void sweepStepsExtended(const StationTables<long double>& t, const PositionTable& positions,
                        const std::vector<int>& steps, int span, int lo, int hi, int rightSupport, float EIf,
                        bool facingLeft, bool stationary, StationEnvelope* e, int first,
                        std::atomic<uint8_t>* faults) {
    using Real = long double;
    const Real EI = EIf;
    for (const int k : steps) {
        const SpanLoad& load = positions.spanLoad(span, k);
        const int base = k * kAxleSlots + load.firstAxle;
        const SpanAxle* axle = positions.axles.data() + base;
        const Real* slope = positions.extendedSlopes.data() + base;
        const int count = load.axleCount;
        Real p[kAxleSlots];
        for (int q = 0; q < count; ++q) p[q] = axle[q].p;
        const Real ML = load.ML, V0 = load.V0;
        const float location = positions.vehicleLocation[k];
        for (int j = lo; j <= hi; ++j) {
            const Real a = t.a[j];
            Real V = V0 + t.uniformShear[j];
            Real M = ML + V0 * a + t.uniformMoment[j];
            Real D = t.uniformDeflection[j] + ML * t.leftMomentFactor[j] + V0 * t.leftShearFactor[j];
            for (int q = 0; q < count; ++q) {
                D = D - slope[q] * a;
                const int behind = j - axle[q].station;
                if (behind > 0) {
                    D = D + p[q] * t.cubeOver6[behind];
                    V = V + p[q];
                    M = M + p[q] * (static_cast<Real>(behind) * Real(0.5));
                } else if (behind == 0 && facingLeft) {
                    V = V + p[q];
                }
            }
            D = D / EI;
            if (j == rightSupport && facingLeft) V = V + static_cast<Real>(load.rightEndShearNegated);
            updateStation(e[j - first], static_cast<float>(V), static_cast<float>(M), static_cast<float>(D),
                          location, stationary);
        }
        if (faults) {
            const int flags = raisedFaultFlags();
            if (flags) {
                faults[k].fetch_or(static_cast<uint8_t>(flags), std::memory_order_relaxed);
                clearFaultFlags();
            }
        }
    }
}

}  // namespace

BlockSweeper::BlockSweeper(const entry::BridgeData& bridge, ArithmeticPath path, FloatKernel kernel)
    : path_(path) {
    if (path == ArithmeticPath::Extended) {
        extendedTables_ = std::make_unique<StationTables<long double>>();
        fillTables(bridge, *extendedTables_);
        width_ = 8;
    } else {
        // The reference's float tables, copied into padded ones.
        auto reference = std::make_unique<StationTables<float>>();
        fillTables(bridge, *reference);
        auto& t = *(floatTables_ = std::make_unique<FloatSweepTables>());
        for (int j = 0; j < kStations; ++j) {
            t.a[j] = reference->a[j];
            t.uniformShear[j] = reference->uniformShear[j];
            t.uniformMoment[j] = reference->uniformMoment[j];
            t.uniformDeflection[j] = reference->uniformDeflection[j];
            t.leftMomentFactor[j] = reference->leftMomentFactor[j];
            t.leftShearFactor[j] = reference->leftShearFactor[j];
            t.cubeOver6[FloatSweepTables::kPad + j] = reference->cubeOver6[j];
            t.halfBehind[FloatSweepTables::kPad + j] = static_cast<float>(j) * 0.5f;
        }
        avx2_ = kernel == FloatKernel::Automatic && cpuHasAvx2();
        width_ = avx2_ ? 8 : 4;
    }
    relativeEI_ = bridge.relativeEI;
    // Span i's stations as pass 2 counts them (span 1 from station 0), in blocks.
    int first = 0;
    for (int i = 1; i <= bridge.spanCount; ++i) {
        const int n = stationCountOf(bridge, i, first);
        for (int b = 0; b < n; b += width_) {
            Block block;
            block.span = i;
            block.first = first + b;
            block.count = std::min(width_, n - b);
            block.holdsRightSupport = b + width_ >= n;
            blocks_.push_back(block);
        }
        if (n > 0) first += n;
    }
}

BlockSweeper::~BlockSweeper() = default;

void BlockSweeper::sweepBlock(int b, const PositionTable& positions, bool stationary, Envelopes& env,
                              std::atomic<uint8_t>* faults) const {
    if (path_ == ArithmeticPath::Extended) sweepExtended(blocks_[b], positions, stationary, env, faults);
    else sweepFloat(blocks_[b], positions, stationary, env);
}

void BlockSweeper::sweepFloat(const Block& block, const PositionTable& positions, bool stationary,
                              Envelopes& env) const {
    FloatBlock b;
    b.t = floatTables_.get();
    b.first = block.first;
    b.count = block.count;
    b.rightLane = block.holdsRightSupport ? block.count - 1 : -1;
    b.EI = relativeEI_[block.span];
    // x / 1 is x for every x: the division is left out.
    b.divide = !(b.EI == 1.0f);
    b.spanLoads = positions.spanLoads.data() + (block.span - 1) * positions.stepCount;
    b.axles = positions.axles.data();
    b.vehicleLocation = positions.vehicleLocation.data();
    if (avx2_) sweepFloatBlockAvx2(b, positions, stationary, env);
    else sweepFloatBlockSse2(b, positions, stationary, env);
}

void BlockSweeper::sweepExtended(const Block& block, const PositionTable& positions, bool stationary,
                                 Envelopes& env, std::atomic<uint8_t>* faults) const {
    StationEnvelope start[8];
    StationEnvelope e[8];
    for (int l = 0; l < block.count; ++l) start[l] = loadStation(env, block.first + l);
    const int last = block.first + block.count - 1;
    const int rightSupport = block.holdsRightSupport ? last : -1;
    const int lo1 = block.first == 0 ? 1 : block.first;  // facing right, station 0 is not evaluated
    const float EI = relativeEI_[block.span];
    auto run = [&](std::atomic<uint8_t>* record) {
        for (int l = 0; l < block.count; ++l) e[l] = start[l];
        sweepStepsExtended(*extendedTables_, positions, positions.loadedSteps[0], block.span, lo1, last,
                           rightSupport, EI, false, stationary, e, block.first, record);
        sweepStepsExtended(*extendedTables_, positions, positions.loadedSteps[1], block.span, block.first, last,
                           rightSupport, EI, true, stationary, e, block.first, record);
    };
    if (faults) clearFaultFlags();
    run(nullptr);
    // Flags are rare: only then is the block run again, noting them step by step.
    if (faults && raisedFaultFlags()) {
        clearFaultFlags();
        run(faults);
    }
    for (int l = 0; l < block.count; ++l) storeStation(env, block.first + l, e[l]);
}

}  // namespace analysis
