/*
 * Centres the 16-pixel lamp in its area and finds its cell in the picture.
 */
#include "lamp_geometry.h"

namespace lamp {

Point LampOrigin(int clientWidth, int clientHeight) {
    if (clientWidth < kCell || clientHeight < kCell) return {};
    return {(clientWidth - kCell) / 2, (clientHeight - kCell) / 2};
}

// A grey (2), green (16), square (64) lamp lies at {32, 80}.
Point SourceCell(int colourRow, int stateColumn, int shapeOffset) {
    return {stateColumn * kCell, colourRow + shapeOffset};
}

const char* StateName(int stateColumn) {
    switch (stateColumn) {
        case kLit: return "lit";
        case kDark: return "dark";
        default: return "grey";
    }
}

}  // namespace lamp
