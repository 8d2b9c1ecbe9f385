#include "analysis/beam.h"

#include <gtest/gtest.h>

#include <random>

#include "analysis/stepping.h"
#include "analysis/test_bridges.h"

namespace analysis {
namespace {

using testing::makeBridge;

OnBridgeAxles axlesAt(std::initializer_list<std::pair<float, float>> loadAndPosition) {
    OnBridgeAxles axles;
    for (auto [p, x] : loadAndPosition) {
        ++axles.onBridgeCount;
        axles.onBridgeLoad[axles.onBridgeCount] = -p;
        axles.onBridgePosition[axles.onBridgeCount] = x;
    }
    return axles;
}

SpanResults solve(const bridge::BridgeData& bridge, const OnBridgeAxles& axles) {
    SpanResults spans;
    ThreeMomentSolver solver;
    if (bridge.spanCount >= 2) {
        solver.prepare(bridge);
        solver.solveSupportMoments(bridge, axles, spans);
    }
    ThreeMomentSolver::computeReactions(bridge, axles, spans);
    return spans;
}

TEST(ThreeMomentSolver, SimpleSpanReactionsAreThoseOfASimpleBeam) {
    // reaction(0) = w L/2 + P (L - x)/L, reaction(1) = w L/2 + P x/L (upward).
    const auto bridge = makeBridge({40}, {}, 0.5f);
    const auto spans = solve(bridge, axlesAt({{10, 15}}));
    EXPECT_FLOAT_EQ(spans.supportMoment[0], 0);
    EXPECT_FLOAT_EQ(spans.supportMoment[1], 0);
    EXPECT_FLOAT_EQ(spans.reaction[0], 0.5f * 40 / 2 + 10 * 25.0f / 40);
    EXPECT_FLOAT_EQ(spans.reaction[1], 0.5f * 40 / 2 + 10 * 15.0f / 40);
}

TEST(ThreeMomentSolver, TwoEqualSpansUnderUniformLoad) {
    // Two equal continuous spans: M(1) = -w L^2/8; reactions 3wL/8, 10wL/8, 3wL/8.
    // The axle on the interior support changes no moment and goes whole into reaction(1).
    const float L = 30, w = 1.2f, P = 20;
    const auto bridge = makeBridge({L, L}, {}, w);
    const auto loaded = solve(bridge, axlesAt({{P, L}}));
    EXPECT_NEAR(loaded.supportMoment[1], -w * L * L / 8, 1e-3);
    EXPECT_FLOAT_EQ(loaded.supportMoment[2], 0);
    EXPECT_NEAR(loaded.reaction[0], 3 * w * L / 8, 1e-4);
    EXPECT_NEAR(loaded.reaction[1], 10 * w * L / 8 + P, 1e-3);
    EXPECT_NEAR(loaded.reaction[2], 3 * w * L / 8, 1e-4);
    const auto unloaded = solve(bridge, axlesAt({}));
    EXPECT_EQ(loaded.supportMoment[1], unloaded.supportMoment[1]);
}

TEST(ThreeMomentSolver, PointLoadOnTwoEqualSpans) {
    // Three-moment equation with equal spans and stiffness: 4 L M(1) = -P a b (L + a)/L.
    const float L = 40, P = 10, a = 12, b = L - a;
    const auto spans = solve(makeBridge({L, L}, {}), axlesAt({{P, a}}));
    EXPECT_NEAR(spans.supportMoment[1], -P * a * b * (L + a) / (4 * L * L), 1e-4);
    // Load in the right span, a measured from the interior support: -P a b (L + b)/L.
    const auto right = solve(makeBridge({L, L}, {}), axlesAt({{P, L + a}}));
    EXPECT_NEAR(right.supportMoment[1], -P * a * b * (L + b) / (4 * L * L), 1e-4);
}

TEST(ThreeMomentSolver, InverseTimesMatrixIsIdentity) {
    auto bridge = makeBridge({30, 45, 25, 60}, {});
    bridge.relativeEI = {0, 1, 1.5f, 0.8f, 2};
    ThreeMomentSolver solver;
    solver.prepare(bridge);
    auto f = [&](int i) { return (bridge.spanEnd[i] - bridge.spanEnd[i - 1]) / bridge.relativeEI[i]; };
    for (int h = 1; h <= 3; ++h) {
        for (int i = 1; i <= 3; ++i) {
            float row = 2 * (f(i) + f(i + 1)) * solver.inverse(i, h);
            if (i > 1) row += f(i) * solver.inverse(i - 1, h);
            if (i < 3) row += f(i + 1) * solver.inverse(i + 1, h);
            EXPECT_NEAR(row, i == h ? 1.0f : 0.0f, 1e-5) << i << "," << h;
        }
    }
}

TEST(ThreeMomentSolver, EndMomentsStayZeroAfterALongerBridge) {
    SpanResults spans;
    ThreeMomentSolver solver;
    auto three = makeBridge({30, 30, 30}, {}, 1);
    solver.prepare(three);
    solver.solveSupportMoments(three, axlesAt({{10, 45}}), spans);
    ASSERT_NE(spans.supportMoment[2], 0);
    auto two = makeBridge({30, 30}, {}, 1);
    solver.prepare(two);
    solver.solveSupportMoments(two, axlesAt({}), spans);
    EXPECT_FLOAT_EQ(spans.supportMoment[2], 0);
    EXPECT_NEAR(spans.supportMoment[1], -1.0f * 30 * 30 / 8, 1e-3);
}

// At every load position of random bridges the reactions carry the axle loads
// and the uniform loads: sum of reactions = sum of P + sum of w L.
TEST(ThreeMomentSolver, ReactionsBalanceTheLoadsAtEveryPosition) {
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<float> length(8, 90), stiffness(0.5f, 3), load(0, 2), axle(2, 40);
    std::uniform_int_distribution<int> spanCount(1, 10), axleCount(1, 6), spacing(0, 30);
    for (int trial = 0; trial < 25; ++trial) {
        std::vector<float> lengths(spanCount(rng));
        for (float& l : lengths) l = length(rng);
        std::vector<testing::Axle> axles(axleCount(rng));
        for (auto& a : axles) a = {static_cast<float>(spacing(rng)) / 2, axle(rng)};
        axles[0].spacing = 0;
        auto bridge = makeBridge(lengths, axles);
        for (int i = 1; i <= bridge.spanCount; ++i) {
            bridge.relativeEI[i] = stiffness(rng);
            bridge.deadLoad[i] = load(rng);
        }
        snapGeometry(bridge);
        GridState grid;
        ASSERT_TRUE(computeGrid(bridge, grid));
        double uniform = 0;
        for (int i = 1; i <= bridge.spanCount; ++i)
            uniform += bridge.deadLoad[i] * (bridge.spanEnd[i] - bridge.spanEnd[i - 1]);
        ThreeMomentSolver solver;
        if (bridge.spanCount >= 2) solver.prepare(bridge);
        SpanResults spans;
        OnBridgeAxles on;
        for (int step = 0; step <= grid.lastStep; ++step) {
            placeAxles(bridge, grid.bridgeLength, step * 0.5f, on);
            if (on.onBridgeCount == 0) continue;
            if (bridge.spanCount >= 2) solver.solveSupportMoments(bridge, on, spans);
            ThreeMomentSolver::computeReactions(bridge, on, spans);
            double axleSum = 0, reactionSum = 0;
            for (int k = 1; k <= on.onBridgeCount; ++k) axleSum -= on.onBridgeLoad[k];
            for (int i = 0; i <= bridge.spanCount; ++i) reactionSum += spans.reaction[i];
            const double total = axleSum + uniform;
            ASSERT_NEAR(reactionSum, total, 1e-4 * total + 1e-3) << "trial " << trial << " step " << step;
        }
    }
}

}  // namespace
}  // namespace analysis
