// Looking into the machine without touching it: video memory, the adapter's
// registers, RAM. Nothing here loads a latch, charges time or is an
// interrupt point, so a viewer may read every frame and the run goes on
// exactly as it would have without it.
#pragma once

#include <cstdint>

namespace pc::inspect {

constexpr uint32_t kPlaneBytes = 0x10000;

// The four planes of video memory, interleaved: plane p of address a is
// byte 4 * a + p (4 * kPlaneBytes bytes in all). So bytes 4a .. 4a + 319 are
// the 320 pixels of an unchained row that starts at address a.
const uint8_t* videoMemory();

// The adapter's registers as a program would read them back, its indexes,
// and the values the scan-out derives from several registers.
struct Adapter {
    uint8_t mode;  // the BIOS mode last set: 0x03 or 0x13
    uint8_t misc;  // Miscellaneous Output
    uint8_t seqIndex;
    uint8_t seq[5];
    uint8_t gcIndex;
    uint8_t gc[9];
    uint8_t crtcIndex;
    uint8_t crtc[25];
    uint8_t attrIndex;     // with the palette address source bit (0x20)
    bool attrExpectsData;  // the flip-flop: the next 0x3C0 write is data
    uint8_t attr[21];
    uint8_t pelMask;
    uint8_t dacIndex;        // the PEL address register
    uint16_t startAddress;   // CRTC 0x0C/0x0D
    uint16_t lineCompare;    // 10 bits, with its overflow bits
    uint16_t displayEnd;     // the last displayed scan line, 10 bits
    uint16_t verticalTotal;  // the frame's line count less 2, 10 bits
};
Adapter adapter();

// Just what tells the meaning of a port access, cheaply: the indexes, the
// attribute flip-flop and the I/O address select.
struct Indexes {
    uint8_t seq, gc, crtc, attr;
    bool attrExpectsData;
    uint8_t misc;
    uint8_t dacAddress;  // the PEL address register: the entry the next DAC data goes to
};
Indexes indexes();

// The DAC's 256 entries, three 6-bit components each (red, green, blue).
struct DacEntries {
    uint8_t rgb[256][3];
};
DacEntries dac();

// The byte a CPU read at a linear address would give: conventional memory,
// or video memory through the adapter's window and read mode (the text
// modes' screen at 0xB8000 among it), loading no latch; 0xFF anywhere else.
uint8_t memoryByte(uint32_t linear);

}  // namespace pc::inspect
