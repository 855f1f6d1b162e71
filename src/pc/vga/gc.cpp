// The graphics controller: the write modes and their operands, the read
// modes, the memory map. Writes of the registers that shape the memory paths
// refresh their part of the derived state at once, so the per-byte paths
// never decode a register.
#include "pc/vga/state.h"
#include "pc/vga/vga.h"

namespace pc::vga::detail {

GraphicsController graphics;
CpuWindow cpuWindow;

void updateCpuWindow() {
    constexpr CpuWindow kMaps[4] = {
        {0xA0000, 0x20000, true}, {0xA0000, 0x10000, true}, {0xB0000, 0x8000, false}, {0xB8000, 0x8000, false}};
    cpuWindow = kMaps[graphics.misc >> 2 & 3];
    // The byte accesses' one tests follow the window.
    updateMapMask();
    readPath.windowOnePlane = readPath.onePlane && cpuWindow.graphics;
}

namespace {

// A register and the bits it has; the others are not stored and read as 0.
Register reg(uint8_t index) {
    switch (index) {
        case 0x00:
            return {&graphics.setReset, 0x0F};
        case 0x01:
            return {&graphics.enableSetReset, 0x0F};
        case 0x02:
            return {&graphics.colorCompare, 0x0F};
        case 0x03:
            return {&graphics.dataRotate, 0x1F};
        case 0x04:
            return {&graphics.readMapSelect, 0x03};
        case 0x05:
            return {&graphics.mode, 0x7B};  // bits 2 and 7 are not used
        case 0x06:
            return {&graphics.misc, 0x0F};
        case 0x07:
            return {&graphics.colorDontCare, 0x0F};
        case 0x08:
            return {&graphics.bitMask, 0xFF};
        default:
            return {};  // indexes 9-15 do not exist
    }
}

}  // namespace

// Reads a graphics controller register; 0xFF for an index that has none.
uint8_t gcRead(uint8_t index) {
    const Register r = reg(index);
    return r.field ? *r.field : 0xFF;
}

// Writes a graphics controller register other than Read Map Select (state.h
// has that one; unknown indexes are ignored) and refreshes the part of the
// derived memory paths it shapes.
void gcWriteOther(uint8_t index, uint8_t value) {
    const Register r = reg(index);
    if (!r.field) return;
    *r.field = value & r.bits;
    switch (index) {
        case 0x02:  // Color Compare
        case 0x07:  // Color Don't Care
            return updateReadPath();
        case 0x05:  // Graphics Mode: the write mode, the read mode, host odd/even
            updateWritePath();
            return updateReadPath();
        case 0x06:  // Miscellaneous: the memory map
            return updateCpuWindow();
        default:  // Set/Reset, Enable Set/Reset, Data Rotate, Bit Mask
            return updateWritePath();
    }
}

}  // namespace pc::vga::detail

namespace pc::vga {
uint8_t gcIndex() { return detail::graphics.index; }
uint8_t gc(uint8_t index) { return detail::gcRead(index); }
}  // namespace pc::vga
