// The horizontal scroller: where each step shows the view, which bytes its
// column copies touch, the adapter state they leave, and vgademo's driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "core/evga.h"
#include "core/key.h"
#include "core/vgaregs.h"
#include "host/run.h"
#include "image/pcx_files.h"
#include "pc/machine.h"
#include "pc/vga/vga.h"
#include "planar/mode.h"
#include "scenes/hscr.h"

namespace {

using Planes = std::array<std::vector<uint8_t>, 4>;

class HorizScroller : public ::testing::Test {
protected:
    void SetUp() override {
        pc::reset();
        vga320Mode();
        VirScrW(80);
        for (int p = 0; p < 4; ++p)
            for (uint32_t a = 0; a < 65536; ++a)
                pc::vga::setPlaneByte(p, uint16_t(a), uint8_t(a * 3 + p * 61 + (a >> 9)));
    }
    void TearDown() override {
        if (pc::trace::active()) pc::trace::stop();
    }
    static Planes snapshot() {
        Planes s;
        for (int p = 0; p < 4; ++p) {
            s[size_t(p)].resize(65536);
            for (uint32_t a = 0; a < 65536; ++a) s[size_t(p)][a] = pc::vga::planeByte(p, uint16_t(a));
        }
        return s;
    }
    static uint16_t startAddress() {
        return uint16_t(pc::vga::crtc(CRTC_START_HIGH) << 8 | pc::vga::crtc(CRTC_START_LOW));
    }
    // The view's column and row, from the start address and the pel panning.
    static std::pair<int, int> view() {
        const uint16_t a = startAddress();
        return {a % 160 * 4 + pc::vga::attr(AC_PEL_PANNING) / 2, a / 160};
    }
    // Bytes that differ between two snapshots, as (plane, address).
    static std::vector<std::pair<int, uint16_t>> changes(const Planes& a, const Planes& b) {
        std::vector<std::pair<int, uint16_t>> out;
        for (int p = 0; p < 4; ++p)
            for (uint32_t i = 0; i < 65536; ++i)
                if (a[size_t(p)][i] != b[size_t(p)][i]) out.push_back({p, uint16_t(i)});
        return out;
    }
};

TEST_F(HorizScroller, AlternatesHalvesAndWrapsAtColumn320) {
    const std::pair<int, int> expect[] = {{1, 200}, {2, 0}, {3, 200}, {4, 0}};
    for (const auto& e : expect) {
        HorizScroll();
        EXPECT_EQ(view(), e);
        EXPECT_EQ(Panx, e.first);
        EXPECT_EQ(Pany, e.second);
    }
    while (Panx < 318) HorizScroll();
    ASSERT_EQ(Pany, 0);  // step 318 shows (318, 0)

    // Step 319: (319, 200), and column 638 of the lower half copied to
    // column 318 of both halves: plane 2, 200 rows each, nothing else.
    Planes before = snapshot();
    const uint64_t frame = pc::frameCount();
    HorizScroll();
    EXPECT_EQ(pc::frameCount(), frame + 1);
    EXPECT_EQ(view(), (std::pair<int, int>{319, 200}));
    Planes after = snapshot();
    const auto changed = changes(before, after);
    std::vector<std::pair<int, uint16_t>> want;
    for (int half : {0, 1})
        for (int k = 0; k < 200; ++k) want.push_back({2, uint16_t((200 * half + k) * 160 + 79)});
    std::sort(want.begin(), want.end());
    // Every destination byte holds its source byte (which some held already),
    // and nothing else has changed.
    for (const auto& [p, a] : want) {
        const int row = a / 160 % 200;
        ASSERT_EQ(after[2][a], before[2][size_t((200 + row) * 160 + 159)]) << "address " << a;
    }
    for (const auto& c : changed)
        EXPECT_TRUE(std::binary_search(want.begin(), want.end(), c)) << c.first << ":" << c.second;
    EXPECT_EQ(pc::vga::seq(SC_MAPMASK), 0x0F);
    EXPECT_EQ(pc::vga::gc(GC_READMAP), 2);

    // Step 320 wraps: (0, 200), Pan only, no copy.
    pc::trace::start();
    HorizScroll();
    const auto t = pc::trace::stop();
    EXPECT_EQ(view(), (std::pair<int, int>{0, 200}));
    EXPECT_EQ(Panx, 0);
    EXPECT_EQ(Pany, 200);
    EXPECT_TRUE(changes(after, snapshot()).empty());
    for (const pc::IoEvent& e : t) {
        if (!e.write) continue;
        EXPECT_TRUE(e.port == CRTC_INDEX || e.port == CRTC_DATA || e.port == AC_INDEX) << e.port;
    }
}

TEST_F(HorizScroller, ColumnCopiesStayInOnePlane) {
    const struct {
        void (*copy)(uint16_t, uint16_t);
        uint16_t x, y;
        uint16_t dst;  // first destination byte
    } cases[] = {
        {VertiCopy, 321, 0, 0},            // plane 1 of rows 0-199 to column 1 of rows 0-199
        {VertiCopy, 500, 200, 45},         // plane 0, lower half to the upper
        {VertiCopy2, 639, 0, 32000 + 79},  // plane 3, upper half to the lower
    };
    for (const auto& c : cases) {
        Planes before = snapshot();
        WritePlane(0x05);
        c.copy(c.x, c.y);
        Planes after = snapshot();
        const int plane = c.x & 3;
        const auto changed = changes(before, after);
        ASSERT_FALSE(changed.empty());
        for (const auto& [p, a] : changed) {
            EXPECT_EQ(p, plane);
            EXPECT_EQ((a - c.dst) % 160, 0) << a;
            EXPECT_LT((a - c.dst) / 160, 200) << a;
        }
        for (int k = 0; k < 200; ++k)
            ASSERT_EQ(after[size_t(plane)][size_t(c.dst + 160 * k)],
                      before[size_t(plane)][size_t((c.y + k) * 160 + c.x / 4)])
                << k;
        EXPECT_EQ(pc::vga::seq(SC_MAPMASK), 0x0F);
        EXPECT_EQ(pc::vga::gc(GC_READMAP), plane);
    }
}

TEST_F(HorizScroller, DriverScrollsThePictureUntilEscape) {
    host::RunOptions o;
    o.scene = "hscroll";
    o.keys = "100 esc tap\n";
    o.frames = 60;
    host::RunResult r = host::runHeadless(o);
    ASSERT_TRUE(r.stoppedByFrameLimit) << r.error;
    EXPECT_EQ(pc::vga::crtc(CRTC_OFFSET), 80);  // 640-pixel rows
    const uint16_t x = Panx;
    EXPECT_GT(x, 30);  // a step a frame since the two pictures loaded
    // Frame 60 has been drawn: HorizScroll has moved on to the next step and
    // waits in Pan for its retrace, so the registers still hold this one.
    EXPECT_EQ(view(), (std::pair<int, int>{x - 1, 200 - Pany}));
    // The picture's own palette is on the DAC.
    std::FILE* f = std::fopen((std::string(VGAKIT_ASSET_DIR) + "/vga.pcx").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, -768, SEEK_END);
    uint8_t pal[768];
    ASSERT_EQ(std::fread(pal, 1, 768, f), 768u);
    std::fclose(f);
    for (int i = 0; i < 256; i += 15)
        EXPECT_EQ(pc::vga::dac(uint8_t(i)).g, pal[3 * i + 1] >> 2) << "entry " << i;

    o.frames = -1;
    r = host::runHeadless(o);
    EXPECT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(r.console, "");
    EXPECT_GE(Panx, x + 39);  // on until Escape, in the frames after 100
    EXPECT_LE(Panx, x + 42);
    EXPECT_EQ(pc::vga::currentMode(), 0x03);
    EXPECT_NE(dos::getvect(9), &KeyInt);
}

}  // namespace
