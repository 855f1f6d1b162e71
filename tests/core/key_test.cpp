// The keyboard handler on the machine's keyboard: the key tables, the 0xE0
// prefix, typematic repeat and the one-key BIOS buffer; and escape.
#include "core/key.h"

#include <gtest/gtest.h>

#include <string>

#include "core/error.h"
#include "dos/dos.h"
#include "pc/machine.h"
#include "pc/vga/vga.h"
#include "planar/mode.h"

namespace {

constexpr pc::Key kA{0x1E, false};
constexpr pc::Key kGreyRight{0x4D, true};

// Lets virtual time pass the way a scene's loop does: polling _KS.
void pollFor(uint64_t ms) {
    const uint64_t end = pc::now() + ms * 1'000'000;
    while (pc::now() < end) (void)_KS[0];
}

// Keys in the BIOS type-ahead buffer (tail - head, two bytes a key).
int biosBufferKeys() {
    int head = dos::peek(0x0040, 0x001A);
    int tail = dos::peek(0x0040, 0x001C);
    return ((tail - head + 32) % 32) / 2;
}

void testHandler() {}

class KeyHandler : public ::testing::Test {
protected:
    void SetUp() override {
        pc::reset();
        bios = dos::getvect(9);
    }
    void TearDown() override { EndKey(); }
    dos::Isr bios = nullptr;
};

TEST_F(KeyHandler, StartKeyInstallsAndEndKeyRestores) {
    StartKey();
    EXPECT_EQ(dos::getvect(9), &KeyInt);
    EXPECT_EQ(OldKeyInt, bios);
    EXPECT_EQ(ptr1, dos::MK_FP(0, 0x041C));
    EXPECT_EQ(ptr2, dos::MK_FP(0, 0x041A));
    EndKey();
    EXPECT_EQ(dos::getvect(9), bios);
}

TEST_F(KeyHandler, SecondStartKeyKeepsTheFirstHandler) {
    StartKey();
    StartKey();
    EXPECT_EQ(OldKeyInt, bios);
    pc::keyDown(kA);
    pollFor(5);  // would never return if KeyInt chained to itself
    EXPECT_EQ(_KS[0x1E], 1);
    EndKey();
    EXPECT_EQ(dos::getvect(9), bios);
}

TEST_F(KeyHandler, EndKeyBeforeAnyStartKeyLeavesTheVector) {
    dos::setvect(9, testHandler);
    EndKey();
    EXPECT_EQ(dos::getvect(9), &testHandler);
    dos::setvect(9, bios);
}

TEST_F(KeyHandler, EveryEndKeyAfterAStartKeyPutsTheRememberedHandlerBack) {
    StartKey();
    EndKey();
    dos::setvect(9, testHandler);
    EndKey();
    EXPECT_EQ(dos::getvect(9), bios);
    EXPECT_EQ(OldKeyInt, bios);
}

TEST_F(KeyHandler, PressAndRelease) {
    StartKey();
    pc::keyDown(kA);
    pollFor(5);
    EXPECT_EQ(_KS[0x1E], 1);
    EXPECT_EQ(_KE[0x1E], 1);
    pc::keyUp(kA);
    pollFor(5);
    EXPECT_EQ(_KS[0x1E], 0);
    EXPECT_EQ(_KE[0x1E], 1);  // never cleared by the handler

    // The tables survive EndKey and StartKey.
    EndKey();
    StartKey();
    EXPECT_EQ(_KE[0x1E], 1);
}

TEST_F(KeyHandler, ExtendedPrefixCountsAsABreakCode) {
    StartKey();
    _KS.set(0x60, 1);
    pc::keyDown(kGreyRight);
    pollFor(5);
    EXPECT_EQ(_KS[0x60], 0);  // 0xE0 is 0x60 + 0x80
    EXPECT_EQ(_KS[0x4D], 1);  // the same entry as the keypad arrow
    pc::keyUp(kGreyRight);
    pollFor(5);
    EXPECT_EQ(_KS[0x4D], 0);
}

TEST_F(KeyHandler, TypematicRepeatSetsAgainAndTheBufferHoldsOneKey) {
    StartKey();
    pc::keyDown(kA);
    pollFor(600);  // past the 500 ms delay
    _KE.set(0x1E, 0);
    pollFor(300);  // about three repeats
    EXPECT_EQ(_KE[0x1E], 1);
    EXPECT_EQ(_KS[0x1E], 1);
    EXPECT_EQ(biosBufferKeys(), 1);
    pc::keyUp(kA);
    pollFor(5);
    EXPECT_EQ(biosBufferKeys(), 0);  // the release emptied it too

    // Three presses in a row leave only the last key for getch.
    for (uint8_t make : {0x10, 0x11, 0x12}) {  // q, w, e
        pc::keyDown({make, false});
        pollFor(3);
    }
    EXPECT_EQ(biosBufferKeys(), 1);
    EXPECT_EQ(dos::getch(), 'e');
    EXPECT_FALSE(dos::kbhit());
}

TEST_F(KeyHandler, GetchWorksWithAndWithoutKeyInt) {
    pc::keyDown(kA);
    EXPECT_EQ(dos::getch(), 'a');
    pc::keyUp(kA);
    StartKey();
    pc::keyDown({0x30, false});  // b
    EXPECT_EQ(dos::getch(), 'b');
    EXPECT_EQ(_KS[0x30], 1);
}

TEST_F(KeyHandler, EscapeEndsTheProgramInTextMode) {
    vga320Mode();
    StartKey();
    try {
        escape("abc");
        FAIL() << "escape returned";
    } catch (const dos::ProgramExit& e) {
        EXPECT_EQ(e.status, 0);
        EXPECT_FALSE(e.fatal) << "an end like any other (the pan scene's farewell)";
    }
    EXPECT_EQ(pc::consoleText(), "abc");
    EXPECT_EQ(pc::vga::currentMode(), 0x03);
    EXPECT_EQ(dos::getvect(9), bios);

    // A line end is the caller's, printed as it stands.
    try {
        escape(".pcx not exits\r\n");
    } catch (const dos::ProgramExit& e) {
        EXPECT_EQ(e.status, 0);
    }
    EXPECT_EQ(pc::consoleText(), "abc.pcx not exits\r\n");

    // The loaders' failures end the same way, and say that they failed.
    vga320Mode();
    StartKey();
    try {
        escapeFailure("def");
    } catch (const dos::ProgramExit& e) {
        EXPECT_EQ(e.status, 0);
        EXPECT_TRUE(e.fatal);
    }
    EXPECT_EQ(pc::consoleText(), "abc.pcx not exits\r\ndef");
    EXPECT_EQ(pc::vga::currentMode(), 0x03);
    EXPECT_EQ(dos::getvect(9), bios);
}

}  // namespace
