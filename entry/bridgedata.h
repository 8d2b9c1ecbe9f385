// The input form's data: the 66 form fields as the user typed them, and
// BridgeData, the prepared input of one analysis built from them.
//
// fieldTable is indexed 1..66 (index 0 unused); every value text is kept
// exactly `width` characters long. BridgeData's span arrays cover spans 0..11
// and its axle arrays axles 0..16; element 0 of each holds 0. Lengths are feet,
// loads kips, distributed loads kips per foot; all reals single precision.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace entry {

constexpr int kFieldCount = 66;
constexpr int kMaxSpans = 10;
constexpr int kMaxAxles = 16;

struct FieldSpec {
    std::string prefix;
    int16_t type = 0;
    int16_t width = 0;
    int16_t row = 0;
    int16_t column = 0;
    std::string value;
};

// The form as it persists between passes of the main loop.
struct FormState {
    std::array<FieldSpec, kFieldCount + 1> fieldTable{};  // 1..66
    std::string vehicleName;                              // blank until the first choice
};

// Field numbers of the form.
constexpr int spanLengthField(int s) { return 3 * s - 2; }
constexpr int spanEIField(int s) { return 3 * s - 1; }
constexpr int spanDeadLoadField(int s) { return 3 * s; }
constexpr int kOutputFileField = 31;
constexpr int kFactorField = 32;
constexpr int kPositionField = 33;
constexpr int kImpactField = 34;
constexpr int axleSpacingField(int a) { return 33 + 2 * a; }
constexpr int axleLoadField(int a) { return 34 + 2 * a; }

struct BridgeData {
    int16_t spanCount = 0;
    std::array<float, 12> spanEnd{};
    std::array<float, 12> relativeEI{};
    std::array<float, 12> deadLoad{};
    std::array<float, 12> impactFactor{};
    float distributionFactor = 0;
    int16_t axleCount = 0;
    std::array<float, 17> axleLoad{};
    std::array<float, 17> axleOffset{};
    float laneLoad = 0;
    float vehiclePosition = 0;
    float positionCode = 0;  // 0 moving; >0 stationary facing right; -1 facing left
    int16_t impactEnabled = 0;
    std::string outputFileName;  // 14 characters, blanks included
    std::string vehicleName;
};

}  // namespace entry
