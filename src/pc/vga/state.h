// The adapter's internal state, shared by its units (the files of this
// folder) and nothing else.
//
// Each unit owns its register struct, which only its own functions write:
// the sequencer seq.cpp's (the Map Mask's inline below), the graphics
// controller gc.cpp's, and so on; the port dispatch (ports.cpp), the BIOS's
// loads (modes.cpp) and the memory's blocks (blocks.h) call them. The state
// that the per-byte memory paths read (WritePath, ReadPath, Addressing) is
// derived from those registers whenever one of them is written, by
// memory.cpp's functions alone (updateMapMask inline below).
//
// Video memory is kept interleaved: the four plane bytes behind one address
// are four consecutive host bytes (plane p at byte p), so the latches, the
// write path and a 256-colour scan-out fetch all move one 32-bit word per
// address, and a fetch of address a gives pixels 4a..4a+3 of an unchained row
// directly.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "pc/beam.h"
#include "pc/checkpoint.h"
#include "pc/machine.h"

namespace pc::vga::detail {

static_assert(std::endian::native == std::endian::little, "plane p is byte p of a 32-bit plane word");

constexpr uint32_t kPlaneSize = 0x10000;

// An indexed register of a unit and the bits it has: a write keeps only
// those, and a read returns the others as 0, as the adapter drives them.
struct Register {
    uint8_t* field = nullptr;
    uint8_t bits = 0;
};

// --- Sequencer (0x3C4 index, 0x3C5 data) -------------------------------------
struct Sequencer {
    uint8_t index = 0;
    uint8_t reset = 0x03;          // Reset (sequencer index 0)
    uint8_t clockingMode = 0x00;   // Clocking Mode (sequencer index 1); bit 5 screen off
    uint8_t mapMask = 0x03;        // Map Mask (sequencer index 2); bits 0-3 plane write enable
    uint8_t charMapSelect = 0x00;  // Character Map Select (sequencer index 3)
    uint8_t memoryMode = 0x02;     // Memory Mode (sequencer index 4); bit 2 odd/even off, bit 3 chain-4
    friend bool operator==(const Sequencer&, const Sequencer&) = default;
};
constexpr uint8_t kSeqIndexMask = 0x07;
constexpr uint8_t kMapMaskBits = 0x0F;
constexpr uint8_t kSeqEightDots = 0x01;
constexpr uint8_t kSeqHalfClock = 0x08;
constexpr uint8_t kSeqScreenOff = 0x20;
constexpr uint8_t kSeqOddEvenOff = 0x04;
constexpr uint8_t kSeqChain4 = 0x08;

// --- Graphics controller (0x3CE index, 0x3CF data) -----------------------------
struct GraphicsController {
    uint8_t index = 0;
    uint8_t setReset = 0;        // Set/Reset (GC index 0)
    uint8_t enableSetReset = 0;  // Enable Set/Reset (GC index 1)
    uint8_t colorCompare = 0;    // Color Compare (GC index 2)
    uint8_t dataRotate = 0;      // Data Rotate (GC index 3): bits 0-2 count, bits 3-4 function
    uint8_t readMapSelect = 0;   // Read Map Select (GC index 4)
    uint8_t mode = 0;            // Graphics Mode (GC 5): bits 0-1 write, 3 read, 4 odd/even
    uint8_t misc = 0;            // Miscellaneous (GC 6): bit 0 graphics, 2-3 memory map
    uint8_t colorDontCare = 0;   // Color Don't Care (GC index 7)
    uint8_t bitMask = 0xFF;      // Bit Mask (GC index 8)
    friend bool operator==(const GraphicsController&, const GraphicsController&) = default;
};
constexpr uint8_t kGcIndexMask = 0x0F;
constexpr uint8_t kGcReadMode1 = 0x08;
constexpr uint8_t kGcHostOddEven = 0x10;
constexpr uint8_t kGcShiftInterleave = 0x20;
constexpr uint8_t kGcShift256 = 0x40;
constexpr uint8_t kGcGraphicsMode = 0x01;

// --- CRT controller (0x3D4 index, 0x3D5 data) -----------------------------------
// Fields in index order; crtcField() maps an index to its field.
struct CrtController {
    uint8_t index = 0;
    uint8_t horizontalTotal = 0;         // 0x00
    uint8_t horizontalDisplayEnd = 0;    // 0x01
    uint8_t startHorizontalBlank = 0;    // 0x02
    uint8_t endHorizontalBlank = 0;      // 0x03
    uint8_t startHorizontalRetrace = 0;  // 0x04
    uint8_t endHorizontalRetrace = 0;    // 0x05
    uint8_t verticalTotal = 0;           // 0x06
    uint8_t overflow = 0;                // 0x07: bits 0/5 total 8/9, 1/6 display end 8/9, 4 line compare 8
    uint8_t presetRowScan = 0;           // 0x08: bits 0-4 preset row scan, bits 5-6 byte panning
    uint8_t maximumScanLine = 0;         // 0x09: bits 0-4 max scan, 6 line compare 9, 7 doubling
    uint8_t cursorStart = 0;             // 0x0A
    uint8_t cursorEnd = 0;               // 0x0B
    uint8_t startAddressHigh = 0;        // 0x0C
    uint8_t startAddressLow = 0;         // 0x0D
    uint8_t cursorLocationHigh = 0;      // 0x0E
    uint8_t cursorLocationLow = 0;       // 0x0F
    uint8_t verticalRetraceStart = 0;    // 0x10
    uint8_t verticalRetraceEnd = 0;      // 0x11: bit 7 protects indexes 0-7
    uint8_t verticalDisplayEnd = 0;      // 0x12
    uint8_t offset = 0;                  // 0x13: virtual row width, in units of two addresses
    uint8_t underlineLocation = 0;       // 0x14: bit 6 doubleword addressing
    uint8_t startVerticalBlank = 0;      // 0x15
    uint8_t endVerticalBlank = 0;        // 0x16
    uint8_t modeControl = 0;             // 0x17: bit 6 byte mode, 5 wrap, 0-1 row scan subst.
    uint8_t lineCompare = 0;             // 0x18
    friend bool operator==(const CrtController&, const CrtController&) = default;
};
constexpr uint8_t kCrtcIndexMask = 0x1F;
constexpr uint8_t kCrtcRegisterCount = 0x19;
constexpr uint8_t kCrtcProtect = 0x80;           // in verticalRetraceEnd
constexpr uint8_t kOverflowLineCompare8 = 0x10;  // in overflow, writable under protection
constexpr uint8_t kOverflowDisplayEnd8 = 0x02;
constexpr uint8_t kOverflowDisplayEnd9 = 0x40;
constexpr uint8_t kOverflowRetraceStart8 = 0x04;
constexpr uint8_t kOverflowRetraceStart9 = 0x80;
constexpr uint8_t kOverflowTotal8 = 0x01;
constexpr uint8_t kOverflowTotal9 = 0x20;
constexpr uint8_t kMaxScanLineCompare9 = 0x40;
constexpr uint8_t kMaxScanDoubleScan = 0x80;
constexpr uint8_t kUnderlineDoubleword = 0x40;
constexpr uint8_t kCursorOff = 0x20;  // in cursorStart
constexpr uint8_t kModeControlByteMode = 0x40;
constexpr uint8_t kModeControlWrapBit15 = 0x20;
constexpr uint8_t kModeControlNoRowScan0 = 0x01;  // clear: address bit 13 = row scan bit 0
constexpr uint8_t kModeControlNoRowScan1 = 0x02;  // clear: address bit 14 = row scan bit 1

// --- Attribute controller (0x3C0 index/data, 0x3C1 data read) ---------------------
struct AttributeController {
    bool expectsData = false;  // the address/data flip-flop
    uint8_t index = 0;         // bits 0-4 register, bit 5 palette address source
    uint8_t palette[16] = {};  // Palette (attribute indexes 0x00-0x0F)
    uint8_t modeControl = 0;   // Mode Control (0x10): bit 0 graphics, 5 pan compat, 6 8-bit colour
    uint8_t overscan = 0;      // Overscan Color (0x11)
    uint8_t planeEnable = 0;   // Color Plane Enable (0x12)
    uint8_t panning = 0;       // Horizontal Pel Panning (0x13)
    uint8_t colorSelect = 0;   // Color Select (0x14)
    friend bool operator==(const AttributeController&, const AttributeController&) = default;
};
constexpr uint8_t kAttrIndexMask = 0x3F;
constexpr uint8_t kAttrPaletteSource = 0x20;
constexpr uint8_t kAttrRegisterCount = 0x15;
constexpr uint8_t kAttrGraphics = 0x01;
constexpr uint8_t kAttrLineGraphics = 0x04;
constexpr uint8_t kAttrBlink = 0x08;
constexpr uint8_t kAttrPanCompat = 0x20;
constexpr uint8_t kAttr8BitColor = 0x40;
constexpr uint8_t kAttrPaletteBits54 = 0x80;

// --- DAC (0x3C6 mask, 0x3C7 read index, 0x3C8 write index, 0x3C9 data) ------------
// One PEL address register serves both directions; dac.cpp tells how.
struct Dac {
    uint8_t rgb[256][3] = {};  // 6-bit components
    uint8_t pelMask = 0xFF;
    uint8_t address = 0;    // PEL address register: the entry the next triple reads or writes
    uint8_t component = 0;  // 0-2: which of r, g, b the next data access moves
    uint8_t hold[3] = {};   // holding register: the entry being read, or the components written so far
    bool readMode = false;  // the last index written was a read index (what 0x3C7 reports)
    friend bool operator==(const Dac&, const Dac&) = default;
};
// The entries whose colour may have changed since scan-out last took the
// palette, a bit each: dac.cpp sets them as it stores entries (all of them
// for the PEL mask), scan-out clears them once it has the colours.
extern uint64_t dacChanged[4];
// The entries stored since the last frame's display ended, a bit each, for
// the frame (Frame::dacWritten): dac.cpp sets them, scan-out hands them on.
extern uint64_t dacWritten[4];

// --- Video memory and the derived paths ------------------------------------------
// Video memory is noted written in pages of 1,024 plane addresses (when
// checkpoint::kWritesTracked), so that returning to a checkpoint
// (pc/machine.h) copies back only those.
constexpr uint32_t kVideoPageShift = 10;
constexpr uint32_t kVideoPages = kPlaneSize >> kVideoPageShift;

struct VideoMemory {
    // Address a, plane p in byte p of words[a]. Held as 32-bit words so that
    // a store into video memory cannot alias the adapter's and the clock's
    // other state, which the per-byte loops then keep in registers.
    alignas(64) uint32_t words[kPlaneSize];
    uint32_t latches = 0;  // plane p at byte p
    // Since the last checkpoint; words, not bytes, so that a store here
    // cannot alias the rest of the state either.
    uint32_t pageWritten[kVideoPages] = {};

    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(words); }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(words); }
    // Addresses [addr, addr + count) are about to be written (count >= 1, no wrap).
    void noteWritten(uint32_t addr, uint32_t count) {
        if constexpr (!checkpoint::kWritesTracked) return;
        for (uint32_t p = addr >> kVideoPageShift; p <= (addr + count - 1) >> kVideoPageShift; ++p)
            pageWritten[p] = 1;
    }
    // The same for CPU offsets [off, off + count), wrapping at 64 KiB: in any
    // addressing an offset's plane address lies in the offset's own page.
    void noteWrittenOffsets(uint16_t off, uint32_t count) {
        if (count == 0) return;
        if (count >= kPlaneSize) return noteWritten(0, kPlaneSize);
        const uint32_t first = std::min<uint32_t>(count, kPlaneSize - off);
        noteWritten(off, first);
        if (count > first) noteWritten(0, count - first);
    }
};

