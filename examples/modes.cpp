// Two of the adapter's modes beyond the kit's own: Mode X, the unchained
// 320 x 240 x 256 mode made from mode 0x13 by reprogramming the CRTC for
// 480 lines shown of 527, at 59.7 frames a second (each row scanned twice), and mode 0x12, the BIOS's
// 640 x 480 x 16 mode, four planes of a bit a pixel. Each shows its picture
// until a key; the first key changes the mode, the second ends it.
#include <cstdint>

#include "dos/dos.h"
#include "host/program.h"
#include "modes_art.h"
#include "planar/mode.h"

using namespace modes;

namespace {

struct Reg {
    uint8_t index, value;
};

// Mode X's CRTC from mode 0x13's: 527 lines a frame, 480 of them shown,
// rows of two scan lines, and byte addressing of 80 bytes a row.
constexpr Reg kModeXCrtc[] = {
    {0x06, 0x0D},  // Vertical Total: 0x20D, the lines less 2 (bit 9 in the Overflow)
    {0x07, 0x3E},  // Overflow: bit 9 of the total, bit 8 of display end, retrace, blank and line compare
    {0x09, 0x41},  // Maximum Scan Line: each row scanned twice; line compare's bit 9
    {0x10, 0xEA},  // Vertical Retrace Start: line 490
    {0x11, 0xAC},  // Vertical Retrace End: at line 492; registers 0 to 7 left writable
    {0x12, 0xDF},  // Vertical Display End: 480 lines shown (0x1DF, the last)
    {0x14, 0x00},  // Underline Location: byte addressing, not doubleword
    {0x15, 0xE7},  // Start Vertical Blank: line 487
    {0x16, 0x06},  // End Vertical Blank: at line 518 (its low byte)
    {0x17, 0xE3},  // Mode Control: byte mode, lines counted one by one
};

void setModeX() {
    dos::REGS r{};
    r.x.ax = 0x0013;
    dos::int86(0x10, &r, &r);
    dos::outport(0x3C4, 0x0604);  // Memory Mode: chain-4 and odd/even off, the four planes unchained
    dos::outport(0x3C4, 0x0100);  // synchronous reset while the clock changes
    dos::outportb(0x3C2, 0xE3);   // Miscellaneous Output: 25 MHz clock, sync polarities of 480 lines
    dos::outport(0x3C4, 0x0300);  // running again
    dos::outportb(0x3D4, 0x11);   // let CRTC registers 0 to 7 be written
    dos::outportb(0x3D5, uint8_t(dos::inportb(0x3D5) & 0x7F));
    for (const Reg& reg : kModeXCrtc) dos::outport(0x3D4, uint16_t(reg.value << 8 | reg.index));
    setRGBPalette();
}

// Each plane in turn: pixel x of a row is in plane x mod 4, byte x / 4.
void drawModeX() {
    for (int plane = 0; plane < 4; ++plane) {
        dos::outport(0x3C4, uint16_t(0x0100 << plane | 0x02));  // Map Mask
        for (int y = 0; y < kXHeight; ++y)
            for (int x = plane; x < kXWidth; x += 4)
                dos::pokeb(0xA000, uint16_t(y * 80 + x / 4), modeXPixel(x, y));
    }
}

// Each plane in turn: a byte holds eight pixels, the leftmost in bit 7, and
// plane p holds bit p of their colours.
void drawMode12() {
    for (int plane = 0; plane < 4; ++plane) {
        dos::outport(0x3C4, uint16_t(0x0100 << plane | 0x02));
        for (int y = 0; y < k12Height; ++y)
            for (int bx = 0; bx < k12Width / 8; ++bx) {
                uint8_t bits = 0;
                for (int i = 0; i < 8; ++i)
                    bits = uint8_t(bits << 1 | (mode12Pixel(8 * bx + i, y) >> plane & 1));
                dos::pokeb(0xA000, uint16_t(y * 80 + bx), bits);
            }
    }
    dos::outport(0x3C4, 0x0F02);
}

void program() {
    setModeX();
    drawModeX();
    dos::getch();
    dos::REGS r{};
    r.x.ax = 0x0012;
    dos::int86(0x10, &r, &r);
    drawMode12();
    dos::getch();
    vgaTextMode();
    dos::printf("modes: Mode X and mode 0x12 shown\n");
}

}  // namespace

int main(int argc, char** argv) {
    return host::runProgram(argc, argv,
                            {"modes", program, "60 space tap\n120 esc tap\n", "Mode X and mode 0x12"});
}
