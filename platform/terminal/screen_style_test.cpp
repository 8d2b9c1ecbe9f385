#include "platform/terminal/screen_style.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ScreenStyle, PcColoursInCursesOrder) {
    const int expected[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                             COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    for (int pc = 0; pc < 8; ++pc) {
        EXPECT_EQ(cursesColourOf(pc), expected[pc]) << pc;
        EXPECT_EQ(cursesColourOf(pc + 8), expected[pc]) << pc + 8;
    }
}

TEST(ScreenStyle, BrightForegroundByColourOrBold) {
    struct Case {
        int fg, bg, colours;
        CellLook look;
    } cases[] = {
        {7, 0, 256, {COLOR_WHITE, COLOR_BLACK, false}},      // normal text
        {0, 7, 256, {COLOR_BLACK, COLOR_WHITE, false}},      // reverse
        {15, 0, 256, {COLOR_WHITE + 8, COLOR_BLACK, false}}, // bright white
        {15, 0, 8, {COLOR_WHITE, COLOR_BLACK, true}},
        {12, 1, 16, {COLOR_RED + 8, COLOR_BLUE, false}},     // light red on blue
        {14, 6, 8, {COLOR_YELLOW, COLOR_YELLOW, true}},      // yellow on brown
    };
    for (const Case& c : cases) {
        CellLook look = cellLookOf(makeAttr(c.fg, c.bg), c.colours);
        EXPECT_EQ(look.foreground, c.look.foreground) << c.fg << "/" << c.bg;
        EXPECT_EQ(look.background, c.look.background) << c.fg << "/" << c.bg;
        EXPECT_EQ(look.bold, c.look.bold) << c.fg << "/" << c.bg;
    }
}

TEST(ScreenStyle, CursorShapes) {
    struct Case {
        const char* name;
        Cursor cursor;
        int visibility, style;
    } cases[] = {
        {"start-up underline", {1, 1, true, 6, 7}, 1, 4},
        {"overwrite block", {1, 1, true, 2, 10}, 2, 2},
        {"insert two-part", {1, 1, true, 6, 1}, 2, 6},
        {"hidden", {1, 1, false, 2, 10}, 0, -1},
    };
    for (const Case& c : cases) {
        CursorLook look = cursorLookOf(c.cursor);
        EXPECT_EQ(look.visibility, c.visibility) << c.name;
        if (c.visibility > 0) {
            EXPECT_EQ(look.style, c.style) << c.name;
        }
    }
}

}  // namespace
}  // namespace platform
