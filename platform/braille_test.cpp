// The braille symbols of the graphics screen, for consoles without pixels.
#include "platform/braille.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/graphics_screen.h"

namespace platform {
namespace {

std::string braille(int bits) {
    std::string s;
    appendUtf8(s, char32_t(0x2800 + bits));
    return s;
}

// Cell (row, column), from 0, of braille text: each cell is 3 UTF-8 bytes.
std::string cellOf(const std::vector<std::string>& rows, int row, int column) {
    return rows[row].substr(size_t(column) * 3, 3);
}

TEST(Braille, EmptyScreenIsBlankBraille) {
    GraphicsScreen g(2);
    auto rows = brailleRows(bitmapOf(g), 80, 25);
    ASSERT_EQ(rows.size(), 25u);
    std::string blankRow;
    for (int i = 0; i < 80; ++i) blankRow += braille(0);
    for (const std::string& r : rows) EXPECT_EQ(r, blankRow);
}

TEST(Braille, CornerPixelsMapToTheirDots) {
    GraphicsScreen g(2);  // 640 x 200 onto 160 x 100 dots
    g.setPixel(0, 0, 1);
    g.setPixel(639, 199, 1);
    auto rows = brailleRows(bitmapOf(g), 80, 25);
    EXPECT_EQ(cellOf(rows, 0, 0), braille(0x01));    // dot 1: top left
    EXPECT_EQ(cellOf(rows, 24, 79), braille(0x80));  // dot 8: bottom right
    EXPECT_EQ(cellOf(rows, 0, 1), braille(0));
}

// 4 pixels per dot across and 2 down: sampling one pixel per dot would lose
// both lines, which lie on the last pixel of their dots.
TEST(Braille, OnePixelLinesSurviveDownSampling) {
    GraphicsScreen g(2);
    for (int x = 0; x < 640; ++x) g.setPixel(x, 101, 1);  // dot row 50: cell row 12, dot row 2
    for (int y = 0; y < 200; ++y) g.setPixel(7, y, 1);    // dot column 1: cell 0, right dots
    auto rows = brailleRows(bitmapOf(g), 80, 25);
    for (int c = 1; c < 80; ++c) EXPECT_EQ(cellOf(rows, 12, c), braille(0x04 | 0x20)) << c;
    for (int r = 0; r < 25; ++r)
        EXPECT_EQ(cellOf(rows, r, 0), braille(0x08 | 0x10 | 0x20 | 0x80 | (r == 12 ? 0x04 : 0))) << r;
    EXPECT_EQ(cellOf(rows, 11, 5), braille(0));
}

// 350 rows onto 100 dot rows (3.5 pixels each): every single row shows.
TEST(Braille, NoRowIsLostAtAFractionalRatio) {
    for (int y = 0; y < 350; ++y) {
        Bitmap b{640, 350, std::vector<uint8_t>(640 * 350, 0)};
        b.pixels[size_t(y) * 640 + 320] = 1;
        Bitmap dots = resampleOr(b, 160, 100);
        int set = 0;
        for (uint8_t p : dots.pixels) set += p;
        EXPECT_EQ(set, 1) << "pixel row " << y;
    }
}

TEST(Resample, EnlargingRepeatsPixels) {
    Bitmap b{2, 2, {1, 0, 0, 1}};
    Bitmap big = resampleOr(b, 4, 4);
    const std::vector<uint8_t> expected = {1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1};
    EXPECT_EQ(big.pixels, expected);
}

}  // namespace
}  // namespace platform
