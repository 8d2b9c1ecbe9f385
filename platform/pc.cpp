#include "platform/pc.h"

#include <cfenv>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <strings.h>

#include "platform/graphics_screen.h"

namespace platform {

void TextScreen::setRows(int rows) {
    rows_ = rows == 43 ? 43 : 25;
    fill(Cell{});
    touch();
}

void TextScreen::fill(Cell c) {
    for (auto& row : cells_)
        for (auto& cell : row) cell = c;
    touch();
}

void TextScreen::scrollUp(uint8_t attr) {
    for (int r = 0; r + 1 < rows_; ++r)
        for (int c = 0; c < kColumns; ++c) cells_[r][c] = cells_[r + 1][c];
    for (int c = 0; c < kColumns; ++c) cells_[rows_ - 1][c] = Cell{' ', attr};
    touch();
}

// The host always has hardware floating point; on x86-64 its x87 unit is
// what the program's extended path uses, so it reports the 80387.
int16_t Fpu::detectCoprocessor() {
#if defined(__x86_64__) || defined(__i386__)
    return 387;
#else
    return 387;
#endif
}

void Fpu::resetCoprocessor() { clearStatus(); }

int Fpu::coprocessorStatus() {
    int status = 0;
    if (std::fetestexcept(FE_INVALID)) status |= 1;
#if defined(__x86_64__) || defined(__i386__)
    // The x87 and SSE denormal-operand flags; <cfenv> does not name them.
    unsigned short x87 = 0;
    unsigned int mxcsr = 0;
    __asm__ volatile("fnstsw %0" : "=m"(x87));
    __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
    if ((x87 & 0x02) || (mxcsr & 0x02)) status |= 2;
#endif
    if (std::fetestexcept(FE_DIVBYZERO)) status |= 4;
    if (std::fetestexcept(FE_OVERFLOW)) status |= 8;
    if (std::fetestexcept(FE_UNDERFLOW)) status |= 16;
    return status;
}

void Fpu::clearStatus() {
    std::feclearexcept(FE_ALL_EXCEPT);
#if defined(__x86_64__) || defined(__i386__)
    __asm__ volatile("fnclex");
    unsigned int mxcsr = 0;
    __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
    mxcsr &= ~0x3Fu;
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
#endif
}

bool parseAdapter(const std::string& text, uint8_t& code) {
    static const struct { const char* name; uint8_t code; } names[] = {
        {"none", 0}, {"mda", 1}, {"cga", 2}, {"ega", 3}, {"mcga", 4}, {"vga", 5},
        {"hgc", 0x80}, {"hgc+", 0x81}, {"incolor", 0x82},
    };
    for (const auto& n : names)
        if (strcasecmp(text.c_str(), n.name) == 0) {
            code = n.code;
            return true;
        }
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 0);
    if (!text.empty() && end && *end == 0 && v >= 0 && v <= 255) {
        code = uint8_t(v);
        return true;
    }
    return false;
}

namespace {
bool parseVersion(const std::string& text, int16_t& version) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || !end || *end != 0 || v < 0 || v > 9999) return false;
    version = int16_t(v);
    return true;
}
}  // namespace

MachineFacts machineFactsFromEnvironment(int argc, char** argv) {
    MachineFacts facts;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) facts.commandLine += ' ';
        facts.commandLine += argv[i];
    }
    if (const char* a = std::getenv("BEAMROLL_ADAPTER")) {
        uint8_t code;
        if (parseAdapter(a, code)) facts.adapterCode = code;
    }
    if (const char* h = std::getenv("BEAMROLL_HERCULES_DRIVER")) {
        std::string v = h;
        facts.herculesDriver = !(v == "0" || strcasecmp(h, "no") == 0 ||
                                 strcasecmp(h, "absent") == 0 || strcasecmp(h, "false") == 0);
    }
    if (const char* d = std::getenv("BEAMROLL_DOS_VERSION")) parseVersion(d, facts.dosVersion);
    return facts;
}

std::string settingsProblem() {
    uint8_t code;
    if (const char* a = std::getenv("BEAMROLL_ADAPTER"); a && *a && !parseAdapter(a, code))
        return std::string("BEAMROLL_ADAPTER=") + a +
               ": unknown display adapter; use mda, cga, ega, mcga, vga, hgc, hgc+, incolor or a code 0-255";
    int16_t version;
    if (const char* d = std::getenv("BEAMROLL_DOS_VERSION"); d && *d && !parseVersion(d, version))
        return std::string("BEAMROLL_DOS_VERSION=") + d + ": not a version such as 622 (major x 100 + minor)";
    return "";
}

namespace {
std::tm localNow(double* seconds) {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    if (seconds) {
        auto frac = std::chrono::duration<double>(now.time_since_epoch()).count();
        frac -= std::floor(frac);
        *seconds = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + frac;
    }
    return tm;
}
std::string hms(int h, int m, int s) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
    return buf;
}
}  // namespace

double SystemClock::secondsSinceMidnight() {
    double s;
    localNow(&s);
    return s;
}

std::string SystemClock::dateText() {
    std::tm tm = localNow(nullptr);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
    return buf;
}

std::string SystemClock::timeText() {
    std::tm tm = localNow(nullptr);
    return hms(tm.tm_hour, tm.tm_min, tm.tm_sec);
}

std::string FixedClock::timeText() {
    long s = long(seconds) % 86400;
    return hms(int(s / 3600), int(s / 60 % 60), int(s % 60));
}

Pc::Pc(Backend& b, Clock& c, Fpu& f, MachineFacts mf)
    : backend(b), clock(c), fpu(f), facts(std::move(mf)) {}

Pc::~Pc() = default;

void Pc::setScreenMode(int mode) {
    if (mode == 2 || mode == 3 || mode == 9) {
        graphics_ = std::make_unique<GraphicsScreen>(mode);
        screenMode_ = mode;
    } else {
        graphics_.reset();
        screenMode_ = 0;
        text.setRows(25);
    }
    presentedVersion_ = presentedGraphics_ = ~uint64_t(0);
    present(true);
}

static double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Pc::present(bool force) {
    bool changed = graphics_ ? graphics_->version != presentedGraphics_ : text.version != presentedVersion_;
    if (!changed) return;
    double now = monotonicSeconds();
    if (!force && lastPresent_ >= 0 && now - lastPresent_ < 1.0 / 30) return;
    lastPresent_ = now;
    if (graphics_) {
        backend.presentGraphics(*graphics_);
        presentedGraphics_ = graphics_->version;
    } else {
        backend.presentText(text);
        presentedVersion_ = text.version;
    }
}

std::string Pc::pollKey() {
    present(false);
    return backend.pollKey();
}

std::string Pc::waitKey() {
    present(true);
    return backend.waitKey();
}

}  // namespace platform
