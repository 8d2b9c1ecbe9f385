// Resampling with OR and braille text.
#include "platform/braille.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/graphics_screen.h"

namespace platform {

Bitmap bitmapOf(const GraphicsScreen& screen) {
    Bitmap b{screen.width(), screen.height(), {}};
    b.pixels.resize(size_t(b.width) * b.height);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) b.pixels[size_t(y) * b.width + x] = screen.pixel(x, y) ? 1 : 0;
    return b;
}

namespace {

// The source pixels [first, last) under target pixel i of n over m source pixels:
// never empty, so that enlarging repeats pixels.
void span(int i, int n, int m, int& first, int& last) {
    first = int(int64_t(i) * m / n);
    last = std::max(first + 1, int(int64_t(i + 1) * m / n));
    last = std::min(last, m);
}

}  // namespace

Bitmap resampleOr(const Bitmap& source, int width, int height) {
    Bitmap out{width, height, std::vector<uint8_t>(size_t(std::max(width, 0)) * std::max(height, 0), 0)};
    if (source.width <= 0 || source.height <= 0) return out;
    std::vector<int> x0(width), x1(width);
    for (int x = 0; x < width; ++x) span(x, width, source.width, x0[x], x1[x]);
    for (int y = 0; y < height; ++y) {
        int y0, y1;
        span(y, height, source.height, y0, y1);
        for (int x = 0; x < width; ++x) {
            uint8_t set = 0;
            for (int sy = y0; sy < y1 && !set; ++sy)
                for (int sx = x0[x]; sx < x1[x]; ++sx)
                    if (source.at(sx, sy)) { set = 1; break; }
            out.pixels[size_t(y) * width + x] = set;
        }
    }
    return out;
}

int brailleDotBit(int x, int y) {
    // Dots 1-3 and 4-6 run down the two columns; dots 7 and 8 are the bottom row.
    static const int bits[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};
    return bits[x & 1][y & 3];
}

std::vector<std::string> brailleRows(const Bitmap& picture, int columns, int rows) {
    std::vector<std::string> text;
    if (columns <= 0 || rows <= 0) return text;
    Bitmap dots = resampleOr(picture, columns * 2, rows * 4);
    for (int r = 0; r < rows; ++r) {
        std::string line;
        for (int c = 0; c < columns; ++c) {
            int bits = 0;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 2; ++x)
                    if (dots.at(c * 2 + x, r * 4 + y)) bits |= brailleDotBit(x, y);
            appendUtf8(line, char32_t(0x2800 + bits));
        }
        text.push_back(std::move(line));
    }
    return text;
}

}  // namespace platform
