#include "console/console.h"

#include <algorithm>

#include "console/printmask.h"
#include "platform/graphics_screen.h"

namespace console {

Console::Console(platform::Pc& pc) : pc_(pc) {}

void Console::clearScreen() {
    auto& t = pc_.text;
    if (auto* g = pc_.graphics()) {
        g->clear();
    } else {
        t.fill(platform::Cell{' ', platform::makeAttr(fg_, bg_)});
    }
    t.cursor.row = 1;
    t.cursor.column = 1;
    t.touch();
}

void Console::setColor(int foreground, int background) {
    fg_ = foreground & 15;
    bg_ = background & 7;
}

void Console::moveCursor(std::optional<int> row, std::optional<int> column) {
    auto& c = pc_.text.cursor;
    int rows = pc_.graphics() ? pc_.graphics()->textRows() : pc_.text.rows();
    if (row) c.row = std::clamp(*row, 1, rows);
    if (column) c.column = std::clamp(*column, 1, platform::kColumns);
    pc_.text.touch();
}

void Console::setCursor(std::optional<int> visible, std::optional<int> start, std::optional<int> stop) {
    auto& c = pc_.text.cursor;
    if (visible) c.visible = *visible != 0;
    if (start) {
        c.start = std::clamp(*start, 0, 31);
        c.stop = stop ? std::clamp(*stop, 0, 31) : c.start;
    } else if (stop) {
        c.stop = std::clamp(*stop, 0, 31);
    }
    pc_.text.touch();
}

void Console::newLine() {
    auto& t = pc_.text;
    auto& c = t.cursor;
    int rows = pc_.graphics() ? pc_.graphics()->textRows() : t.rows();
    c.column = 1;
    if (c.row < rows) {
        ++c.row;
    } else if (!pc_.graphics()) {
        t.scrollUp(platform::makeAttr(fg_, bg_));
    }
    t.touch();
}

// The cursor may stand just past column 80 after a write there; the next
// character then wraps to the next row, as text output on the PC does.
void Console::putChar(uint8_t ch) {
    auto& t = pc_.text;
    auto& c = t.cursor;
    if (c.column > platform::kColumns) newLine();
    if (auto* g = pc_.graphics()) {
        g->drawText(c.row, c.column, std::string_view(reinterpret_cast<const char*>(&ch), 1));
    } else if (t.inside(c.row, c.column)) {
        t.at(c.row, c.column) = platform::Cell{ch, platform::makeAttr(fg_, bg_)};
    }
    ++c.column;
    t.touch();
}

void Console::writeOut(std::string_view bytes) {
    if (sink_) {
        sink_->append(bytes);
        return;
    }
    for (char ch : bytes) putChar(uint8_t(ch));
    pc_.present(false);
}

void Console::putText(std::string_view text, bool endOfLine) {
    writeOut(text);
    if (endOfLine) {
        if (sink_) {
            sink_->append("\r\n");
        } else {
            newLine();
            pc_.present(false);
        }
    }
}

void Console::putSpaces(int count) {
    if (count > 0) writeOut(std::string(size_t(count), ' '));
}

void Console::putMasked(std::string_view mask, float value, bool endOfLine) {
    putText(formatMasked(mask, value), endOfLine);
}

void Console::putMasked(std::string_view mask, int value, bool endOfLine) {
    putText(formatMasked(mask, value), endOfLine);
}

void Console::putMasked(std::string_view mask, std::string_view text, bool endOfLine) {
    putText(formatMasked(mask, text), endOfLine);
}

std::string Console::readKey() { return pc_.pollKey(); }

std::string Console::waitAnyKey() { return pc_.waitKey(); }

void Console::flushKeys() {
    while (!pc_.backend.pollKey().empty()) {
    }
}

std::string Console::readLine(std::string_view prompt) {
    putText(prompt);
    std::string line;
    for (;;) {
        std::string k = waitAnyKey();
        if (k == "\r") break;
        if (k.size() != 1) continue;
        uint8_t ch = uint8_t(k[0]);
        auto& c = pc_.text.cursor;
        if (ch == 8) {
            if (!line.empty()) {
                line.pop_back();
                if (c.column > 1) --c.column;
                putChar(' ');
                --c.column;
            }
        } else if (ch >= 32) {
            line.push_back(char(ch));
            putChar(ch);
        }
        pc_.present(false);
    }
    newLine();
    return line;
}

uint8_t Console::screenCharAt(int row, int column) {
    const auto& t = pc_.text;
    return t.inside(row, column) ? t.at(row, column).ch : uint8_t(' ');
}

void Console::setTextRows(int rows) {
    if (auto* g = pc_.graphics()) {
        g->setTextRows(rows);
    } else {
        pc_.text.setRows(rows);
    }
}

void Console::beep() { pc_.backend.bell(); }

// A 50 Hz tone for 4 timer ticks (about 0.22 s).
void Console::buzz() { pc_.backend.tone(50, 220); }

bool Console::askYesNo() {
    for (;;) {
        flushKeys();
        std::string k = waitAnyKey();
        if (k == "Y" || k == "y") return true;
        if (k == "N" || k == "n") return false;
        beep();
    }
}

void Console::waitForEnter() {
    for (;;) {
        flushKeys();
        if (waitAnyKey() == "\r") return;
        beep();
    }
}

void Console::pokeText(int row, int column, std::string_view text) {
    auto& t = pc_.text;
    int offset = (row - 1) * platform::kColumns + (column - 1);
    for (char ch : text) {
        int r = offset / platform::kColumns + 1, c = offset % platform::kColumns + 1;
        if (offset >= 0 && t.inside(r, c)) t.at(r, c).ch = uint8_t(ch);
        ++offset;
    }
    if (!text.empty()) {
        t.touch();
        pc_.present(false);
    }
}

void Console::swapText(std::string& text, int row, int column) {
    auto& t = pc_.text;
    int offset = (row - 1) * platform::kColumns + (column - 1);
    for (char& ch : text) {
        int r = offset / platform::kColumns + 1, c = offset % platform::kColumns + 1;
        if (offset >= 0 && t.inside(r, c)) std::swap(reinterpret_cast<uint8_t&>(ch), t.at(r, c).ch);
        ++offset;
    }
    if (!text.empty()) {
        t.touch();
        pc_.present(false);
    }
}

void Console::lowerGlyphs(std::string& text) {
    for (char& ch : text) {
        uint8_t b = uint8_t(ch);
        if (b >= 128 && b <= 162) ch = char(b - 128);
    }
}

void Console::openChannel(std::string& sink) { sink_ = &sink; }

void Console::closeChannel() { sink_ = nullptr; }

}  // namespace console
