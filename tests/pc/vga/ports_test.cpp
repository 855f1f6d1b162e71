// The adapter's ports: index/data pairs, the CRT controller's protection,
// the attribute flip-flop, the DAC's read and write sequences, and input
// status 1 over a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "dos/dos.h"
#include "pc/beam.h"
#include "pc/machine.h"
#include "pc/vga/state.h"
#include "pc/vga/vga.h"

namespace {

class VgaPorts : public ::testing::Test {
protected:
    void SetUp() override { pc::reset(); }
};

void crtcOut(uint8_t index, uint8_t value) {
    pc::vga::out(0x3D4, index);
    pc::vga::out(0x3D5, value);
}

TEST_F(VgaPorts, IndexPortsReadBackAndDataPortsReadTheRegister) {
    pc::vga::setMode(0x13);
    pc::vga::out(0x3C4, 0x02);
    EXPECT_EQ(pc::vga::in(0x3C4), 0x02);
    EXPECT_EQ(pc::vga::in(0x3C5), 0x0F);
    pc::vga::out(0x3CE, 0x05);
    pc::vga::out(0x3CF, 0x41);
    EXPECT_EQ(pc::vga::in(0x3CF), 0x41);
    EXPECT_EQ(pc::vga::gc(0x05), 0x41);
    crtcOut(0x13, 48);
    EXPECT_EQ(pc::vga::in(0x3D5), 48);
    EXPECT_EQ(pc::vga::in(0x3CC), 0x63);
}

// Every readable register, with the bits it has: all ones written, those
// bits read back and the rest as 0; all zeros read back as 0.
TEST_F(VgaPorts, RegistersHoldOnlyTheirDefinedBits) {
    constexpr int kPort = -1;  // the port's own register, not an indexed one
    struct Row {
        const char* name;
        uint16_t port;  // the index port of an indexed register
        int index;
        uint8_t bits;
    };
    const Row rows[] = {
        {"sequencer index", 0x3C4, kPort, 0x07},
        {"Reset", 0x3C4, 0x00, 0x03},
        {"Clocking Mode", 0x3C4, 0x01, 0x3D},
        {"Map Mask", 0x3C4, 0x02, 0x0F},
        {"Character Map Select", 0x3C4, 0x03, 0x3F},
        {"Memory Mode", 0x3C4, 0x04, 0x0E},
        {"graphics index", 0x3CE, kPort, 0x0F},
        {"Set/Reset", 0x3CE, 0x00, 0x0F},
        {"Enable Set/Reset", 0x3CE, 0x01, 0x0F},
        {"Color Compare", 0x3CE, 0x02, 0x0F},
        {"Data Rotate", 0x3CE, 0x03, 0x1F},
        {"Read Map Select", 0x3CE, 0x04, 0x03},
        {"Graphics Mode", 0x3CE, 0x05, 0x7B},
        {"Miscellaneous", 0x3CE, 0x06, 0x0F},
        {"Color Don't Care", 0x3CE, 0x07, 0x0F},
        {"Bit Mask", 0x3CE, 0x08, 0xFF},
        {"CRT controller index", 0x3D4, kPort, 0x1F},
        {"Horizontal Total", 0x3D4, 0x00, 0xFF},
        {"Horizontal Display End", 0x3D4, 0x01, 0xFF},
        {"Start Horizontal Blanking", 0x3D4, 0x02, 0xFF},
        {"End Horizontal Blanking", 0x3D4, 0x03, 0xFF},
        {"Start Horizontal Retrace", 0x3D4, 0x04, 0xFF},
        {"End Horizontal Retrace", 0x3D4, 0x05, 0xFF},
        {"Vertical Total", 0x3D4, 0x06, 0xFF},
        {"Overflow", 0x3D4, 0x07, 0xFF},
        {"Preset Row Scan", 0x3D4, 0x08, 0x7F},
        {"Maximum Scan Line", 0x3D4, 0x09, 0xFF},
        {"Cursor Start", 0x3D4, 0x0A, 0x3F},
        {"Cursor End", 0x3D4, 0x0B, 0x7F},
        {"Start Address High", 0x3D4, 0x0C, 0xFF},
        {"Start Address Low", 0x3D4, 0x0D, 0xFF},
        {"Cursor Location High", 0x3D4, 0x0E, 0xFF},
        {"Cursor Location Low", 0x3D4, 0x0F, 0xFF},
        {"Vertical Retrace Start", 0x3D4, 0x10, 0xFF},
        {"Vertical Display End", 0x3D4, 0x12, 0xFF},
        {"Offset", 0x3D4, 0x13, 0xFF},
        {"Underline Location", 0x3D4, 0x14, 0x7F},
        {"Start Vertical Blanking", 0x3D4, 0x15, 0xFF},
        {"End Vertical Blanking", 0x3D4, 0x16, 0x7F},
        {"Mode Control", 0x3D4, 0x17, 0xEF},
        {"Line Compare", 0x3D4, 0x18, 0xFF},
        {"attribute index", 0x3C0, kPort, 0x3F},
        {"attribute Palette 0", 0x3C0, 0x00, 0x3F},
        {"attribute Palette 15", 0x3C0, 0x0F, 0x3F},
        {"Attribute Mode Control", 0x3C0, 0x10, 0xEF},
        {"Overscan Color", 0x3C0, 0x11, 0xFF},
        {"Color Plane Enable", 0x3C0, 0x12, 0x3F},
        {"Horizontal Pel Panning", 0x3C0, 0x13, 0x0F},
        {"Color Select", 0x3C0, 0x14, 0x0F},
        {"Miscellaneous Output", 0x3C2, kPort, 0xEF},
        {"PEL Mask", 0x3C6, kPort, 0xFF},
    };
    // A write of value to the row's register and what it reads back.
    auto roundTrip = [](const Row& r, uint8_t value) -> uint8_t {
        if (r.port == 0x3C0) {
            pc::vga::in(0x3DA);
            if (r.index == kPort) {
                pc::vga::out(0x3C0, value);
                return pc::vga::in(0x3C0);
            }
            pc::vga::out(0x3C0, uint8_t(r.index));  // palette address source clear: palette unlocked
            pc::vga::out(0x3C0, value);
            return pc::vga::in(0x3C1);
        }
        if (r.port == 0x3C2) {
            pc::vga::out(0x3C2, value);
            uint8_t got = pc::vga::in(0x3CC);
            pc::vga::out(0x3C2, 0x63);  // colour addresses again for the rows after
            return got;
        }
        if (r.index == kPort) {
            pc::vga::out(r.port, value);
            return pc::vga::in(r.port);
        }
        pc::vga::out(r.port, uint8_t(r.index));
        pc::vga::out(uint16_t(r.port + 1), value);
        return pc::vga::in(uint16_t(r.port + 1));
    };
    pc::vga::setMode(0x13);
    // Vertical Retrace End (0x11) holds all eight bits, but all ones would
    // lock the timing registers: its own row writes 0x7F.
    crtcOut(0x11, 0x7F);
    EXPECT_EQ(pc::vga::in(0x3D5), 0x7F);
    crtcOut(0x11, 0x0E);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(roundTrip(r, 0xFF), r.bits);
        EXPECT_EQ(roundTrip(r, 0x00), 0x00);
    }
}

