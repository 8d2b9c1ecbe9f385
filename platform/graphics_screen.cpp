/*
 * Keeps a monochrome pixel array whose size follows from the screen mode, and raises a version
 * counter on drawing so that a presenter can notice changes.
 */
#include "platform/graphics_screen.h"

#include <algorithm>

namespace platform {

GraphicsScreen::GraphicsScreen(int mode) : mode_(mode) {
    switch (mode) {
    case 3: width_ = 720; height_ = 348; cellWidth_ = 9; cellHeight_ = 14; break;
    case 9: width_ = 640; height_ = 350; planes_ = 4; break;
    default: width_ = 640; height_ = 200; break;
    }
    pixels_.assign(size_t(width_) * height_, 0);
}

uint8_t GraphicsScreen::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // Rows lie one after another: in mode 9, x = 10 and y = 2 give index 2 * 640 + 10 = 1290.
    return pixels_[size_t(y) * width_ + x];
}

void GraphicsScreen::setPixel(int x, int y, uint8_t colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Any nonzero colour is stored as 1.
    pixels_[size_t(y) * width_ + x] = colour ? 1 : 0;
    ++version;
}

void GraphicsScreen::clear() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    ++version;
}

}  // namespace platform

// Placeholder until the glyph font is read: text is not drawn yet.
namespace platform {
void GraphicsScreen::drawText(int, int, std::string_view) {}
void GraphicsScreen::clearCell(int, int) {}
}  // namespace platform
