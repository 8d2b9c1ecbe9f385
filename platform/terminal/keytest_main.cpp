// beamroll-keytest: shows every key as the codes of its key text ("0 59" for
// F1), to check the terminal's key decoding by hand or from a script. Two q
// in a row end it. With --picture it first shows a test picture on the
// graphics screen (a frame, a diagonal and one-pixel lines) until a key;
// with --poll it reads keys by polling, as the program's readKey does.
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics_screen.h"
#include "platform/os.h"
#include "platform/pc.h"
#include "platform/settings.h"
#include "platform/terminal/terminal_backend.h"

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

void showPicture(platform::TerminalBackend& terminal) {
    platform::GraphicsScreen g(9);
    int w = g.width(), h = g.height();
    for (int x = 0; x < w; ++x) {
        g.setPixel(x, 0, 1);
        g.setPixel(x, h - 1, 1);
        g.setPixel(x, h / 2, 1);        // one pixel wide
        g.setPixel(x, x * (h - 1) / (w - 1), 1);
    }
    for (int y = 0; y < h; ++y) {
        g.setPixel(0, y, 1);
        g.setPixel(w - 1, y, 1);
        g.setPixel(w / 2, y, 1);
    }
    terminal.presentGraphics(g);
    terminal.waitKey();
}

void draw(TextScreen& s, const std::vector<std::string>& history) {
    s.fill(Cell{});
    putAt(s, 1, 1, " BEAMROLL key test: every key as its codes; q twice ends ", platform::makeAttr(0, 7));
    const int first = 3, last = 24;
    size_t shown = std::min(history.size(), size_t(last - first + 1));
    for (size_t i = 0; i < shown; ++i)
        putAt(s, first + int(i), 1, history[history.size() - shown + i], platform::makeAttr(7, 0));
    platform::Cursor c = s.cursor();
    c.row = 25;
    c.column = 1;
    s.setCursor(c);
}

}  // namespace

int main(int argc, char** argv) {
    platform::TerminalBackend terminal(platform::readSettings(platform::hostOs()));
    bool poll = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--picture") == 0) showPicture(terminal);
        if (std::strcmp(argv[i], "--poll") == 0) poll = true;
    }
    TextScreen screen;
    std::vector<std::string> history;
    int qs = 0;
    for (;;) {
        draw(screen, history);
        terminal.presentText(screen);
        screen.clearDamage();
        std::string key = poll ? "" : terminal.waitKey();
        while (key.empty()) {
            terminal.pause(5);
            key = terminal.pollKey();
        }
        std::string line = "#";
        line += std::to_string(history.size() + 1);
        line += ": ";
        line += codesOf(key);
        history.push_back(line);
        qs = key == "q" ? qs + 1 : 0;
        if (qs == 2) break;
    }
    history.push_back("done");
    draw(screen, history);
    terminal.presentText(screen);
    return 0;
}
