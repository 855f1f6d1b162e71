// The video BIOS mode set (int 0x10, AH = 0) for the two modes the machine
// offers, 0x13 (320 x 200 x 256, chained) and 0x03 (80 x 25 colour text),
// and the adapter's power-on state.
//
// The register sets are the standard ones that the VGA BIOS programs, as
// (index, value) tables, and the default DAC palettes are the ones it loads.
#include <cstring>

#include "pc/clock.h"
#include "pc/vga/state.h"
#include "pc/vga/vga.h"

namespace pc::vga {

namespace detail {
uint8_t modeNumber = 0x03;
}  // namespace detail

using namespace detail;

namespace {

struct RegValue {
    uint8_t index, value;
};

struct ModeTable {
    uint8_t misc;
    const RegValue* seq;
    int seqCount;
    const RegValue* crtc;
    int crtcCount;
    const RegValue* gc;
    int gcCount;
    const RegValue* attr;
    int attrCount;
};

// --- Mode 0x13: 320 x 200, 256 colours, chain-4 -------------------------------

constexpr RegValue kMode13Seq[] = {
    {0x00, 0x03},  // Reset: both halves running
    {0x01, 0x01},  // Clocking Mode: 8-dot characters
    {0x02, 0x0F},  // Map Mask: all four planes
    {0x03, 0x00},  // Character Map Select
    {0x04, 0x0E},  // Memory Mode: chain-4, odd/even off, 256 KiB
};

constexpr RegValue kMode13Crtc[] = {
    {0x00, 0x5F},  // Horizontal Total
    {0x01, 0x4F},  // Horizontal Display End: 80 character clocks
    {0x02, 0x50},  // Start Horizontal Blanking
    {0x03, 0x82},  // End Horizontal Blanking
    {0x04, 0x54},  // Start Horizontal Retrace
    {0x05, 0x80},  // End Horizontal Retrace
    {0x06, 0xBF},  // Vertical Total
    {0x07, 0x1F},  // Overflow: line compare bit 8 set, display end bit 8 set
    {0x08, 0x00},  // Preset Row Scan
    {0x09, 0x41},  // Maximum Scan Line: 2 scan lines a row, line compare bit 9 set
    {0x0A, 0x00},  // Cursor Start
    {0x0B, 0x00},  // Cursor End
    {0x0C, 0x00},  // Start Address High
    {0x0D, 0x00},  // Start Address Low
    {0x0E, 0x00},  // Cursor Location High
    {0x0F, 0x00},  // Cursor Location Low
    {0x10, 0x9C},  // Vertical Retrace Start
    {0x11, 0x8E},  // Vertical Retrace End, registers 0-7 protected
    {0x12, 0x8F},  // Vertical Display End: 400 scan lines with overflow bit 8
    {0x13, 0x28},  // Offset: 40, 320 bytes a row in doubleword addressing
    {0x14, 0x40},  // Underline Location: doubleword addressing
    {0x15, 0x96},  // Start Vertical Blanking
    {0x16, 0xB9},  // End Vertical Blanking
    {0x17, 0xA3},  // Mode Control: word mode bit clear (doubleword rules), no row scan substitution
    {0x18, 0xFF},  // Line Compare: 1023, no split
};

constexpr RegValue kMode13Gc[] = {
    {0x00, 0x00},  // Set/Reset
    {0x01, 0x00},  // Enable Set/Reset
    {0x02, 0x00},  // Color Compare
    {0x03, 0x00},  // Data Rotate: no rotation, replace
    {0x04, 0x00},  // Read Map Select
    {0x05, 0x40},  // Graphics Mode: 256-colour shift, write mode 0, read mode 0
    {0x06, 0x05},  // Miscellaneous: graphics, A0000 64 KiB
    {0x07, 0x0F},  // Color Don't Care
    {0x08, 0xFF},  // Bit Mask
};

// clang-format off
constexpr RegValue kMode13Attr[] = {
    {0x00, 0x00}, {0x01, 0x01}, {0x02, 0x02}, {0x03, 0x03},  // Palette: identity
    {0x04, 0x04}, {0x05, 0x05}, {0x06, 0x06}, {0x07, 0x07},
    {0x08, 0x08}, {0x09, 0x09}, {0x0A, 0x0A}, {0x0B, 0x0B},
    {0x0C, 0x0C}, {0x0D, 0x0D}, {0x0E, 0x0E}, {0x0F, 0x0F},
    {0x10, 0x41},  // Mode Control: graphics, 8-bit colour
    {0x11, 0x00},  // Overscan Color
    {0x12, 0x0F},  // Color Plane Enable: all
    {0x13, 0x00},  // Horizontal Pel Panning
    {0x14, 0x00},  // Color Select
};
// clang-format on

// --- Mode 0x03: 80 x 25 text, 16 colours, odd/even -------------------------------

constexpr RegValue kMode03Seq[] = {
    {0x00, 0x03},  // Reset
    {0x01, 0x00},  // Clocking Mode: 9-dot characters
    {0x02, 0x03},  // Map Mask: planes 0 and 1 (characters and attributes)
    {0x03, 0x00},  // Character Map Select
    {0x04, 0x02},  // Memory Mode: odd/even, 256 KiB
};

constexpr RegValue kMode03Crtc[] = {
    {0x00, 0x5F},  // Horizontal Total
    {0x01, 0x4F},  // Horizontal Display End: 80 characters
    {0x02, 0x50},  // Start Horizontal Blanking
    {0x03, 0x82},  // End Horizontal Blanking
    {0x04, 0x55},  // Start Horizontal Retrace
    {0x05, 0x81},  // End Horizontal Retrace
    {0x06, 0xBF},  // Vertical Total
    {0x07, 0x1F},  // Overflow
    {0x08, 0x00},  // Preset Row Scan
    {0x09, 0x4F},  // Maximum Scan Line: 16 scan lines a character row
    {0x0A, 0x0D},  // Cursor Start
    {0x0B, 0x0E},  // Cursor End
    {0x0C, 0x00},  // Start Address High
    {0x0D, 0x00},  // Start Address Low
    {0x0E, 0x00},  // Cursor Location High
    {0x0F, 0x00},  // Cursor Location Low
    {0x10, 0x9C},  // Vertical Retrace Start
    {0x11, 0x8E},  // Vertical Retrace End, registers 0-7 protected
    {0x12, 0x8F},  // Vertical Display End: 400 scan lines
    {0x13, 0x28},  // Offset: 80 characters a row in word addressing
    {0x14, 0x1F},  // Underline Location
    {0x15, 0x96},  // Start Vertical Blanking
    {0x16, 0xB9},  // End Vertical Blanking
    {0x17, 0xA3},  // Mode Control: word mode, address wrap at bit 15
    {0x18, 0xFF},  // Line Compare
};

constexpr RegValue kMode03Gc[] = {
    {0x00, 0x00},  // Set/Reset
    {0x01, 0x00},  // Enable Set/Reset
    {0x02, 0x00},  // Color Compare
    {0x03, 0x00},  // Data Rotate
    {0x04, 0x00},  // Read Map Select
    {0x05, 0x10},  // Graphics Mode: host odd/even
    {0x06, 0x0E},  // Miscellaneous: text, chain odd/even, B8000 32 KiB
    {0x07, 0x00},  // Color Don't Care
    {0x08, 0xFF},  // Bit Mask
};

// clang-format off
constexpr RegValue kMode03Attr[] = {
    {0x00, 0x00}, {0x01, 0x01}, {0x02, 0x02}, {0x03, 0x03},  // Palette: the 16 text colours
    {0x04, 0x04}, {0x05, 0x05}, {0x06, 0x14}, {0x07, 0x07},  // (6 is brown, DAC entry 0x14)
    {0x08, 0x38}, {0x09, 0x39}, {0x0A, 0x3A}, {0x0B, 0x3B},  // bright colours in 0x38-0x3F
    {0x0C, 0x3C}, {0x0D, 0x3D}, {0x0E, 0x3E}, {0x0F, 0x3F},
    {0x10, 0x0C},  // Mode Control: text, line graphics, blink
    {0x11, 0x00},  // Overscan Color
    {0x12, 0x0F},  // Color Plane Enable
    {0x13, 0x08},  // Horizontal Pel Panning: 9-dot characters
    {0x14, 0x00},  // Color Select
};
// clang-format on

template <int S, int C, int G, int A>
constexpr ModeTable table(uint8_t misc, const RegValue (&seq)[S], const RegValue (&crtc)[C],
                          const RegValue (&gc)[G], const RegValue (&attr)[A]) {
    return {misc, seq, S, crtc, C, gc, G, attr, A};
}

// Misc output 0x63: colour I/O addresses, RAM enabled, 25 MHz clock, 400-line
// sync polarity; 0x67 the same with the 28 MHz clock of the 9-dot text mode.
constexpr ModeTable kMode13 = table(0x63, kMode13Seq, kMode13Crtc, kMode13Gc, kMode13Attr);
constexpr ModeTable kMode03 = table(0x67, kMode03Seq, kMode03Crtc, kMode03Gc, kMode03Attr);

// --- Default DAC palettes ------------------------------------------------------

// The 16 EGA colours (the mode 0x13 palette's first 16 entries).
constexpr uint8_t kEgaColors[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

// Entries 16-31: a grey ramp.
constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Entries 32-247: nine rings of 24 hues (blue, magenta, red, yellow, green,
// cyan and back), for three intensities each at three saturations. A ring
// is built from five component levels, lowest to highest.
constexpr uint8_t kRingLevels[9][5] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},  // high intensity
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},  // medium
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},  // low
};

