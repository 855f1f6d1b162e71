// The attribute controller: one port (0x3C0) for both index and data,
// steered by an address/data flip-flop that a read of input status 1 (0x3DA)
// puts back into its address state. Bit 5 of the index byte is the palette
// address source: while it is clear the display shows the overscan colour.
#include "pc/machine.h"
#include "pc/vga/state.h"
#include "pc/vga/vga.h"

namespace pc::vga::detail {

AttributeController attribute;

namespace {

// A register and the bits it has; the others are not stored and read as 0.
Register reg(uint8_t index) {
    if (index < 0x10) return {&attribute.palette[index], 0x3F};
    switch (index) {
        case 0x10:
            return {&attribute.modeControl, 0xEF};  // bit 4 is not used
        case 0x11:
            return {&attribute.overscan, 0xFF};
        case 0x12:
            return {&attribute.planeEnable, 0x3F};  // bits 4-5: the video status multiplexer
        case 0x13:
            return {&attribute.panning, 0x0F};
        case 0x14:
            return {&attribute.colorSelect, 0x0F};
        default:
            return {};  // indexes 0x15-0x1F do not exist
    }
}

}  // namespace

// A write to 0x3C0: in the address state it sets the index (bits 0-4) and
// the palette address source (bit 5); in the data state it writes the
// indexed register. Either way the flip-flop toggles. The palette registers
// (0x00-0x0F) are locked while the palette address source is set, as on the
// real controller; unknown indexes are ignored.
void attrPortWrite(uint8_t value) {
    if (!attribute.expectsData) {
        attribute.index = value & kAttrIndexMask;
    } else {
        uint8_t index = attribute.index & 0x1F;
        bool locked = index < 0x10 && (attribute.index & kAttrPaletteSource);
        if (const Register r = reg(index); r.field && !locked) *r.field = value & r.bits;
        if (index == 0x13) registerWrites.panning = pc::now();
    }
    attribute.expectsData = !attribute.expectsData;
}

void attrResetFlipFlop() { attribute.expectsData = false; }

// Reads an attribute register by number (0x00-0x1F); 0xFF for none.
uint8_t attrRead(uint8_t index) {
    const Register r = reg(index & 0x1F);
    return r.field ? *r.field : 0xFF;
}

void attrLoad(uint8_t index, uint8_t value) {
    if (const Register r = reg(index & 0x1F); r.field) *r.field = value & r.bits;
}

void attrLoadIndex(uint8_t index) {
    attribute.index = index & kAttrIndexMask;
    attribute.expectsData = false;
}

}  // namespace pc::vga::detail

namespace pc::vga {
uint8_t attrIndex() { return detail::attribute.index; }
uint8_t attr(uint8_t index) { return detail::attrRead(index); }
bool attrExpectsData() { return detail::attribute.expectsData; }
}  // namespace pc::vga
