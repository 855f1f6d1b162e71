// The machine core: time and frames, the BIOS tick, the keyboard and its
// interrupt, the BIOS buffer, the port trace.
#include "pc/machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/dos.h"
#include "pc/beam.h"
#include "pc/checkpoint.h"
#include "pc/clock.h"
#include "pc/memory.h"
#include "pc/vga/vga.h"

namespace {

class Machine : public ::testing::Test {
protected:
    void SetUp() override {
        pc::reset();
        pc::setHooks({});
    }
    void TearDown() override { pc::setHooks({}); }
};

TEST_F(Machine, FramesComeAt70Point086PerSecond) {
    std::vector<uint64_t> starts;
    pc::Hooks h;
    h.retraceStart = [&](uint64_t) { starts.push_back(pc::now()); };
    pc::setHooks(h);
    pc::skipTo(10'000'000'000ull);
    ASSERT_GE(starts.size(), 700u);
    EXPECT_EQ(starts.size(), pc::frameCount());
    double seconds = double(starts[699] - starts[0]) / 1e9;
    EXPECT_NEAR(699 / seconds, 70.086, 0.001);
    // The first retrace begins at line 412 of frame 0: its 400 displayed
    // lines, then 12 blanked ones.
    EXPECT_NEAR(double(starts[0]), 412 * 31777.557, 1.0);
}

TEST_F(Machine, FramesAreHandedOnWhenTheirDisplayHasEnded) {
    std::vector<uint64_t> numbers, times;
    pc::Hooks h;
    h.frame = [&](const pc::Frame& f) {
        numbers.push_back(f.number);
        times.push_back(pc::now());
        EXPECT_EQ(f.pixels.size(), size_t(f.width) * f.height);
    };
    pc::setHooks(h);
    pc::skipTo(60'000'000);
    ASSERT_EQ(numbers.size(), 3u);
    EXPECT_EQ(numbers[0], 1u);
    EXPECT_EQ(numbers[2], 3u);
    // Frame 1, the one after the first retrace, ends after 449 + 400 lines.
    EXPECT_NEAR(double(times[0]), (449 + 400) * 31777.557, 1.0);
}

TEST_F(Machine, RetraceEventsAndTheStatusBitAgreeToTheNanosecond) {
    // The hooks run at the event's own time: the retrace bit rises exactly
    // then (and falls two lines later), and a frame is handed on exactly
    // when the beam leaves its last displayed line.
    std::vector<uint64_t> starts, ends;
    pc::Hooks h;
    h.retraceStart = [&](uint64_t k) {
        starts.push_back(pc::now());
        EXPECT_EQ(pc::now(), pc::retraceStart(k));
        EXPECT_EQ(pc::vga::status(pc::now()) & 0x08, 0x08);
        EXPECT_EQ(pc::vga::status(pc::now() - 1) & 0x08, 0);
        EXPECT_EQ(pc::vga::status(pc::retraceEnd(k)) & 0x08, 0);
        EXPECT_EQ(pc::vga::status(pc::retraceEnd(k) - 1) & 0x08, 0x08);
    };
    h.frame = [&](const pc::Frame& f) {
        ends.push_back(pc::now());
        EXPECT_EQ(pc::now(), pc::displayEnd(f.number));
        EXPECT_EQ(pc::BeamCursor(pc::now()).line(), 400);
        EXPECT_EQ(pc::BeamCursor(pc::now() - 1).line(), 399);
    };
    pc::setHooks(h);
    pc::skipTo(pc::displayEnd(300));
    EXPECT_EQ(starts.size(), 300u);
    EXPECT_EQ(ends.size(), 300u);
}

TEST_F(Machine, BiosTicksAbout18Point2ASecond) {
    pc::skipTo(10'000'000'000ull);
    EXPECT_EQ(dos::clock(), 182u);  // 10 s * 18.2065
    EXPECT_EQ(dos::peek(0x0040, 0x006C), 182);
}

TEST_F(Machine, RetracePollLoopSeesOneRetraceAFrame) {
    // What a wait-for-retrace loop sees: bit 3 rises once a frame, and a
    // poll loop of nothing but status reads costs little host time.
    int rises = 0;
    bool last = false;
    uint64_t reads = 0;
    while (pc::frameCount() < 100) {
        bool v = dos::inportb(0x3DA) & 0x08;
        if (v && !last) ++rises;
        last = v;
        ++reads;
    }
    EXPECT_EQ(rises, 100);
    EXPECT_LT(reads, 100u * 2000u);
}

TEST_F(Machine, StatusWaitEndsAtTheFirstReadThatSeesTheChange) {
    for (uint8_t mask : {0x08, 0x01}) {
        for (uint8_t want : {uint8_t(0), mask}) {
            const uint64_t before = pc::now();
            const uint8_t v = dos::inportbUntil(0x3DA, mask, want);
            EXPECT_EQ(v & mask, want);
            EXPECT_EQ(pc::vga::status(pc::now()), v);
            // Reads come every port cycle; the one before would not have seen it.
            if (pc::now() - before > pc::kPortCostNs) {
                EXPECT_NE(pc::vga::status(pc::now() - pc::kPortCostNs) & mask, want)
                    << "mask " << int(mask) << " want " << int(want);
            }
        }
    }
    // A frame's wait for the retrace: one retrace begins, in little host work.
    dos::inportbUntil(0x3DA, 0x08, 0);
    const uint64_t frame = pc::frameCount();
    pc::trace::start();
    dos::inportbUntil(0x3DA, 0x08, 0x08);
    const auto reads = pc::trace::stop();
    EXPECT_EQ(pc::frameCount(), frame + 1);
    EXPECT_LT(reads.size(), 20u);
}

TEST_F(Machine, BlockOfPortWritesIsCostedAndTracedAsSingleWrites) {
    std::vector<uint8_t> values(700);
    for (size_t i = 0; i < values.size(); ++i) values[i] = uint8_t(i);
    pc::trace::start();
    uint64_t t = pc::now();
    for (uint8_t v : values) dos::outportb(0x3C9, v);
    const uint64_t single = pc::now() - t;
    const auto one = pc::trace::stop();
    pc::trace::start();
    t = pc::now();
    dos::outportbBlock(0x3C9, values.data(), values.size());
    EXPECT_EQ(pc::now() - t, single);
    EXPECT_EQ(pc::trace::stop(), one);
    EXPECT_EQ(single, values.size() * pc::kPortCostNs);
}

TEST_F(Machine, StatusWaitOnABitThatNeverComesStillLetsEventsHappen) {
    struct Stop {};
    pc::Hooks h;
    h.retraceStart = [](uint64_t frame) {
        if (frame == 3) throw Stop{};
    };
    pc::setHooks(h);
    EXPECT_THROW(dos::inportbUntil(0x3DA, 0x40, 0x40), Stop);
    pc::setHooks({});
}

// A stand-in for a program's keyboard handler that records the bytes and
// chains to the BIOS as real handlers do.
std::vector<std::pair<uint8_t, uint64_t>> seen;
dos::Isr bios9;
void recordingHandler() {
    seen.push_back({dos::inportb(0x60), pc::now()});
    bios9();
}

class Keyboard : public Machine {
protected:
    void SetUp() override {
        Machine::SetUp();
        seen.clear();
        bios9 = dos::getvect(9);
        dos::setvect(9, recordingHandler);
    }
    void runFor(uint64_t ns) { pc::skipTo(pc::now() + ns); }
};

TEST_F(Keyboard, GreyKeysSendThePrefixOneByteAtATime) {
    pc::keyDown({0x4D, true});
    pc::keyUp({0x4D, true});
    runFor(20'000'000);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].first, 0xE0);
    EXPECT_EQ(seen[1].first, 0x4D);
    EXPECT_EQ(seen[2].first, 0xE0);
    EXPECT_EQ(seen[3].first, 0xCD);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i].second - seen[i - 1].second, 1'000'000u);
}

