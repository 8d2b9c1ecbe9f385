// DisplaySetup: the graphics screen the envelope diagrams draw on, derived
// once at start-up from the display adapter, with the two screen-save buffers
// that hold the diagrams' help box and the picture under it.
#pragma once

#include <cstdint>
#include <vector>

namespace startup {

struct DisplaySetup {
    int16_t graphicsMode = 0;  // 0 none, 2 CGA 640x200, 3 Hercules 720x348, 9 EGA 640x350
    float cellWidth = 0;
    float cellHeight = 0;
    float maxX = 0;
    float maxY = 0;
    float planes = 0;
    int16_t textRows = 0;
    int16_t saveBufferWords = 0;  // upper index of each save buffer
    std::vector<uint16_t> saveBufferA;
    std::vector<uint16_t> saveBufferB;
};

}  // namespace startup
