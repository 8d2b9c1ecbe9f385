#include "hosts/web/glyphs.h"

#include "pc/cp437.h"
#include "pc/font.h"

namespace hosts {

std::vector<uint8_t> cp437Glyphs(int cellHeight) {
    const pc::ConsoleFont* font = pc::cellFont(cellHeight);
    if (!font || font->height() != cellHeight) return {};
    std::vector<uint8_t> glyphs(size_t(256) * cellHeight, 0);
    for (int code = 0; code < 256; ++code) {
        const uint8_t* g = font->glyph(pc::kCp437ToUnicode[code]);
        if (!g) continue;
        for (int row = 0; row < cellHeight; ++row) glyphs[size_t(code) * cellHeight + row] = g[row];
    }
    return glyphs;
}

}  // namespace hosts
