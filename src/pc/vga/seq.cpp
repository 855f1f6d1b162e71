// The sequencer: plane write enables, chain-4 and odd/even addressing, the
// screen-off bit. Every write refreshes the memory paths, since the map mask
// and the memory mode shape each CPU write.
#include "pc/vga/state.h"
#include "pc/vga/vga.h"

namespace pc::vga::detail {

Sequencer sequencer;

namespace {

// A register and the bits it has; the others are not stored and read as 0.
Register reg(uint8_t index) {
    switch (index) {
        case 0x00:
            return {&sequencer.reset, 0x03};
        case 0x01:
            return {&sequencer.clockingMode, 0x3D};  // bit 1 is not used
        case 0x02:
            return {&sequencer.mapMask, kMapMaskBits};
        case 0x03:
            return {&sequencer.charMapSelect, 0x3F};
        case 0x04:
            return {&sequencer.memoryMode, 0x0E};
        default:
            return {};  // indexes 5-7 do not exist
    }
}

}  // namespace

// Reads a sequencer register; 0xFF for an index that has none.
uint8_t seqRead(uint8_t index) {
    const Register r = reg(index);
    return r.field ? *r.field : 0xFF;
}

// Writes a sequencer register other than the Map Mask (state.h has that
// one; unknown indexes are ignored) and refreshes the derived memory paths.
void seqWriteOther(uint8_t index, uint8_t value) {
    const Register r = reg(index);
    if (!r.field) return;
    *r.field = value & r.bits;
    // The character clock's dots and the dot clock's divider shape the
    // timing and the lines; Character Map Select the text modes' lines.
    if (index == 0x01) timingWritten();
    if (index == 0x01 || index == 0x03) lineSetupStale = true;
    if (index == 0x04) {  // the addressing, and the read plane in chain-4
        updateAddressing();
        updateReadPath();
    }
}

}  // namespace pc::vga::detail

namespace pc::vga {
uint8_t seqIndex() { return detail::sequencer.index; }
uint8_t seq(uint8_t index) { return detail::seqRead(index); }
}  // namespace pc::vga
