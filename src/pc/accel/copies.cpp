// The latched copy of rows within video memory (write mode 1).
#include "pc/accel/forms.h"

namespace pc::accel {

// rows rep movsb of width bytes, each byte's read loading the latches and
// its write storing them; the blocks apart from each other, so that no
// read sees a byte the copy wrote.
bool latchedRows(FarAddress dst, FarAddress src, uint16_t width, uint16_t rows, int16_t srcPitch,
                 int16_t dstPitch) {
    const Reach from = block(src.seg, src.off, 1, width, srcPitch, rows);
    const Reach to = block(dst.seg, dst.off, 1, width, dstPitch, rows);
    const bool apart = from.lo <= from.hi && to.lo <= to.hi && (from.hi < to.lo || to.hi < from.lo);
    const Reach both = apart ? Reach{std::min(from.lo, to.lo), std::max(from.hi, to.hi)} : Reach{};
    const uint64_t cost = uint64_t(width) * rows * 2 * kVideoByteCostNs;
    if (!admit(Form::LatchedRows, cost, Path::Latched, {both})) return false;
    vga::copyLatchedRows(linearOf(dst.seg, dst.off) - kVgaWindowStart,
                         linearOf(src.seg, src.off) - kVgaWindowStart, width, rows, dstPitch, srcPitch);
    charge(cost);
    return true;
}

}  // namespace pc::accel
