// The example programs run headless as a user runs them, their pictures
// checked pixel for pixel against what their art says each frame must show,
// computed here without the kit: the page flips once a frame and never
// tears, the status bar below the split screen shows the page's number,
// the bars change colour on every scan line, the map scrolls a pixel a
// frame under sprites in their four orientations, Mode X and mode 0x12
// each show their picture at their own size.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "copper_art.h"
#include "flipbar_art.h"
#include "host/capture/png_writer.h"
#include "host/temp_dir.h"
#include "host/vgademo_process.h"
#include "modes_art.h"
#include "spritemap_art.h"

namespace {

// A DAC component as the captures widen it to 8 bits.
uint8_t widen(int v) { return uint8_t(v << 2 | v >> 4); }

// Colour c of vga320Mode's palette, the 3-3-2 cube, as a capture shows it.
pc::Rgb cube(uint8_t c) {
    return {widen(8 * (c >> 5) + 4), widen(8 * (c >> 2 & 7) + 4), widen(16 * (c & 3) + 8)};
}

// The example's frames, as PNGs of the frames asked for.
std::vector<host::RgbImage> frames(const std::string& example, const std::vector<int>& numbers) {
    hosttest::TempDir dir;
    std::string args = "--headless --frames " + std::to_string(numbers.back());
    for (int n : numbers) args += " --png-at " + std::to_string(n) + ":" + dir / (std::to_string(n) + ".png");
    const auto r = hosttest::runVgademo(args, dir.path(), "", VGAKIT_EXAMPLE_DIR "/" + example);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<host::RgbImage> out;
    for (int n : numbers) {
        out.emplace_back();
        EXPECT_TRUE(host::readPng(hosttest::readBytes(dir / (std::to_string(n) + ".png")), out.back())) << n;
    }
    return out;
}

// The first k in [0, limit) whose expected picture the frame is, pixel for
// pixel.
std::optional<unsigned> whichStep(const host::RgbImage& shot, unsigned limit,
                                  const std::function<pc::Rgb(int, int, unsigned)>& expected) {
    if (shot.width != 320 || shot.height != 200) return std::nullopt;
    for (unsigned k = 0; k < limit; ++k) {
        bool all = true;
        for (int y = 0; y < 200 && all; ++y)
            for (int x = 0; x < 320 && all; ++x) all = shot.at(x, y) == expected(x, y, k);
        if (all) return k;
    }
    return std::nullopt;
}

TEST(Examples, FlipbarShowsAWholePageAFrameUnderItsBar) {
    const std::vector<int> at = {100, 101, 102, 250};
    const auto shots = frames("flipbar", at);
    ASSERT_EQ(shots.size(), at.size());
    std::vector<unsigned> pages;
    for (size_t i = 0; i < shots.size(); ++i) {
        // The bar says which page is shown; the picture must be that page,
        // field, boxes and bar, every pixel.
        unsigned k = 0;
        for (int b = 0; b < flipbar::kBits; ++b)
            if (shots[i].at(flipbar::cellX(b), flipbar::kViewRows + flipbar::kCellY) ==
                cube(flipbar::kCellOn))
                k |= 1u << b;
        const auto found = whichStep(shots[i], k + 1,
                                     [](int x, int y, unsigned p) { return cube(flipbar::pixel(x, y, p)); });
        ASSERT_TRUE(found && *found == k) << "frame " << at[i] << " is not page " << k << " whole";
        pages.push_back(k);
    }
    EXPECT_EQ(pages[1], pages[0] + 1) << "a page a frame";
    EXPECT_EQ(pages[2], pages[0] + 2);
    EXPECT_EQ(pages[3], pages[0] + 150);
}

TEST(Examples, CopperChangesColourOnEveryScanLine) {
    const std::vector<int> at = {100, 101, 200};
    const auto shots = frames("copper", at);
    ASSERT_EQ(shots.size(), at.size());
    std::vector<unsigned> steps;
    for (size_t i = 0; i < shots.size(); ++i) {
        // Row y of a capture is scan line 2y: the bars' colour of that line
        // wherever nothing is drawn in front.
        const auto found = whichStep(shots[i], copper::kCycle / 2, [](int x, int y, unsigned k) {
            if (copper::inFront(x, y)) return cube(copper::kInk);
            const copper::Rgb6 c = copper::barColour(2 * y, k);
            return pc::Rgb{widen(c.r), widen(c.g), widen(c.b)};
        });
        ASSERT_TRUE(found) << "frame " << at[i] << " shows no frame of the bars";
        steps.push_back(*found);
    }
    // The bars climb two lines a frame through their 96-line cycle.
    const unsigned cycle = copper::kCycle / 2;
    EXPECT_EQ(steps[1], (steps[0] + 1) % cycle);
    EXPECT_EQ(steps[2], (steps[0] + 100) % cycle);
}

TEST(Examples, SpritemapScrollsUnderItsSprites) {
    const std::vector<int> at = {100, 101, 300};
    const auto shots = frames("spritemap", at);
    ASSERT_EQ(shots.size(), at.size());
    std::vector<unsigned> steps;
    for (size_t i = 0; i < shots.size(); ++i) {
        const auto found = whichStep(shots[i], unsigned(at[i]), [](int x, int y, unsigned k) {
            return cube(spritemap::pixel(x, y, k));
        });
        ASSERT_TRUE(found) << "frame " << at[i] << " is no frame of the map and sprites";
        steps.push_back(*found);
    }
    EXPECT_EQ(steps[1], steps[0] + 1) << "a step a frame";
    EXPECT_EQ(steps[2], steps[0] + 200);
}

// The BIOS's sixteen colours of mode 0x12 (its palette registers and the
// DAC's first 64 entries), as a capture shows them.
pc::Rgb bios16(uint8_t c) {
    const int hi = c & 8 ? 21 : 0;
    int r = (c & 4 ? 42 : 0) + hi, g = (c & 2 ? 42 : 0) + hi, b = (c & 1 ? 42 : 0) + hi;
    if (c == 6) g = 21;  // brown
    return {widen(r), widen(g), widen(b)};
}

// Whether the shot is the picture, pixel for pixel, at its size.
bool shows(const host::RgbImage& shot, int width, int height,
           const std::function<pc::Rgb(int, int)>& expected) {
    if (shot.width != width || shot.height != height) return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!(shot.at(x, y) == expected(x, y))) return false;
    return true;
}