inline uint32_t loadWord(uint32_t addr, const VideoMemory& m) { return m.words[addr]; }
inline void storeWord(uint32_t addr, uint32_t w, VideoMemory& m) {
    m.words[addr] = w;
    m.noteWritten(addr, 1);
}

// How a CPU offset selects a plane address and planes: planar (the unchained
// mode), odd/even (text), chain-4 (mode 0x13).
struct Addressing {
    uint16_t addressMask = 0xFFFF;                   // offset & mask is the plane address
    uint32_t planeSelect[4] = {~0u, ~0u, ~0u, ~0u};  // by offset & 3: planes a write may reach
    bool planar = true;
    friend bool operator==(const Addressing&, const Addressing&) = default;
};

// What a write does with the CPU byte, sorted by cost: the common states
// take the first two.
enum class WriteKind : uint8_t {
    Plain,    // write mode 0 storing the byte unchanged in every enabled plane (no set/reset at all)
    Latches,  // write mode 1
    General,
};

// How a write at a planar address stores, given the write path, the map mask
// and the addressing: the CPU byte unchanged in all four planes (one word
// store) or in one plane (one byte store), the latches whole into all four
// (one word store: the latched copy), or anything else through the write
// kind's steps.
enum class StoreKind : uint8_t { AllPlanes, OnePlane, Latches, Other };

