// The picture loaders' stores: the planar loader's pixels, a Map Mask
// write each, and the runs the linear loader stores in conventional memory.
#include "pc/accel/forms.h"

namespace pc::accel {

// Per pixel outport(0x3C4, plane << 8 | 2) and its store, rows of
// rowPixels pixels, each further row rowPixels / 64 segments on. Where
// that is a whole number, a row's pixels are the interleaved bytes of its
// plane words and the next row's follow on: the pixels are one run of
// pixels of the planes.
bool planarPixels(uint16_t rowSeg, uint16_t x, uint16_t rowPixels, const uint8_t* values, uint32_t n) {
    const uint32_t last = uint32_t(x) + n - 1, rowSegments = rowPixels / 64u;
    const uint32_t lastSeg = rowSeg + rowSegments * (rowPixels != 0 ? last / rowPixels : 0);
    const uint32_t first = (uint32_t(rowSeg) << 4) + (x >> 2);
    const bool whole = n != 0 && rowPixels % 64 == 0 && rowPixels != 0 && x < rowPixels && lastSeg <= 0xFFFF;
    const Reach pixels = whole ? Reach{first, (lastSeg << 4) + (last % rowPixels >> 2)} : Reach{};
    const uint64_t cost = uint64_t(n) * (2 * kPortCostNs + kVideoByteCostNs);
    if (!admit(Form::PlanarPixels, cost, Path::PlainPlanar, {pixels})) return false;
    vga::copyPixels(pixelAt(first, x & 3), values, n, uint8_t(1u << (last & 3)));
    charge(cost);
    return true;
}

// Below the window a byte write is its clock and its store.
bool ramFill(FarAddress dst, uint8_t value, uint32_t count) {
    const uint32_t lin = (uint32_t(dst.seg) << 4) + dst.off;
    const Reach bytes = count != 0 && dst.off + count <= 0x10000 ? Reach{lin, lin + count - 1} : Reach{};
    const uint64_t cost = uint64_t(count) * kRamByteCostNs;
    if (!admit(Form::RamFill, cost, Path::Any, {.ram = bytes})) return false;
    fillRam(lin, value, count);
    charge(cost);
    return true;
}

}  // namespace pc::accel
