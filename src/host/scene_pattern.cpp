// The diagnostic scene "pattern": a small program of the host's own, written
// against the run-time layer only, that exercises the adapter the way the
// demonstration does: mode 0x13 through the BIOS, unchained by hand, a
// virtual screen twice as wide as the display, panned every retrace through
// the start address and pixel panning, and a status bar below a split screen
// (line compare) that stays put while the picture moves. Arrow keys steer,
// Escape ends it.
#include "dos/dos.h"
#include "host/scene_registry.h"

namespace {

using dos::inportb;
using dos::outport;
using dos::outportb;

constexpr uint16_t kVideoSeg = 0xA000;
constexpr int kRowBytes = 160;  // 640 pixels a row, four planes
constexpr int kBarRows = 20;    // the status bar lives at address 0, where the split screen starts
constexpr uint16_t kPictureStart = kBarRows * kRowBytes;
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 380;
constexpr int kViewHeight = 200 - kBarRows;
constexpr int kMaxX = kPictureWidth - 320;
constexpr int kMaxY = kPictureHeight - kViewHeight;
constexpr int kSplitLine = 2 * kViewHeight - 1;  // scan line after which the bar begins (rows are doubled)

// BIOS video mode set (int 0x10, AH = 0): the mode's standard registers and
// palette, video memory cleared.
void setMode(uint8_t mode) {
    dos::REGS r{};
    r.x.ax = mode;
    dos::int86(0x10, &r, &r);
}

// Selects the planes that CPU writes reach; leaves the sequencer index at 2.
void setMapMask(uint8_t planes) { outport(0x3C4, uint16_t(planes << 8 | 0x02)); }

// Reads a CRT controller register, clears then sets bits and writes it
// back; leaves the CRTC index at that register.
void crtcModify(uint8_t index, uint8_t clear, uint8_t set) {
    outportb(0x3D4, index);
    uint8_t v = inportb(0x3D5);
    outportb(0x3D5, uint8_t((v & ~clear) | set));
}

// From mode 0x13 to the unchained layout: planar addressing, byte mode,
// 160-byte rows, split screen at kSplitLine, and pixel panning that leaves
// the split area alone. Clears all four planes. Leaves the Map Mask at all
// planes.
void unchain() {
    outport(0x3C4, 0x0604);                                     // memory mode: chain-4 and odd/even off
    outport(0x3D4, 0x0014);                                     // underline location: doubleword mode off
    outport(0x3D4, 0xE317);                                     // mode control: byte mode
    outport(0x3D4, uint16_t((kRowBytes / 2) << 8 | 0x13));      // offset: words per row
    outport(0x3D4, uint16_t((kSplitLine & 0xFF) << 8 | 0x18));  // line compare, bits 0-7
    crtcModify(0x07, 0x10, (kSplitLine & 0x100) ? 0x10 : 0);    // overflow: line compare bit 8
    crtcModify(0x09, 0x40, (kSplitLine & 0x200) ? 0x40 : 0);    // maximum scan line: bit 9
    inportb(0x3DA);                                             // attribute flip-flop to index
    outportb(0x3C0, 0x30);                                      // mode control, display kept on
    uint8_t mode = inportb(0x3C1);
    outportb(0x3C0, uint8_t(mode | 0x20));  // split area ignores pixel panning
    setMapMask(0x0F);
    dos::repStosb(dos::MK_FP(kVideoSeg, 0), 0, 0xFFFF);
    dos::pokeb(kVideoSeg, 0xFFFF, 0);
}

// Colour of picture pixel (x, y): bands of the default palette's colour
// wheel, a white grid every 64 pixels and a red frame, so that any error of
// a pixel in the panning shows.
uint8_t patternColour(int x, int y) {
    if (x < 2 || y < 2 || x >= kPictureWidth - 2 || y >= kPictureHeight - 2) return 4;
    if (x % 64 == 0 || y % 64 == 0) return 15;
    int hue = ((x + 2 * y) / 10) % 24;
    int band = (x / 128 + y / 95) % 3;
    return uint8_t(32 + 24 * band + hue);
}

// Draws the whole 640 x 380 picture below the bar's rows, plane by plane
// (one Map Mask change per plane rather than per pixel). Leaves the Map
// Mask at all planes.
void drawPicture() {
    for (int plane = 0; plane < 4; ++plane) {
        setMapMask(uint8_t(1 << plane));
        for (int y = 0; y < kPictureHeight; ++y)
            for (int b = 0; b < kRowBytes; ++b)
                dos::pokeb(kVideoSeg, uint16_t(kPictureStart + y * kRowBytes + b),
                           patternColour(4 * b + plane, y));
    }
    setMapMask(0x0F);
}

// Fills a rectangle of the status bar: byte columns byteX.. (four pixels
// each, all planes, so the Map Mask must be 0x0F), rows y0..; no clipping.
void barFill(int byteX, int y0, int bytes, int rows, uint8_t colour) {
    for (int y = y0; y < y0 + rows; ++y)
        dos::repStosb(dos::MK_FP(kVideoSeg, uint16_t(y * kRowBytes + byteX)), colour, uint16_t(bytes));
}

// The bar: two tracks, the upper one marking the view's x (0..kMaxX), the
// lower its y (0..kMaxY). Expects the Map Mask at all planes.
void drawBar(int x, int y) {
    barFill(0, 0, 80, kBarRows, 1);
    barFill(2, 4, 76, 4, 8);
    barFill(2, 12, 76, 4, 8);
    barFill(2 + x * 72 / kMaxX, 3, 4, 6, 14);
    barFill(2 + y * 72 / kMaxY, 11, 4, 6, 10);
}

// Returns at the start of a vertical retrace (first waits out one in progress).
void waitRetraceStart() {
    while (inportb(0x3DA) & 0x08) {
    }
    while (!(inportb(0x3DA) & 0x08)) {
    }
}

// Shows the picture from pixel (x, y): the start address takes x / 4 bytes,
// pixel panning the rest. Called in the retrace, so both apply to the same
// frame. Leaves the attribute controller's flip-flop in its index state.
void showView(int x, int y) {
    uint16_t start = uint16_t(kPictureStart + y * kRowBytes + x / 4);
    outport(0x3D4, uint16_t((start & 0xFF00) | 0x0C));
    outport(0x3D4, uint16_t(start << 8 | 0x0D));
    inportb(0x3DA);
    outportb(0x3C0, 0x33);                  // horizontal pel panning, display kept on
    outportb(0x3C0, uint8_t((x & 3) * 2));  // 256-colour modes pan by half the value
}

// Runs until Escape; prints how many frames it showed and where it stopped.
void patternScene() {
    setMode(0x13);
    unchain();
    drawPicture();
    int x = 0, y = 0, dx = 2, dy = 1;
    unsigned frames = 0;
    bool done = false;
    while (!done) {
        while (dos::kbhit()) {
            int c = dos::getch();
            if (c == 27) done = true;
            if (c != 0) continue;
            switch (dos::getch()) {  // extended key: its scan code follows
                case 0x4B:
                    dx = -2;
                    break;
                case 0x4D:
                    dx = 2;
                    break;
                case 0x48:
                    dy = -1;
                    break;
                case 0x50:
                    dy = 1;
                    break;
            }
        }
        x += dx;
        y += dy;
        if (x < 0 || x > kMaxX) dx = -dx, x += 2 * dx;
        if (y < 0 || y > kMaxY) dy = -dy, y += 2 * dy;
        drawBar(x, y);
        waitRetraceStart();
        showView(x, y);
        ++frames;
    }
    setMode(0x03);
    dos::printf("pattern: %u frames, view at %d,%d\n", frames, x, y);
}

constexpr const char* kPatternScript =
    "# Bounce for two seconds, turn left, then up, and leave.\n"
    "140 left tap\n"
    "210 up tap\n"
    "280 esc tap\n";

host::SceneRegistrar registrar{
    {"pattern", patternScene, kPatternScript,
     "diagnostic: a wide test pattern panned every retrace under a split-screen bar"}};

}  // namespace
