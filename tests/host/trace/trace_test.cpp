// The register trace: its lines for a known sequence, the names it gives,
// what --trace-ports keeps, and that tracing changes nothing in the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "host/trace/regnames.h"
#include "host/run.h"
#include "host/trace/trace_file.h"
#include "pc/beam.h"
#include "pc/clock.h"
#include "host/temp_dir.h"

namespace host {
namespace {

std::vector<std::string> lines(const std::string& path) {
    auto bytes = hosttest::readBytes(path);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// frame, line and time columns as the trace writes them (time in ns).
std::string at(uint64_t frame, int line, uint64_t ns) {
    char b[64];
    std::snprintf(b, sizeof b, "%10llu %4d %10llu.%03llu ", (unsigned long long)frame, line,
                  (unsigned long long)(ns / 1000), (unsigned long long)(ns % 1000));
    return b;
}

TEST(Trace, TheScrollersFirstPanLineByLine) {
    hosttest::TempDir dir;
    RunOptions o;
    o.scene = "rolscr";
    o.keys = "10 right tap\n60 esc tap\n";
    o.tracePath = dir / "trace.txt";
    RunResult r = runHeadless(o);
    ASSERT_EQ(r.status, 0) << r.error;
    const auto t = lines(o.tracePath);
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t[0], "# frame line      time/us op   port w value register");

    // The first step shows scroll page 1 at rest: Pan(24, 288) on 96-byte
    // rows, start address 288 * 96 + 24 / 4 = 0x6C06, no pel panning; the
    // retrace it waits for is the 11th, the first after the key.
    size_t i = 0;
    while (i < t.size() && t[i].find("CRTC index 0D") == std::string::npos) ++i;
    ASSERT_GE(i, 2u) << "no start address in the trace";
    ASSERT_LT(i + 7, t.size());
    // The wait's read that sees the retrace, just after it began.
    const std::string seen = t[i - 1];
    const uint64_t start = pc::retraceStart(11);
    ASSERT_EQ(seen.substr(0, 16), at(11, pc::kRetraceFirstLine, 0).substr(0, 16)) << seen;
    const uint64_t t0 = uint64_t(std::stod(seen.substr(16, 14)) * 1000 + 0.5);
    EXPECT_GE(t0, start);
    EXPECT_LT(t0, start + pc::kPortCostNs + 1);
    EXPECT_EQ(seen, at(11, pc::kRetraceFirstLine, t0) + "in   3DA  1 09    Input Status 1");
    const std::string before = t[i - 2].substr(31);
    EXPECT_TRUE(before == "in   3DA  1 00    Input Status 1" || before == "in   3DA  1 01    Input Status 1")
        << "the wait's read before the retrace: " << t[i - 2];
    const std::string expected[] = {
        "out  3D4  1 0D    CRTC index 0D Start Address Low",
        "out  3D5  1 06    CRTC 0D Start Address Low",
        "out  3D4  1 0C    CRTC index 0C Start Address High",
        "out  3D5  1 6C    CRTC 0C Start Address High",
        "in   3DA  1 09    Input Status 1",
        "out  3C0  1 33    ATTR index 13 Horizontal Pel Panning (display on)",
        "out  3C0  1 00    ATTR 13 Horizontal Pel Panning",
    };
    for (size_t k = 0; k < std::size(expected); ++k)
        EXPECT_EQ(t[i + k], at(11, pc::kRetraceFirstLine, t0 + (k + 1) * 500) + expected[k]);

    // The run's first lines: the mode set, as an interrupt and as what it does.
    EXPECT_EQ(t[1], at(0, 0, 2000) + "int  10   - 0013  BIOS video: set mode");
    EXPECT_EQ(t[2].substr(31), "mode -     - 13    BIOS mode 13: 320 x 200 x 256");
}

TEST(Trace, NamesFollowTheAdaptersIndexesAndFlipFlop) {
    pc::inspect::Indexes a{};
    a.seq = 4;
    a.gc = 8;
    a.crtc = 0x13;
    a.attr = 0x33;
    const struct {
        pc::IoEvent event;
        bool attrData;
        uint8_t misc;
        const char* name;
    } cases[] = {
        {{0x3C4, 0x0F02, 2, true}, false, 0x63, "SEQ 02 Map Mask = 0F"},
        {{0x3C4, 0x02, 1, true}, false, 0x63, "SEQ index 02 Map Mask"},
        {{0x3C5, 0x0E, 1, true}, false, 0x63, "SEQ 04 Memory Mode"},
        {{0x3CF, 0xFF, 1, false}, false, 0x63, "GC 08 Bit Mask"},
        {{0x3CE, 0x09, 1, true}, false, 0x63, "GC index 09"},
        {{0x3D5, 0x30, 1, true}, false, 0x63, "CRTC 13 Offset"},
        {{0x3B5, 0x30, 1, true}, false, 0x62, "CRTC 13 Offset"},  // monochrome addresses
        {{0x3D5, 0x30, 1, true}, false, 0x62, ""},
        {{0x3C0, 0x10, 1, true}, false, 0x63, "ATTR index 10 Mode Control (display off)"},
        {{0x3C0, 0x02, 1, true}, true, 0x63, "ATTR 13 Horizontal Pel Panning"},
        {{0x3C1, 0x02, 1, false}, false, 0x63, "ATTR 13 Horizontal Pel Panning"},
        {{0x3C0, 0x33, 1, false}, true, 0x63, "ATTR index"},
        {{0x3C7, 0x00, 1, false}, false, 0x63, "DAC State"},
        {{0x3C7, 0x00, 1, true}, false, 0x63, "DAC Read Index"},
        {{0x60, 0x1E, 1, false}, false, 0x63, "Keyboard Data"},
        {{0x1234, 0, 1, true}, false, 0x63, ""},
    };
    for (const auto& c : cases) {
        a.attrExpectsData = c.attrData;
        a.misc = c.misc;
        EXPECT_EQ(accessName(c.event, a), c.name) << std::hex << c.event.port;
    }
}

TEST(Trace, PortsFilterTakesPortsRangesAndUnits) {
    TraceFilter f;
    std::string error;
    ASSERT_TRUE(parseTraceFilter("crtc, 0x3DA,3c8-3C9,Mode", f, error)) << error;
    for (uint16_t p : {0x3D4, 0x3D5, 0x3DA, 0x3C8, 0x3C9}) EXPECT_TRUE(f.ports.test(p)) << std::hex << p;
    for (uint16_t p : {0x3C4, 0x3C7, 0x3CA, 0x60}) EXPECT_FALSE(f.ports.test(p)) << std::hex << p;
    EXPECT_TRUE(f.modeSets);
    EXPECT_FALSE(f.interrupts);
    ASSERT_TRUE(parseTraceFilter("int", f, error));
    EXPECT_TRUE(f.interrupts);
    EXPECT_EQ(f.ports.count(), 0u);

    for (const char* bad : {"foo", "3c9-3c0", "10000", "3d4-", ",", "3g4"}) {
        EXPECT_FALSE(parseTraceFilter(bad, f, error)) << bad;
        EXPECT_EQ(error.rfind("--trace-ports: ", 0), 0u) << error;
    }
}

TEST(Trace, ANarrowedTraceKeepsOnlyWhatItNames) {
    hosttest::TempDir dir;
    RunOptions o;
    o.scene = "rolscr";
    o.keys = "10 right tap\n60 esc tap\n";
    o.tracePath = dir / "trace.txt";
    o.tracePorts = "attr,mode";
    ASSERT_EQ(runHeadless(o).status, 0);
    const auto t = lines(o.tracePath);
    size_t attr = 0, modes = 0;
    for (size_t i = 1; i < t.size(); ++i) {
        const std::string op = t[i].substr(31);
        if (op.starts_with("mode"))
            ++modes;
        else if (op.starts_with("out  3C0"))
            ++attr;
        else
            ADD_FAILURE() << t[i];
    }
    EXPECT_EQ(modes, 2u);  // into the planar mode and back to text
    EXPECT_GE(attr, 2u * 25);
}

TEST(Trace, TracingChangesNothingInTheRun) {
    // The fade scene streams whole palettes through the DAC, the writes the
    // machine otherwise takes as blocks.
    hosttest::TempDir dir;
    RunOptions o;
    o.scene = "fade";
    o.frames = 120;
    o.gifPath = dir / "plain.gif";
    RunResult plain = runHeadless(o);
    o.gifPath = dir / "traced.gif";
    o.tracePath = dir / "trace.txt";
    RunResult traced = runHeadless(o);
    ASSERT_EQ(plain.status, 0) << plain.error;
    ASSERT_EQ(traced.status, 0) << traced.error;
    EXPECT_EQ(hosttest::readBytes(dir / "plain.gif"), hosttest::readBytes(dir / "traced.gif"));
    EXPECT_GT(lines(o.tracePath).size(), 120u * 256);
}

}  // namespace
}  // namespace host
