// The graphics controller: the write modes and their operands, the read
// modes, the memory map. Writes of the registers that shape the memory paths
// refresh the derived state at once, so the per-byte paths never decode a
// register.
#include "pc/vga_state.h"

namespace pc::vga::detail {

GraphicsController graphics;

namespace {

uint8_t* field(uint8_t index) {
    switch (index) {
        case 0x00:
            return &graphics.setReset;
        case 0x01:
            return &graphics.enableSetReset;
        case 0x02:
            return &graphics.colorCompare;
        case 0x03:
            return &graphics.dataRotate;
        case 0x04:
            return &graphics.readMapSelect;
        case 0x05:
            return &graphics.mode;
        case 0x06:
            return &graphics.misc;
        case 0x07:
            return &graphics.colorDontCare;
        case 0x08:
            return &graphics.bitMask;
        default:
            return nullptr;  // indexes 9-15 do not exist
    }
}

}  // namespace

// Reads a graphics controller register; 0xFF for an index that has none.
uint8_t gcRead(uint8_t index) {
    const uint8_t* f = field(index);
    return f ? *f : 0xFF;
}

// Writes a graphics controller register (unknown indexes are ignored) and
// refreshes the derived memory paths. The real register files are narrower
// than a byte in places (set/reset is 4 bits); the value is kept whole and
// the unused bits are ignored where it is used, as the hardware ignores them.
void gcWrite(uint8_t index, uint8_t value) {
    uint8_t* f = field(index);
    if (!f) return;
    *f = value;
    updateMemoryPaths();
}

}  // namespace pc::vga::detail