TEST_F(Keyboard, HeldKeyRepeatsAfterHalfASecond) {
    pc::keyDown({0x1E, false});
    runFor(1'000'000'000);
    // 0 ms, then 500 ms and every 91.7 ms: 500, 592, 683, 775, 867, 959.
    EXPECT_EQ(seen.size(), 7u);
    for (auto& s : seen) EXPECT_EQ(s.first, 0x1E);
    pc::keyUp({0x1E, false});
    runFor(500'000'000);
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen.back().first, 0x9E);
}

TEST_F(Keyboard, BiosBufferServesGetchWithExtendedKeysInTwoParts) {
    pc::keyDown({0x1E, false});  // a
    pc::keyUp({0x1E, false});
    pc::keyDown({0x48, true});  // grey up
    pc::keyUp({0x48, true});
    EXPECT_EQ(dos::getch(), 'a');
    EXPECT_EQ(dos::getch(), 0);
    EXPECT_EQ(dos::getch(), 0x48);
    EXPECT_FALSE(dos::kbhit());
}

TEST_F(Keyboard, GetchWithNoInputLeftStopsTheProgram) { EXPECT_THROW(dos::getch(), pc::InputExhausted); }

TEST_F(Keyboard, AHandlerThatSendsNoEndOfInterruptBlocksTheKeyboard) {
    static int calls = 0;
    calls = 0;
    dos::setvect(
        9, +[] {
            ++calls;
            dos::inportb(0x60);
        });
    pc::keyDown({0x1E, false});
    pc::keyUp({0x1E, false});
    runFor(20'000'000);
    EXPECT_EQ(calls, 1);
    dos::outportb(0x20, 0x20);
    runFor(20'000'000);
    EXPECT_EQ(calls, 2);
}

