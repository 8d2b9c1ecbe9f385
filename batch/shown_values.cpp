#include "batch/shown_values.h"

#include <cmath>

#include "console/printmask.h"

namespace batch {

namespace {

std::string withoutBlanksOrMark(std::string text) {
    std::string out;
    for (char ch : text)
        if (ch != ' ' && ch != '%') out += ch;
    return out;
}

}  // namespace

std::string shownNumber(float value, std::string_view mask) {
    return withoutBlanksOrMark(console::formatMasked(mask, value));
}

std::string shownLocation(float location, float vehicleLength) {
    if (location >= 0) return shownNumber(location, "###.#");
    return shownNumber(std::fabs(location) - vehicleLength, "###.#") + "L";
}

}  // namespace batch
