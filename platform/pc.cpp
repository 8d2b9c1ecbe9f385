#include "platform/pc.h"

#include <cctype>
#include <string_view>

#include "analysis/fp_flags.h"

#include "platform/graphics_screen.h"
#include "platform/os.h"
#include "platform/settings.h"
#include "platform/text.h"

namespace platform {

namespace {
bool sameText(const std::string& a, const char* b) {
    std::string_view v(b);
    if (a.size() != v.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(v[i])))
            return false;
    return true;
}
}  // namespace

// The host always has hardware floating point, and the program's extended
// path computes as the 80387 does (the x87 itself on x86, the software form
// of it elsewhere), so it reports the 80387.
int16_t Fpu::detectCoprocessor() {
#if defined(__x86_64__) || defined(__i386__)
    return 387;
#else
    return 387;
#endif
}

void Fpu::resetCoprocessor() { clearStatus(); }

// The flags as the engine's arithmetic raised them: the x87 status word and
// MXCSR on x86, the software extended type's own flags where it computes.
int Fpu::coprocessorStatus() { return analysis::raisedFaultFlags(); }

void Fpu::clearStatus() { analysis::clearFaultFlags(); }

bool parseAdapter(const std::string& text, uint8_t& code) {
    static const struct { const char* name; uint8_t code; } names[] = {
        {"none", 0}, {"mda", 1}, {"cga", 2}, {"ega", 3}, {"mcga", 4}, {"vga", 5},
        {"hgc", 0x80}, {"hgc+", 0x81}, {"incolor", 0x82},
    };
    for (const auto& n : names)
        if (sameText(text, n.name)) {
            code = n.code;
            return true;
        }
    auto v = wholeNumber(text, 255, 0);
    if (v) code = uint8_t(*v);
    return v.has_value();
}

namespace {
bool parseVersion(const std::string& text, int16_t& version) {
    auto v = wholeNumber(text, 9999);
    if (v) version = int16_t(*v);
    return v.has_value();
}
}  // namespace

std::string commandLineOf(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

MachineFacts machineFacts(const Settings& settings, std::string commandLine) {
    MachineFacts facts;
    facts.commandLine = std::move(commandLine);
    if (settings.adapter) {
        uint8_t code;
        if (parseAdapter(*settings.adapter, code)) facts.adapterCode = code;
    }
    if (settings.herculesDriver) {
        const std::string& v = *settings.herculesDriver;
        facts.herculesDriver = !(v == "0" || sameText(v, "no") || sameText(v, "absent") || sameText(v, "false"));
    }
    if (settings.dosVersion) parseVersion(*settings.dosVersion, facts.dosVersion);
    return facts;
}

namespace {
bool parseThreads(const std::string& text, int& threads) {
    auto v = wholeNumber(text, 4096);
    if (v) threads = int(*v);
    return v.has_value();
}
}  // namespace

int analysisThreads(const Settings& settings) {
    int threads = 0;
    if (settings.threads) parseThreads(*settings.threads, threads);
    return threads;
}

std::string settingsProblem(const Settings& settings) {
    uint8_t code;
    if (settings.adapter && !parseAdapter(*settings.adapter, code))
        return "BEAMROLL_ADAPTER=" + shownInMessage(*settings.adapter) +
               ": unknown display adapter; use mda, cga, ega, mcga, vga, hgc, hgc+, incolor or a code 0-255";
    int16_t version;
    if (settings.dosVersion && !parseVersion(*settings.dosVersion, version))
        return "BEAMROLL_DOS_VERSION=" + shownInMessage(*settings.dosVersion) + ": not a version such as 622 (major x 100 + minor)";
    int threads;
    if (settings.threads && !parseThreads(*settings.threads, threads))
        return "BEAMROLL_THREADS=" + shownInMessage(*settings.threads) +
               ": not a number of threads (0 for every core, 1 for one thread)";
    return "";
}

Pc::Pc(Backend& b, Fpu& f, MachineFacts mf, Os& os)
    : backend_(b), fpu_(f), facts_(std::move(mf)), os_(os) {}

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
    double now = os_.monotonicSeconds();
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

}  // namespace platform