TEST_F(Machine, TraceRecordsEachAccessWithItsWidth) {
    pc::trace::start();
    dos::outport(0x3C4, 0x0F02);
    dos::outportb(0x3CE, 5);
    dos::inportb(0x3CF);
    auto t = pc::trace::stop();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], (pc::IoEvent{0x3C4, 0x0F02, 2, true}));
    EXPECT_EQ(t[1], (pc::IoEvent{0x3CE, 5, 1, true}));
    EXPECT_FALSE(t[2].write);
    dos::outportb(0x3CE, 5);
    EXPECT_TRUE(pc::trace::stop().empty());  // off again
}

// As a VGA BIOS: the mode byte at 0x449 never has bit 7, the control byte
// at 0x487 keeps the request's, and AH=0Fh gives the two together.
TEST_F(Machine, BiosModeSetIsVisibleThroughGetModeAndBit7KeepsVideoMemory) {
    const struct {
        uint16_t ax;
        uint8_t mode;
        bool kept;  // the byte written in mode 0x13 before the call
    } cases[] = {{0x0013, 0x13, false}, {0x0093, 0x13, true}, {0x0003, 0x03, false}, {0x0083, 0x03, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "AX = " << std::hex << c.ax);
        pc::vga::setMode(0x13);
        dos::pokeb(0xA000, 100, 0x42);
        dos::REGS r{};
        r.x.ax = c.ax;
        dos::int86(0x10, &r, &r);
        r.h.ah = 0x0F;
        dos::int86(0x10, &r, &r);
        EXPECT_EQ(r.h.al, c.mode | (c.kept ? 0x80 : 0));
        EXPECT_EQ(dos::peekb(0x0040, 0x0049), c.mode);
        EXPECT_EQ(dos::peekb(0x0040, 0x0087) & 0x80, c.kept ? 0x80 : 0);
        int found = 0;
        for (int plane = 0; plane < 4; ++plane)
            for (uint32_t a = 0; a < 0x10000; ++a) found += pc::vga::planeByte(plane, uint16_t(a)) == 0x42;
        EXPECT_EQ(found, c.kept ? 1 : 0);
    }
}

// Everything of the machine that a checkpoint saves, as a test sees it.
struct MachineState {
    std::vector<uint8_t> ram, planes, registers;
    uint64_t now, frames;
    std::string console;
    bool operator==(const MachineState&) const = default;
};

MachineState machineState() {
    MachineState m;
    m.ram.assign(pc::ram, pc::ram + pc::kMemorySize);
    for (int p = 0; p < 4; ++p)
        for (uint32_t a = 0; a < 0x10000; ++a) m.planes.push_back(pc::vga::planeByte(p, uint16_t(a)));
    auto& r = m.registers;
    for (uint8_t i = 0; i < 5; ++i) r.push_back(pc::vga::seq(i));
    for (uint8_t i = 0; i < 9; ++i) r.push_back(pc::vga::gc(i));
    for (uint8_t i = 0; i < 0x19; ++i) r.push_back(pc::vga::crtc(i));
    for (uint8_t i = 0; i < 0x15; ++i) r.push_back(pc::vga::attr(i));
    for (int i = 0; i < 256; ++i) {
        pc::vga::DacEntry e = pc::vga::dac(uint8_t(i));
        r.insert(r.end(), {e.r, e.g, e.b});
    }
    r.insert(r.end(), {pc::vga::seqIndex(), pc::vga::gcIndex(), pc::vga::crtcIndex(), pc::vga::attrIndex(),
                       pc::vga::misc(), pc::vga::pelMask(), pc::vga::dacWriteIndex(), pc::vga::latch(0),
                       pc::vga::latch(3), uint8_t(pc::vga::attrExpectsData())});
    m.now = pc::now();
    m.frames = pc::frameCount();
    m.console = pc::consoleText();
    return m;
}