// The Map Mask written with its index in one 16-bit access (the kit's way)
// keeps its four bits too.
TEST_F(VgaPorts, MapMaskWordWriteKeepsFourBits) {
    pc::vga::setMode(0x13);
    pc::vga::outWord(0x3C4, 0xF302);
    EXPECT_EQ(pc::vga::seq(0x02), 0x03);
    EXPECT_EQ(pc::vga::in(0x3C5), 0x03);
}

TEST_F(VgaPorts, MiscOutputBit0MovesTheCrtControllerBetween3DxAnd3Bx) {
    pc::vga::setMode(0x13);
    pc::vga::out(0x3C2, 0x62);  // monochrome addresses
    pc::vga::out(0x3D4, 0x13);
    pc::vga::out(0x3D5, 0x11);
    EXPECT_EQ(pc::vga::crtc(0x13), 0x28);  // 0x3D4/0x3D5 are silent now
    EXPECT_EQ(pc::vga::in(0x3D5), 0xFF);
    pc::vga::out(0x3B4, 0x13);
    pc::vga::out(0x3B5, 0x30);
    EXPECT_EQ(pc::vga::crtc(0x13), 0x30);
    pc::vga::out(0x3C0, 0x33);
    pc::vga::in(0x3BA);  // status and the flip-flop reset moved with them
    EXPECT_FALSE(pc::vga::attrExpectsData());
    pc::vga::out(0x3C2, 0x63);
    EXPECT_EQ(pc::vga::in(0x3B5), 0xFF);
    EXPECT_EQ(pc::vga::in(0x3D5), 0x30);
}

