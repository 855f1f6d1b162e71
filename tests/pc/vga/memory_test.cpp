// The adapter's CPU side: addressing (chain-4, odd/even, planar), the
// latches, the four write modes and the two read modes, and the string
// forms' fast paths against the per-byte path.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "pc/bus.h"
#include "pc/machine.h"
#include "pc/vga/register_states.h"
#include "pc/vga/register_writes.h"
#include "pc/vga/state.h"
#include "pc/vga/vga.h"

namespace {

using Planes = std::array<uint8_t, 4>;

using vgatest::crtcOut;
using vgatest::gcOut;
using vgatest::seqOut;
using vgatest::unchained;

void setPlanes(uint16_t off, Planes v) {
    for (int p = 0; p < 4; ++p) pc::vga::setPlaneByte(p, off, v[size_t(p)]);
}
Planes planesAt(uint16_t off) {
    Planes v;
    for (int p = 0; p < 4; ++p) v[size_t(p)] = pc::vga::planeByte(p, off);
    return v;
}

class VgaMemory : public ::testing::Test {
protected:
    void SetUp() override {
        pc::reset();
        unchained();
    }
};

TEST_F(VgaMemory, ChainedBytesAreFoundUnchainedAtPlaneIAnd3AddressIAndNot3) {
    pc::vga::setMode(0x13);
    const uint16_t offsets[] = {0, 1, 2, 3, 4, 5, 319, 320, 0x1234, 0x7FFF, 0xFFFE, 0xFFFF};
    for (uint16_t i : offsets) pc::vga::write(i, uint8_t(i * 7 + 1));
    for (uint16_t i : offsets) {
        EXPECT_EQ(pc::vga::planeByte(i & 3, uint16_t(i & ~3)), uint8_t(i * 7 + 1)) << "offset " << i;
        EXPECT_EQ(pc::vga::read(i), uint8_t(i * 7 + 1)) << "offset " << i;
    }
    // Only every fourth address of a plane is used by the chained mode.
    EXPECT_EQ(planesAt(1), (Planes{0, 0, 0, 0}));

    // After unchaining, the same bytes are read plane by plane.
    seqOut(0x04, 0x06);
    gcOut(0x04, 0);
    EXPECT_EQ(pc::vga::read(0x1234), uint8_t(0x1234 * 7 + 1));
    gcOut(0x04, 2);
    EXPECT_EQ(pc::vga::read(0xFFFC), uint8_t(0xFFFE * 7 + 1));
    gcOut(0x04, 3);
    EXPECT_EQ(pc::vga::read(0xFFFC), uint8_t(0xFFFF * 7 + 1));
}

TEST_F(VgaMemory, ChainedWritesHonourTheMapMask) {
    pc::vga::setMode(0x13);
    seqOut(0x02, 0x05);  // planes 0 and 2
    for (uint16_t i = 0; i < 8; ++i) pc::vga::write(i, 0xEE);
    EXPECT_EQ(planesAt(0), (Planes{0xEE, 0, 0xEE, 0}));
    EXPECT_EQ(planesAt(4), (Planes{0xEE, 0, 0xEE, 0}));
}

TEST_F(VgaMemory, OddEvenSendsEvenOffsetsToPlanes0And2AndOddOnesTo1And3) {
    pc::vga::setMode(0x03);
    seqOut(0x02, 0x0F);
    pc::vga::write(0x0100, 0x41);
    pc::vga::write(0x0101, 0x07);
    EXPECT_EQ(planesAt(0x0100), (Planes{0x41, 0x07, 0x41, 0x07}));
    EXPECT_EQ(pc::vga::read(0x0100), 0x41);
    EXPECT_EQ(pc::vga::read(0x0101), 0x07);
}

TEST_F(VgaMemory, EveryReadLoadsAllFourLatches) {
    setPlanes(0x2000, {0x11, 0x22, 0x33, 0x44});
    gcOut(0x04, 2);
    EXPECT_EQ(pc::vga::read(0x2000), 0x33);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(pc::vga::latch(p), 0x11 * (p + 1));
}

// Latches {0x0F, 0xF0, 0xAA, 0x55}, then one write under the given graphics
// controller state into an address that holds other bytes.
struct WriteCase {
    const char* what;
    uint8_t mode, rotate, setReset, enableSetReset, bitMask, mapMask, value;
    Planes expected;
};

const WriteCase kWriteCases[] = {
    {"mode 0 replace", 0x00, 0x00, 0, 0, 0xFF, 0x0F, 0x81, {0x81, 0x81, 0x81, 0x81}},
    {"mode 0 rotate 1", 0x00, 0x01, 0, 0, 0xFF, 0x0F, 0x81, {0xC0, 0xC0, 0xC0, 0xC0}},
    {"mode 0 set/reset planes 0, 1", 0x00, 0x00, 0x05, 0x03, 0xFF, 0x0F, 0x3C, {0xFF, 0x00, 0x3C, 0x3C}},
    {"mode 0 AND", 0x00, 0x08, 0, 0, 0xFF, 0x0F, 0x3C, {0x0C, 0x30, 0x28, 0x14}},
    {"mode 0 OR", 0x00, 0x10, 0, 0, 0xFF, 0x0F, 0x3C, {0x3F, 0xFC, 0xBE, 0x7D}},
    {"mode 0 XOR", 0x00, 0x18, 0, 0, 0xFF, 0x0F, 0x3C, {0x33, 0xCC, 0x96, 0x69}},
    {"mode 0 bit mask keeps latch bits", 0x00, 0x00, 0, 0, 0x0F, 0x0F, 0x3C, {0x0C, 0xFC, 0xAC, 0x5C}},
    {"mode 0 rotate 4, XOR, bit mask 0xF0", 0x00, 0x1C, 0, 0, 0xF0, 0x0F, 0x12, {0x2F, 0xD0, 0x8A, 0x75}},
    {"mode 0 map mask 0x5", 0x00, 0x00, 0, 0, 0xFF, 0x05, 0x81, {0x81, 0x99, 0x81, 0x99}},
    {"mode 1 stores the latches", 0x01, 0x00, 0x0F, 0x0F, 0x00, 0x0F, 0x00, {0x0F, 0xF0, 0xAA, 0x55}},
    {"mode 1 under map mask 0xA", 0x01, 0x00, 0, 0, 0xFF, 0x0A, 0x00, {0x99, 0xF0, 0x99, 0x55}},
    {"mode 2 colour through bit mask", 0x02, 0x00, 0, 0, 0x3C, 0x0F, 0x05, {0x3F, 0xC0, 0xBE, 0x41}},
    {"mode 2 OR", 0x02, 0x10, 0, 0, 0xFF, 0x0F, 0x02, {0x0F, 0xFF, 0xAA, 0x55}},
    {"mode 2 no rotate, no set/reset", 0x02, 0x03, 0x0F, 0x0F, 0xFF, 0x0F, 0x09, {0xFF, 0x00, 0x00, 0xFF}},
    {"mode 3 set/reset, bit mask", 0x03, 0x00, 0x0A, 0x00, 0x3C, 0x0F, 0xF0, {0x0F, 0xF0, 0x8A, 0x75}},
    {"mode 3 rotate 2", 0x03, 0x02, 0x0A, 0x00, 0x3C, 0x0F, 0xC3, {0x0F, 0xF0, 0x8A, 0x75}},
    {"mode 3 XOR", 0x03, 0x18, 0x0F, 0x00, 0xFF, 0x0F, 0xFF, {0xF0, 0x0F, 0x55, 0xAA}},
};

TEST_F(VgaMemory, WriteModes) {
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.what);
        setPlanes(0x0100, {0x0F, 0xF0, 0xAA, 0x55});
        setPlanes(0x0200, {0x99, 0x99, 0x99, 0x99});
        pc::vga::read(0x0100);
        gcOut(0x00, c.setReset);
        gcOut(0x01, c.enableSetReset);
        gcOut(0x03, c.rotate);
        gcOut(0x05, c.mode);
        gcOut(0x08, c.bitMask);
        seqOut(0x02, c.mapMask);
        pc::vga::write(0x0200, c.value);
        EXPECT_EQ(planesAt(0x0200), c.expected);
        // A write leaves the latches alone.
        EXPECT_EQ(pc::vga::latch(2), 0xAA);
    }
}

