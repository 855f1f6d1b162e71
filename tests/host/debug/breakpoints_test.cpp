// Breakpoint rules as the command line gives them, and the accesses that
// meet them in a run.
#include "host/debug/breakpoints.h"

#include <gtest/gtest.h>

#include "dos/dos.h"
#include "host/capture/png_writer.h"
#include "host/run.h"
#include "host/scene_registry.h"
#include "host/views/vram_view.h"
#include "pc/beam.h"
#include "host/temp_dir.h"

namespace host {
namespace {

// Each text is parsed and formatted, and the result is then parsed again. The second pass shows
// that the written form is itself accepted as input and gives an equal rule, so no field is lost
// on the way through text.
TEST(BreakRules, ParseToTheirOneWrittenForm) {
    struct Case {
        const char* text;
        const char* written;
    };
    // Names and hexadecimal digits are taken in either case, with or without 0x and with blanks
    // around a comma. The written form puts index before value, pads a byte to two digits and an
    // offset to four, and shortens the one-offset range 10-10 to 0010. Frame numbers are decimal,
    // unlike the other numbers here.
    const Case cases[] = {
        {"port=3D4", "port=3D4"},
        {"PORT=0x3d5, Index=0c ,value=5a", "port=3D5,index=0C,value=5A"},
        {"port=3c9,value=3F,index=10", "port=3C9,index=10,value=3F"},
        {"port=60", "port=60"},
        {"frame=1", "frame=1"},
        {"frame=4294967296", "frame=4294967296"},
        {"vram=0-3e7f", "vram=0000-3E7F"},
        {"vram=1f40", "vram=1F40"},
        {"vram=10-10", "vram=0010"},
        {"int=9", "int=09"},
        {"int=0x10", "int=10"},
    };
    for (const Case& c : cases) {
        BreakRule r;
        std::string error;
        ASSERT_TRUE(parseBreakRule(c.text, r, error)) << c.text << ": " << error;
        EXPECT_EQ(formatBreakRule(r), c.written) << c.text;
        BreakRule again;
        ASSERT_TRUE(parseBreakRule(formatBreakRule(r), again, error));
        EXPECT_EQ(again, r) << c.text;
    }
}

TEST(BreakRules, AMalformedRuleSaysWhatIsWrong) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each message is searched for inside the error, so an entry may hold just the part that
    // matters. Several values lie one step outside their range: port 10000, byte 100, interrupt
    // 100, frames 0 and 4294967297.
    const Case cases[] = {
        {"", "--break '': an empty rule"},
        {"port", "'port' is not NAME=VALUE"},
        {"port=3G4", "'3G4' is not a port (hexadecimal, 0 to FFFF)"},
        {"port=10000", "'10000' is not a port"},
        {"port=3C2,index=1", "port 3C2 has no indexed registers"},
        {"port=3D5,index=100", "'100' is not a byte"},
        {"port=3D5,index=1,index=2", "index= given twice"},
        {"port=3D5,colour=1", "unknown 'colour'"},
        {"frame=0", "'0' is not a frame (1 to 4294967296)"},
        {"frame=4294967297", "is not a frame"},
        {"frame=12,value=1", "value= narrows only a port rule"},
        {"vram=200-100", "the range '200-100' ends before it starts"},
        {"vram=-5", "is not a range of offsets"},
        {"int=100", "'100' is not an interrupt"},
        {"step=1", "unknown 'step'"},
    };
    for (const Case& c : cases) {
        BreakRule r;
        std::string error;
        EXPECT_FALSE(parseBreakRule(c.text, r, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << ": " << error;
    }
    // A long rule is shown cut short.
    BreakRule r;
    std::string error;
    EXPECT_FALSE(parseBreakRule(std::string(500, 'x'), r, error));
    EXPECT_LT(error.size(), 300u);
}

// A program that touches the registers in known ways.
void poke() {
    // The order of the accesses in this function is the order of the hits that the tests below
    // expect, so moving or adding one changes their lists.
    dos::REGS r{};
    r.x.ax = 0x13;
    dos::int86(0x10, &r, &r);  // int 10
    // Bit 3 of port 3DA is set during vertical retrace. Waiting for it here puts the register
    // writes that follow in the retrace of frame 1, which the checks on hits[1] need.
    while (!(dos::inportb(0x3DA) & 0x08)) {
    }
    dos::outport(0x3D4, 0x000C);  // to 3D4 and 3D5: CRTC 0C = 0
    dos::outportb(0x3D4, 0x0D);
    dos::outportb(0x3D5, 0x00);
    // The DAC takes three bytes per entry and then moves on to the next by itself. From entry 7,
    // the values 1, 2, 3 fill entry 7 and 4, 5, 6 fill entry 8, so value 5 is written under index
    // 8.
    dos::outportb(0x3C8, 7);
    for (uint8_t v : {1, 2, 3, 4, 5, 6}) dos::outportb(0x3C9, v);  // entries 7 and 8
    // Stores 0x20 bytes at offsets 0100 to 011F. A rule for 110-11F therefore meets the last 16 of
    // them.
    dos::repStosb({0xA000, 0x100}, 1, 0x20);
    dos::pokeb(0xA000, 0x4000, 2);
    // The loop ends when one read finds the retrace off and the very next finds it on, which is
    // the start of a new retrace. The program is still in retrace 1 here, so three rounds reach
    // retraces 2, 3 and 4, and a rule for frame 3 is met.
    for (int i = 0; i < 3; ++i)
        while (dos::inportb(0x3DA) & 0x08 || !(dos::inportb(0x3DA) & 0x08)) {
        }
}
SceneRegistrar pokeScene{{"test-break", poke, "", "test: register writes to break at"}};

struct Hit {
    std::string rule, what;
    uint64_t frame;
    int line;
};
// Runs the scene under the given rules and turns its hits into text that can be compared. The
// rules are parsed again in the same order because a hit names its rule by position in that list.
std::vector<Hit> hitsOf(std::vector<std::string> rules, RunResult* out = nullptr) {
    RunOptions o;
    o.scene = "test-break";
    o.breakRules = std::move(rules);
    o.frames = 10;
    RunResult result = runHeadless(o);
    EXPECT_EQ(result.status, 0) << result.error;
    std::vector<BreakRule> parsed;
    for (const std::string& t : o.breakRules) {
        BreakRule r;
        std::string e;
        parseBreakRule(t, r, e);
        parsed.push_back(r);
    }
    std::vector<Hit> hits;
    for (const BreakHit& h : result.breakHits)
        hits.push_back({formatBreakRule(parsed[h.rule]), h.what, h.frame, pc::BeamCursor(h.time).line()});
    // The result is moved out last, since the loop above still reads its hits.
    if (out) *out = std::move(result);
    return hits;
}

TEST(Breakpoints, EachRuleStopsAtTheAccessesItNames) {
    // One access can meet several rules: the word written to 3D4 is reported for both 3D5 rules,
    // in the order the rules were given. The byte written to 3D5 under index 0D meets just the
    // rule without an index.
    std::vector<Hit> hits = hitsOf({"port=3D5,index=0C", "port=3D5", "port=3C9,index=8,value=5", "int=10",
                                    "vram=110-11F", "vram=4000", "frame=3"});
    std::vector<std::string> seen;
    for (const Hit& h : hits) seen.push_back(h.rule + " | " + h.what);
    const std::vector<std::string> expected = {
        "int=10 | int  10   - 0013  BIOS video: set mode",
        // The word's high byte goes to 3D5 under the index its low byte selects.
        "port=3D5,index=0C | out  3D4  2 000C  CRTC 0C Start Address High = 00",
        "port=3D5 | out  3D4  2 000C  CRTC 0C Start Address High = 00",
        "port=3D5 | out  3D5  1 00    CRTC 0D Start Address Low",
        "port=3C9,index=08,value=05 | out  3C9  1 05    DAC Data",
    };
    // Enough hits must exist before the loops index into them. The exact count is checked further
    // down: 5 listed, 16 from the string store, one at 4000 and one for frame 3, 23 in all.
    ASSERT_GE(seen.size(), expected.size() + 17);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(seen[i], expected[i]);
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(seen[expected.size() + i], "vram=0110-011F | write A000:" + [&] {
        char s[8];
        std::snprintf(s, sizeof s, "%04X", unsigned(0x110 + i));
        return std::string(s);
    }());
    EXPECT_EQ(seen[expected.size() + 16], "vram=4000 | write A000:4000");
    ASSERT_EQ(seen.size(), expected.size() + 18);
    EXPECT_EQ(seen.back(), "frame=3 | retrace 3 begins");
    EXPECT_EQ(hits.back().frame, 3u);
    EXPECT_EQ(hits.back().line, pc::kRetraceFirstLine);
    // The writes after the first retrace's wait: in the retrace band.
    EXPECT_EQ(hits[1].frame, 1u);
    EXPECT_EQ(hits[1].line, pc::kRetraceFirstLine);
}

TEST(Breakpoints, TheFirstHitCanBeSavedWithThePictureAndMemory) {
    hosttest::TempDir dir;
    RunOptions o;
    o.scene = "test-break";
    o.frames = 5;
    o.breakRules = {"vram=4000"};
    o.breakPngPath = dir / "break.png";
    const RunResult r = runHeadless(o);
    ASSERT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(r.breakHitCount, 1u);
    RgbImage image;
    ASSERT_TRUE(readPng(hosttest::readBytes(dir / "break.png"), image));
    EXPECT_EQ(image.width, 8 + 320 + 8 + kVramViewWidth);
    EXPECT_EQ(image.height, 16 + kVramViewHeight);
    // The 32 bytes the string stored, drawn in colour 1 of the default
    // palette, are in the picture's first line.
    const pc::Rgb blue{0, 0, 0xAA};
    // Offset 0x100 is 256, so the pixel is at x = 8 + 256 = 264 and y = 16 + 0 = 16. The program
    // changes DAC entries 7 and 8 alone, so colour 1 still has its default value.
    const pc::Rgb got = image.at(8 + 0x100 % 320, 16 + 2 * (0x100 / 320));
    EXPECT_TRUE(got == blue) << int(got.r) << " " << int(got.g) << " " << int(got.b);

    // A rule never hit leaves no picture, and the run says so.
    o.breakRules = {"vram=4001"};  // never written
    o.breakPngPath = dir / "never.png";
    const RunResult none = runHeadless(o);
    EXPECT_EQ(none.breakHitCount, 0u);
    // The run itself goes well, but a picture that was asked for and could not be made turns the
    // status to 1.
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.error, "no --break-png picture: no breakpoint was hit before the run ended at frame 5");
    EXPECT_FALSE(std::filesystem::exists(dir / "never.png"));
    o.breakRules.clear();
    o.breakPngPath = dir / "b.png";
    EXPECT_EQ(runHeadless(o).error, "--break-png needs a --break rule");
}

}  // namespace
}  // namespace host
