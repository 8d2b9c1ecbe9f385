// The input form: its 66 fields with their defaults, the drawing of the form
// template, and the editing step that hands the fields to KEYENTRY.
//
// The form owns the layout (template rows 1-22, field places) and the field
// table's defaults; the field editor does the typing, the input checks turn
// the texts into BridgeData. Every field's prefix is the marker ► (16) and its
// value area is closed by ◄ (17) just after the value's last column.
#pragma once

#include "console/console.h"
#include "entry/bridgedata.h"

namespace entry {

// Fills all 66 fields with their types, places and default values and sets
// the vehicle name to eight blanks. Called once per run.
void setFormDefaults(FormState& form);

// Clears the screen and draws the template, the vehicle name and the two
// picture masks; prefixes and values are drawn by the editor.
void showForm(console::Console& con, const FormState& form);

enum class EditOutcome { Finished, Leave };

// Closes every value area with ◄ and runs the field editor: Leave when the
// user pressed F10, Finished when editing ended with Esc.
EditOutcome editForm(console::Console& con, FormState& form);

}  // namespace entry