TEST_F(VgaMemory, ReadModeOneComparesColours) {
    setPlanes(0x0300, {0xF0, 0xCC, 0xAA, 0x00});
    gcOut(0x05, 0x08);
    struct {
        uint8_t compare, dontCare, expected;
    } cases[] = {
        {0x03, 0x0F, 0x40},  // planes 0 and 1 set, 2 and 3 clear
        {0x03, 0x03, 0xC0},  // only planes 0 and 1 take part
        {0x00, 0x0F, 0x01},
        {0x0F, 0x00, 0xFF},  // nothing takes part: every bit matches
    };
    for (const auto& c : cases) {
        gcOut(0x02, c.compare);
        gcOut(0x07, c.dontCare);
        EXPECT_EQ(pc::vga::read(0x0300), c.expected) << int(c.compare) << "/" << int(c.dontCare);
    }
    EXPECT_EQ(pc::vga::latch(1), 0xCC);  // read mode 1 loads the latches as well
}

TEST_F(VgaMemory, LatchedCopyCopiesTheEnabledPlanes) {
    for (uint8_t mask : {0x0F, 0x01, 0x06, 0x0A}) {
        for (uint16_t i = 0; i < 16; ++i) {
            setPlanes(uint16_t(0x1000 + i),
                      {uint8_t(i), uint8_t(i + 0x10), uint8_t(i + 0x20), uint8_t(i + 0x30)});
            setPlanes(uint16_t(0x3000 + i), {0xEE, 0xEE, 0xEE, 0xEE});
        }
        gcOut(0x05, 0x01);
        seqOut(0x02, mask);
        pc::vga::copy(0x3000, 0x1000, 16);
        for (uint16_t i = 0; i < 16; ++i)
            for (int p = 0; p < 4; ++p) {
                uint8_t want = (mask >> p & 1) ? uint8_t(i + 0x10 * p) : 0xEE;
                EXPECT_EQ(pc::vga::planeByte(p, uint16_t(0x3000 + i)), want)
                    << "mask " << int(mask) << " i " << i;
            }
        EXPECT_EQ(pc::vga::latch(3), 0x3F);  // from the last source byte
    }
}

