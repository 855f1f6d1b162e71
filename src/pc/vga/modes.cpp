// The video BIOS mode set (int 0x10, AH = 0) for every standard mode of a
// VGA: the text modes 0x00-0x03 (40 and 80 columns) and 0x07 (monochrome),
// the CGA's graphics modes 0x04-0x06, the EGA's and VGA's 16-colour planar
// modes 0x0D, 0x0E, 0x10, 0x11 and 0x12, and 0x13 (320 x 200 x 256,
// chained); and the adapter's power-on state.
//
// The register sets are the standard ones that the VGA BIOS programs, as
// (index, value) tables, and the default DAC palettes are the ones it loads.
#include <array>
#include <cstring>

#include "pc/clock.h"
#include "pc/font8x16.h"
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

// The default DAC palettes.
enum class Colours : uint8_t {
    Ega,        // the EGA's 64 colours: the text modes and the 350 and 480-line modes
    Cga,        // the CGA's 16 in 64 entries: the 200-line modes
    Mono,       // black, normal and intense: mode 0x07
    Colour256,  // mode 0x13's 256
};

struct ModeTable {
    uint8_t number;
    const char* name;
    uint8_t misc;
    const RegValue* seq;
    int seqCount;
    const RegValue* crtc;
    int crtcCount;
    const RegValue* gc;
    int gcCount;
    const RegValue* attr;
    int attrCount;
    Colours colours;
};

// The tables hold every register of each unit in index order, as the
// adapter's BIOS keeps them. The modes share most of them: the CRT
// controller's timing comes in three forms (the 400-line one of the text
// modes, the 200-line modes and mode 0x13, the 350 and 480-line ones of the
// EGA and VGA graphics modes), each with a 40-column form at half the dot
// clock.

// --- Sequencer --------------------------------------------------------------------
// Reset, Clocking Mode, Map Mask, Character Map Select, Memory Mode.

constexpr RegValue kSeqText80[] = {
    {0x00, 0x03},  // Reset: both halves running
    {0x01, 0x00},  // Clocking Mode: 9-dot characters
    {0x02, 0x03},  // Map Mask: planes 0 and 1 (characters and attributes)
    {0x03, 0x00},  // Character Map Select: font 0 for both
    {0x04, 0x02},  // Memory Mode: odd/even, 256 KiB
};
constexpr RegValue kSeqText40[] = {
    {0x00, 0x03}, {0x01, 0x08},  // Clocking Mode: 9-dot characters, half the dot clock
    {0x02, 0x03}, {0x03, 0x00}, {0x04, 0x02},
};
constexpr RegValue kSeqCga4[] = {
    {0x00, 0x03}, {0x01, 0x09},  // Clocking Mode: 8 dots, half the dot clock
    {0x02, 0x03},                // Map Mask: the even and odd bytes' planes
    {0x03, 0x00}, {0x04, 0x02},  // Memory Mode: odd/even
};
constexpr RegValue kSeqCga2[] = {
    {0x00, 0x03}, {0x01, 0x01},  // Clocking Mode: 8 dots
    {0x02, 0x01},                // Map Mask: plane 0 alone
    {0x03, 0x00}, {0x04, 0x06},  // Memory Mode: odd/even off
};
constexpr RegValue kSeqPlanar40[] = {
    {0x00, 0x03}, {0x01, 0x09},  // Clocking Mode: 8 dots, half the dot clock
    {0x02, 0x0F},                // Map Mask: all four planes
    {0x03, 0x00}, {0x04, 0x06},  // Memory Mode: odd/even off, planar
};
constexpr RegValue kSeqPlanar80[] = {
    {0x00, 0x03}, {0x01, 0x01},  // Clocking Mode: 8 dots
    {0x02, 0x0F}, {0x03, 0x00}, {0x04, 0x06},
};
constexpr RegValue kSeqMode13[] = {
    {0x00, 0x03}, {0x01, 0x01},  // Clocking Mode: 8-dot characters
    {0x02, 0x0F},                // Map Mask: all four planes
    {0x03, 0x00}, {0x04, 0x0E},  // Memory Mode: chain-4, odd/even off, 256 KiB
};

// --- CRT controller ------------------------------------------------------------

