// The machine's snapshot, the watch on video writes, and the DAC entries a
// frame records as written.
#include "pc/snapshot.h"

#include <gtest/gtest.h>

#include <vector>

#include "dos/dos.h"
#include "pc/beam.h"
#include "pc/accel/accel.h"
#include "pc/memory.h"
#include "pc/testing.h"
#include "pc/vga/vga.h"
#include "pc/watch.h"
#include "planar/mode.h"
#include "planar/prim.h"

namespace {

class Snapshot : public ::testing::Test {
protected:
    void SetUp() override {
        pc::reset();
        pc::setHooks({});
    }
    void TearDown() override {
        pc::watch::videoWrites({}, nullptr);
        pc::setHooks({});
    }
};

void setMode13() {
    dos::REGS r{};
    r.x.ax = 0x13;
    dos::int86(0x10, &r, &r);
}

TEST_F(Snapshot, EqualMachinesGiveEqualBytesAndEachPartIsNamedWhereItDiffers) {
    setMode13();
    dos::pokeb(0x1000, 0x10, 0x5A);
    const std::vector<uint8_t> taken = pc::snapshot::take();
    EXPECT_EQ(pc::snapshot::take(), taken);
    EXPECT_EQ(pc::snapshot::difference(taken), "");

    struct Case {
        const char* what;
        void (*change)();
        const char* expected;
    };
    const Case cases[] = {
        {"RAM", [] { pc::ram[0x12345] ^= 1; }, "RAM at 0x12345 holds "},
        {"video memory", [] { pc::vga::setPlaneByte(2, 0x1234, 0x77); },
         "video memory at plane 2 address 0x1234 holds 0x77, the snapshot 0x00"},
        {"a register",
         [] {
             pc::vga::out(0x3C4, 0x02);  // the adapter alone: no time passes
             pc::vga::out(0x3C5, 0x05);
         },
         "a difference in the adapter's registers"},
        {"the clock", [] { dos::peekb(0x1000, 0); }, "the clock is at "},
        {"a key", [] { pc::keyDown({0x1C, false}); }, "the size of the keyboard"},
        {"the console", [] { dos::printf("x"); }, "the clock is at "},  // printing costs time too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc::reset();
        setMode13();
        dos::pokeb(0x1000, 0x10, 0x5A);
        const std::vector<uint8_t> before = pc::snapshot::take();
        c.change();
        const std::string d = pc::snapshot::difference(before);
        EXPECT_NE(d.find(c.expected), std::string::npos) << d;
    }
}

TEST_F(Snapshot, ComparingWithDamagedBytesSaysSoAndChangesNothing) {
    std::vector<uint8_t> s = pc::snapshot::take();
    const std::vector<uint8_t> machine = s;
    for (size_t cut : {size_t(0), size_t(5), s.size() / 2, s.size() - 1}) {
        const std::string d = pc::snapshot::difference(s.data(), cut);
        EXPECT_NE(d.find("cannot be compared"), std::string::npos) << cut << ": " << d;
    }
    s[4] = 99;  // another layout
    EXPECT_NE(pc::snapshot::difference(s).find("snapshot format 99"), std::string::npos);
    EXPECT_EQ(pc::snapshot::take(), machine);
}

// Every watched write is seen before it is made, at its own time: single
// stores, string stores and copies, which go byte by byte where they meet
// the range and whole elsewhere.
TEST_F(Snapshot, AWatchSeesEachWriteToItsOffsetsAtItsTime) {
    setMode13();
    struct Seen {
        uint16_t off;
        uint64_t time;
        uint8_t before;  // the byte then: the write has not been made
    };
    std::vector<Seen> seen;
    pc::watch::videoWrites({{0x100, 0x103}, {0x2000, 0x2000}}, [&](uint16_t off, uint64_t t) {
        seen.push_back({off, t, pc::vga::planeByte(off & 3, off & 0xFFFC)});  // chain-4
    });
    EXPECT_TRUE(pc::watch::watchingVideo());

    dos::pokeb(0xA000, 0x101, 7);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].off, 0x101);
    EXPECT_EQ(seen[0].time, pc::now());
    EXPECT_EQ(seen[0].before, 0);
    EXPECT_EQ(pc::vga::planeByte(1, 0x100), 7);

    seen.clear();
    const uint64_t start = pc::now();
    dos::repStosb({0xA000, 0xF0}, 9, 0x40);  // 0xF0-0x12F: four watched bytes
    ASSERT_EQ(seen.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[size_t(i)].off, 0x100 + i);
        // The k-th byte of the string is written at start + (k + 1) x its cost.
        EXPECT_EQ(seen[size_t(i)].time, start + uint64_t(0x10 + i + 1) * pc::kVideoByteCostNs);
    }
    EXPECT_EQ(pc::vga::planeByte(3, 0x12C), 9);  // the block went on past them

    seen.clear();
    const uint8_t bytes[16] = {};
    dos::copyIn({0xA000, 0x1FF8}, bytes, sizeof bytes);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].off, 0x2000);

    seen.clear();
    dos::repStosb({0xA000, 0x3000}, 1, 0x1000);  // nowhere near
    EXPECT_TRUE(seen.empty());
    pc::watch::videoWrites({}, nullptr);
    EXPECT_FALSE(pc::watch::watchingVideo());
    dos::pokeb(0xA000, 0x101, 7);
    EXPECT_TRUE(seen.empty());
}