// Which store kinds a Map Mask value can give under the write kind and the
// addressing: those of a plain planar write, of a latched planar one, or
// none but Other.
enum class StoreRow : uint8_t { Other, Plain, Latches };

// The write path as the registers set it, expanded to plane words.
struct WritePath {
    StoreKind store = StoreKind::Other;
    uint8_t plane = 0;         // the one plane, for StoreKind::OnePlane
    bool plainPlanar = false;  // WriteKind::Plain and planar addressing: the store kind follows the map mask
    StoreRow storeRow = StoreRow::Other;  // the row of planes::kExpanded.store the map mask picks from
    WriteKind kind = WriteKind::Plain;
    uint8_t mode = 0;        // write mode 0-3
    uint8_t rotate = 0;      // rotate count 0-7
    uint8_t function = 0;    // 0 replace, 1 AND, 2 OR, 3 XOR
    uint32_t bitMask = ~0u;  // bit mask in every plane byte
    uint32_t setReset = 0;   // 0x00 or 0xFF per plane
    uint32_t enableSetReset = 0;
    uint32_t mapMask = ~0u;  // 0x00 or 0xFF per plane
    // store while the window is the graphics modes' (cpuWindow), Other
    // elsewhere: a CPU byte write tests the address and this alone.
    StoreKind windowStore = StoreKind::Other;
    friend bool operator==(const WritePath&, const WritePath&) = default;
};

