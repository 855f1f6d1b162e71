// The fast forms (accel.h) as the machine takes them.
#include "dos/accel.h"

#include "pc/accel/accel.h"

namespace dos::accel {

namespace {
pc::FarAddress at(FarPtr p) { return {p.seg, p.off}; }
}  // namespace

bool bytePut(uint16_t seg, uint16_t x, uint8_t colour) { return pc::accel::bytePut(seg, x, colour); }
bool byteGet(uint16_t seg, uint16_t x, uint8_t& value) { return pc::accel::byteGet(seg, x, value); }
bool vFill(uint16_t seg, uint16_t x, int16_t pitch, uint16_t count, uint8_t colour) {
    return pc::accel::vFill(seg, x, pitch, count, colour);
}
bool hFill(uint16_t seg, uint16_t x1, uint16_t x2, uint8_t colour) {
    return pc::accel::hFill(seg, x1, x2, colour);
}
bool fillRect(uint16_t seg, uint16_t x1, int16_t pitch, uint16_t x2, uint16_t count, uint8_t colour) {
    return pc::accel::fillRect(seg, x1, pitch, x2, count, colour);
}
bool storeRows(uint16_t seg, uint16_t off, int16_t pitch, uint16_t bytes, uint16_t rows, uint8_t value) {
    return pc::accel::storeRows(seg, off, pitch, bytes, rows, value);
}
bool linePoints(uint16_t seg, const uint16_t* offsets, const uint8_t* masks, size_t n, uint8_t colour) {
    return pc::accel::linePoints(seg, offsets, masks, n, colour);
}
bool rowRuns(FarPtr table, const uint16_t* runs, size_t n, uint8_t colour, bool points) {
    return pc::accel::rowRuns(at(table), runs, n, colour, points);
}
bool disc(FarPtr table, int16_t xc, int16_t yc, int16_t r, const int16_t* steps, size_t n, uint8_t colour,
          const Window* window) {
    const pc::accel::Window w =
        window ? pc::accel::Window{window->x1, window->x2, window->y1, window->y2} : pc::accel::Window{};
    return pc::accel::disc(at(table), xc, yc, r, steps, n, colour, window ? &w : nullptr);
}
bool circle(FarPtr table, int16_t xc, int16_t yc, int16_t r, const int16_t* steps, size_t n, uint8_t colour,
            const Window* window) {
    const pc::accel::Window w =
        window ? pc::accel::Window{window->x1, window->x2, window->y1, window->y2} : pc::accel::Window{};
    return pc::accel::circle(at(table), xc, yc, r, steps, n, colour, window ? &w : nullptr);
}
bool spriteBlock(FarPtr src, int16_t rowStep, int16_t colStep, uint16_t cols, uint16_t rows, uint16_t repX,
                 uint16_t repY, uint16_t dstSeg, uint16_t x, int16_t dstPitch) {
    return pc::accel::spriteBlock(at(src), rowStep, colStep, cols, rows, repX, repY, dstSeg, x, dstPitch);
}
bool spriteColumn(FarPtr src, int16_t srcStep, uint16_t rows, FarPtr dst, int16_t dstPitch, uint16_t repeat,
                  uint8_t nextMask) {
    return pc::accel::spriteColumn(at(src), srcStep, rows, at(dst), dstPitch, repeat, nextMask);
}
bool bitBlock(FarPtr src, uint16_t bytes, uint16_t rows, uint16_t dstSeg, uint16_t x, int16_t dstPitch,
              uint8_t colour, uint16_t fx, uint16_t fy) {
    return pc::accel::bitBlock(at(src), bytes, rows, dstSeg, x, dstPitch, colour, fx, fy);
}
bool bitColumn(FarPtr src, int16_t srcStep, uint16_t rows, FarPtr dst, int16_t dstPitch, uint16_t repeat,
               unsigned shift, uint8_t colour, uint8_t nextMask) {
    return pc::accel::bitColumn(at(src), srcStep, rows, at(dst), dstPitch, repeat, shift, colour, nextMask);
}
bool nibbleBlock(FarPtr src, uint16_t bytes, uint16_t rows, FarPtr dst, int16_t dstPitch, uint8_t colour) {
    return pc::accel::nibbleBlock(at(src), bytes, rows, at(dst), dstPitch, colour);
}
bool latchedRows(FarPtr dst, FarPtr src, uint16_t width, uint16_t rows, int16_t srcPitch, int16_t dstPitch) {
    return pc::accel::latchedRows(at(dst), at(src), width, rows, srcPitch, dstPitch);
}
bool planarPixels(uint16_t rowSeg, uint16_t x, uint16_t rowPixels, const uint8_t* values, uint32_t n) {
    return pc::accel::planarPixels(rowSeg, x, rowPixels, values, n);
}
bool ramFill(FarPtr dst, uint8_t value, uint32_t count) { return pc::accel::ramFill(at(dst), value, count); }

}  // namespace dos::accel