TEST_F(VgaMemory, OverlappingLatchedCopyRepeatsLikeSingleBytes) {
    setPlanes(0x0500, {1, 2, 3, 4});
    setPlanes(0x0501, {5, 6, 7, 8});
    gcOut(0x05, 0x01);
    pc::vga::copy(0x0502, 0x0500, 6);  // each byte reads what two bytes before it wrote
    for (uint16_t i = 0; i < 8; ++i)
        EXPECT_EQ(planesAt(uint16_t(0x0500 + i)), (i & 1 ? Planes{5, 6, 7, 8} : Planes{1, 2, 3, 4}));
}

// The CPU's byte accesses in segment 0xA000 test one flag of each path in
// front of everything else: the word stores and the one-plane read while the
// memory map puts the window at 0xA0000, nothing elsewhere. The flags follow
// the Map Mask, the write mode and the map, and the accesses they admit do
// what the adapter does.
TEST_F(VgaMemory, TheByteAccessesShortPathFollowsTheWindowAndTheStoreKind) {
    using pc::vga::detail::readPath;
    using pc::vga::detail::StoreKind;
    using pc::vga::detail::writePath;
    const struct {
        const char* what;
        uint8_t misc, mode, mapMask;
        StoreKind store;
        bool onePlane;
    } cases[] = {
        {"latched, 64 KiB at 0xA0000", 0x05, 0x41, 0x0F, StoreKind::Latches, true},
        {"latched, 128 KiB at 0xA0000", 0x01, 0x41, 0x0F, StoreKind::Latches, true},
        {"plain, all planes", 0x05, 0x40, 0x0F, StoreKind::AllPlanes, true},
        {"plain, one plane", 0x05, 0x40, 0x04, StoreKind::OnePlane, true},
        {"latched, two planes", 0x05, 0x41, 0x03, StoreKind::Other, true},
        {"read mode 1", 0x05, 0x49, 0x0F, StoreKind::Latches, false},
        {"latched, window at 0xB8000", 0x0D, 0x41, 0x0F, StoreKind::Other, false},
        {"plain, window at 0xB0000", 0x09, 0x40, 0x0F, StoreKind::Other, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gcOut(0x06, c.misc);
        gcOut(0x05, c.mode);
        seqOut(0x02, c.mapMask);
        EXPECT_EQ(writePath.windowStore, c.store);
        EXPECT_EQ(readPath.windowOnePlane, c.onePlane);
        // A latched copy of one byte, or a plain store, through the bus.
        setPlanes(0x0040, {1, 2, 3, 4});
        setPlanes(0x0080, {9, 9, 9, 9});
        const uint8_t got = pc::memoryRead(0xA000, 0x0040);
        pc::memoryWrite(0xA000, 0x0080, 0x5A);
        if (c.misc == 0x0D || c.misc == 0x09) {  // nothing answers at 0xA0000
            EXPECT_EQ(got, 0xFF);
            EXPECT_EQ(planesAt(0x0080), (Planes{9, 9, 9, 9}));
        } else if (c.store == StoreKind::Latches) {
            EXPECT_EQ(planesAt(0x0080), (Planes{1, 2, 3, 4}));
        } else if (c.store == StoreKind::AllPlanes) {
            EXPECT_EQ(got, 1);  // Read Map Select 0
            EXPECT_EQ(planesAt(0x0080), (Planes{0x5A, 0x5A, 0x5A, 0x5A}));
        }
    }
    // Back at 0xA0000 the short paths return.
    gcOut(0x06, 0x05);
    EXPECT_EQ(writePath.windowStore, StoreKind::AllPlanes);
    EXPECT_TRUE(readPath.windowOnePlane);
}

// --- Fast paths against the per-byte path ---------------------------------------

using vgatest::RegState;
constexpr const auto& kStates = vgatest::kRegStates;

struct Op {
    bool isCopy;
    uint16_t dst, src;
    uint8_t value;
    uint32_t count;
};

const Op kOps[] = {
    {false, 0x0100, 0, 0x5A, 1000},
    {false, 0xFFF0, 0, 0xC3, 40},      // wraps at 65,535
    {false, 0x1234, 0, 0x77, 70000},   // more than the window: wraps onto itself
    {true, 0x4000, 0x0000, 0, 16000},  // disjoint
    {true, 0x0101, 0x0100, 0, 500},    // destination one above the source
    {true, 0x0103, 0x0100, 0, 500},
    {true, 0x0100, 0x0101, 0, 500},  // destination below the source
    {true, 0x0200, 0x0200, 0, 300},  // onto itself
    {true, 0xFFF8, 0xFFF0, 0, 40},   // both wrap, overlapping
    {true, 0x0004, 0xFFFC, 0, 64},   // source wraps onto the destination
    {true, 0x8000, 0x0000, 0, 65536 + 100},
    {true, 0x1141, 0x0141, 0, 1283},  // alike modulo 4, disjoint, ragged ends
    {true, 0x0100, 0x0140, 0, 320},   // alike modulo 4, destination below, overlapping
    {true, 0x0144, 0x0140, 0, 320},   // alike modulo 4, destination inside the source
    {true, 0x014C, 0x0140, 0, 320},   // ... three plane words above it
    {true, 0x0150, 0x0140, 0, 320},   // ... four plane words above it
    {true, 0x0140, 0x0140, 0, 3},
};

std::vector<uint8_t> snapshot() {
    std::vector<uint8_t> s;
    s.reserve(4 * 65536 + 4);
    for (int p = 0; p < 4; ++p)
        for (uint32_t a = 0; a < 65536; ++a) s.push_back(pc::vga::planeByte(p, uint16_t(a)));
    for (int p = 0; p < 4; ++p) s.push_back(pc::vga::latch(p));
    return s;
}

void prepare(const RegState& st) {
    uint32_t seed = 12345;
    for (int p = 0; p < 4; ++p)
        for (uint32_t a = 0; a < 65536; ++a) {
            seed = seed * 1103515245u + 12345u;
            pc::vga::setPlaneByte(p, uint16_t(a), uint8_t(seed >> 16));
        }
    vgatest::applyRegState(st);
    pc::vga::read(0x7777);  // latches from somewhere else
}

// A register write refreshes only the part of the derived state it shapes;
// after any sequence of writes that part must be what recomputing all of it
// gives.
TEST_F(VgaMemory, EachRegisterWriteLeavesTheDerivedStateWholeRecomputingGives) {
    using namespace pc::vga::detail;
    uint32_t seed = 99;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int i = 0; i < 4000; ++i) {
        const uint8_t value = uint8_t(next());
        if (next() % 3 == 0)
            seqOut(uint8_t(next() % 5), value);
        else
            gcOut(uint8_t(next() % 9), value);
        const Addressing a = addressing;
        const WritePath w = writePath;
        const ReadPath r = readPath;
        updateMemoryPaths();
        ASSERT_TRUE(a == addressing && w == writePath && r == readPath) << "after write " << i;
    }
}

