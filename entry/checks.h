// The input checks: the form's 66 field texts become BridgeData, or the form
// is refused with a one-line message in reverse video on row 25 and the user
// goes back to editing.
//
// Accepted: every field of BridgeData is rewritten (span ends cumulative in
// feet, axle loads times the distribution factor in kips, axle offsets
// cumulative in feet, lane load in kips per foot, impact factors, dead loads
// with impact x lane load added). Refused: neither the form nor BridgeData
// changes. Impact constants come from "Factor.Imp" in `dir` when it exists,
// read again at every check.
#pragma once

#include <string>

#include "console/console.h"
#include "entry/bridgedata.h"

namespace entry {

enum class CheckOutcome { Accepted, Refused };

// Reads the form's fields; on refusal writes the row-25 message and returns Refused.
CheckOutcome checkAndPrepare(console::Console& con, const FormState& form, BridgeData& bridge,
                             const std::string& dir = ".");

// The vehicle position field: no L gives |value| with the code equal to it
// (0 moving, above 0 stationary facing right); an L gives the value before
// it, not made absolute, and code -1 (stationary facing left).
void decodePosition(const std::string& text, float& vehiclePosition, float& positionCode);

}  // namespace entry