void loadMode13Palette() {
    for (int i = 0; i < 16; ++i) dacLoad(uint8_t(i), kEgaColors[i][0], kEgaColors[i][1], kEgaColors[i][2]);
    for (int i = 0; i < 16; ++i) dacLoad(uint8_t(16 + i), kGreys[i], kGreys[i], kGreys[i]);
    int entry = 32;
    for (const auto& l : kRingLevels) {
        const uint8_t lo = l[0], hi = l[4];
        // Six sides of four steps; on each one component moves while the
        // other two stay at the ring's lowest or highest level.
        for (int k = 0; k < 4; ++k, ++entry) dacLoad(uint8_t(entry), l[k], lo, hi);      // red rises
        for (int k = 0; k < 4; ++k, ++entry) dacLoad(uint8_t(entry), hi, lo, l[4 - k]);  // blue falls
        for (int k = 0; k < 4; ++k, ++entry) dacLoad(uint8_t(entry), hi, l[k], lo);      // green rises
        for (int k = 0; k < 4; ++k, ++entry) dacLoad(uint8_t(entry), l[4 - k], hi, lo);  // red falls
        for (int k = 0; k < 4; ++k, ++entry) dacLoad(uint8_t(entry), lo, hi, l[k]);      // blue rises
        for (int k = 0; k < 4; ++k, ++entry) dacLoad(uint8_t(entry), lo, l[4 - k], hi);  // green falls
    }
    for (; entry < 256; ++entry) dacLoad(uint8_t(entry), 0, 0, 0);
}

