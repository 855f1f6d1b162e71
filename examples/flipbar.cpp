// Page flipping under a split-screen status bar: each frame is drawn whole
// on the page not shown (pages 1 and 2, in turn) and shown at the next
// retrace with setStAdd, so the picture never tears; below the split
// screen's line the adapter shows video memory from address 0 whatever
// the start address, so the status bar lives once, in page 0's first rows,
// and stays put. Escape ends it.
#include <cstdint>

#include "core/evga.h"
#include "dos/dos.h"
#include "flipbar_art.h"
#include "host/program.h"
#include "planar/blit.h"
#include "planar/mode.h"
#include "planar/prim.h"

using namespace flipbar;

namespace {

// The field and the boxes of page k, on the page _PSEG selects.
void drawPage(unsigned k) {
    for (int ty = 0; ty * kTileH < kViewRows; ++ty)
        for (int tx = 0; tx * kTileW < 320; ++tx) {
            const int y = ty * kTileH, rows = y + kTileH > kViewRows ? kViewRows - y : kTileH;
            pImgFill(pageRowSeg(int16_t(y)), uint16_t(tx * kTileW), 80, uint16_t(tx * kTileW + kTileW - 1),
                     uint16_t(rows), fieldColour(tx * kTileW, y));
        }
    for (int i = 0; i < kBoxes; ++i)
        pCBar2(int16_t(boxX(i, k)), int16_t(boxY(i, k)), int16_t(boxX(i, k) + kBoxSize - 1),
               int16_t(boxY(i, k) + kBoxSize - 1), boxColour(i));
}

// The bar's cells for page k, in page 0: only what changed is stored, in the
// retrace, so the bar never tears either.
void drawBar(unsigned k, unsigned before) {
    for (int b = 0; b < kBits; ++b)
        if (((k ^ before) >> b) & 1)
            pImgFill(_PSE[uint16_t(kCellY)], uint16_t(cellX(b)), 80, uint16_t(cellX(b) + kCellW - 1), kCellH,
                     (k >> b) & 1 ? kCellOn : kCellOff);
}

void program() {
    vga320Mode();
    SplitScr(kSplitLine);
    _YR = kViewRows - 1;  // the boxes keep above the bar
    pImgFill(_PSE[0], 0, 80, 319, kBarRows, kBarColour);
    drawBar(0, ~0u);
    unsigned k = 0;
    for (;; ++k) {
        const int hidden = 1 + (k & 1);
        _PSEG = _PSE.ptr(200u * unsigned(hidden));
        drawPage(k);
        setStAdd(uint16_t(16000 * hidden));  // shown from the next frame on
        drawBar(k, k - 1);
        if (dos::kbhit() && dos::getch() == 27) break;
    }
    vgaTextMode();
    dos::printf("flipbar: %u pages shown\n", k + 1);
}

}  // namespace

int main(int argc, char** argv) {
    return host::runProgram(
        argc, argv, {"flipbar", program, "420 esc tap\n", "page flipping under a split-screen status bar"});
}
