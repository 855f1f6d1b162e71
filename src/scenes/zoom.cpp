// The zoom scene. Its routines work on linear memory, one byte a pixel: the
// picture in a heap block and the chained mode 0x13 screen, both addressed
// through row tables of segments 20 paragraphs (320 bytes) apart.
#include "scenes/zoom.h"

#include "core/key.h"
#include "image/loadpic.h"

dos::FarArray<uint16_t, 400> _SE;
dos::FarArray<uint16_t, 200> _PPSE;

namespace {

constexpr uint16_t VIDEO_SEG = 0xA000;
constexpr uint16_t ROWS = 200;
constexpr uint16_t ROW_BYTES = 320;
constexpr uint16_t ROW_PARAGRAPHS = ROW_BYTES / 16;
constexpr uint16_t STEPS = 64;
// LoadPcx may store 65,535 bytes from the paragraph boundary after the
// block's start, so the block holds those and the paragraph before them.
constexpr uint32_t PICTURE_BLOCK = 65535 + 16;

void biosMode(uint8_t mode) {
    dos::REGS r{};
    r.x.ax = mode;
    dos::int86(0x10, &r, &r);
}

// One pass at block size f: every f x f block of the screen gets the
// picture's pixel at the block's top-left corner. The first row of a block
// row is drawn, the others are copies of that finished screen row; the last
// block row is cut at row 199.
void zoomPass(dos::FarPtr picture, dos::FarPtr screen, uint16_t f) {
    const dos::FarView<uint16_t> pic(picture), scr(screen);
    uint16_t y = 0;
    while (y < ROWS) {
        const uint16_t top = scr[y];
        ZoomCopy(pic[y], top, ROW_BYTES, f);
        uint16_t next = uint16_t(y + 1);
        for (uint16_t k = 1; k < f && next < ROWS; ++k, ++next)
            dos::repMovsb(dos::MK_FP(scr[next], 0), dos::MK_FP(top, 0), ROW_BYTES);
        y = next;
    }
}

}  // namespace

// One row of blocks from offset 0 of srcSeg to offset 0 of dstSeg: the
// source byte at s is stored f times (cut short at rowEnd), then s moves on
// by f. The row end is the only test, so every source byte read lies within
// the row and the last block is cut when rowEnd is no multiple of f. Blocks
// of size 0 draw nothing, as the zoomed sprites' factor 0 does (the row
// position would never advance).
void ZoomCopy(uint16_t srcSeg, uint16_t dstSeg, uint16_t rowEnd, uint16_t f) {
    if (f == 0) return;
    uint16_t s = 0, d = 0;
    while (d < rowEnd) {
        const uint8_t v = dos::peekb(srcSeg, s);
        const uint16_t run = f < uint16_t(rowEnd - d) ? f : uint16_t(rowEnd - d);
        dos::repStosb(dos::MK_FP(dstSeg, d), v, run);
        d = uint16_t(d + run);
        s = uint16_t(s + f);
    }
}

// Entry y = the paragraph after the buffer's segment + (width / 16) y: the
// rows of a linear picture of that width stored from the first paragraph
// boundary past the buffer's start.
void SetAddress(dos::FarPtr buffer, dos::FarPtr table, uint16_t width) {
    const dos::FarView<uint16_t> t(table);
    const uint16_t base = uint16_t(dos::FP_SEG(buffer) + 1);
    for (uint16_t y = 0; y < ROWS; ++y) t[y] = uint16_t(base + (width >> 4) * y);
}

// Entry y = the segment of row y of the chained screen.
void SetVAddress(dos::FarPtr table) {
    const dos::FarView<uint16_t> t(table);
    for (uint16_t y = 0; y < ROWS; ++y) t[y] = uint16_t(VIDEO_SEG + ROW_PARAGRAPHS * y);
}

// Passes at block sizes 1, 2, .., steps, straight over the visible screen.
void ZoomIn(dos::FarPtr picture, dos::FarPtr screen, uint16_t steps) {
    for (uint32_t f = 1; f <= steps; ++f) zoomPass(picture, screen, uint16_t(f));
}

// Passes at steps + 1, steps, .., 1: one more than ZoomIn, ending with the
// whole picture. For steps = 65,535 the first block size, 65,536, does not
// fit in 16 bits; 65,535 draws the same (any size from 320 up fills the
// screen with the top-left pixel), where a size wrapped to 0 would never
// finish its row.
void ZoomOut(dos::FarPtr picture, dos::FarPtr screen, uint16_t steps) {
    for (uint32_t f = uint32_t(steps) + 1; f >= 1; --f)
        zoomPass(picture, screen, uint16_t(f > 0xFFFF ? 0xFFFF : f));
}

// Shows "screen00.pcx" (in the colours the mode set left, not its own) and
// after a key runs 64 enlarging and 65 shrinking passes unpaced, then prints
// how many BIOS ticks each took, with no line end: "T1= 17, T2= 18". When
// the heap has no room for the picture nothing is drawn and both are 0.
void TestZoom() {
    uint32_t t1 = 0, t2 = 0;
    biosMode(0x13);
    StartKey();
    const dos::FarPtr block = dos::farmalloc(PICTURE_BLOCK);
    if (!block.isNull()) {
        const uint16_t picture = uint16_t(dos::FP_SEG(block) + 1);
        LoadPcx("screen00.pcx", picture);
        SetAddress(block, _SE.ptr(), ROW_BYTES);
        SetVAddress(_PPSE.ptr());
        for (uint16_t y = 0; y < ROWS; ++y)
            dos::repMovsb(dos::MK_FP(VIDEO_SEG, uint16_t(ROW_BYTES * y)), dos::MK_FP(_SE[y], 0), ROW_BYTES);
        dos::getch();
        t1 = dos::clock();
        ZoomIn(_SE.ptr(), _PPSE.ptr(), STEPS);
        t1 = dos::clock() - t1;
        t2 = dos::clock();
        ZoomOut(_SE.ptr(), _PPSE.ptr(), STEPS);
        t2 = dos::clock() - t2;
    }
    EndKey();
    biosMode(0x03);
    dos::printf("T1= %lu, T2= %lu", (unsigned long)t1, (unsigned long)t2);
}