// 80-column text, 400 lines (the timing of beam.h).
constexpr RegValue kCrtcText80[] = {
    {0x00, 0x5F},  // Horizontal Total: 100 character clocks
    {0x01, 0x4F},  // Horizontal Display End: 80 characters
    {0x02, 0x50},  // Start Horizontal Blanking
    {0x03, 0x82},  // End Horizontal Blanking
    {0x04, 0x55},  // Start Horizontal Retrace
    {0x05, 0x81},  // End Horizontal Retrace
    {0x06, 0xBF},  // Vertical Total: 0x1BF with Overflow, 449 lines
    {0x07, 0x1F},  // Overflow: total, display end, retrace start, blanking and line compare bit 8
    {0x08, 0x00},  // Preset Row Scan
    {0x09, 0x4F},  // Maximum Scan Line: 16 scan lines a character row, line compare bit 9
    {0x0A, 0x0D},  // Cursor Start: scan line 13
    {0x0B, 0x0E},  // Cursor End: scan line 14
    {0x0C, 0x00},  // Start Address High
    {0x0D, 0x00},  // Start Address Low
    {0x0E, 0x00},  // Cursor Location High
    {0x0F, 0x00},  // Cursor Location Low
    {0x10, 0x9C},  // Vertical Retrace Start: line 412
    {0x11, 0x8E},  // Vertical Retrace End: at line 414; registers 0-7 protected
    {0x12, 0x8F},  // Vertical Display End: 400 scan lines with Overflow
    {0x13, 0x28},  // Offset: 80 characters a row in word addressing
    {0x14, 0x1F},  // Underline Location: scan line 31, which a 16-line row never reaches
    {0x15, 0x96},  // Start Vertical Blanking
    {0x16, 0xB9},  // End Vertical Blanking
    {0x17, 0xA3},  // Mode Control: word mode, address wrap at bit 15, no row scan substitution
    {0x18, 0xFF},  // Line Compare: 1023, no split
};
// 40-column text: half the character clocks.
constexpr RegValue kCrtcText40[] = {
    {0x00, 0x2D}, {0x01, 0x27},  // 50 character clocks, 40 displayed
    {0x02, 0x28}, {0x03, 0x90}, {0x04, 0x2B}, {0x05, 0xA0}, {0x06, 0xBF}, {0x07, 0x1F}, {0x08, 0x00},
    {0x09, 0x4F}, {0x0A, 0x0D}, {0x0B, 0x0E}, {0x0C, 0x00}, {0x0D, 0x00}, {0x0E, 0x00}, {0x0F, 0x00},
    {0x10, 0x9C}, {0x11, 0x8E}, {0x12, 0x8F}, {0x13, 0x14},  // Offset: 40 characters a row
    {0x14, 0x1F}, {0x15, 0x96}, {0x16, 0xB9}, {0x17, 0xA3}, {0x18, 0xFF},
};
// The monochrome text mode: mode 0x03's with the underline on scan line 15.
constexpr RegValue kCrtcMono[] = {
    {0x00, 0x5F}, {0x01, 0x4F}, {0x02, 0x50}, {0x03, 0x82}, {0x04, 0x55}, {0x05, 0x81},
    {0x06, 0xBF}, {0x07, 0x1F}, {0x08, 0x00}, {0x09, 0x4F}, {0x0A, 0x0D}, {0x0B, 0x0E},
    {0x0C, 0x00}, {0x0D, 0x00}, {0x0E, 0x00}, {0x0F, 0x00}, {0x10, 0x9C}, {0x11, 0x8E},
    {0x12, 0x8F}, {0x13, 0x28}, {0x14, 0x0F},  // Underline Location: scan line 15
    {0x15, 0x96}, {0x16, 0xB9}, {0x17, 0xA3}, {0x18, 0xFF},
};
// The CGA modes' 200 rows, each drawn twice (400 lines), in two banks of
// lines: row scan bit 0 replaces address bit 13.
constexpr RegValue kCrtcCga4[] =
    {
        {0x00, 0x2D}, {0x01, 0x27},  // 40 character clocks of 8 dots at half the dot clock
        {0x02, 0x28}, {0x03, 0x90}, {0x04, 0x2B}, {0x05, 0x80}, {0x06, 0xBF}, {0x07, 0x1F},
        {0x08, 0x00}, {0x09, 0xC1},  // Maximum Scan Line: double scanning, 2 scan lines a row (the two banks)
        {0x0A, 0x00}, {0x0B, 0x00}, {0x0C, 0x00}, {0x0D, 0x00}, {0x0E, 0x00}, {0x0F, 0x00},
        {0x10, 0x9C}, {0x11, 0x8E}, {0x12, 0x8F}, {0x13, 0x14},  // Offset: 40 words, 80 bytes a row
        {0x14, 0x00}, {0x15, 0x96}, {0x16, 0xB9}, {0x17, 0xA2},  // Mode Control: word mode, wrap at bit 15,
                                                                 // row scan bit 0 as address bit 13
        {0x18, 0xFF},
};
constexpr RegValue kCrtcCga2[] = {
    {0x00, 0x5F}, {0x01, 0x4F}, {0x02, 0x50}, {0x03, 0x82}, {0x04, 0x54}, {0x05, 0x80},
    {0x06, 0xBF}, {0x07, 0x1F}, {0x08, 0x00}, {0x09, 0xC1},  // Maximum Scan Line: double scanning, 2 scan
                                                             // lines a row
    {0x0A, 0x00}, {0x0B, 0x00}, {0x0C, 0x00}, {0x0D, 0x00}, {0x0E, 0x00}, {0x0F, 0x00},
    {0x10, 0x9C}, {0x11, 0x8E}, {0x12, 0x8F}, {0x13, 0x28},  // Offset: 80 bytes a row
    {0x14, 0x00}, {0x15, 0x96}, {0x16, 0xB9}, {0x17, 0xC2},  // Mode Control: byte mode, row scan bit 0 as
                                                             // address bit 13
    {0x18, 0xFF},
};
// The EGA's 200-line 16-colour modes: each row drawn twice.
constexpr RegValue kCrtcPlanar200x40[] = {
    {0x00, 0x2D}, {0x01, 0x27}, {0x02, 0x28}, {0x03, 0x90}, {0x04, 0x2B}, {0x05, 0x80},
    {0x06, 0xBF}, {0x07, 0x1F}, {0x08, 0x00}, {0x09, 0xC0},  // Maximum Scan Line: double scanning
    {0x0A, 0x00}, {0x0B, 0x00}, {0x0C, 0x00}, {0x0D, 0x00}, {0x0E, 0x00}, {0x0F, 0x00},
    {0x10, 0x9C}, {0x11, 0x8E}, {0x12, 0x8F}, {0x13, 0x14},  // Offset: 40 bytes a row
    {0x14, 0x00}, {0x15, 0x96}, {0x16, 0xB9}, {0x17, 0xE3},  // Mode Control: byte mode
    {0x18, 0xFF},
};
constexpr RegValue kCrtcPlanar200x80[] = {
    {0x00, 0x5F}, {0x01, 0x4F}, {0x02, 0x50}, {0x03, 0x82}, {0x04, 0x54}, {0x05, 0x80}, {0x06, 0xBF},
    {0x07, 0x1F}, {0x08, 0x00}, {0x09, 0xC0}, {0x0A, 0x00}, {0x0B, 0x00}, {0x0C, 0x00}, {0x0D, 0x00},
    {0x0E, 0x00}, {0x0F, 0x00}, {0x10, 0x9C}, {0x11, 0x8E}, {0x12, 0x8F}, {0x13, 0x28},  // Offset: 80 bytes a
                                                                                         // row
    {0x14, 0x00}, {0x15, 0x96}, {0x16, 0xB9}, {0x17, 0xE3}, {0x18, 0xFF},
};
// 350 lines in the 449 of the 400-line timing.
constexpr RegValue kCrtcPlanar350[] = {
    {0x00, 0x5F}, {0x01, 0x4F}, {0x02, 0x50}, {0x03, 0x82}, {0x04, 0x54}, {0x05, 0x80},
    {0x06, 0xBF}, {0x07, 0x1F}, {0x08, 0x00}, {0x09, 0x40},  // Maximum Scan Line: a row a line
    {0x0A, 0x00}, {0x0B, 0x00}, {0x0C, 0x00}, {0x0D, 0x00}, {0x0E, 0x00}, {0x0F, 0x00},
    {0x10, 0x83},  // Vertical Retrace Start: line 387
    {0x11, 0x85},  // Vertical Retrace End: at line 389
    {0x12, 0x5D},  // Vertical Display End: 350 lines
    {0x13, 0x28}, {0x14, 0x0F}, {0x15, 0x63}, {0x16, 0xBA}, {0x17, 0xE3}, {0x18, 0xFF},
};
// 480 lines, 525 a frame: 59.94 frames a second.
constexpr RegValue kCrtcPlanar480[] = {
    {0x00, 0x5F}, {0x01, 0x4F}, {0x02, 0x50}, {0x03, 0x82}, {0x04, 0x54},
    {0x05, 0x80}, {0x06, 0x0B},  // Vertical Total: 0x20B with Overflow, 525 lines
    {0x07, 0x3E},  // Overflow: total bit 9, display end, retrace start, blanking, line compare bit 8
    {0x08, 0x00}, {0x09, 0x40}, {0x0A, 0x00}, {0x0B, 0x00}, {0x0C, 0x00},
    {0x0D, 0x00}, {0x0E, 0x00}, {0x0F, 0x00}, {0x10, 0xEA},  // Vertical Retrace Start: line 490
    {0x11, 0x8C},                                            // Vertical Retrace End: at line 492
    {0x12, 0xDF},                                            // Vertical Display End: 480 lines
    {0x13, 0x28}, {0x14, 0x00}, {0x15, 0xE7},                // Start Vertical Blanking
    {0x16, 0x04},                                            // End Vertical Blanking
    {0x17, 0xE3},                                            // Mode Control: byte mode
    {0x18, 0xFF},
};
// Mode 0x11: mode 0x12's, the address wrap of word mode left clear.
constexpr RegValue kCrtcMono480[] = {
    {0x00, 0x5F}, {0x01, 0x4F}, {0x02, 0x50}, {0x03, 0x82}, {0x04, 0x54}, {0x05, 0x80}, {0x06, 0x0B},
    {0x07, 0x3E}, {0x08, 0x00}, {0x09, 0x40}, {0x0A, 0x00}, {0x0B, 0x00}, {0x0C, 0x00}, {0x0D, 0x00},
    {0x0E, 0x00}, {0x0F, 0x00}, {0x10, 0xEA}, {0x11, 0x8C}, {0x12, 0xDF}, {0x13, 0x28}, {0x14, 0x00},
    {0x15, 0xE7}, {0x16, 0x04}, {0x17, 0xC3},  // Mode Control: byte mode
    {0x18, 0xFF},
};
constexpr RegValue kCrtcMode13[] = {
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

// --- Graphics controller -----------------------------------------------------
// Set/Reset, Enable Set/Reset, Color Compare, Data Rotate, Read Map Select,
// Graphics Mode, Miscellaneous, Color Don't Care, Bit Mask.

constexpr RegValue kGcText[] = {
    {0x00, 0x00}, {0x01, 0x00}, {0x02, 0x00},
    {0x03, 0x00}, {0x04, 0x00}, {0x05, 0x10},  // Graphics Mode: host odd/even
    {0x06, 0x0E},                              // Miscellaneous: text, chain odd/even, B8000 32 KiB
    {0x07, 0x00}, {0x08, 0xFF},
};
constexpr RegValue kGcMono[] = {
    {0x00, 0x00}, {0x01, 0x00}, {0x02, 0x00}, {0x03, 0x00},
    {0x04, 0x00}, {0x05, 0x10}, {0x06, 0x0A},  // Miscellaneous: text, chain odd/even, B0000 32 KiB
    {0x07, 0x00}, {0x08, 0xFF},
};
constexpr RegValue kGcCga4[] = {
    {0x00, 0x00}, {0x01, 0x00}, {0x02, 0x00}, {0x03, 0x00},
    {0x04, 0x00}, {0x05, 0x30},  // Graphics Mode: the interleaved shift of the CGA's pixel pairs, host
                                 // odd/even
    {0x06, 0x0F},                // Miscellaneous: graphics, chain odd/even, B8000 32 KiB
    {0x07, 0x00}, {0x08, 0xFF},
};
constexpr RegValue kGcCga2[] = {
    {0x00, 0x00}, {0x01, 0x00}, {0x02, 0x00},
    {0x03, 0x00}, {0x04, 0x00}, {0x05, 0x00},  // Graphics Mode: write mode 0, read mode 0
    {0x06, 0x0D},                              // Miscellaneous: graphics, B8000 32 KiB
    {0x07, 0x00}, {0x08, 0xFF},
};
constexpr RegValue kGcPlanar[] = {
    {0x00, 0x00}, {0x01, 0x00}, {0x02, 0x00}, {0x03, 0x00},
    {0x04, 0x00}, {0x05, 0x00},  // Graphics Mode: the 16-colour shift, write mode 0, read mode 0
    {0x06, 0x05},                // Miscellaneous: graphics, A0000 64 KiB
    {0x07, 0x0F},                // Color Don't Care: all planes take part
    {0x08, 0xFF},
};
constexpr RegValue kGcMode13[] = {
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

// --- Attribute controller ---------------------------------------------------------
// Palette 0-15, Mode Control, Overscan Color, Color Plane Enable,
// Horizontal Pel Panning, Color Select.

// clang-format off
constexpr RegValue kAttrText[] = {
    {0x00, 0x00}, {0x01, 0x01}, {0x02, 0x02}, {0x03, 0x03},  // Palette: the 16 text colours
    {0x04, 0x04}, {0x05, 0x05}, {0x06, 0x14}, {0x07, 0x07},  // (6 is brown, DAC entry 0x14)
    {0x08, 0x38}, {0x09, 0x39}, {0x0A, 0x3A}, {0x0B, 0x3B},  // bright colours in 0x38-0x3F
    {0x0C, 0x3C}, {0x0D, 0x3D}, {0x0E, 0x3E}, {0x0F, 0x3F},
    {0x10, 0x0C},  // Mode Control: text, line graphics, blink
    {0x11, 0x00},  // Overscan Color
    {0x12, 0x0F},  // Color Plane Enable
    {0x13, 0x08},  // Horizontal Pel Panning: 9-dot characters, none
    {0x14, 0x00},  // Color Select
};
constexpr RegValue kAttrMono[] = {
    {0x00, 0x00}, {0x01, 0x08}, {0x02, 0x08}, {0x03, 0x08},  // Palette: black, normal,
    {0x04, 0x08}, {0x05, 0x08}, {0x06, 0x08}, {0x07, 0x08},
    {0x08, 0x10}, {0x09, 0x18}, {0x0A, 0x18}, {0x0B, 0x18},  // and intense
    {0x0C, 0x18}, {0x0D, 0x18}, {0x0E, 0x18}, {0x0F, 0x18},
    {0x10, 0x0E},  // Mode Control: text, monochrome, line graphics, blink
    {0x11, 0x00}, {0x12, 0x0F}, {0x13, 0x08}, {0x14, 0x00},
};
constexpr RegValue kAttrCga4[] = {
    {0x00, 0x00}, {0x01, 0x13}, {0x02, 0x15}, {0x03, 0x17},  // Palette: black, bright cyan, magenta, white
    {0x04, 0x02}, {0x05, 0x04}, {0x06, 0x06}, {0x07, 0x07},
    {0x08, 0x10}, {0x09, 0x11}, {0x0A, 0x12}, {0x0B, 0x13},
    {0x0C, 0x14}, {0x0D, 0x15}, {0x0E, 0x16}, {0x0F, 0x17},
    {0x10, 0x01},  // Mode Control: graphics
    {0x11, 0x00},
    {0x12, 0x03},  // Color Plane Enable: the two bits of a pixel
    {0x13, 0x00}, {0x14, 0x00},
};
constexpr RegValue kAttrCga2[] = {
    {0x00, 0x00}, {0x01, 0x17}, {0x02, 0x17}, {0x03, 0x17},  // Palette: black and bright white
    {0x04, 0x17}, {0x05, 0x17}, {0x06, 0x17}, {0x07, 0x17},
    {0x08, 0x17}, {0x09, 0x17}, {0x0A, 0x17}, {0x0B, 0x17},
    {0x0C, 0x17}, {0x0D, 0x17}, {0x0E, 0x17}, {0x0F, 0x17},
    {0x10, 0x01},  // Mode Control: graphics
    {0x11, 0x00},
    {0x12, 0x01},  // Color Plane Enable: plane 0
    {0x13, 0x00}, {0x14, 0x00},
};
// The 200-line 16-colour modes: the CGA's colours, bright ones with bit 4.
constexpr RegValue kAttrPlanar200[] = {
    {0x00, 0x00}, {0x01, 0x01}, {0x02, 0x02}, {0x03, 0x03},
    {0x04, 0x04}, {0x05, 0x05}, {0x06, 0x06}, {0x07, 0x07},
    {0x08, 0x10}, {0x09, 0x11}, {0x0A, 0x12}, {0x0B, 0x13},
    {0x0C, 0x14}, {0x0D, 0x15}, {0x0E, 0x16}, {0x0F, 0x17},
    {0x10, 0x01}, {0x11, 0x00}, {0x12, 0x0F}, {0x13, 0x00}, {0x14, 0x00},
};
// The 350 and 480-line 16-colour modes: the EGA's 64 colours, as in text.
constexpr RegValue kAttrPlanar[] = {
    {0x00, 0x00}, {0x01, 0x01}, {0x02, 0x02}, {0x03, 0x03},
    {0x04, 0x04}, {0x05, 0x05}, {0x06, 0x14}, {0x07, 0x07},
    {0x08, 0x38}, {0x09, 0x39}, {0x0A, 0x3A}, {0x0B, 0x3B},
    {0x0C, 0x3C}, {0x0D, 0x3D}, {0x0E, 0x3E}, {0x0F, 0x3F},
    {0x10, 0x01},  // Mode Control: graphics
    {0x11, 0x00}, {0x12, 0x0F}, {0x13, 0x00}, {0x14, 0x00},
};
constexpr RegValue kAttrMono480[] = {
    {0x00, 0x00}, {0x01, 0x3F}, {0x02, 0x3F}, {0x03, 0x3F},  // Palette: black and white
    {0x04, 0x3F}, {0x05, 0x3F}, {0x06, 0x3F}, {0x07, 0x3F},
    {0x08, 0x3F}, {0x09, 0x3F}, {0x0A, 0x3F}, {0x0B, 0x3F},
    {0x0C, 0x3F}, {0x0D, 0x3F}, {0x0E, 0x3F}, {0x0F, 0x3F},
    {0x10, 0x01}, {0x11, 0x00},
    {0x12, 0x01},  // Color Plane Enable: plane 0
    {0x13, 0x00}, {0x14, 0x00},
};
constexpr RegValue kAttrMode13[] = {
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

template <int S, int C, int G, int A>
constexpr ModeTable table(uint8_t number, const char* name, uint8_t misc, const RegValue (&seq)[S],
                          const RegValue (&crtc)[C], const RegValue (&gc)[G], const RegValue (&attr)[A],
                          Colours colours) {
    return {number, name, misc, seq, S, crtc, C, gc, G, attr, A, colours};
}

// Misc output: 0x63 the colour I/O addresses, RAM enabled, the 25 MHz clock
// and the 400-line sync polarity; 0x67 the same with the 28 MHz clock of the
// 9-dot text modes; 0x66 its monochrome form (the CRT controller at 0x3B4);
// 0xA3 and 0xE3 the 350 and 480-line sync polarities.
constexpr ModeTable kModes[] = {
    table(0x00, "40 x 25 text", 0x67, kSeqText40, kCrtcText40, kGcText, kAttrText, Colours::Ega),
    table(0x01, "40 x 25 text", 0x67, kSeqText40, kCrtcText40, kGcText, kAttrText, Colours::Ega),
    table(0x02, "80 x 25 text", 0x67, kSeqText80, kCrtcText80, kGcText, kAttrText, Colours::Ega),
    table(0x03, "80 x 25 text", 0x67, kSeqText80, kCrtcText80, kGcText, kAttrText, Colours::Ega),
    table(0x04, "320 x 200 x 4", 0x63, kSeqCga4, kCrtcCga4, kGcCga4, kAttrCga4, Colours::Cga),
    table(0x05, "320 x 200 x 4", 0x63, kSeqCga4, kCrtcCga4, kGcCga4, kAttrCga4, Colours::Cga),
    table(0x06, "640 x 200 x 2", 0x63, kSeqCga2, kCrtcCga2, kGcCga2, kAttrCga2, Colours::Cga),
    table(0x07, "80 x 25 monochrome text", 0x66, kSeqText80, kCrtcMono, kGcMono, kAttrMono, Colours::Mono),
    table(0x0D, "320 x 200 x 16", 0x63, kSeqPlanar40, kCrtcPlanar200x40, kGcPlanar, kAttrPlanar200,
          Colours::Cga),
    table(0x0E, "640 x 200 x 16", 0x63, kSeqPlanar80, kCrtcPlanar200x80, kGcPlanar, kAttrPlanar200,
          Colours::Cga),
    table(0x10, "640 x 350 x 16", 0xA3, kSeqPlanar80, kCrtcPlanar350, kGcPlanar, kAttrPlanar, Colours::Ega),
    table(0x11, "640 x 480 x 2", 0xE3, kSeqPlanar80, kCrtcMono480, kGcPlanar, kAttrMono480, Colours::Ega),
    table(0x12, "640 x 480 x 16", 0xE3, kSeqPlanar80, kCrtcPlanar480, kGcPlanar, kAttrPlanar, Colours::Ega),
    table(0x13, "320 x 200 x 256", 0x63, kSeqMode13, kCrtcMode13, kGcMode13, kAttrMode13, Colours::Colour256),
};

const ModeTable* findMode(uint8_t number) {
    for (const ModeTable& m : kModes)
        if (m.number == number) return &m;
    return nullptr;
}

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

// The other modes' 64 entries; the rest of the DAC is black.
// EGA: the 6-bit colour numbers, bits 2, 1, 0 red, green, blue at 2/3
// intensity, bits 5, 4, 3 adding 1/3.
// CGA: bits 2, 1, 0 red, green, blue at 2/3, bit 4 adding 1/3 to all three
// (bits 3 and 5 are not used), and colour 6 brown, as a CGA monitor shows it.
// Mono: bit 3 the normal level, bits 3 and 4 intense.
void loadSmallPalette(Colours kind) {
    for (int i = 0; i < 256; ++i) {
        uint8_t c[3] = {0, 0, 0};
        if (i < 64) {
            for (int k = 0; k < 3; ++k) {
                const int primary = 2 - k;  // red, green, blue
                switch (kind) {
                    case Colours::Ega:
                        c[k] = uint8_t((i >> primary & 1) * 42 + (i >> (primary + 3) & 1) * 21);
                        break;
                    case Colours::Cga:
                        c[k] = uint8_t((i >> primary & 1) * 42 + (i >> 4 & 1) * 21);
                        break;
                    default:
                        c[k] = uint8_t(i & 0x08 ? (i & 0x10 ? 63 : 42) : 0);
                        break;
                }
            }
            if (kind == Colours::Cga && (i & 0x17) == 6) c[1] = 21;  // brown: half the green
        }
        dacLoad(uint8_t(i), c[0], c[1], c[2]);
    }
}

// The BIOS's text font, from the project's 8 x 16 one (pc/font8x16.h):
// 32 bytes a character in plane 2, its 16 rows first, for font 0, which
// both Character Map Select fields name after a mode set.
constexpr int kFontBytes = 256 * 32;
constexpr auto kFontPlane = [] {
    std::array<uint8_t, kFontBytes> bytes{};
    for (int c = 0; c < 256; ++c)
        for (int r = 0; r < font8x16::kHeight; ++r)
            bytes[size_t(c * 32 + r)] = font8x16::glyphRow(uint8_t(c), r);
    return bytes;
}();

void loadFont() {
    memory.noteWritten(0, kFontBytes);
    uint8_t* plane2 = memory.bytes() + 2;
    for (int i = 0; i < kFontBytes; ++i) plane2[4 * i] = kFontPlane[size_t(i)];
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
// memory as it is; a mode number the VGA's BIOS does not offer is taken as
// 0x03. Loads the register set, the mode's default DAC palette and a PEL
// mask of 0xFF, and in the text modes the font into plane 2.
void setMode(uint8_t mode) {
    if (clk.now >= clk.catchUpAt) catchUp(clk.now);
    bool keepMemory = mode & 0x80;
    mode &= 0x7F;
    const ModeTable* t = findMode(mode);
    if (!t) t = findMode(0x03);
    modeNumber = t->number;
    lineSetupStale = true;
    loadTable(*t);
    if (t->colours == Colours::Colour256)
        loadMode13Palette();
    else
        loadSmallPalette(t->colours);
    dacLoadDefaults();
    if (!keepMemory) clearMemory();
    if (!(graphics.misc & kGcGraphicsMode)) loadFont();
}

uint8_t currentMode() { return modeNumber; }

const char* modeName(uint8_t mode) {
    const ModeTable* t = findMode(mode & 0x7F);
    return t ? t->name : nullptr;
}

}  // namespace pc::vga