// The fast forms taken so far, all of them.
uint64_t formsTaken() {
    uint64_t n = 0;
    for (size_t f = 0; f < pc::accel::kForms; ++f) n += pc::accelTaken(pc::accel::Form(f));
    return n;
}

// A watch must see what the kit's fast forms would take whole: with one
// set none is taken, and the picture is the same.
TEST_F(Snapshot, AWatchRefusesTheFastForms) {
    auto draw = [] {
        pc::reset();
        vga320Mode();
        pBox2(10, 10, 200, 150, 5);
        pFCircle(160, 100, 60, 7);
        pLine(0, 0, 319, 199, 9);
    };
    uint64_t before = formsTaken();
    draw();
    ASSERT_GT(formsTaken(), before) << "the drawing takes fast forms unwatched";
    const std::vector<uint8_t> plain = pc::snapshot::take();

    uint64_t hits = 0;
    pc::watch::videoWrites({{0xFFFF, 0xFFFF}}, [&](uint16_t, uint64_t) { ++hits; });
    before = formsTaken();
    draw();
    EXPECT_EQ(formsTaken(), before);
    EXPECT_EQ(pc::snapshot::difference(plain), "");
    // A reset keeps the watch.
    pc::reset();
    EXPECT_TRUE(pc::watch::watchingVideo());
}

// The entries written from the end of one frame's display to the end of
// the next are that frame's, whether in the retrace or during the display.
TEST_F(Snapshot, AFrameNamesTheDacEntriesWrittenForIt) {
    std::vector<std::bitset<256>> written;
    pc::Hooks h;
    h.frame = [&](pc::Frame& f) { written.push_back(f.dacWritten); };
    pc::setHooks(h);
    pc::skipTo(pc::retraceStart(1));
    setMode13();  // after the display of frame 0: frame 1's
    pc::skipTo(pc::retraceStart(2));
    const size_t afterModeSet = written.size();
    dos::outportb(0x3C8, 40);
    for (int i = 0; i < 6; ++i) dos::outportb(0x3C9, 0x3F);  // entries 40 and 41
    pc::skipTo(pc::lineStart(2, 100));
    const uint8_t block[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    dos::outportb(0x3C8, 255);
    dos::outportbBlock(0x3C9, block, sizeof block);  // 255, 0 and 1, in one block
    dos::outportb(0x3C9, 1);                         // a third of 2: not stored
    pc::skipTo(pc::retraceStart(4));
    ASSERT_EQ(written.size(), afterModeSet + 2);
    EXPECT_EQ(written[afterModeSet - 1].count(), 256u);
    const std::bitset<256>& two = written[afterModeSet];
    EXPECT_EQ(two.count(), 5u);
    for (size_t e : {0, 1, 40, 41, 255}) EXPECT_TRUE(two.test(e)) << e;
    EXPECT_EQ(written[afterModeSet + 1].count(), 0u);
}

}  // namespace
