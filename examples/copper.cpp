// A palette raster effect timed to the beam: palette entry 0 takes a new
// colour in the horizontal blank before every scan line, so one colour
// makes 400 lines of moving bars behind what is drawn in the others. The
// program finds the lines itself from Input Status 1: bit 3 is the
// vertical retrace, bit 0 set is the blank at the end of every line (and
// the whole vertical blank). Escape ends it.
#include <cstdint>

#include "copper_art.h"
#include "core/vgaregs.h"
#include "dos/dos.h"
#include "host/program.h"
#include "planar/mode.h"
#include "planar/prim.h"

using namespace copper;

namespace {

constexpr uint8_t kVerticalRetrace = 0x08, kBlank = 0x01;

void setColour0(Rgb6 c) {
    dos::outportb(0x3C8, 0);  // DAC write index
    dos::outportb(0x3C9, c.r);
    dos::outportb(0x3C9, c.g);
    dos::outportb(0x3C9, c.b);
}

// The bars of frame k, one colour a scan line, from the end of the vertical
// retrace to the last displayed line.
void barsOfFrame(unsigned k) {
    while (dos::inportb(INPUT_STATUS_1) & kVerticalRetrace) {
    }
    while (!(dos::inportb(INPUT_STATUS_1) & kVerticalRetrace)) {
    }
    while (dos::inportb(INPUT_STATUS_1) & kVerticalRetrace) {
    }
    setColour0(barColour(0, k));  // in the blank before the first line
    for (int line = 1; line < 400; ++line) {
        while (dos::inportb(INPUT_STATUS_1) &
               kBlank) {  // the line before is still blank: wait for its pixels
        }
        while (!(dos::inportb(INPUT_STATUS_1) & kBlank)) {  // its pixels: wait for the blank after them
        }
        setColour0(barColour(line, k));
    }
}

void program() {
    vga320Mode();  // every page cleared to colour 0
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (inFront(x, y)) pBytePut(pageRowSeg(int16_t(y)), uint16_t(x), kInk);
    unsigned k = 0;
    for (;; ++k) {
        barsOfFrame(k);
        if (dos::kbhit() && dos::getch() == 27) break;
    }
    vgaTextMode();
    dos::printf("copper: %u frames of bars\n", k + 1);
}

}  // namespace

int main(int argc, char** argv) {
    return host::runProgram(
        argc, argv, {"copper", program, "420 esc tap\n", "palette entry 0 recoloured on every scan line"});
}
