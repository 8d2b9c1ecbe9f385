#include "hosts/terminal/key_decode.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace hosts {
namespace {

std::string scan(int s) { return std::string(1, '\0') + char(s); }

struct KeyCase {
    const char* name;
    int code;
    bool isKeyCode;
    std::string expected;
};

TEST(KeyDecode, KeysOfThePcKeyboard) {
    const KeyCase cases[] = {
        {"Enter", 13, false, "\r"},
        {"keypad Enter", KEY_ENTER, true, "\r"},
        {"Tab", 9, false, "\t"},
        {"Backspace as BS", 8, false, "\b"},
        {"Backspace as DEL", 127, false, "\b"},
        {"Backspace key code", KEY_BACKSPACE, true, "\b"},
        {"Esc", 27, false, "\x1b"},
        {"Ctrl-C is a key in raw mode", 3, false, "\x03"},
        {"letter", 'a', false, "a"},
        {"digit", '7', false, "7"},
        {"punctuation", '.', false, "."},
        {"Shift-Tab", KEY_BTAB, true, scan(15)},
        {"F1", KEY_F(1), true, scan(59)},
        {"F5", KEY_F(5), true, scan(63)},
        {"F10", KEY_F(10), true, scan(68)},
        {"Home", KEY_HOME, true, scan(71)},
        {"Home as Find", KEY_FIND, true, scan(71)},
        {"Up", KEY_UP, true, scan(72)},
        {"Left", KEY_LEFT, true, scan(75)},
        {"Right", KEY_RIGHT, true, scan(77)},
        {"End", KEY_END, true, scan(79)},
        {"End as Select", KEY_SELECT, true, scan(79)},
        {"Down", KEY_DOWN, true, scan(80)},
        {"Ins", KEY_IC, true, scan(82)},
        {"Del", KEY_DC, true, scan(83)},
        {"Ctrl-End, bound by us", kOwnKeyBase + 117, true, scan(117)},
        {"Ctrl-@", 0, false, scan(3)},
        {"e acute typed", 0xE9, false, "\x82"},
        {"box drawing typed", 0x2550, false, "\xcd"},
        {"symbol whose PC code is a control code", 0x263A, false, ""},
        {"character the PC lacks", 0x4E2D, false, ""},
        {"mouse event", KEY_MOUSE, true, ""},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(keyTextFor(c.code, c.isKeyCode), c.expected) << c.name;
}

// Every sequence we bind must decode to a PC key, or binding it is pointless.
TEST(KeyDecode, EverySequenceWeBindDecodes) {
    for (const ExtraSequence& s : extraSequences())
        EXPECT_EQ(keyTextFor(s.keyCode, true).size(), 2u) << s.sequence + 1;
    for (const ExtendedKeyName& k : extendedKeyNames())
        EXPECT_EQ(keyTextFor(kOwnKeyBase + k.scanCode, true), scan(k.scanCode)) << k.name;
}

}  // namespace
}  // namespace hosts
