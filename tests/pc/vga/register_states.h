// Register states for comparing a fast path with its plain form: the kit's
// own (planar, write mode 0, all planes, Bit Mask 0xFF) and the others a
// caller can leave behind (SetFunc, BitMask, WriteMode, a Map Mask, the
// chained and text addressing).
#pragma once

#include <cstdint>

#include "pc/vga/vga.h"

namespace vgatest {

struct RegState {
    const char* what;
    uint8_t memoryMode, mapMask, mode, rotate, setReset, enableSetReset, bitMask;
};

inline constexpr RegState kRegStates[] = {
    {"planar replace all planes", 0x06, 0x0F, 0x00, 0x00, 0, 0, 0xFF},
    {"planar replace plane 2", 0x06, 0x04, 0x00, 0x00, 0, 0, 0xFF},
    {"planar latched all planes", 0x06, 0x0F, 0x01, 0x00, 0, 0, 0xFF},
    {"planar latched planes 0 and 3", 0x06, 0x09, 0x01, 0x00, 0, 0, 0xFF},
    {"planar set/reset, bit mask", 0x06, 0x0F, 0x00, 0x00, 0x06, 0x0C, 0x5A},
    {"planar replace, set/reset only on disabled planes", 0x06, 0x03, 0x00, 0x00, 0x0F, 0x0C, 0xFF},
    {"planar XOR rotate 3", 0x06, 0x0B, 0x00, 0x1B, 0, 0, 0xFF},
    {"planar AND", 0x06, 0x0F, 0x00, 0x08, 0, 0, 0xFF},
    {"planar mode 2 AND", 0x06, 0x0F, 0x02, 0x08, 0, 0, 0x3C},
    {"planar mode 3 OR", 0x06, 0x0F, 0x03, 0x11, 0x09, 0, 0xF0},
    {"planar read mode 1, replace", 0x06, 0x0F, 0x08, 0x00, 0, 0, 0xFF},
    {"planar host odd/even", 0x06, 0x0F, 0x10, 0x00, 0, 0, 0xFF},
    {"chain-4 replace", 0x0E, 0x0F, 0x00, 0x00, 0, 0, 0xFF},
    {"chain-4 replace planes 0 and 2", 0x0E, 0x05, 0x00, 0x00, 0, 0, 0xFF},
    {"chain-4 read mode 1, replace", 0x0E, 0x0F, 0x08, 0x00, 0, 0, 0xFF},
    {"chain-4 latched, planes 1 and 2", 0x0E, 0x06, 0x01, 0x00, 0, 0, 0xFF},
    {"chain-4 XOR, bit mask", 0x0E, 0x0F, 0x00, 0x18, 0, 0, 0x0F},
    {"odd/even replace", 0x02, 0x0F, 0x00, 0x00, 0, 0, 0xFF},
};

// The registers of the state through the adapter's ports (no clock), with
// Color Compare 0x05 and Color Don't Care 0x0E for read mode 1.
inline void applyRegState(const RegState& st) {
    auto seq = [](uint8_t index, uint8_t value) { pc::vga::out(0x3C4, index), pc::vga::out(0x3C5, value); };
    auto gc = [](uint8_t index, uint8_t value) { pc::vga::out(0x3CE, index), pc::vga::out(0x3CF, value); };
    seq(0x04, st.memoryMode);
    seq(0x02, st.mapMask);
    gc(0x05, st.mode);
    gc(0x03, st.rotate);
    gc(0x00, st.setReset);
    gc(0x01, st.enableSetReset);
    gc(0x08, st.bitMask);
    gc(0x02, 0x05);
    gc(0x07, 0x0E);
}

}  // namespace vgatest
