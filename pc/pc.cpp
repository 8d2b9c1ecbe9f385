#include "pc/pc.h"

#include <cctype>
#include <cfenv>
#include <string_view>

#include "pc/graphics_screen.h"

namespace pc {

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

Pc::Pc(Backend& b, Fpu& f, MachineFacts mf, MonotonicClock monotonicSeconds)
    : backend_(b), fpu_(f), facts_(std::move(mf)), monotonicSeconds_(std::move(monotonicSeconds)) {}

Pc::~Pc() = default;

void Pc::setScreenMode(int mode) {
    if (mode == 2 || mode == 3 || mode == 9) {
        graphics_ = std::make_unique<GraphicsScreen>(mode);
        screenMode_ = mode;
    } else {
        graphics_.reset();
        screenMode_ = 0;
        text_.setRows(25);
    }
    text_.damageAll();
    presentedGraphics_ = ~uint64_t(0);
    present(true);
}

void Pc::present(bool force) {
    bool changed = graphics_ ? graphics_->version != presentedGraphics_ : text_.damaged();
    if (!changed) return;
    double now = monotonicSeconds_();
    if (!force && lastPresent_ >= 0 && now - lastPresent_ < kFrameSeconds) return;
    lastPresent_ = now;
    if (graphics_) {
        backend_.presentGraphics(*graphics_);
        presentedGraphics_ = graphics_->version;
    } else {
        backend_.presentText(text_);
        text_.clearDamage();
    }
}

std::string Pc::pollKey() {
    present(false);
    return backend_.pollKey();
}

std::string Pc::waitKey() {
    present(true);
    return backend_.waitKey();
}

void Pc::discardWaitingKeys() {
    while (!backend_.pollKey().empty()) {
    }
}

void Pc::bell() { backend_.bell(); }

void Pc::tone(int hertz, int milliseconds) { backend_.tone(hertz, milliseconds); }

void Pc::pause(int milliseconds) {
    present(true);
    backend_.pause(milliseconds);
}

}  // namespace pc
