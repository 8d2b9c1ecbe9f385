// The emulated PC: everything the program once took from DOS, the BIOS, video
// memory, the keyboard and the x87 lives behind this interface and nowhere else.
//
// Owns the text screen (80 columns x 25 or 43 rows of code page 437 cells with
// attributes, cursor position, visibility and shape), the graphics screen, the
// keyboard buffer and the machine facts. A Backend presents the screens and
// delivers keys: terminal/ for a real terminal, headless/ for tests and batch.
//
// Rows and columns count from 1 at this interface. Key texts are one character
// (an ASCII code) or two (code 0, then the scan code); "" means no key.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class GraphicsScreen;  // graphics_screen.h

constexpr int kColumns = 80;
constexpr int kMaxRows = 43;

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;  // foreground in bits 0-3, background in bits 4-6
};

inline uint8_t makeAttr(int fg, int bg) { return uint8_t((fg & 15) | ((bg & 7) << 4)); }

struct Cursor {
    int row = 1;
    int column = 1;
    bool visible = true;
    int start = 6;  // scan lines, 0-31, from the top of the cell
    int stop = 7;
};

class TextScreen {
public:
    int rows() const { return rows_; }
    void setRows(int rows);  // 25 or 43; cells are cleared
    Cell& at(int row, int column) { return cells_[row - 1][column - 1]; }
    const Cell& at(int row, int column) const { return cells_[row - 1][column - 1]; }
    bool inside(int row, int column) const {
        return row >= 1 && row <= rows_ && column >= 1 && column <= kColumns;
    }
    void fill(Cell c);
    void scrollUp(uint8_t attr);  // one row up, blank last row in attr
    Cursor cursor;
    // Bumped on every change so that a backend can tell what to present.
    uint64_t version = 0;
    void touch() { ++version; }

private:
    int rows_ = 25;
    Cell cells_[kMaxRows][kColumns];
};

// Presents screens and delivers keys. Kept small so that other consoles
// (a Win32 console) can join: present text, present graphics, keys, sounds.
class Backend {
public:
    virtual ~Backend() = default;
    virtual void presentText(const TextScreen& screen) = 0;
    virtual void presentGraphics(const GraphicsScreen& screen) = 0;
    // Next key text, or "" at once when none is waiting.
    virtual std::string pollKey() = 0;
    // Next key text, blocking without spinning the processor.
    virtual std::string waitKey() = 0;
    virtual void bell() = 0;
    virtual void tone(int hertz, int milliseconds) = 0;
    virtual void pause(int milliseconds) = 0;
};

// Coprocessor and floating-point status, as the program's arithmetic sees it.
class Fpu {
public:
    virtual ~Fpu() = default;
    virtual int16_t detectCoprocessor();  // 0, 87, 287 or 387
    virtual void resetCoprocessor();      // clears the exception flags
    // Invalid 1, denormal 2, divide by zero 4, overflow 8, underflow 16.
    virtual int coprocessorStatus();
    virtual void clearStatus();
};

// Facts of the machine that are fixed for a run (settings stand in for hardware).
struct MachineFacts {
    int16_t dosVersion = 622;     // a modern host passes the version check
    std::string commandLine;      // the argument text, as DOS's command tail
    uint8_t adapterCode = 5;      // first byte of the display identification
    bool herculesDriver = true;   // the resident Hercules driver answers
};

// Reads BEAMROLL_ADAPTER and BEAMROLL_HERCULES_DRIVER (see README).
MachineFacts machineFactsFromEnvironment(int argc, char** argv);
// A message for a setting that cannot be used (an unknown adapter, a version
// that is not a number); "" when they are all right or unset.
std::string settingsProblem();
// "vga" ... "incolor" or a number; returns false for an unknown text.
bool parseAdapter(const std::string& text, uint8_t& code);

class Clock {
public:
    virtual ~Clock() = default;
    virtual double secondsSinceMidnight() = 0;
    virtual std::string dateText() = 0;  // MM-DD-YYYY
    virtual std::string timeText() = 0;  // HH:MM:SS
};

// The local time of the host.
class SystemClock : public Clock {
public:
    double secondsSinceMidnight() override;
    std::string dateText() override;
    std::string timeText() override;
};

// A clock that tests and reproducible runs set by hand.
class FixedClock : public Clock {
public:
    double seconds = 0;
    std::string date = "01-01-2000";
    double secondsSinceMidnight() override { return seconds; }
    std::string dateText() override { return date; }
    std::string timeText() override;
};

class Pc {
public:
    Pc(Backend& backend, Clock& clock, Fpu& fpu, MachineFacts facts);
    ~Pc();

    TextScreen text;
    Backend& backend;
    Clock& clock;
    Fpu& fpu;
    MachineFacts facts;

    // Graphics: mode 0 is the text screen; 2, 3 and 9 the graphics screens.
    int screenMode() const { return screenMode_; }
    void setScreenMode(int mode);
    GraphicsScreen* graphics() { return graphics_.get(); }

    // Shows the screen if it changed, at most about 30 times a second unless forced.
    void present(bool force = false);
    std::string pollKey();
    std::string waitKey();  // presents first

private:
    int screenMode_ = 0;
    std::unique_ptr<GraphicsScreen> graphics_;
    uint64_t presentedVersion_ = ~uint64_t(0);
    uint64_t presentedGraphics_ = ~uint64_t(0);
    double lastPresent_ = -1;
};

}  // namespace platform