TEST_F(VgaPorts, UnknownIndexesAreHarmless) {
    pc::vga::setMode(0x13);
    pc::vga::out(0x3C4, 0x07);
    pc::vga::out(0x3C5, 0x12);
    EXPECT_EQ(pc::vga::in(0x3C5), 0xFF);
    pc::vga::out(0x3CE, 0x0F);
    pc::vga::out(0x3CF, 0x34);
    EXPECT_EQ(pc::vga::in(0x3CF), 0xFF);
    crtcOut(0x1F, 0x56);
    EXPECT_EQ(pc::vga::in(0x3D5), 0xFF);
    pc::vga::in(0x3DA);
    pc::vga::out(0x3C0, 0x3F);
    pc::vga::out(0x3C0, 0x78);
    EXPECT_FALSE(pc::vga::attrExpectsData());
    // Nothing else moved.
    EXPECT_EQ(pc::vga::seq(0x02), 0x0F);
    EXPECT_EQ(pc::vga::gc(0x08), 0xFF);
    EXPECT_EQ(pc::vga::crtc(0x13), 0x28);
    EXPECT_EQ(pc::vga::attr(0x10), 0x41);
}

TEST_F(VgaPorts, ProtectBitLocksTimingRegistersButNotLineCompareBit8) {
    pc::vga::setMode(0x13);  // leaves index 0x11 bit 7 set
    crtcOut(0x01, 0x00);
    EXPECT_EQ(pc::vga::crtc(0x01), 0x4F);
    crtcOut(0x07, 0x00);
    EXPECT_EQ(pc::vga::crtc(0x07), 0x0F);  // only bit 4 followed
    crtcOut(0x07, 0xFF);
    EXPECT_EQ(pc::vga::crtc(0x07), 0x1F);
    crtcOut(0x09, 0x01);  // above 7: not protected
    EXPECT_EQ(pc::vga::crtc(0x09), 0x01);

    crtcOut(0x11, 0x0E);  // protection off
    crtcOut(0x01, 0x3F);
    EXPECT_EQ(pc::vga::crtc(0x01), 0x3F);
    crtcOut(0x07, 0x00);
    EXPECT_EQ(pc::vga::crtc(0x07), 0x00);
}

TEST_F(VgaPorts, ReadingInputStatusResetsTheAttributeFlipFlop) {
    pc::vga::setMode(0x13);
    pc::vga::out(0x3C0, 0x33);  // index 0x13 with the palette address source
    EXPECT_TRUE(pc::vga::attrExpectsData());
    EXPECT_EQ(pc::vga::in(0x3C0), 0x33);
    pc::vga::in(0x3DA);
    EXPECT_FALSE(pc::vga::attrExpectsData());
    // So the next byte is an index again, not data for 0x13.
    pc::vga::out(0x3C0, 0x33);
    pc::vga::out(0x3C0, 0x04);
    EXPECT_EQ(pc::vga::attr(0x13), 0x04);
    EXPECT_EQ(pc::vga::in(0x3C1), 0x04);
    EXPECT_EQ(pc::vga::attrIndex(), 0x33);
    EXPECT_FALSE(pc::vga::attrExpectsData());
}

TEST_F(VgaPorts, PaletteRegistersAreLockedWhileThePaletteAddressSourceIsSet) {
    pc::vga::setMode(0x13);
    pc::vga::in(0x3DA);
    pc::vga::out(0x3C0, 0x25);
    pc::vga::out(0x3C0, 0x3F);
    EXPECT_EQ(pc::vga::attr(0x05), 0x05);
    pc::vga::out(0x3C0, 0x05);
    pc::vga::out(0x3C0, 0x3F);
    EXPECT_EQ(pc::vga::attr(0x05), 0x3F);
}