// Whatever a run writes, by whichever path, returning to the checkpoint
// gives back the machine as it was saved, and again after a second run.
TEST_F(Machine, CheckpointRestoreUndoesEveryKindOfWrite) {
    pc::vga::setMode(0x13);
    dos::outport(0x3C4, 0x0604);  // unchained
    dos::pokeb(0x3000, 5, 7);
    dos::FarPtr before = dos::farmalloc(100);
    dos::cputs("before");
    pc::skipTo(100'000'000);
    const MachineState saved = machineState();
    pc::checkpoint::save();
    const dos::FarPtr next = dos::farmalloc(16);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        dos::pokeb(0x3000, 5, 8);
        dos::poke(0x30FF, 0xF, 0x1234);                      // a word across two pages
        dos::repStosb(dos::MK_FP(0x4000, 0x0FF0), 9, 8000);  // across pages
        dos::repMovsb(dos::MK_FP(0x5000, 0), dos::MK_FP(0x4000, 0x1000), 300);
        const uint8_t bytes[3] = {1, 2, 3};
        dos::copyIn(dos::MK_FP(0x6000, 0xFFFE), bytes, 3);  // wraps in its segment
        dos::pokeb(0xB800, 10, 'x');                        // text memory
        dos::outport(0x3C4, 0x0302);
        dos::pokeb(0xA000, 9000, 1);
        dos::outport(0x3CE, 0x0105);  // write mode 1: a latched copy
        dos::peekb(0xA000, 9000);
        dos::repMovsb(dos::MK_FP(0xA000, 20000), dos::MK_FP(0xA000, 9000), 40);
        dos::outport(0x3CE, 0x0005);
        dos::repStosb(dos::MK_FP(0xA000, 40000), 5, 900);
        pc::vga::setPlaneByte(2, 60000, 4);
        dos::outport(0x3C4, 0x0E04);  // chained for a moment: the block paths of mode 0x13
        dos::outport(0x3C4, 0x0F02);
        dos::copyIn(dos::MK_FP(0xA000, 50000), bytes, 3);
        dos::repMovsb(dos::MK_FP(0xA000, 56000), dos::MK_FP(0xA000, 50000), 8);
        dos::repMovsb(dos::MK_FP(0x7000, 0x100), dos::MK_FP(0xA000, 50000), 3);   // video to RAM
        dos::repMovsb(dos::MK_FP(0xA000, 58000), dos::MK_FP(0x7000, 0x200), 20);  // RAM to video
        dos::outport(0x3C4, 0x0604);
        dos::outportb(0x3C8, 17);
        dos::outportb(0x3C9, 1);
        dos::outport(0x3D4, 0x2013);
        pc::keyDown({0x1E, false});  // the BIOS's buffer and flags in page 0
        pc::keyUp({0x1E, false});
        pc::skipTo(pc::now() + 200'000'000);  // and its tick count
        dos::farmalloc(4096);
        dos::cputs("after");
        if (round == 1) {
            dos::REGS r{};
            r.x.ax = 0x0003;  // a mode set clears video memory
            dos::int86(0x10, &r, &r);
        }
        EXPECT_TRUE(pc::checkpoint::firstDifference({}, {}));
        pc::checkpoint::restore();
        EXPECT_TRUE(machineState() == saved);
        EXPECT_FALSE(pc::checkpoint::firstDifference({}, {}));
        EXPECT_EQ(dos::farmalloc(16), next);
    }
    (void)before;
}