struct ReadPath {
    bool colorCompare = false;  // read mode 1
    // Read mode 0 under planar addressing without host odd/even: every
    // offset reads its own address in the plane of planeShift[0]. Read Map
    // Select, written once a pixel by pixel reads, does not change it.
    bool onePlane = false;
    uint8_t planeShift[4] = {};  // by offset & 3: 8 * plane read in read mode 0
    uint32_t compare = 0;        // colour compare, 0x00 or 0xFF per plane
    uint32_t dontCare = 0;       // colour don't care, 0xFF per plane that takes part
    bool windowOnePlane = false;  // onePlane, with the window the graphics modes' (cpuWindow)
    friend bool operator==(const ReadPath&, const ReadPath&) = default;
};

extern Sequencer sequencer;
extern GraphicsController graphics;
extern CrtController crtController;
extern AttributeController attribute;
extern Dac dacUnit;
extern VideoMemory memory;
extern uint8_t miscOutput;  // Miscellaneous Output (0x3C2 write, 0x3CC read); bit 0 colour I/O addresses
extern uint8_t modeNumber;

// Where the CPU reaches video memory, as the graphics controller's memory
// map (Miscellaneous bits 2-3) places it: 0xA0000 for 128 or 64 KiB, 0xB0000
// or 0xB8000 for 32 KiB. A CPU offset is the address less the base (16 bits:
// the 128 KiB map reaches each offset twice). gc.cpp keeps it.
struct CpuWindow {
    uint32_t base = 0xB8000, size = 0x8000;
    bool graphics = false;  // base is kGraphicsWindow
};
extern CpuWindow cpuWindow;
constexpr uint32_t kGraphicsWindow = 0xA0000;  // the graphics modes' map, which the fast forms assume
void updateCpuWindow();

extern Addressing addressing;
extern WritePath writePath;
extern ReadPath readPath;