TEST_F(VgaMemory, FastPathsDoWhatSingleAccessesDo) {
    for (const RegState& st : kStates) {
        for (const Op& op : kOps) {
            SCOPED_TRACE(std::string(st.what) + (op.isCopy ? ": copy " : ": fill ") + std::to_string(op.dst) +
                         " " + std::to_string(op.src) + " " + std::to_string(op.count));
            prepare(st);
            if (op.isCopy)
                pc::vga::copyReference(op.dst, op.src, op.count);
            else
                pc::vga::fillReference(op.dst, op.value, op.count);
            std::vector<uint8_t> expected = snapshot();

            prepare(st);
            if (op.isCopy)
                pc::vga::copy(op.dst, op.src, op.count);
            else
                pc::vga::fill(op.dst, op.value, op.count);
            std::vector<uint8_t> actual = snapshot();

            ASSERT_EQ(actual.size(), expected.size());
            size_t first = 0;
            while (first < actual.size() && actual[first] == expected[first]) ++first;
            EXPECT_EQ(first, actual.size())
                << "first difference at plane " << first / 65536 << " address " << first % 65536;
        }
    }
}

// A single access takes the shortest path its state allows (a word, a plane
// byte or the latches whole stored; one plane read at the offset's own
// address); each must leave and return what the full pipeline does, the
// writes with latches loaded from elsewhere.
TEST_F(VgaMemory, SingleAccessesDoWhatTheFullPipelineDoes) {
    const uint16_t offsets[] = {0x0000, 0x0001, 0x0102, 0x0203, 0x3333, 0xFFFF};
    for (const RegState& st : kStates) {
        SCOPED_TRACE(st.what);
        auto run = [&](bool reference, std::vector<uint8_t>& reads) {
            prepare(st);
            for (size_t i = 0; i < std::size(offsets); ++i) {
                const uint16_t off = offsets[i], from = uint16_t(off ^ 0x4445);
                const uint8_t value = uint8_t(0x35 * i + 0x5A);
                reads.push_back(reference ? pc::vga::readReference(from) : pc::vga::read(from));
                if (reference)
                    pc::vga::fillReference(off, value, 1);
                else
                    pc::vga::write(off, value);
            }
            return snapshot();
        };
        std::vector<uint8_t> expectedReads, actualReads;
        const std::vector<uint8_t> expected = run(true, expectedReads);
        EXPECT_TRUE(run(false, actualReads) == expected);
        EXPECT_EQ(actualReads, expectedReads);
    }
}

