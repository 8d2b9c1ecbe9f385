/*
 * Stands in for screen and keyboard without a console, feeding scripted keys to the program and
 * letting tests inspect text rows and sounds. Typed keys go to a queue that only waitKey reads,
 * while pollKey sees just the buffered ones.
 */
#include "platform/headless/headless.h"

namespace platform {

std::string HeadlessBackend::pollKey() {
    if (buffered.empty()) return "";
    std::string k = buffered.front();
    buffered.pop_front();
    return k;
}

std::string HeadlessBackend::waitKey() {
    // The hook runs before the queues are examined, so keys it adds are found by this same call.
    if (onWait) onWait();
    if (!buffered.empty()) return pollKey();
    // Running out of script throws, as waiting here would never end.
    if (keys.empty()) throw NoMoreKeys();
    std::string k = keys.front();
    keys.pop_front();
    return k;
}

void HeadlessBackend::type(std::string_view ascii) {
    for (char c : ascii) keys.push_back(std::string(1, c));
}

std::string extendedKey(int scanCode) { return std::string{'\0', char(scanCode)}; }

namespace keys {
// F1 is scan code 59 and F10 is 68; the formula holds for these ten keys only.
std::string f(int n) { return extendedKey(58 + n); }
const std::string kShiftTab = extendedKey(15);
const std::string kHome = extendedKey(71);
const std::string kUp = extendedKey(72);
const std::string kLeft = extendedKey(75);
const std::string kRight = extendedKey(77);
const std::string kEnd = extendedKey(79);
const std::string kDown = extendedKey(80);
const std::string kIns = extendedKey(82);
const std::string kDel = extendedKey(83);
const std::string kCtrlEnd = extendedKey(117);
}  // namespace keys

std::string HeadlessPc::row(int r) const {
    std::string s;
    for (int c = 1; c <= kColumns; ++c) s.push_back(char(pc.text.at(r, c).ch));
    return s;
}

int HeadlessPc::countSounds(std::string_view kind) const {
    int n = 0;
    for (const auto& s : backend.sounds) n += s == kind;
    return n;
}

}  // namespace platform
