#include "platform/terminal/picture.h"

#include <gtest/gtest.h>
#include <sixel.h>

#include <cstdlib>

namespace platform {
namespace {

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