TEST_F(VgaMemory, BlockMovesWithHostBuffersDoWhatSingleAccessesDo) {
    const struct {
        uint16_t off;
        uint32_t count;
    } runs[] = {{0x0100, 1000}, {0x0003, 5}, {0xFFF0, 40}, {0x2001, 1}};
    std::vector<uint8_t> src(1000), expectRead(1000), actualRead(1000);
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 37 + 11);
    for (const RegState& st : kStates) {
        for (const auto& run : runs) {
            SCOPED_TRACE(std::string(st.what) + " at " + std::to_string(run.off) + " " +
                         std::to_string(run.count));
            prepare(st);
            for (uint32_t i = 0; i < run.count; ++i) pc::vga::write(uint16_t(run.off + i), src[i]);
            const std::vector<uint8_t> expected = snapshot();
            prepare(st);
            pc::vga::writeBlock(run.off, src.data(), run.count);
            EXPECT_TRUE(snapshot() == expected) << "writeBlock";

            prepare(st);
            for (uint32_t i = 0; i < run.count; ++i) expectRead[i] = pc::vga::read(uint16_t(run.off + i));
            const std::vector<uint8_t> afterReads = snapshot();
            prepare(st);
            pc::vga::readBlock(actualRead.data(), run.off, run.count);
            EXPECT_TRUE(snapshot() == afterReads) << "readBlock latches";
            EXPECT_TRUE(std::equal(expectRead.begin(), expectRead.begin() + run.count, actualRead.begin()))
                << "readBlock bytes";
        }
    }
}

}  // namespace