TEST_F(VgaPorts, DacWriteSequenceWrapsPast255) {
    pc::vga::out(0x3C8, 254);
    EXPECT_EQ(pc::vga::in(0x3C7), 0x00);  // write state
    const uint8_t comps[] = {1, 2, 3, 4, 5, 6, 7, 8, 0xC9};
    for (uint8_t c : comps) pc::vga::out(0x3C9, c);
    EXPECT_EQ(pc::vga::dac(254), (pc::vga::DacEntry{1, 2, 3}));
    EXPECT_EQ(pc::vga::dac(255), (pc::vga::DacEntry{4, 5, 6}));
    EXPECT_EQ(pc::vga::dac(0), (pc::vga::DacEntry{7, 8, 9}));  // 6 bits kept
    EXPECT_EQ(pc::vga::in(0x3C8), 1);
}

TEST_F(VgaPorts, DacReadSequenceWrapsAndReadsBackTheSharedAddress) {
    pc::vga::setMode(0x13);
    pc::vga::out(0x3C8, 100);
    pc::vga::out(0x3C7, 255);
    EXPECT_EQ(pc::vga::in(0x3C7), 0x03);  // read state
    // The entry is fetched as the index is written; the address has moved on.
    EXPECT_EQ(pc::vga::in(0x3C8), 0);
    std::vector<int> got;
    for (int i = 0; i < 6; ++i) got.push_back(pc::vga::in(0x3C9));
    EXPECT_EQ(got, (std::vector<int>{0, 0, 0, 0, 0, 0}));  // entries 255 and 0 are black
    EXPECT_EQ(pc::vga::in(0x3C8), 2);
    got.clear();
    for (int i = 0; i < 3; ++i) got.push_back(pc::vga::in(0x3C9));
    EXPECT_EQ(got, (std::vector<int>{0, 0, 42}));
    EXPECT_EQ(pc::vga::in(0x3C8), 3);
    pc::vga::out(0x3C6, 0x0F);
    EXPECT_EQ(pc::vga::in(0x3C6), 0x0F);
}

// Components short of a whole triple are dropped by the next index write,
// whichever direction it sets, and the next triple starts at red.
TEST_F(VgaPorts, DacPartialTripleIsDroppedByANewIndex) {
    pc::vga::setMode(0x13);
    const pc::vga::DacEntry was1 = pc::vga::dac(1), was10 = pc::vga::dac(10), was11 = pc::vga::dac(11);
    auto writePartial = [] {
        pc::vga::out(0x3C8, 1);
        pc::vga::out(0x3C9, 60);
        pc::vga::out(0x3C9, 61);
    };

    writePartial();
    pc::vga::out(0x3C8, 10);
    for (uint8_t c : {11, 12, 13}) pc::vga::out(0x3C9, c);
    EXPECT_EQ(pc::vga::dac(1), was1);
    EXPECT_EQ(pc::vga::dac(10), (pc::vga::DacEntry{11, 12, 13}));
    EXPECT_EQ(pc::vga::dac(11), was11);

    pc::vga::setMode(0x13);
    writePartial();
    pc::vga::out(0x3C7, 10);
    pc::vga::DacEntry got{};
    got.r = pc::vga::in(0x3C9);
    got.g = pc::vga::in(0x3C9);
    got.b = pc::vga::in(0x3C9);
    EXPECT_EQ(got, was10);
    EXPECT_EQ(pc::vga::dac(1), was1);
}

TEST_F(VgaPorts, BlockOfWritesDoesWhatSingleWritesDo) {
    std::vector<uint8_t> values(800);
    for (size_t i = 0; i < values.size(); ++i) values[i] = uint8_t(i * 7 + 200);  // bits above 5 set too
    // The DAC's state after a run: the address, the holding register (read
    // back through the data port), and the table after three more writes.
    auto dacState = [] {
        std::vector<uint8_t> s{pc::vga::dacWriteIndex()};
        for (int k = 0; k < 3; ++k) s.push_back(pc::vga::in(0x3C9));
        for (uint8_t v : {11, 22, 33}) pc::vga::out(0x3C9, v);
        for (int i = 0; i < 256; ++i) {
            const pc::vga::DacEntry e = pc::vga::dac(uint8_t(i));
            s.insert(s.end(), {e.r, e.g, e.b});
        }
        return s;
    };
    for (uint8_t index : {0, 250, 255}) {
        for (int started = 0; started < 3; ++started) {
            for (uint32_t count : {0u, 1u, 2u, 3u, 7u, 768u, 800u}) {
                SCOPED_TRACE(testing::Message() << "index " << int(index) << ", " << started
                                                << " components in, " << count << " writes");
                auto prepare = [&] {
                    pc::vga::reset();
                    pc::vga::out(0x3C8, 200);  // the holding register from a known triple
                    for (uint8_t v : {1, 2, 3}) pc::vga::out(0x3C9, v);
                    pc::vga::out(0x3C8, index);
                    for (int k = 0; k < started; ++k) pc::vga::out(0x3C9, uint8_t(50 + k));
                };
                prepare();
                for (uint32_t k = 0; k < count; ++k) pc::vga::out(0x3C9, values[k]);
                const std::vector<uint8_t> single = dacState();
                prepare();
                pc::vga::outBlock(0x3C9, values.data(), count);
                ASSERT_EQ(dacState(), single);
            }
        }
    }
    // Any other port takes the writes one by one.
    const uint8_t seq[] = {0x02, 0x05, 0x04};
    pc::vga::outBlock(0x3C4, seq, 3);
    EXPECT_EQ(pc::vga::seqIndex(), 0x04);
}

