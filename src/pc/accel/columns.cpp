// The kit's column walks: transparent sprites, plain and zoomed, and one-bit
// images, whole or a destination column at a time, and the nibble-masked
// one-bit image. The sources lie in conventional memory, the destinations
// in the graphics window.
#include "pc/accel/forms.h"

namespace pc::accel {

namespace {

// A walk of `columns` destination columns over `pixels` destination pixels:
// outportb(0x3C4, 2) and the first Map Mask, a Map Mask write after each
// column, and 0x0F at the end; a read of conventional memory a pixel, and
// a store a pixel not transparent. The most it can cost stores every pixel.
uint64_t walkCost(uint64_t columns, uint64_t pixels, uint64_t stores) {
    return (columns + 3) * kPortCostNs + pixels * kRamByteCostNs + stores * kVideoByteCostNs;
}

// A column of `pixels` pixels and the Map Mask write after it.
uint64_t columnCost(uint64_t pixels, uint64_t stores) {
    return kPortCostNs + pixels * kRamByteCostNs + stores * kVideoByteCostNs;
}

}  // namespace

bool spriteBlock(FarAddress src, int16_t rowStep, int16_t colStep, uint16_t cols, uint16_t rows,
                 uint16_t repX, uint16_t repY, uint16_t dstSeg, uint16_t x, int16_t dstPitch) {
    const uint64_t columns = uint64_t(cols) * repX, pixels = columns * rows * repY;
    // The rows' loads reach up to 15 bytes before the source bytes and 17
    // past them (vga::spriteBlock), all in conventional memory.
    Reach read = block(src.seg, src.off, colStep, cols, rowStep, rows);
    read.lo -= 15, read.hi += 17;
    const Geometry g{pixelBlock(dstSeg, x, dstPitch, columns, uint64_t(rows) * repY), read};
    const uint64_t endsBy = clk.now + walkCost(columns, pixels, pixels);
    if (!admit(Form::SpriteBlock, walkCost(columns, pixels, pixels), Path::PlainPlanar, g)) return false;
    const uint64_t stores =
        vga::spriteBlock(ram + linearOf(src.seg, src.off), colStep, rowStep, cols, rows, repX, repY,
                         pixelAt(linearOf(dstSeg, uint16_t(x >> 2)), x & 3), 4 * dstPitch, 0x0F);
    charge(walkCost(columns, pixels, stores));
    settle(Form::SpriteBlock, endsBy);
    return true;
}

bool bitBlock(FarAddress src, uint16_t bytes, uint16_t rows, uint16_t dstSeg, uint16_t x, int16_t dstPitch,
              uint8_t colour, uint16_t fx, uint16_t fy) {
    const uint64_t columns = 8ull * bytes * fx, pixels = columns * rows * fy;
    const Geometry g{pixelBlock(dstSeg, x, dstPitch, columns, uint64_t(rows) * fy),
                     block(src.seg, src.off, 1, bytes, bytes, rows)};
    const uint64_t endsBy = clk.now + walkCost(columns, pixels, pixels);
    if (!admit(Form::BitBlock, walkCost(columns, pixels, pixels), Path::PlainPlanar, g)) return false;
    const uint64_t stores =
        vga::bitBlock(ram + linearOf(src.seg, src.off), bytes, rows, fx, fy,
                      pixelAt(linearOf(dstSeg, uint16_t(x >> 2)), x & 3), 4 * dstPitch, colour, 0x0F);
    charge(walkCost(columns, pixels, stores));
    settle(Form::BitBlock, endsBy);
    return true;
}

namespace {

// One destination column of a walk and the Map Mask write after it: `take`
// gives the value to store for a source byte, or -1 for none.
template <class Take>
bool column(Form form, FarAddress src, int16_t srcStep, uint16_t rows, FarAddress dst, int16_t dstPitch,
            uint16_t repeat, Take take, uint8_t nextMask) {
    const uint64_t pixels = uint64_t(rows) * repeat;
    const Geometry g{block(dst.seg, dst.off, dstPitch, int64_t(pixels)),
                     block(src.seg, src.off, srcStep, rows)};
    const uint64_t endsBy = clk.now + columnCost(pixels, pixels);
    if (!admit(form, columnCost(pixels, pixels), Path::OnePlane, g)) return false;
    uint8_t plane;
    vga::onePlaneWrites(plane);
    const uint32_t stores = vga::transparentColumn(ram + linearOf(src.seg, src.off), srcStep, rows,
                                                   pixelAt(linearOf(dst.seg, dst.off), plane), 4 * dstPitch,
                                                   repeat, take, nextMask);
    charge(columnCost(pixels, stores));
    settle(form, endsBy);
    return true;
}

}  // namespace

bool spriteColumn(FarAddress src, int16_t srcStep, uint16_t rows, FarAddress dst, int16_t dstPitch,
                  uint16_t repeat, uint8_t nextMask) {
    return column(
        Form::SpriteColumn, src, srcStep, rows, dst, dstPitch, repeat,
        [](uint8_t v) { return v != 0 ? int(v) : -1; }, nextMask);
}

bool bitColumn(FarAddress src, int16_t srcStep, uint16_t rows, FarAddress dst, int16_t dstPitch,
               uint16_t repeat, unsigned shift, uint8_t colour, uint8_t nextMask) {
    return column(
        Form::BitColumn, src, srcStep, rows, dst, dstPitch, repeat,
        [=](uint8_t v) { return (unsigned(v) << shift) & 0x100 ? int(colour) : -1; }, nextMask);
}

// outportb(0x3C4, 2); per source byte its read, the high nibble as Map
// Mask and the first store, the low nibble and the second; 0x0F at the
// end.
bool nibbleBlock(FarAddress src, uint16_t bytes, uint16_t rows, FarAddress dst, int16_t dstPitch,
                 uint8_t colour) {
    const uint64_t n = uint64_t(bytes) * rows;
    const Geometry g{block(dst.seg, dst.off, 1, 2 * bytes, dstPitch, rows),
                     block(src.seg, src.off, 1, bytes, bytes, rows)};
    const uint64_t cost = (2 * n + 2) * kPortCostNs + n * kRamByteCostNs + 2 * n * kVideoByteCostNs;
    if (!admit(Form::NibbleBlock, cost, Path::PlainPlanar, g)) return false;
    vga::nibbleRows(ram + linearOf(src.seg, src.off), bytes, rows,
                    linearOf(dst.seg, dst.off) - kVgaWindowStart, dstPitch, colour, 0x0F);
    charge(cost);
    return true;
}

}  // namespace pc::accel
