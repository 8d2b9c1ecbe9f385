// The analysis grid's snapping rule, shared by the engine and the input checks.
//
// Stations lie 0.5 ft apart. Cumulative span ends and axle offsets are rounded
// down to the grid, INT(2x + 0.001)/2: the small tolerance keeps a
// single-precision sum of decimal lengths that falls a hair below a multiple
// of 0.5 (79.2 + 51.2 + ... = 273.99997) on that multiple instead of 0.5 ft
// below it. Input checks that look at snapped positions use this function.
#pragma once

#include <cmath>

namespace analysis {

constexpr float kGridSpacing = 0.5f;
constexpr float kSnapTolerance = 0.001f;

inline float snapToGrid(float x) {
    return std::floor(2.0f * x + kSnapTolerance) / 2.0f;
}

}  // namespace analysis
