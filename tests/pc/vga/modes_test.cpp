// The BIOS mode set: every standard mode's register set and default palette,
// the font of the text modes, where the CPU reaches video memory, the PEL
// mask and clearing.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "pc/font8x16.h"
#include "pc/inspect.h"
#include "pc/machine.h"
#include "pc/vga/vga.h"

namespace {

using pc::vga::DacEntry;

class VgaModes : public ::testing::Test {
protected:
    void SetUp() override { pc::reset(); }
    static void biosMode(uint8_t mode) {
        dos::REGS r{};
        r.x.ax = mode;
        dos::int86(0x10, &r, &r);
    }
};

std::vector<uint8_t> bytes(const char* hex) {
    std::vector<uint8_t> out;
    std::istringstream in(hex);
    for (unsigned v; in >> std::hex >> v;) out.push_back(uint8_t(v));
    return out;
}

// The bits each register keeps (the others read as 0), as the adapter
// defines them.
uint8_t crtcBits(int i) {
    return i == 0x08 || i == 0x0B || i == 0x14 || i == 0x16 ? 0x7F
           : i == 0x0A                                      ? 0x3F
           : i == 0x17                                      ? 0xEF
                                                            : 0xFF;
}
uint8_t attrBits(int i) {
    return i < 0x10 ? 0x3F : i == 0x10 ? 0xEF : i == 0x12 ? 0x3F : i == 0x13 || i == 0x14 ? 0x0F : 0xFF;
}

// The VGA BIOS's register sets, index by index: sequencer 0-4, CRT
// controller 0x00-0x18, graphics controller 0-8, attribute controller
// 0x00-0x14, and the misc output.
struct ModeRegisters {
    uint8_t mode;
    const char *seq, *crtc, *gc, *attr;
    uint8_t misc;
};
constexpr ModeRegisters kRegisters[] = {
    {0x00, "03 08 03 00 02", "2D 27 28 90 2B A0 BF 1F 00 4F 0D 0E 00 00 00 00 9C 8E 8F 14 1F 96 B9 A3 FF",
     "00 00 00 00 00 10 0E 00 FF", "00 01 02 03 04 05 14 07 38 39 3A 3B 3C 3D 3E 3F 0C 00 0F 08 00", 0x67},
    {0x01, "03 08 03 00 02", "2D 27 28 90 2B A0 BF 1F 00 4F 0D 0E 00 00 00 00 9C 8E 8F 14 1F 96 B9 A3 FF",
     "00 00 00 00 00 10 0E 00 FF", "00 01 02 03 04 05 14 07 38 39 3A 3B 3C 3D 3E 3F 0C 00 0F 08 00", 0x67},
    {0x02, "03 00 03 00 02", "5F 4F 50 82 55 81 BF 1F 00 4F 0D 0E 00 00 00 00 9C 8E 8F 28 1F 96 B9 A3 FF",
     "00 00 00 00 00 10 0E 00 FF", "00 01 02 03 04 05 14 07 38 39 3A 3B 3C 3D 3E 3F 0C 00 0F 08 00", 0x67},
    {0x03, "03 00 03 00 02", "5F 4F 50 82 55 81 BF 1F 00 4F 0D 0E 00 00 00 00 9C 8E 8F 28 1F 96 B9 A3 FF",
     "00 00 00 00 00 10 0E 00 FF", "00 01 02 03 04 05 14 07 38 39 3A 3B 3C 3D 3E 3F 0C 00 0F 08 00", 0x67},
    {0x04, "03 09 03 00 02", "2D 27 28 90 2B 80 BF 1F 00 C1 00 00 00 00 00 00 9C 8E 8F 14 00 96 B9 A2 FF",
     "00 00 00 00 00 30 0F 00 FF", "00 13 15 17 02 04 06 07 10 11 12 13 14 15 16 17 01 00 03 00 00", 0x63},
    {0x05, "03 09 03 00 02", "2D 27 28 90 2B 80 BF 1F 00 C1 00 00 00 00 00 00 9C 8E 8F 14 00 96 B9 A2 FF",
     "00 00 00 00 00 30 0F 00 FF", "00 13 15 17 02 04 06 07 10 11 12 13 14 15 16 17 01 00 03 00 00", 0x63},
    {0x06, "03 01 01 00 06", "5F 4F 50 82 54 80 BF 1F 00 C1 00 00 00 00 00 00 9C 8E 8F 28 00 96 B9 C2 FF",
     "00 00 00 00 00 00 0D 00 FF", "00 17 17 17 17 17 17 17 17 17 17 17 17 17 17 17 01 00 01 00 00", 0x63},
    {0x07, "03 00 03 00 02", "5F 4F 50 82 55 81 BF 1F 00 4F 0D 0E 00 00 00 00 9C 8E 8F 28 0F 96 B9 A3 FF",
     "00 00 00 00 00 10 0A 00 FF", "00 08 08 08 08 08 08 08 10 18 18 18 18 18 18 18 0E 00 0F 08 00", 0x66},
    {0x0D, "03 09 0F 00 06", "2D 27 28 90 2B 80 BF 1F 00 C0 00 00 00 00 00 00 9C 8E 8F 14 00 96 B9 E3 FF",
     "00 00 00 00 00 00 05 0F FF", "00 01 02 03 04 05 06 07 10 11 12 13 14 15 16 17 01 00 0F 00 00", 0x63},
    {0x0E, "03 01 0F 00 06", "5F 4F 50 82 54 80 BF 1F 00 C0 00 00 00 00 00 00 9C 8E 8F 28 00 96 B9 E3 FF",
     "00 00 00 00 00 00 05 0F FF", "00 01 02 03 04 05 06 07 10 11 12 13 14 15 16 17 01 00 0F 00 00", 0x63},
    {0x10, "03 01 0F 00 06", "5F 4F 50 82 54 80 BF 1F 00 40 00 00 00 00 00 00 83 85 5D 28 0F 63 BA E3 FF",
     "00 00 00 00 00 00 05 0F FF", "00 01 02 03 04 05 14 07 38 39 3A 3B 3C 3D 3E 3F 01 00 0F 00 00", 0xA3},
    {0x11, "03 01 0F 00 06", "5F 4F 50 82 54 80 0B 3E 00 40 00 00 00 00 00 00 EA 8C DF 28 00 E7 04 C3 FF",
     "00 00 00 00 00 00 05 0F FF", "00 3F 3F 3F 3F 3F 3F 3F 3F 3F 3F 3F 3F 3F 3F 3F 01 00 01 00 00", 0xE3},
    {0x12, "03 01 0F 00 06", "5F 4F 50 82 54 80 0B 3E 00 40 00 00 00 00 00 00 EA 8C DF 28 00 E7 04 E3 FF",
     "00 00 00 00 00 00 05 0F FF", "00 01 02 03 04 05 14 07 38 39 3A 3B 3C 3D 3E 3F 01 00 0F 00 00", 0xE3},
    {0x13, "03 01 0F 00 0E", "5F 4F 50 82 54 80 BF 1F 00 41 00 00 00 00 00 00 9C 8E 8F 28 40 96 B9 A3 FF",
     "00 00 00 00 00 40 05 0F FF", "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 41 00 0F 00 00", 0x63},
};

TEST_F(VgaModes, EveryStandardModesRegisterSet) {
    for (const ModeRegisters& m : kRegisters) {
        SCOPED_TRACE(testing::Message() << "mode " << std::hex << int(m.mode));
        pc::vga::setMode(0x13);  // from another mode, so that nothing is left as it was
        pc::vga::setMode(m.mode);
        EXPECT_EQ(pc::vga::currentMode(), m.mode);
        EXPECT_EQ(pc::vga::misc(), m.misc);
        const auto seq = bytes(m.seq), crtc = bytes(m.crtc), gc = bytes(m.gc), attr = bytes(m.attr);
        for (uint8_t i = 0; i < seq.size(); ++i) EXPECT_EQ(pc::vga::seq(i), seq[i]) << "sequencer " << int(i);
        for (uint8_t i = 0; i < crtc.size(); ++i)
            EXPECT_EQ(pc::vga::crtc(i), crtc[i] & crtcBits(i)) << "CRT controller " << int(i);
        for (uint8_t i = 0; i < gc.size(); ++i)
            EXPECT_EQ(pc::vga::gc(i), gc[i]) << "graphics controller " << int(i);
        for (uint8_t i = 0; i < attr.size(); ++i)
            EXPECT_EQ(pc::vga::attr(i), attr[i] & attrBits(i)) << "attribute controller " << int(i);
        EXPECT_EQ(pc::vga::attrIndex() & 0x20, 0x20);  // display on
        EXPECT_FALSE(pc::vga::attrExpectsData());
        EXPECT_EQ(pc::vga::pelMask(), 0xFF);
    }
    pc::vga::setMode(0x14);  // not offered: text
    EXPECT_EQ(pc::vga::currentMode(), 0x03);
    EXPECT_EQ(pc::vga::modeName(0x14), nullptr);
    EXPECT_STREQ(pc::vga::modeName(0x12), "640 x 480 x 16");
}

TEST_F(VgaModes, Mode13DefaultPalette) {
    pc::vga::setMode(0x13);
    struct {
        int index;
        DacEntry rgb;
    } cases[] = {
        {0, {0, 0, 0}},      {1, {0, 0, 42}},    {6, {42, 21, 0}},   {8, {21, 21, 21}},   {15, {63, 63, 63}},
        {16, {0, 0, 0}},     {17, {5, 5, 5}},    {23, {24, 24, 24}}, {31, {63, 63, 63}},  {32, {0, 0, 63}},
        {36, {63, 0, 63}},   {40, {63, 0, 0}},   {44, {63, 63, 0}},  {48, {0, 63, 0}},    {52, {0, 63, 63}},
        {55, {0, 16, 63}},   {56, {31, 31, 63}}, {80, {45, 45, 63}}, {104, {0, 0, 28}},   {128, {14, 14, 28}},
        {152, {20, 20, 28}}, {176, {0, 0, 16}},  {200, {8, 8, 16}},  {224, {11, 11, 16}}, {247, {11, 12, 16}},
        {248, {0, 0, 0}},    {255, {0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(pc::vga::dac(uint8_t(c.index)), c.rgb) << "entry " << c.index;
    EXPECT_EQ(pc::vga::pelMask(), 0xFF);
}

// The other modes' 64 entries: the EGA's colour numbers (bits 2-0 red,
// green, blue at 2/3, bits 5-3 a third more), the CGA's (bit 4 brightening
// all three, colour 6 brown) and the monochrome levels.
TEST_F(VgaModes, TheSixtyFourColourPalettes) {
    const struct {
        uint8_t mode;
        int index;
        DacEntry rgb;
    } cases[] = {
        {0x03, 0x01, {0, 0, 42}},   {0x03, 0x07, {42, 42, 42}}, {0x03, 0x14, {42, 21, 0}},
        {0x03, 0x38, {21, 21, 21}}, {0x03, 0x3F, {63, 63, 63}}, {0x03, 0x06, {42, 42, 0}},
        {0x03, 0x40, {0, 0, 0}},    {0x12, 0x3C, {63, 21, 21}}, {0x10, 0x2A, {21, 42, 21}},
        {0x04, 0x06, {42, 21, 0}},  {0x04, 0x13, {21, 63, 63}}, {0x04, 0x15, {63, 21, 63}},
        {0x04, 0x16, {63, 63, 21}}, {0x04, 0x17, {63, 63, 63}}, {0x0D, 0x0E, {42, 21, 0}},
        {0x0D, 0x28, {0, 0, 0}},    {0x0E, 0x3A, {21, 63, 21}}, {0x06, 0x17, {63, 63, 63}},
        {0x07, 0x08, {42, 42, 42}}, {0x07, 0x18, {63, 63, 63}}, {0x07, 0x10, {0, 0, 0}},
        {0x07, 0x07, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        pc::vga::setMode(0x13);
        pc::vga::setMode(c.mode);
        EXPECT_EQ(pc::vga::dac(uint8_t(c.index)), c.rgb)
            << "mode " << std::hex << int(c.mode) << " entry " << c.index;
    }
}

TEST_F(VgaModes, TheTextModesLoadTheFontIntoPlaneTwo) {
    for (uint8_t mode : {0x00, 0x03, 0x07}) {
        pc::vga::setMode(0x13);
        pc::vga::setMode(mode);
        for (int c : {int('A'), int('g'), int('~'), 0, 200})
            for (int r = 0; r < 32; ++r)
                ASSERT_EQ(pc::vga::planeByte(2, uint16_t(c * 32 + r)),
                          r < 16 ? pc::font8x16::glyphRow(uint8_t(c), r) : 0)
                    << "mode " << int(mode) << " code " << c << " row " << r;
    }
    pc::vga::setMode(0x12);  // a graphics mode's plane 2 is picture: cleared
    EXPECT_EQ(pc::vga::planeByte(2, 'A' * 32 + 5), 0);
}

// The CPU reaches video memory where the memory map puts it: 0xB8000 in the
// colour text and CGA modes, 0xB0000 in mode 0x07, 0xA0000 in the EGA and
// VGA graphics modes; elsewhere from 0xA0000 to 0xBFFFF nothing answers.
TEST_F(VgaModes, TheCpuFindsVideoMemoryWhereTheModesMapPutsIt) {
    const struct {
        uint8_t mode;
        uint16_t seg;
        uint16_t other[2];
    } cases[] = {{0x03, 0xB800, {0xA000, 0xB000}}, {0x01, 0xB800, {0xA000, 0xB000}},
                 {0x04, 0xB800, {0xA000, 0xB000}}, {0x06, 0xB800, {0xA000, 0xB000}},
                 {0x07, 0xB000, {0xA000, 0xB800}}, {0x0D, 0xA000, {0xB000, 0xB800}},
                 {0x12, 0xA000, {0xB000, 0xB800}}, {0x13, 0xA000, {0xB000, 0xB800}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << std::hex << int(c.mode));
        biosMode(c.mode);
        dos::pokeb(c.seg, 0x10, 0x5A);
        EXPECT_EQ(dos::peekb(c.seg, 0x10), 0x5A);
        for (uint16_t seg : c.other) {
            dos::pokeb(seg, 0x10, 0x33);
            EXPECT_EQ(dos::peekb(seg, 0x10), 0xFF) << std::hex << seg;
        }
        EXPECT_EQ(dos::peekb(c.seg, 0x10), 0x5A);
    }
    // The 128 KiB map reaches the 64 KiB of the planes twice.
    biosMode(0x12);
    dos::outport(0x3CE, 0x0106);
    dos::pokeb(0xB000, 0x20, 0x77);
    EXPECT_EQ(dos::peekb(0xA000, 0x20), 0x77);
}

// Text memory is odd/even: even offsets the character codes in plane 0,
// odd ones the attributes in plane 1, both at the even address.
TEST_F(VgaModes, TextMemoryIsOddEven) {
    dos::pokeb(0xB800, 0, 'H');
    dos::pokeb(0xB800, 1, 0x1E);
    dos::pokeb(0xB800, 2, 'i');
    EXPECT_EQ(pc::vga::planeByte(0, 0), 'H');
    EXPECT_EQ(pc::vga::planeByte(1, 0), 0x1E);
    EXPECT_EQ(pc::vga::planeByte(0, 2), 'i');
    EXPECT_EQ(pc::vga::planeByte(0, 1), 0);
    EXPECT_EQ(pc::inspect::memoryByte(0xB8001), 0x1E);
}

TEST_F(VgaModes, TheBiosDataAreaCountsTheModesColumns) {
    const struct {
        uint8_t mode, columns;
    } cases[] = {{0x00, 40}, {0x01, 40}, {0x03, 80}, {0x04, 40}, {0x06, 80},
                 {0x07, 80}, {0x0D, 40}, {0x0E, 80}, {0x12, 80}, {0x13, 40}};
    for (const auto& c : cases) {
        biosMode(c.mode);
        dos::REGS r{};
        r.h.ah = 0x0F;
        dos::int86(0x10, &r, &r);
        EXPECT_EQ(r.h.al, c.mode);
        EXPECT_EQ(r.h.ah, c.columns) << "mode " << int(c.mode);
    }
    // 40 columns: the second row begins 40 cells on.
    biosMode(0x01);
    dos::printf("ab\ncd");
    EXPECT_EQ(dos::peekb(0xB800, 2 * 40), 'c');
    EXPECT_EQ(pc::vga::crtc(0x0E) << 8 | pc::vga::crtc(0x0F), 40 + 2);
}

TEST_F(VgaModes, ModeSetClearsMemoryUnlessBit7AsksToKeepIt) {
    pc::vga::setMode(0x13);
    pc::vga::write(100, 0x42);
    pc::vga::setMode(0x93);
    EXPECT_EQ(pc::vga::read(100), 0x42);
    EXPECT_EQ(pc::vga::currentMode(), 0x13);
    pc::vga::setMode(0x13);
    EXPECT_EQ(pc::vga::read(100), 0x00);
}

TEST_F(VgaModes, ModeSetRestoresWhatAProgramChanged) {
    pc::vga::setMode(0x13);
    pc::vga::out(0x3C6, 0x0F);
    pc::vga::out(0x3C8, 1);
    for (int i = 0; i < 3; ++i) pc::vga::out(0x3C9, 63);
    pc::vga::out(0x3D4, 0x11);
    pc::vga::out(0x3D5, 0x0E);
    pc::vga::out(0x3C0, 0x13);  // flip-flop left in its data state, display off
    pc::vga::setMode(0x13);
    EXPECT_EQ(pc::vga::pelMask(), 0xFF);
    EXPECT_EQ(pc::vga::dac(1), (DacEntry{0, 0, 42}));
    EXPECT_EQ(pc::vga::crtc(0x11), 0x8E);
    EXPECT_FALSE(pc::vga::attrExpectsData());
    EXPECT_EQ(pc::vga::attrIndex() & 0x20, 0x20);
}

}  // namespace
