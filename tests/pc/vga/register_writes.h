// The adapter's registers written through its ports, as a program's byte
// writes would (no bus time is charged: the calls go to the adapter).
#pragma once

#include <cstdint>

#include "pc/vga/vga.h"

namespace vgatest {

inline void seqOut(uint8_t index, uint8_t value) {
    pc::vga::out(0x3C4, index);
    pc::vga::out(0x3C5, value);
}
inline void gcOut(uint8_t index, uint8_t value) {
    pc::vga::out(0x3CE, index);
    pc::vga::out(0x3CF, value);
}
inline void crtcOut(uint8_t index, uint8_t value) {
    pc::vga::out(0x3D4, index);
    pc::vga::out(0x3D5, value);
}
// Through the flip-flop, with the palette address source set (the display on).
inline void attrOut(uint8_t index, uint8_t value) {
    pc::vga::in(0x3DA);
    pc::vga::out(0x3C0, uint8_t(index | 0x20));
    pc::vga::out(0x3C0, value);
}
inline void dacOut(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    pc::vga::out(0x3C8, index);
    for (uint8_t v : {r, g, b}) pc::vga::out(0x3C9, v);
}
inline void setStart(uint16_t a) {
    crtcOut(0x0C, uint8_t(a >> 8));
    crtcOut(0x0D, uint8_t(a));
}
// Mode 0x13 unchained, as the kit's planeMode leaves it.
inline void unchained() {
    pc::vga::setMode(0x13);
    seqOut(0x04, 0x06);
    crtcOut(0x14, 0x00);
    crtcOut(0x17, 0xE3);
}

// Every plane byte set to pattern(address, plane), past the write paths.
inline void fillPlanes(uint8_t (*pattern)(uint32_t, int)) {
    for (uint32_t a = 0; a < 65536; ++a)
        for (int p = 0; p < 4; ++p) pc::vga::setPlaneByte(p, uint16_t(a), pattern(a, p));
}

}  // namespace vgatest