// The text modes' 64 entries, as the EGA's 6-bit colour numbers: bits 2, 1,
// 0 are red, green, blue at 2/3 intensity, bits 5, 4, 3 add 1/3. The rest of
// the DAC is black.
void loadMode03Palette() {
    for (int i = 0; i < 256; ++i) {
        if (i >= 64) {
            dacLoad(uint8_t(i), 0, 0, 0);
            continue;
        }
        auto level = [i](int primary, int secondary) {
            return uint8_t((i >> primary & 1) * 42 + (i >> secondary & 1) * 21);
        };
        dacLoad(uint8_t(i), level(2, 5), level(1, 4), level(0, 3));
    }
}

void loadTable(const ModeTable& t) {
    miscWrite(t.misc);
    for (int i = 0; i < t.seqCount; ++i) seqWrite(t.seq[i].index, t.seq[i].value);
    for (int i = 0; i < t.crtcCount; ++i) crtcLoad(t.crtc[i].index, t.crtc[i].value);
    for (int i = 0; i < t.gcCount; ++i) gcWrite(t.gc[i].index, t.gc[i].value);
    for (int i = 0; i < t.attrCount; ++i) attrLoad(t.attr[i].index, t.attr[i].value);
    // The BIOS leaves the indexes where its last writes put them, the
    // flip-flop in its address state and the display on.
    seqSelect(0x04);
    gcSelect(0x08);
    crtcSelect(0x18);
    attrLoadIndex(kAttrPaletteSource);
}

}  // namespace

// Power-on: the state the BIOS leaves after setting mode 0x03, with clear
// latches and video memory.
void reset() {
    clearLatches();
    setMode(0x03);
    for (uint64_t& bits : dacWritten) bits = 0;  // the power-on palette is no program's write
    registerWrites = RegisterWrites{};
    resetBeam();
}

// Mode set as the video BIOS does it. Bit 7 of the mode number keeps video
// memory as it is; the mode is 0x13 or anything else, which is taken as
// 0x03. Loads the register set, the mode's default DAC palette and a PEL
// mask of 0xFF.
void setMode(uint8_t mode) {
    if (clk.now >= clk.catchUpAt) catchUp(clk.now);
    bool keepMemory = mode & 0x80;
    mode &= 0x7F;
    if (mode != 0x13) mode = 0x03;
    modeNumber = mode;
    lineSetupStale = true;
    loadTable(mode == 0x13 ? kMode13 : kMode03);
    if (mode == 0x13)
        loadMode13Palette();
    else
        loadMode03Palette();
    dacLoadDefaults();
    if (!keepMemory) clearMemory();
}

uint8_t currentMode() { return modeNumber; }

}  // namespace pc::vga
