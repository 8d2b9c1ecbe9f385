// The graphics screen of the display adapter: modes 2 (640 x 200, CGA
// family), 3 (720 x 348, Hercules) and 9 (640 x 350, EGA/VGA), drawn in one
// colour on black. Owns the pixels (0 background, 1 foreground), one byte each.
//
// Pixel coordinates: column x from 0 at the left, row y from 0 at the top.
// Drawing outside the screen is clipped. Character cells are 8 x 8 in modes
// 2 and 9 and 9 x 14 in mode 3; text uses printable ASCII glyphs only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class GraphicsScreen {
public:
    explicit GraphicsScreen(int mode);

    int mode() const { return mode_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int planes() const { return planes_; }
    int cellWidth() const { return cellWidth_; }
    int cellHeight() const { return cellHeight_; }
    int textRows() const { return textRows_; }
    void setTextRows(int rows) { textRows_ = rows; }

    uint8_t pixel(int x, int y) const;
    void setPixel(int x, int y, uint8_t colour);
    void clear();

    // Line with both end points; fractional coordinates are rounded.
    // Colour -1 is the default foreground, 0 the background.
    void drawLine(double x1, double y1, double x2, double y2, int colour = -1);
    void drawBox(double x1, double y1, double x2, double y2);
    // Packed block: 4 header bytes (width, height in pixels) then per pixel row
    // and plane the row's bits, 8 to a byte; as 16-bit words.
    void saveBlock(int x1, int y1, int x2, int y2, std::vector<uint16_t>& buffer) const;
    void restoreBlock(int x, int y, const std::vector<uint16_t>& buffer);
    // Text in character cell (row, column), counted from 1, default foreground.
    void drawText(int row, int column, std::string_view text);
    void clearCell(int row, int column);

    // Bumped on every change so that a backend can tell what to present.
    uint64_t version = 0;

private:
    int mode_;
    int width_ = 0;
    int height_ = 0;
    int planes_ = 1;
    int cellWidth_ = 8;
    int cellHeight_ = 8;
    int textRows_ = 25;
    std::vector<uint8_t> pixels_;
};

// Writes the screen as a black-and-white PNG; false when the file cannot be written.
bool writePng(const GraphicsScreen& screen, const std::string& path);

}  // namespace platform
