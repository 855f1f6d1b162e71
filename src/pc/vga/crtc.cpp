// The CRT controller: the registers that scan-out reads (start address,
// offset, addressing, scan lines, line compare), the timing registers that
// the beam runs by, and their write protection.
#include <cstddef>

#include "pc/beam.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/vga/state.h"
#include "pc/vga/vga.h"

namespace pc::vga::detail {

CrtController crtController;
RegisterWrites registerWrites;

namespace {

// Index i is the i-th field after `index`.
uint8_t* field(uint8_t index) {
    if (index >= kCrtcRegisterCount) return nullptr;
    return &crtController.horizontalTotal + index;
}
static_assert(offsetof(CrtController, lineCompare) - offsetof(CrtController, horizontalTotal) == 0x18,
              "CRT controller fields are in index order");

// The bits each register has; the others are not stored and read as 0.
uint8_t definedBits(uint8_t index) {
    switch (index) {
        case 0x08:  // Preset Row Scan
        case 0x0B:  // Cursor End
        case 0x14:  // Underline Location
        case 0x16:  // End Vertical Blanking
            return 0x7F;
        case 0x0A:  // Cursor Start
            return 0x3F;
        case 0x17:  // Mode Control
            return 0xEF;
        default:
            return 0xFF;
    }
}

// The horizontal and vertical totals, display ends and retrace (and the
// overflow bits of the vertical ones).
bool shapesTiming(uint8_t index) { return index <= 0x07 || (index >= 0x10 && index <= 0x12); }

}  // namespace

// The index port keeps the five bits that select a register.
void crtcSelect(uint8_t value) { crtController.index = value & kCrtcIndexMask; }

// Reads a CRT controller register; 0xFF for an index that has none. The VGA,
// unlike the EGA, reads back every register it has.
uint8_t crtcRead(uint8_t index) {
    const uint8_t* f = field(index);
    return f ? *f : 0xFF;
}

// Writes a CRT controller register as the CPU does. While bit 7 of the
// Vertical Retrace End register (0x11) is set, indexes 0-7 are locked, all
// but the line compare bit 8 in Overflow (0x07), which stays writable so that
// a split screen can be moved in a protected mode. Unknown indexes are
// ignored.
void crtcWrite(uint8_t index, uint8_t value) {
    uint8_t* f = field(index);
    if (!f) return;
    if (index <= 0x07 && (crtController.verticalRetraceEnd & kCrtcProtect)) {
        if (index == 0x07)
            crtController.overflow =
                uint8_t((crtController.overflow & ~kOverflowLineCompare8) | (value & kOverflowLineCompare8));
        return;
    }
    *f = value & definedBits(index);
    if (index == 0x0C || index == 0x0D) registerWrites.startAddress = pc::now();
    if (shapesTiming(index)) timingWritten();
}

// Writes a CRT controller register without regard to the protect bit (the
// BIOS mode set clears it first; this is the same in one step).
void crtcLoad(uint8_t index, uint8_t value) {
    uint8_t* f = field(index);
    if (!f) return;
    *f = value & definedBits(index);
    if (shapesTiming(index)) timingWritten();
}

uint16_t crtcStartAddress() {
    return uint16_t(crtController.startAddressHigh << 8 | crtController.startAddressLow);
}

// The 10-bit line compare value: 0x18, Overflow bit 4, Maximum Scan Line bit 6.
uint16_t crtcLineCompare() {
    return uint16_t(crtController.lineCompare | (crtController.overflow & kOverflowLineCompare8 ? 0x100 : 0) |
                    (crtController.maximumScanLine & kMaxScanLineCompare9 ? 0x200 : 0));
}

// The 10-bit vertical display end: the last displayed scan line.
uint16_t crtcVerticalDisplayEnd() {
    return uint16_t(crtController.verticalDisplayEnd |
                    (crtController.overflow & kOverflowDisplayEnd8 ? 0x100 : 0) |
                    (crtController.overflow & kOverflowDisplayEnd9 ? 0x200 : 0));
}

// The 10-bit vertical total: the line count of a frame less 2 (0x06,
// Overflow bits 0 and 5).
uint16_t crtcVerticalTotal() {
    return uint16_t(crtController.verticalTotal | (crtController.overflow & kOverflowTotal8 ? 0x100 : 0) |
                    (crtController.overflow & kOverflowTotal9 ? 0x200 : 0));
}

// The 10-bit vertical retrace start: 0x10, Overflow bits 2 and 7.
uint16_t crtcRetraceStart() {
    return uint16_t(crtController.verticalRetraceStart |
                    (crtController.overflow & kOverflowRetraceStart8 ? 0x100 : 0) |
                    (crtController.overflow & kOverflowRetraceStart9 ? 0x200 : 0));
}

TimingRegisters programmedTiming() {
    const CrtController& r = crtController;
    return {r.horizontalTotal,
            r.horizontalDisplayEnd,
            crtcVerticalTotal(),
            crtcVerticalDisplayEnd(),
            crtcRetraceStart(),
            uint8_t(r.verticalRetraceEnd & 0x0F),
            uint8_t(miscOutput >> 2 & 3),
            !(sequencer.clockingMode & kSeqEightDots),
            bool(sequencer.clockingMode & kSeqHalfClock)};
}

void timingWritten() { beam::retime(clk.now, timingFromRegisters(programmedTiming())); }

}  // namespace pc::vga::detail

namespace pc::vga {
uint8_t crtcIndex() { return detail::crtController.index; }
uint8_t crtc(uint8_t index) { return detail::crtcRead(index); }
void setCursorLocation(uint16_t location) {
    detail::crtcLoad(0x0E, uint8_t(location >> 8));
    detail::crtcLoad(0x0F, uint8_t(location));
}
}  // namespace pc::vga
