#include "platform/text.h"

#include <algorithm>
#include <cstdio>

namespace platform {

size_t utf8Length(unsigned char b) {
    if (b >= 0xF0 && b <= 0xF4) return 4;
    if (b >= 0xE0) return b <= 0xEF ? 3 : 1;
    if (b >= 0xC2) return 2;
    return 1;
}

std::string shownInMessage(std::string_view text, size_t most, std::string_view cut) {
    std::string out;
    size_t i = 0;
    while (i < text.size() && i < most) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        size_t n = std::min(utf8Length(b), text.size() - i);
        if (b < 32 || b == 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        } else {
            out.append(text.substr(i, n));
        }
        i += n;
    }
    if (i < text.size()) out += cut;
    return out;
}

}  // namespace platform
