// The graphics screen as braille symbols, for a console that cannot show
// pixels (a terminal without sixel, a Windows console without a window): a
// picture of the pixels, resampled to another size, and as braille text.
//
// A Bitmap is one byte per pixel (0 background, anything else set), row by
// row from the top left. Resampling down ORs every source pixel under a
// target pixel, so that a line one pixel wide never disappears; resampling
// up repeats pixels. Braille cells (U+2800 block) hold 2 x 4 dots each.
#pragma once

#include <cstdint>
#include <string>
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

}  // namespace platform