TEST_F(Machine, CheckpointDifferencesOutsideTheAllowedSpans) {
    pc::vga::setMode(0x13);
    dos::outport(0x3C4, 0x0604);
    pc::checkpoint::save();
    dos::pokeb(0x3000, 5, 7);
    dos::outport(0x3C4, 0x0402);  // plane 2 only
    dos::pokeb(0xA000, 0x123, 9);
    using Span = pc::checkpoint::Span;
    auto ram = pc::checkpoint::firstDifference({}, {});
    ASSERT_TRUE(ram);
    EXPECT_FALSE(ram->video);
    EXPECT_EQ(ram->address, 0x30005u);
    EXPECT_EQ(ram->saved, 0);
    EXPECT_EQ(ram->now, 7);
    const std::vector<Span> ramAllowed = {{0x30000, 0x30005}, {0x30005, 0x30006}};
    auto video = pc::checkpoint::firstDifference(ramAllowed, {});
    ASSERT_TRUE(video);
    EXPECT_TRUE(video->video);
    EXPECT_EQ(video->address, 0x123u);
    EXPECT_EQ(video->plane, 2);
    EXPECT_EQ(video->now, 9);
    EXPECT_TRUE(pc::checkpoint::firstDifference(ramAllowed, {{0x100, 0x200, 0x0B}}));  // planes 0, 1 and 3
    EXPECT_FALSE(pc::checkpoint::firstDifference(ramAllowed, {{0x123, 0x124, 0x04}}));
    std::vector<std::pair<uint32_t, int>> all;
    pc::checkpoint::forEachDifference([&](const pc::checkpoint::Difference& d) {
        all.push_back({d.address, d.video ? d.plane : -1});
    });
    EXPECT_EQ(all, (std::vector<std::pair<uint32_t, int>>{{0x30005, -1}, {0x123, 2}}));
    pc::checkpoint::restore();
}

}  // namespace

namespace {

// Everything a trace listener heard, with the frame and time of each.
struct Heard : pc::trace::Listener {
    struct Event {
        char kind;  // 'p' port, 'i' interrupt, 'm' mode set
        uint32_t what;
        uint64_t frame, time;
    };
    std::vector<Event> events;
    void add(char kind, uint32_t what) { events.push_back({kind, what, pc::frameCount(), pc::now()}); }
    void port(const pc::IoEvent& e) override { add('p', uint32_t(e.port) << 16 | e.value); }
    void interrupt(uint8_t vector, int irq, uint16_t ax) override {
        add('i', uint32_t(vector) << 24 | uint32_t(irq & 0xFF) << 16 | ax);
    }
    void modeSet(uint8_t mode) override { add('m', mode); }
};

TEST_F(Machine, AListenerHearsPortsInterruptsAndModeSetsAtTheirTimes) {
    Heard heard;
    pc::trace::listen(&heard);
    EXPECT_TRUE(pc::trace::active());
    dos::REGS r{};
    r.x.ax = 0x0013;
    dos::int86(0x10, &r, &r);
    pc::keyDown({0x1E, false});
    pc::skipTo(pc::now() + 2'000'000);  // the key's byte arrives through IRQ 1
    const uint8_t block[3] = {1, 2, 3};
    dos::outportbBlock(0x3C9, block, 3);
    pc::trace::listen(nullptr);
    EXPECT_FALSE(pc::trace::active());

    ASSERT_GE(heard.events.size(), 5u);
    EXPECT_EQ(heard.events[0].kind, 'i');
    EXPECT_EQ(heard.events[0].what, 0x10FF0013u);  // int 0x10, software, AX 0x0013
    EXPECT_EQ(heard.events[1].kind, 'm');
    EXPECT_EQ(heard.events[1].what, 0x13u);
    bool irq1 = false, portRead60 = false;
    for (const auto& e : heard.events) {
        irq1 |= e.kind == 'i' && e.what == 0x09010000u;
        portRead60 |= irq1 && e.kind == 'p' && (e.what >> 16) == 0x60;
    }
    EXPECT_TRUE(irq1);
    EXPECT_TRUE(portRead60) << "the BIOS handler's read of port 0x60, after the interrupt";
    // A block of DAC writes is heard write by write, each at its own time.
    const auto n = heard.events.size();
    for (size_t i = n - 3; i < n; ++i) {
        EXPECT_EQ(heard.events[i].what, 0x03C90000u | block[i - (n - 3)]);
        if (i > n - 3) {
            EXPECT_EQ(heard.events[i].time - heard.events[i - 1].time, pc::kPortCostNs);
        }
    }
}

}  // namespace