// --- 16-bit writes ------------------------------------------------------------------

// Everything the adapter holds but video memory: every unit's registers, the
// latches and the state derived from the registers.
struct AdapterState {
    pc::vga::detail::Sequencer seq;
    pc::vga::detail::GraphicsController gc;
    pc::vga::detail::CrtController crtc;
    pc::vga::detail::AttributeController attr;
    pc::vga::detail::Dac dac;
    uint8_t misc;
    uint32_t latches;
    pc::vga::detail::Addressing addressing;
    pc::vga::detail::WritePath writePath;
    pc::vga::detail::ReadPath readPath;
    bool operator==(const AdapterState&) const = default;
};

AdapterState adapterState() {
    using namespace pc::vga::detail;
    return {sequencer,  graphics,       crtController, attribute, dacUnit,
            miscOutput, memory.latches, addressing,    writePath, readPath};
}

TEST_F(VgaPorts, AWordWriteOfAnIndexAndValueIsItsTwoByteWrites) {
    // States that give the write path, the read path and the CRT controller
    // something to differ in: text mode, mode 0x13, and the unchained mode
    // with the timing registers unlocked, read mode 1 and write mode 2.
    struct Start {
        const char* name;
        void (*setUp)();
    } starts[] = {
        {"text mode", [] {}},
        {"mode 0x13", [] { pc::vga::setMode(0x13); }},
        {"unchained, unlocked",
         [] {
             pc::vga::setMode(0x13);
             for (uint16_t w : {0x0604, 0x0A02})
                 dos::outportb(0x3C4, uint8_t(w)), dos::outportb(0x3C5, uint8_t(w >> 8));
             for (uint16_t w : {0x0E11, 0xE317, 0x0014})
                 dos::outportb(0x3D4, uint8_t(w)), dos::outportb(0x3D5, uint8_t(w >> 8));
             for (uint16_t w : {0x4A05, 0x0B01, 0x0703, 0x3C08})
                 dos::outportb(0x3CE, uint8_t(w)), dos::outportb(0x3CF, uint8_t(w >> 8));
             dos::peekb(0xA000, 17);  // latches
         }},
    };
    // Each controller's indexes, and a few index bytes with bits above the
    // index (which the index port drops).
    struct Port {
        uint16_t port;
        int indexes;
        std::vector<uint8_t> highIndexes;
    } ports[] = {{0x3C4, 8, {0x0A, 0xFA}}, {0x3CE, 16, {0x12, 0xF8}}, {0x3D4, 32, {0x33, 0xF1}}};
    const uint8_t values[] = {0x00, 0x0F, 0x5A, 0xA5, 0xF0, 0xFF};

    int mismatches = 0;
    for (const Start& start : starts) {
        for (const Port& p : ports) {
            std::vector<uint8_t> indexes = p.highIndexes;
            for (int i = 0; i < p.indexes; ++i) indexes.push_back(uint8_t(i));
            for (uint8_t index : indexes) {
                for (uint8_t value : values) {
                    pc::reset();
                    start.setUp();
                    dos::outport(p.port, uint16_t(value << 8 | index));
                    AdapterState word = adapterState();
                    pc::reset();
                    start.setUp();
                    dos::outportb(p.port, index);
                    dos::outportb(uint16_t(p.port + 1), value);
                    if (!(adapterState() == word) && ++mismatches <= 10)
                        ADD_FAILURE() << start.name << ": port 0x" << std::hex << p.port << " index 0x"
                                      << int(index) << " value 0x" << int(value);
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// --- Input status 1 ---------------------------------------------------------------

uint64_t nsAt(uint64_t frame, uint64_t line) { return (frame * pc::kFramePs + line * pc::kLinePs) / 1000; }

TEST_F(VgaPorts, StatusFollowsTheBeamLineByLine) {
    for (uint64_t frame : {0u, 1u, 1000u}) {
        for (uint64_t line = 0; line < uint64_t(pc::kLinesPerFrame); ++line) {
            uint64_t start = (frame * pc::kFramePs + line * pc::kLinePs) / 1000 + 1;
            uint64_t blank = (frame * pc::kFramePs + line * pc::kLinePs + pc::kLinePs * 7 / 8) / 1000;
            uint8_t early = pc::vga::status(start), late = pc::vga::status(blank);
            if (line < 400) {
                ASSERT_EQ(early, 0x00) << "line " << line;
                ASSERT_EQ(late, 0x01) << "line " << line;
            } else if (line >= 412 && line < 414) {
                ASSERT_EQ(early, 0x09) << "line " << line;
                ASSERT_EQ(late, 0x09) << "line " << line;
            } else {
                ASSERT_EQ(early, 0x01) << "line " << line;
                ASSERT_EQ(late, 0x01) << "line " << line;
            }
        }
    }
}

TEST_F(VgaPorts, RetraceStartsAndEndsExactlyWithTheMachinesFrames) {
    for (uint64_t frame : {0u, 7u, 70086u}) {
        uint64_t on = nsAt(frame, 412), off = nsAt(frame, 414);
        EXPECT_EQ(pc::vga::status(on - 1) & 0x08, 0);
        EXPECT_EQ(pc::vga::status(on) & 0x08, 0x08);
        EXPECT_EQ(pc::vga::status(off - 1) & 0x08, 0x08);
        EXPECT_EQ(pc::vga::status(off) & 0x08, 0);
        EXPECT_EQ(pc::vga::nextStatusChange(on - 1), on);
    }
}

TEST_F(VgaPorts, NextStatusChangeWalksAFrame) {
    // From the start of a frame to the start of the next: every displayed
    // line enters horizontal blanking and leaves it, then come the retrace,
    // its end and the next frame.
    uint64_t t = nsAt(3, 0), end = nsAt(4, 0);
    int changes = 0;
    uint64_t retraceOn = 0, retraceOff = 0;
    while (t < end) {
        uint64_t next = pc::vga::nextStatusChange(t);
        ASSERT_GT(next, t);
        ASSERT_EQ(pc::vga::status(next - 1), pc::vga::status(t));
        ASSERT_NE(pc::vga::status(next), pc::vga::status(t));
        if (pc::vga::status(next) == 0x09) retraceOn = next;
        if (pc::vga::status(t) == 0x09) retraceOff = next;
        t = next;
        ++changes;
    }
    EXPECT_EQ(t, end);
    EXPECT_EQ(changes, 2 * 400 + 2);
    EXPECT_NEAR(double(retraceOff - retraceOn), 2 * pc::kLinePs / 1000.0, 1.0);
    EXPECT_NEAR(1e9 / double(end - nsAt(3, 0)), 70.086, 0.001);
}

TEST_F(VgaPorts, NextChangeUnderAMaskSkipsTheChangesOfOtherBits) {
    // Against the unmasked walk: the first of its changes that shows under
    // the mask.
    for (uint8_t mask : {0x08, 0x01, 0x09, 0xFF}) {
        for (uint64_t t = nsAt(5, 0); t < nsAt(6, 50); t += 997'003) {
            uint64_t walk = t;
            do walk = pc::vga::nextStatusChange(walk);
            while ((pc::vga::status(walk) & mask) == (pc::vga::status(t) & mask));
            ASSERT_EQ(pc::vga::nextStatusChange(t, mask), walk) << "mask " << int(mask) << " from " << t;
        }
    }
    EXPECT_EQ(pc::vga::nextStatusChange(nsAt(2, 10), 0x40), UINT64_MAX);  // no such status bit
}

}  // namespace