TEST(Examples, ModesShowsModeXThenMode12) {
    const std::vector<int> at = {50, 110};
    const auto shots = frames("modes", at);
    ASSERT_EQ(shots.size(), at.size());
    // Mode X's 480 lines are rows of two, so its capture is 320 x 240.
    EXPECT_TRUE(shows(shots[0], modes::kXWidth, modes::kXHeight,
                      [](int x, int y) { return cube(modes::modeXPixel(x, y)); }))
        << shots[0].width << " x " << shots[0].height;
    EXPECT_TRUE(shows(shots[1], modes::k12Width, modes::k12Height,
                      [](int x, int y) { return bios16(modes::mode12Pixel(x, y)); }))
        << shots[1].width << " x " << shots[1].height;
}

// A program of one's own speaks in its own name, in its messages and its
// help, from the command line's checks to the run's breakpoints.
TEST(Examples, AProgramsMessagesBearItsName) {
    hosttest::TempDir dir;
    const struct {
        std::string args, said;
    } cases[] = {
        {"--frobnicate", "(modes --help lists the options)"},
        {"--frames 0", "modes: --frames needs a whole number of at least 1, got '0'"},
        {"--png-at x", "modes: --png-at: expected N:FILE"},
        {"--scene nosuch", "modes: unknown scene 'nosuch' (modes --list-scenes shows them)"},
        {"--headless --frames 3 --break frame=2", "modes: frame=2: frame 2"},
        {"--headless --frames 3 --png /nonexistent/a.png", "modes: cannot write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto r = hosttest::runVgademo(c.args, dir.path(), "", VGAKIT_EXAMPLE_DIR "/modes");
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("vgademo"), std::string::npos) << r.err;
    }
    const auto help = hosttest::runVgademo("--help", dir.path(), "", VGAKIT_EXAMPLE_DIR "/modes");
    EXPECT_EQ(help.status, 0);
    for (const char* said : {"Without a display modes runs headless", "working directory (default: the current directory)"})
        EXPECT_NE(help.out.find(said), std::string::npos) << said << "\n" << help.out;
}

}  // namespace
