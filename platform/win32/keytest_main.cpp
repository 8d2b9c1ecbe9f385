// beamroll-keytest for the Windows console: shows every key as the codes of
// its key text ("0 59" for F1), to check the console backend's key decoding
// by hand or from a script (under wine in tmux). Two q in a row end it. With
// --poll it reads keys by polling, as the program's readKey does; with
// --picture it first shows a test picture in the graphics window until a
// key, and lists that key first ("picture: CODES").
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics_screen.h"
#include "platform/os.h"
#include "platform/pc.h"
#include "platform/settings.h"
#include "platform/win32/console_backend.h"

namespace {

using platform::Cell;
using platform::TextScreen;

void putAt(TextScreen& s, int row, int column, const std::string& text, uint8_t attr) {
    for (size_t i = 0; i < text.size() && s.inside(row, column + int(i)); ++i)
        s.set(row, column + int(i), Cell{uint8_t(text[i]), attr});
}

std::string codesOf(const std::string& key) {
    std::string out;
    for (unsigned char c : key) {
        if (!out.empty()) out += ' ';
        out += std::to_string(c);
    }
    return out;
}

void draw(TextScreen& s, const std::vector<std::string>& history) {
    for (int r = 1; r <= s.rows(); ++r)
        for (int c = 1; c <= platform::kColumns; ++c) s.set(r, c, Cell{});
    putAt(s, 1, 1, " BEAMROLL key test: every key as its codes; q twice ends ", platform::makeAttr(0, 7));
    // Code page 437 glyphs, to see the cells' characters: a frame, the check mark, a face, an arrow.
    putAt(s, 2, 60, "\xC9\xCD\xBB \xFB \x01 \x10 \xB0\xB1\xB2", platform::makeAttr(14, 1));
    const int first = 3, last = 24;
    size_t shown = std::min(history.size(), size_t(last - first + 1));
    for (size_t i = 0; i < shown; ++i)
        putAt(s, first + int(i), 1, history[history.size() - shown + i], platform::makeAttr(7, 0));
    platform::Cursor cursor = s.cursor();
    cursor.row = 25;
    cursor.column = 1;
    s.setCursor(cursor);
}

}  // namespace

int main(int argc, char** argv) {
    platform::ConsoleBackend console(platform::readSettings(platform::hostOs()));
    bool poll = false;
    TextScreen screen;
    std::vector<std::string> history;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--poll") == 0) poll = true;
        if (std::strcmp(argv[i], "--picture") == 0) {
            platform::GraphicsScreen g(9);
            g.drawBox(0, 0, g.width() - 1, g.height() - 1);
            g.drawLine(0, 0, g.width() - 1, g.height() - 1);
            g.drawText(2, 3, "BEAMROLL key test");
            console.presentGraphics(g);
            history.push_back("picture: " + codesOf(console.waitKey()));
        }
    }
    int qs = 0;
    for (;;) {
        draw(screen, history);
        console.presentText(screen);
        screen.clearDamage();
        std::string key = poll ? "" : console.waitKey();
        while (key.empty()) {
            console.pause(5);
            key = console.pollKey();
        }
        history.push_back("#" + std::to_string(history.size() + 1) + ": " + codesOf(key));
        qs = key == "q" ? qs + 1 : 0;
        if (qs == 2) break;
    }
    history.push_back("done");
    draw(screen, history);
    console.presentText(screen);
    return 0;
}