// When the CPU last wrote the registers a frame's picture begins from (the
// times go into each frame's trace). crtc.cpp and attr.cpp keep them.
struct RegisterWrites {
    uint64_t startAddress = UINT64_MAX;  // Start Address High or Low (CRTC 0x0C, 0x0D)
    uint64_t panning = UINT64_MAX;       // Horizontal Pel Panning (attribute 0x13)
};
extern RegisterWrites registerWrites;

// Set when a register that shapes the picture's lines may have changed (a
// write to the attribute controller, the graphics controller or the CRT
// controller, the sequencer's Clocking Mode or Character Map Select, a mode
// set): scan-out then reads them again for its next run of lines. The port
// writes (ports.cpp, and blocks.h's gcOutWord, the same write), the
// sequencer's own writes of those two (seq.cpp), the mode set (modes.cpp),
// a return to a checkpoint (checkpoint.cpp) and scan-out's own reset set
// it; scanout.cpp clears it.
extern bool lineSetupStale;

// Each unit's own functions, by the file that implements them. Port writes
// (xxxSelect for an index port, xxxWrite for a data port) behave as the CPU's
// byte writes; the loads are the BIOS's, which programs the registers
// without the port protocol's locks.

// memory.cpp: recomputes the derived state from the sequencer and
// graphics controller registers: all of it, or the part a register shapes
// (the addressing from the Memory Mode, the write path from the write mode
// and its operands, the read path from the read mode, Read Map Select and
// the colour compare; the Map Mask's part of the write path alone, inline
// below since kit routines write the Map Mask once a column and in places
// once a pixel).
void updateMemoryPaths();
void updateAddressing();
void updateWritePath();
void updateReadPath();

namespace planes {
// By Map Mask value: the expanded plane mask, the store kind of a plain
// planar write, its one plane.
constexpr auto kExpanded = [] {
    struct {
        uint32_t mask[16];
        StoreKind store[3][16];  // by StoreRow
        uint8_t plane[16];
    } t{};
    for (int m = 0; m < 16; ++m) {
        for (int p = 0; p < 4; ++p)
            if (m & (1 << p)) t.mask[m] |= 0xFFu << (8 * p);
        const bool one = m != 0 && (m & (m - 1)) == 0;
        t.store[int(StoreRow::Other)][m] = StoreKind::Other;
        t.store[int(StoreRow::Plain)][m] = m == 0x0F ? StoreKind::AllPlanes
                                           : one     ? StoreKind::OnePlane
                                                     : StoreKind::Other;
        t.store[int(StoreRow::Latches)][m] = m == 0x0F ? StoreKind::Latches : StoreKind::Other;
        for (int p = 0; one && p < 4; ++p)
            if (m == 1 << p) t.plane[m] = uint8_t(p);
    }
    return t;
}();
}  // namespace planes

// The plane a read in read mode 0 takes, by offset & 3: Read Map Select's,
// or in chain-4 the offset's own, or in odd/even its low bit.
// The four shifts by addressing (plain, odd/even, chain-4) and Read Map
// Select, as one table row: pixel by pixel reads write the register once a
// pixel.
struct ReadShifts {
    uint8_t shift[3][4][4];
};
constexpr ReadShifts kReadShifts = [] {
    ReadShifts t{};
    for (int select = 0; select < 4; ++select)
        for (int i = 0; i < 4; ++i) {
            t.shift[0][select][i] = uint8_t(8 * select);
            t.shift[1][select][i] = uint8_t(8 * ((select & 2) | (i & 1)));
            t.shift[2][select][i] = uint8_t(8 * i);
        }
    return t;
}();
inline void updateReadMap() {
    const bool chain4 = sequencer.memoryMode & kSeqChain4, oddEven = graphics.mode & kGcHostOddEven;
    const int addressing = chain4 ? 2 : oddEven ? 1 : 0;
    std::memcpy(readPath.planeShift, kReadShifts.shift[addressing][graphics.readMapSelect & 3], 4);
}

