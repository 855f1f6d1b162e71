// The DAC: 256 entries of three 6-bit components behind a PEL mask. Reads and
// writes run as separate sequences, each with its own index and component
// counter: an index write starts a sequence at r, and the index advances
// after each third component, from 255 to 0.
#include "pc/vga_state.h"

namespace pc::vga::detail {

Dac dacUnit;

// Reads one of the DAC ports (0x3C6-0x3C9).
//   0x3C6 the PEL mask; 0x3C7 the DAC state (0x03 after a read index was
//   set, 0x00 after a write index); 0x3C8 the write index; 0x3C9 the next
//   component of the read sequence.
uint8_t dacPortIn(uint16_t port) {
    Dac& d = dacUnit;
    switch (port) {
        case 0x3C6:
            return d.pelMask;
        case 0x3C7:
            return d.lastIndexWasRead ? 0x03 : 0x00;
        case 0x3C8:
            return d.writeIndex;
        case 0x3C9: {
            uint8_t v = d.rgb[d.readIndex][d.readComponent];
            if (++d.readComponent == 3) {
                d.readComponent = 0;
                ++d.readIndex;  // uint8_t: 255 wraps to 0
            }
            return v;
        }
        default:
            return 0xFF;
    }
}

// Writes one of the DAC ports (0x3C6-0x3C9). A data write (0x3C9) keeps the
// low 6 bits; the entry changes when its third component arrives.
void dacPortOut(uint16_t port, uint8_t value) {
    Dac& d = dacUnit;
    switch (port) {
        case 0x3C6:
            d.pelMask = value;
            break;
        case 0x3C7:
            d.readIndex = value;
            d.readComponent = 0;
            d.lastIndexWasRead = true;
            break;
        case 0x3C8:
            d.writeIndex = value;
            d.writeComponent = 0;
            d.lastIndexWasRead = false;
            break;
        case 0x3C9:
            d.pending[d.writeComponent] = value & 0x3F;
            if (++d.writeComponent == 3) {
                d.writeComponent = 0;
                d.rgb[d.writeIndex][0] = d.pending[0];
                d.rgb[d.writeIndex][1] = d.pending[1];
                d.rgb[d.writeIndex][2] = d.pending[2];
                ++d.writeIndex;
            }
            break;
        default:
            break;
    }
}

// Sets one entry directly (the BIOS loading its default palette).
void dacLoad(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    dacUnit.rgb[index][0] = r & 0x3F;
    dacUnit.rgb[index][1] = g & 0x3F;
    dacUnit.rgb[index][2] = b & 0x3F;
}

void dacResetIndexes() {
    Dac& d = dacUnit;
    d.writeIndex = d.readIndex = 0;
    d.writeComponent = d.readComponent = 0;
    d.lastIndexWasRead = false;
}

}  // namespace pc::vga::detail
