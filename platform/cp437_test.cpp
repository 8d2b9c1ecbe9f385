#include "platform/cp437.h"

#include <gtest/gtest.h>

#include "platform/pc.h"

namespace {

TEST(Cp437, GlyphsOfTheControlRangeAndTheUpperHalf) {
    struct { uint8_t code; char32_t glyph; } cases[] = {
        {1, U'☺'}, {16, U'►'}, {17, U'◄'}, {24, U'↑'}, {25, U'↓'}, {26, U'→'}, {27, U'←'},
        {31, U'▼'}, {127, U'⌂'}, {65, U'A'}, {176, U'░'}, {186, U'║'}, {201, U'╔'},
        {219, U'█'}, {220, U'▄'}, {223, U'▀'}, {240, U'≡'}, {248, U'°'}, {251, U'√'}, {168, U'¿'},
    };
    for (auto c : cases) EXPECT_EQ(platform::kCp437ToUnicode[c.code], c.glyph) << int(c.code);
}

TEST(Cp437, ReverseTableRoundTripsEveryCodeButZero) {
    for (int code = 1; code < 256; ++code) {
        bool ok = false;
        EXPECT_EQ(platform::unicodeToCp437(platform::kCp437ToUnicode[code], ok), code);
        EXPECT_TRUE(ok);
    }
    bool ok = true;
    platform::unicodeToCp437(U'€', ok);
    EXPECT_FALSE(ok);
}

TEST(Cp437, Utf8TemplatesBecomeCodePageBytes) {
    EXPECT_EQ(platform::cp437FromUtf8("╔═►x"), std::string("\xC9\xCD\x10x"));
    EXPECT_EQ(platform::utf8FromCp437(std::string("\xC9\x10", 2)), "╔►");
}

TEST(Adapter, NamesAndNumbers) {
    struct { const char* text; bool ok; uint8_t code; } cases[] = {
        {"vga", true, 5}, {"VGA", true, 5}, {"mda", true, 1}, {"cga", true, 2}, {"ega", true, 3},
        {"mcga", true, 4}, {"hgc", true, 0x80}, {"hgc+", true, 0x81}, {"incolor", true, 0x82},
        {"0x80", true, 0x80}, {"4", true, 4}, {"svga", false, 0}, {"", false, 0}, {"300", false, 0},
    };
    for (auto c : cases) {
        uint8_t code = 99;
        EXPECT_EQ(platform::parseAdapter(c.text, code), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(code, c.code) << c.text;
        }
    }
}

}  // namespace
