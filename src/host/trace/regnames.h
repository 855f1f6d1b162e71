// The names of the PC's I/O ports and of the adapter's indexed registers,
// as the register trace writes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/inspect.h"
#include "pc/machine.h"

namespace host {

// A register's name by unit and index ("Map Mask" for sequencer index 2);
// null where the unit has no register at that index.
const char* seqRegisterName(uint8_t index);
const char* gcRegisterName(uint8_t index);
const char* crtcRegisterName(uint8_t index);
const char* attrRegisterName(uint8_t index);  // index without the palette address source bit

// What an access means, given the adapter as it was when the access was
// made (before a write, after a read): "SEQ 02 Map Mask", "CRTC index 0D
// Start Address Low", "ATTR index 13 Horizontal Pel Panning (display on)",
// "Input Status 1"; empty for a port nothing answers. A 16-bit write to an
// index port names the register its high byte goes to, and that byte is
// `data` (else -1): "SEQ 02 Map Mask = 0F".
struct AccessName {
    std::string_view text;  // lives as long as the program
    int data = -1;
};
AccessName nameAccess(const pc::IoEvent& event, const pc::inspect::Indexes& adapter);
std::string accessName(const pc::IoEvent& event, const pc::inspect::Indexes& adapter);

// "IRQ 1 keyboard", "BIOS video: set mode" (AX gives the function).
std::string interruptName(uint8_t vector, int irq, uint16_t ax);

}  // namespace host
