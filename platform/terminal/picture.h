// Pictures of the graphics screen for a terminal: the pixels resampled to
// another size, and as braille text for terminals without pixel graphics.
//
// A Bitmap is one byte per pixel (0 background, anything else set), row by
// row from the top left. Resampling down ORs every source pixel under a
// target pixel, so that a line one pixel wide never disappears; resampling
// up repeats pixels. Braille cells (U+2800 block) hold 2 x 4 dots each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class GraphicsScreen;

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    uint8_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

Bitmap bitmapOf(const GraphicsScreen& screen);

// `source` at width x height: each target pixel is set when any source pixel
// of the rectangle it covers is set.
Bitmap resampleOr(const Bitmap& source, int width, int height);

// The picture fitted to columns x rows character cells as UTF-8 braille text,
// one string per row.
std::vector<std::string> brailleRows(const Bitmap& picture, int columns, int rows);

// The dot bit of U+2800 + bits for dot (x 0-1, y 0-3) of a braille cell.
int brailleDotBit(int x, int y);

// The picture as a sixel image (DCS ... ST) in two colours: black and
// light grey.
std::string sixelOf(const Bitmap& picture);

// True when a reply to the primary device attributes query (ESC [ c), such
// as "\x1b[?62;4;22c", lists attribute 4: sixel graphics.
bool deviceAttributesListSixel(std::string_view reply);

}  // namespace platform
