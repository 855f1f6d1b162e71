// The text screen of mode 0x03 at 0xB8000: what the mode set leaves, and
// console output put there as DOS puts it, cursor and all.
#include <gtest/gtest.h>

#include <string>

#include "dos/dos.h"
#include "pc/inspect.h"
#include "pc/machine.h"
#include "pc/vga/vga.h"

namespace {

class TextScreen : public ::testing::Test {
protected:
    void SetUp() override { pc::reset(); }

    static std::string row(int r) {
        std::string s;
        for (int x = 0; x < 80; ++x) s += char(pc::inspect::memoryByte(0xB8000 + 2 * (80 * r + x)));
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    static uint8_t attribute(int x, int r) { return pc::inspect::memoryByte(0xB8000 + 2 * (80 * r + x) + 1); }
    // The cursor as the BIOS data area and the CRT controller both hold it.
    static void expectCursor(int x, int r) {
        EXPECT_EQ(dos::peekb(0x40, 0x50), x);
        EXPECT_EQ(dos::peekb(0x40, 0x51), r);
        const pc::inspect::Adapter a = pc::inspect::adapter();
        EXPECT_EQ(a.crtc[0x0E] << 8 | a.crtc[0x0F], 80 * r + x);
    }
    static void setMode(uint16_t ax) {
        dos::REGS regs{};
        regs.x.ax = ax;
        dos::int86(0x10, &regs, &regs);
    }
};

TEST_F(TextScreen, PrintfPutsTextAtTheCursorWithDosLineEnds) {
    dos::printf("x,y,?3  0  1\nnext\tcol");
    EXPECT_EQ(row(0), "x,y,?3  0  1");
    EXPECT_EQ(row(1), "next    col");  // the tab reaches column 8
    EXPECT_EQ(attribute(0, 0), 0x07);
    expectCursor(11, 1);
    // The console keeps the text exactly as printed.
    EXPECT_EQ(pc::consoleText(), "x,y,?3  0  1\nnext\tcol");
}

TEST_F(TextScreen, CputsTakesALineFeedAsOnlyThat) {
    dos::cputs("ab\ncd\r\nef\bX");
    EXPECT_EQ(row(0), "ab");
    EXPECT_EQ(row(1), "  cd");
    EXPECT_EQ(row(2), "eX");
    expectCursor(2, 2);
}

TEST_F(TextScreen, ALongLineWrapsAndTheLastRowScrollsTheScreenUp) {
    for (int i = 0; i < 25; ++i) dos::printf("line %d\n", i);
    EXPECT_EQ(row(0), "line 1");
    EXPECT_EQ(row(23), "line 24");
    EXPECT_EQ(row(24), "");
    expectCursor(0, 24);
    dos::printf("%s", std::string(85, 'w').c_str());
    EXPECT_EQ(row(23), std::string(80, 'w'));
    EXPECT_EQ(row(24), "wwwww");
    EXPECT_EQ(row(0), "line 2");
    expectCursor(5, 24);
}

TEST_F(TextScreen, ItLivesInVideoMemoryWhichAGraphicsModeTakesOver) {
    dos::printf("before");
    EXPECT_EQ(pc::vga::planeByte(0, 0), 'b');  // characters in plane 0, attributes in plane 1
    EXPECT_EQ(pc::vga::planeByte(1, 0), 0x07);
    EXPECT_EQ(pc::vga::planeByte(0, 2), 'e');
    setMode(0x13);
    // The mode set cleared video memory, and 0xB8000 is not mapped in mode 0x13.
    EXPECT_EQ(pc::inspect::memoryByte(0xB8000), 0xFF);
    EXPECT_EQ(pc::vga::planeByte(0, 0), 0);
    dos::printf("in graphics");  // DOS would draw this into the picture; here it stays off the screen
    EXPECT_EQ(pc::vga::planeByte(0, 0), 0);
    setMode(0x03);
    EXPECT_EQ(row(0), "");
    EXPECT_EQ(pc::inspect::memoryByte(0xB8000 + 2 * 2000 - 1), 0x07);
    expectCursor(0, 0);
    dos::printf("after");
    setMode(0x83);  // bit 7 keeps video memory
    EXPECT_EQ(row(0), "after");
}

}  // namespace
