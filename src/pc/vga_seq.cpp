// The sequencer: plane write enables, chain-4 and odd/even addressing, the
// screen-off bit. Every write refreshes the memory paths, since the map mask
// and the memory mode shape each CPU write.
#include "pc/vga_state.h"

namespace pc::vga::detail {

Sequencer sequencer;

namespace {

uint8_t* field(uint8_t index) {
    switch (index) {
        case 0x00:
            return &sequencer.reset;
        case 0x01:
            return &sequencer.clockingMode;
        case 0x02:
            return &sequencer.mapMask;
        case 0x03:
            return &sequencer.charMapSelect;
        case 0x04:
            return &sequencer.memoryMode;
        default:
            return nullptr;  // indexes 5-7 do not exist
    }
}

}  // namespace

// Reads a sequencer register; 0xFF for an index that has none.
uint8_t seqRead(uint8_t index) {
    const uint8_t* f = field(index);
    return f ? *f : 0xFF;
}

// Writes a sequencer register (unknown indexes are ignored) and refreshes
// the derived memory paths.
void seqWrite(uint8_t index, uint8_t value) {
    uint8_t* f = field(index);
    if (!f) return;
    *f = value;
    if (index == 0x02) updateMapMask();
    else if (index == 0x04) updateMemoryPaths();
}

}  // namespace pc::vga::detail