[[gnu::always_inline]] inline void updateMapMask() {
    const uint8_t m = sequencer.mapMask & kMapMaskBits;
    WritePath& w = writePath;
    w.mapMask = planes::kExpanded.mask[m];
    // Spelt out for the plain row, so that a caller that has just tested
    // plainPlanar (the blocks of blocks.h) gets its store kind folded.
    w.store = w.plainPlanar ? planes::kExpanded.store[int(StoreRow::Plain)][m]
                            : planes::kExpanded.store[int(w.storeRow)][m];
    w.plane = planes::kExpanded.plane[m];
    w.windowStore = cpuWindow.graphics ? w.store : StoreKind::Other;
}
void clearMemory();
void clearLatches();

// seq.cpp, the Map Mask's write inline (the kit's hottest register)
// 0x3C4: the index port keeps the three bits that select a register.
inline void seqSelect(uint8_t value) { sequencer.index = value & kSeqIndexMask; }
uint8_t seqRead(uint8_t index);
void seqWriteOther(uint8_t index, uint8_t value);  // any index but the Map Mask's
[[gnu::always_inline]] inline void seqWrite(uint8_t index, uint8_t value) {
    if (index != 0x02) return seqWriteOther(index, value);
    sequencer.mapMask = value & kMapMaskBits;
    updateMapMask();
}
[[gnu::always_inline]] inline void seqWritePair(uint8_t index, uint8_t value) {  // 0x3C4 then 0x3C5
    seqSelect(index);
    seqWrite(sequencer.index, value);
}
// gc.cpp, Read Map Select's write inline (written once a pixel by pixel reads)
// 0x3CE: the index port keeps the four bits that select a register.
inline void gcSelect(uint8_t value) { graphics.index = value & kGcIndexMask; }
uint8_t gcRead(uint8_t index);
void gcWriteOther(uint8_t index, uint8_t value);  // any index but Read Map Select's
inline void gcWrite(uint8_t index, uint8_t value) {
    if (index != 0x04) return gcWriteOther(index, value);
    graphics.readMapSelect = value & 0x03;
    updateReadMap();
}
inline void gcWritePair(uint8_t index, uint8_t value) {  // 0x3CE then 0x3CF
    gcSelect(index);
    gcWrite(graphics.index, value);
}
// gcWritePair(0x04, value) under one-plane reads (readPath.onePlane):
// planar addressing without odd/even, where every offset reads the plane
// selected.
inline void gcWriteReadMapOnePlane(uint8_t value) {
    gcSelect(0x04);
    graphics.readMapSelect = value & 0x03;
    std::memset(readPath.planeShift, 8 * (value & 0x03), 4);
}
// crtc.cpp: crtcWrite honours the protect bit; crtcLoad (the BIOS) does not.
void crtcSelect(uint8_t value);  // 0x3D4
uint8_t crtcRead(uint8_t index);
void crtcWrite(uint8_t index, uint8_t value);
void crtcLoad(uint8_t index, uint8_t value);
uint16_t crtcStartAddress();
uint16_t crtcLineCompare();
uint16_t crtcVerticalDisplayEnd();
uint16_t crtcVerticalTotal();
uint16_t crtcRetraceStart();
// The timing registers as the beam reads them (crtc.cpp gathers the
// sequencer's clocking mode and the clock select with its own), and the
// note that one of them was written: the beam takes the new timing from
// the next frame on.
TimingRegisters programmedTiming();
void timingWritten();
// attr.cpp
void attrPortWrite(uint8_t value);  // 0x3C0, through the flip-flop
void attrResetFlipFlop();           // a read of input status 1 puts it into its address state
uint8_t attrRead(uint8_t index);
void attrLoad(uint8_t index, uint8_t value);  // the BIOS: bypasses the flip-flop and the palette lock
void attrLoadIndex(uint8_t index);            // the BIOS: the index, the flip-flop in its address state
// dac.cpp
uint8_t dacPortIn(uint16_t port);
void dacPortOut(uint16_t port, uint8_t value);
void dacDataOut(const uint8_t* values, uint32_t count);
void dacLoad(uint8_t index, uint8_t r, uint8_t g, uint8_t b);
void dacLoadDefaults();  // the BIOS: PEL mask 0xFF, the address back at entry 0
// ports.cpp
void miscWrite(uint8_t value);  // 0x3C2
}  // namespace pc::vga::detail
