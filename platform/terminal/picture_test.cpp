#include "platform/terminal/picture.h"

#include <gtest/gtest.h>
#include <sixel.h>

#include <cstdlib>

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

TEST(Sixel, EncodesThePixelsExactly) {
    Bitmap b{13, 9, std::vector<uint8_t>(13 * 9, 0)};
    for (int i = 0; i < 9; ++i) b.pixels[size_t(i) * 13 + i] = 1;  // a diagonal
    b.pixels[12] = 1;
    std::string text = sixelOf(b);
    ASSERT_GT(text.size(), 4u);
    EXPECT_EQ(text.substr(0, 2), "\x1bP");
    unsigned char *pixels = nullptr, *palette = nullptr;
    int w = 0, h = 0, n = 0;
    ASSERT_FALSE(SIXEL_FAILED(sixel_decode_raw(reinterpret_cast<unsigned char*>(text.data()), int(text.size()),
                                               &pixels, &w, &h, &palette, &n, nullptr)));
    ASSERT_EQ(w, 13);
    ASSERT_EQ(h, 9);
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* rgb = palette + pixels[i] * 3;
        bool lit = rgb[0] + rgb[1] + rgb[2] > 0;
        EXPECT_EQ(lit, b.pixels[size_t(i)] != 0) << "pixel " << i;
    }
    std::free(pixels);
    std::free(palette);
}

TEST(DeviceAttributes, SixelIsAttributeFour) {
    struct Case {
        const char* reply;
        bool sixel;
    } cases[] = {
        {"\x1b[?62;4;22c", true},              // a VT340-like terminal
        {"\x1b[?64;1;2;4;6;9;15;22c", true},
        {"\x1b[?1;2c", false},                 // tmux without sixel
        {"\x1b[?62;14;22c", false},            // 14 is not 4
        {"\x1b[?4;6c", false},                 // 4 as the class, not an attribute
        {"", false},                           // no answer in time
        {"\x1b[?62;4", false},                 // cut off
    };
    for (const Case& c : cases) EXPECT_EQ(deviceAttributesListSixel(c.reply), c.sixel) << c.reply + 1;
}

}  // namespace
}  // namespace platform
