// Pictures of the graphics screen for a terminal: as sixel pixels where the
// terminal can show them; the braille text for terminals without pixel
// graphics is platform/braille.h, shared with the Windows console.
#pragma once

#include <string>
#include <string_view>

#include "platform/braille.h"

namespace platform {

// The picture as a sixel image (DCS ... ST) in two colours: black and
// light grey.
std::string sixelOf(const Bitmap& picture);

// True when a reply to the primary device attributes query (ESC [ c), such
// as "\x1b[?62;4;22c", lists attribute 4: sixel graphics.
bool deviceAttributesListSixel(std::string_view reply);

}  // namespace platform
