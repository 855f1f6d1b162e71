// The workload lists of ../shared/WORKLOADS.md, generated from their seeds,
// with the nominal pixel counts of section 4.
#include "workloads/lists.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <utility>

namespace workloads {

namespace {

bool onScreen(int x, int y) { return x >= 0 && x < kScreenW && y >= 0 && y < kScreenH; }

// C++ division truncates toward zero, so one is taken off when there is a remainder and the signs
// differ: -7 / 2 gives -3, which becomes -4.
long floorDiv(long a, long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Takes n + 1 steps along the longer axis and rounds both coordinates to the nearest pixel, halves
// upward. From (0,0) to (4,2), n is 4 and y runs 0, 1, 1, 2, 2. Because the rounding floors
// instead of truncating, swapping the two ends counts the same pixels.
int linePixels(int x0, int y0, int x1, int y1) {
    const long dx = x1 - x0, dy = y1 - y0, n = std::max(std::labs(dx), std::labs(dy));
    // A line of no length is a single point, and returning here keeps 2 * n from being a zero
    // divisor below.
    if (n == 0) return onScreen(x0, y0);
    int count = 0;
    for (long k = 0; k <= n; ++k)
        count +=
            onScreen(int(x0 + floorDiv(2 * k * dx + n, 2 * n)), int(y0 + floorDiv(2 * k * dy + n, 2 * n)));
    return count;
}

// Walks one eighth of the circle with the integer midpoint method and mirrors it eight ways.
// Mirrored points coincide on the axes and diagonals, so a set is used to count each pixel once:
// radius 1 inserts eight points but yields 4, and radius 0 yields 1.
int circlePixels(int cx, int cy, int r) {
    std::set<std::pair<int, int>> pts;
    int x = 0, y = r, d = 1 - r;
    while (x <= y) {
        const int px[8] = {x, -x, x, -x, y, -y, y, -y}, py[8] = {y, y, -y, -y, x, x, -x, -x};
        for (int i = 0; i < 8; ++i)
            if (onScreen(cx + px[i], cy + py[i])) pts.insert({cx + px[i], cy + py[i]});
        // A negative d means the midpoint between the two candidate rows lies inside the circle,
        // so y stays. Both updates use x and y from before the step, so d must change first.
        if (d < 0) {
            d += 2 * x + 3;
        } else {
            d += 2 * (x - y) + 5;
            --y;
        }
        ++x;
    }
    return int(pts.size());
}

// Clamping the loops to the screen replaces a test per pixel, and a disc wholly outside gives
// empty loops and 0.
int discPixels(int cx, int cy, int r) {
    int count = 0;
    for (int y = std::max(0, cy - r); y <= std::min(kScreenH - 1, cy + r); ++y)
        for (int x = std::max(0, cx - r); x <= std::min(kScreenW - 1, cx + r); ++x)
            count += (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r + r;
    return count;
}

// Counts the pixels for which the three edge functions agree in sign. Accepting both signs makes
// the winding irrelevant, and accepting zero includes the borders: (0,0), (2,0), (0,2) gives 6. If
// the corners are collinear, the three values sum to zero, so just the pixels exactly on the
// segment count.
int trianglePixels(const int* v) {
    const long ax = v[0], ay = v[1], bx = v[2], by = v[3], cx = v[4], cy = v[5];
    auto edge = [](long x0, long y0, long x1, long y1, long px, long py) {
        return (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0);
    };
    int count = 0;
    // The bounds are long literals because std::min and std::max need both arguments to have one
    // type.
    const long xlo = std::max(0L, std::min({ax, bx, cx})), xhi = std::min(319L, std::max({ax, bx, cx}));
    const long ylo = std::max(0L, std::min({ay, by, cy})), yhi = std::min(199L, std::max({ay, by, cy}));
    for (long y = ylo; y <= yhi; ++y) {
        for (long x = xlo; x <= xhi; ++x) {
            const long e0 = edge(ax, ay, bx, by, x, y), e1 = edge(bx, by, cx, cy, x, y),
                       e2 = edge(cx, cy, ax, ay, x, y);
            count += (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
        }
    }
    return count;
}

// The general formula takes off the four corners that are counted twice: 5 x 4 gives 10 + 8 - 4 =
// 14. A box at most 2 wide or high has no interior, so its whole area is the outline.
int outlinePixels(int w, int h) { return (w <= 2 || h <= 2) ? w * h : 2 * w + 2 * h - 4; }

// The on-screen part of an n x n square at (x, y).
double squareOnScreen(int x, int y, int n) {
    const int w = std::min(x + n, kScreenW) - std::max(x, 0), h = std::min(y + n, kScreenH) - std::max(y, 0);
    // Both sides are tested because two negative extents would multiply to a positive area. A
    // 24-pixel square at x = -10 keeps a width of 14.
    return w > 0 && h > 0 ? double(w) * h : 0;
}

// The position in this table is the value stored in Workload::orientation, and the words are also
// parts of the sprite ids, so order and spelling both matter.
const char* const kOrientationNames[4] = {"plain", "hflip", "vflip", "vhflip"};

// The spelling carries parameters: makeWorkload and makeSprite read sizes and variants back out of
// these strings, so a new id needs a matching branch there.
std::vector<std::string> makeIds() {
    std::vector<std::string> ids = {
        "pixel_put",         "pixel_get",       "hline_1",          "hline_8",       "hline_320",
        "vline_200",         "rectfill_100x50", "rectfill_320x200", "rect_outline",  "line_onscreen",
        "line_clipped",      "circle_onscreen", "circle_clipped",   "disc_onscreen", "disc_clipped",
        "triangle_onscreen", "triangle_clipped"};
    for (const char* where : {"onscreen", "clipped"})
        for (int w : {24, 64})
            for (const char* o : kOrientationNames)
                ids.push_back("sprite" + std::to_string(w) + "_" + o + "_" + where);
    for (int w : {24, 64})
        for (const char* z : {"x2", "x3", "half"}) ids.push_back("sprite" + std::to_string(w) + "_zoom" + z);
    for (const char* id :
         {"text40_transparent", "text40_opaque", "tilemap_redraw", "pcx_decode_320x200",
          "pcx_decode_320x200_memory", "pcx_decode_640x200", "pcx_decode_640x400",
          "pcx_decode_640x400_memory", "fade_step", "scanout_8to32", "memset_64000", "memcpy_64000"})
        ids.push_back(id);
    return ids;
}

// One generator runs through the whole list, so the number and order of draws inside `make` are
// part of the workload. An extra draw would shift the items after it.
template <class Make>
void generate(Workload& w, uint32_t seed, int n, Make make) {
    Rng r(seed);
    for (int i = 0; i < n; ++i) w.items.push_back(make(r));
}

// `count` coordinates, x and y by turns, each from its range, then a colour.
Item pointsItem(Rng& r, int count, int x0, int x1, int y0, int y1) {
    Item it{};
    for (int k = 0; k < count; ++k) it.v[k] = k % 2 == 0 ? r.range(x0, x1) : r.range(y0, y1);
    it.c = r.range(1, 255);
    return it;
}

Item pixelItem(Rng& r) {
    Item it{};
    // The comma operator fixes the draw order as x, y, colour.
    it.v[0] = r.range(0, 319), it.v[1] = r.range(0, 199), it.c = r.range(1, 255);
    return it;
}

// "sprite" W "_" orientation "_" onscreen or clipped, or "sprite" W "_zoom" Z.
void makeSprite(Workload& w) {
    const std::string& id = w.id;
    // atoi stops at the underscore, so "sprite24_plain_onscreen" gives 24 and `rest` becomes
    // "plain_onscreen".
    w.w = std::atoi(id.c_str() + 6);
    const std::string rest = id.substr(id.find('_') + 1);
    if (rest.rfind("zoom", 0) == 0) {
        const std::string z = rest.substr(4);
        // `kind` selects both the drawn size and the seed: 24-pixel sprites use 1019 to 1021 and
        // 64-pixel ones 1022 to 1024. "half" turns 24 into 12.
        const int kind = z == "x2" ? 0 : z == "x3" ? 1 : 2;
        w.family = Family::Zoom;
        w.d = kind == 0 ? 2 * w.w : kind == 1 ? 3 * w.w : w.w / 2;
        generate(w, uint32_t(1019 + kind + (w.w == 64 ? 3 : 0)), 1024, [&](Rng& r) {
            Item it{};
            it.v[0] = r.range(0, kScreenW - w.d), it.v[1] = r.range(0, kScreenH - w.d);
            return it;
        });
        // Pixel counts are filled in here because itemNominal returns 0 for the zoom and sprite
        // families. makeWorkload leaves a list that is already filled as it is.
        for (const Item& it : w.items) w.itemPixels.push_back(squareOnScreen(it.v[0], it.v[1], w.d));
        return;
    }
    w.family = Family::Sprite;
    w.d = w.w;
    // The name must start `rest` and be followed by an underscore, so a whole word has to match.
    for (int o = 0; o < 4; ++o)
        if (rest.rfind(kOrientationNames[o], 0) == 0 && rest[std::string(kOrientationNames[o]).size()] == '_')
            w.orientation = o;
    w.clipped = rest.find("clipped") != std::string::npos;
    const int W = w.w;
    if (!w.clipped) {
        // The seed depends on size and clipping but not on orientation, so the four orientations
        // of a size are placed at identical positions.
        generate(w, W == 24 ? 1015 : 1016, 1024, [W](Rng& r) {
            Item it{};
            it.v[0] = r.range(0, kScreenW - W), it.v[1] = r.range(0, kScreenH - W);
            return it;
        });
    } else {
        // Note C: each sprite hangs k pixels over one edge.
        generate(w, W == 24 ? 1017 : 1018, 1024, [W](Rng& r) {
            Item it{};
            // With k from 1 to W - 1, at least one row or column is cut off and at least one
            // remains. For W = 24, e = 0 and k = 10, x is -10 and 14 x 24 = 336 pixels stay
            // visible.
            const int e = r.range(0, 3), k = r.range(1, W - 1);
            if (e == 0) it.v[0] = -k, it.v[1] = r.range(0, kScreenH - W);
            if (e == 1) it.v[0] = kScreenW - W + k, it.v[1] = r.range(0, kScreenH - W);
            if (e == 2) it.v[0] = r.range(0, kScreenW - W), it.v[1] = -k;
            if (e == 3) it.v[0] = r.range(0, kScreenW - W), it.v[1] = kScreenH - W + k;
            return it;
        });
    }
    for (const Item& it : w.items) w.itemPixels.push_back(squareOnScreen(it.v[0], it.v[1], W));
}

// Chooses family, seed and item ranges from the id. Workloads without items set their nominal
// count and return early; the others reach the summing at the end. An id that matches no earlier
// test becomes a host baseline.
Workload makeWorkload(const std::string& id) {
    Workload w;
    w.id = id;
    if (id == "pixel_put" || id == "pixel_get") {
        w.family = id == "pixel_put" ? Family::PixelPut : Family::PixelGet;
        // Put and get share one seed, so they visit the same pixels.
        generate(w, 1001, 4096, pixelItem);
    } else if (id.rfind("hline_", 0) == 0) {
        const int len = std::atoi(id.c_str() + 6);
        w.family = Family::HLine;
        generate(w,
                 len == 1   ? 1002
                 : len == 8 ? 1003
                            : 1004,
                 4096, [len](Rng& r) {
                     Item it{};
                     // v[2] is the last pixel, inclusive: length 8 from x = 10 ends at 17. The
                     // upper limit of 320 - len keeps the end on the screen, and at length 320
                     // leaves 0 as the sole start.
                     it.v[0] = r.range(0, 320 - len), it.v[1] = r.range(0, 199), it.v[2] = it.v[0] + len - 1;
                     it.c = r.range(1, 255);
                     return it;
                 });
    } else if (id == "vline_200") {
        w.family = Family::VLine;
        generate(w, 1005, 1024, [](Rng& r) {
            Item it{};
            // Just the column varies; y stays zero and itemNominal charges a fixed 200 pixels.
            it.v[0] = r.range(0, 319), it.c = r.range(1, 255);
            return it;
        });
    } else if (id == "rectfill_100x50") {
        w.family = Family::RectFill;
        generate(w, 1006, 1024, [](Rng& r) {
            Item it{};
            // The far corner is inclusive, so adding 99 and 49 makes 100 x 50, and the limits 220
            // and 150 keep it on the screen.
            it.v[0] = r.range(0, 220), it.v[1] = r.range(0, 150), it.v[2] = it.v[0] + 99;
            it.v[3] = it.v[1] + 49;
            it.c = r.range(1, 255);
            return it;
        });
    } else if (id == "rectfill_320x200") {
        w.family = Family::RectFill;
        generate(w, 1007, 16, [](Rng& r) { return Item{{0, 0, 319, 199, 0, 0}, r.range(1, 255)}; });
    } else if (id == "rect_outline") {
        w.family = Family::RectOutline;
        generate(w, 1008, 1024, [](Rng& r) {
            // The corners are drawn as separate variables to fix the draw order, then sorted,
            // since itemNominal relies on v[2] >= v[0] and v[3] >= v[1].
            const int xa = r.range(0, 319), ya = r.range(0, 199), xb = r.range(0, 319), yb = r.range(0, 199);
            return Item{{std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb), 0, 0},
                        r.range(1, 255)};
        });
    } else if (id == "line_onscreen" || id == "line_clipped") {
        const bool clipped = id == "line_clipped";
        w.family = clipped ? Family::LineClipped : Family::Line;
        // The clipped ranges reach well beyond the screen on all sides, so a line may miss it
        // entirely and count 0 pixels.
        generate(w, clipped ? 1010 : 1009, 1000, [clipped](Rng& r) {
            return clipped ? pointsItem(r, 4, -400, 719, -300, 499) : pointsItem(r, 4, 0, 319, 0, 199);
        });
    } else if (id == "circle_onscreen" || id == "disc_onscreen") {
        w.family = id == "circle_onscreen" ? Family::Circle : Family::Disc;
        generate(w, 1011, 1000, [](Rng& r) {
            Item it{};
            // The radius comes first because the range of the centre depends on it. At the largest
            // radius, 90, y still has 90 to 109 to choose from. Circles and discs share the seed
            // and so the shapes.
            const int rad = r.range(1, 90);
            it.v[2] = rad, it.v[0] = r.range(rad, 319 - rad), it.v[1] = r.range(rad, 199 - rad);
            it.c = r.range(1, 255);
            return it;
        });
    } else if (id == "circle_clipped" || id == "disc_clipped") {
        w.family = id == "circle_clipped" ? Family::CircleClipped : Family::DiscClipped;
        // Note B: every circle crosses one screen edge.
        generate(w, 1012, 1000, [](Rng& r) {
            Item it{};
            // t keeps the centre less than one radius from the chosen edge. With rad = 10 and t =
            // -9 at the left edge, the circle spans x from -19 to 1.
            const int rad = r.range(1, 90), e = r.range(0, 3), t = r.range(1 - rad, rad - 1);
            it.v[2] = rad;
            if (e == 0) it.v[0] = t, it.v[1] = r.range(0, 199);
            if (e == 1) it.v[0] = 319 + t, it.v[1] = r.range(0, 199);
            if (e == 2) it.v[0] = r.range(0, 319), it.v[1] = t;
            if (e == 3) it.v[0] = r.range(0, 319), it.v[1] = 199 + t;
            it.c = r.range(1, 255);
            return it;
        });
    } else if (id == "triangle_onscreen" || id == "triangle_clipped") {
        const bool clipped = id == "triangle_clipped";
        w.family = clipped ? Family::TriangleClipped : Family::Triangle;
        generate(w, clipped ? 1014 : 1013, 1000, [clipped](Rng& r) {
            return clipped ? pointsItem(r, 6, -160, 479, -100, 299) : pointsItem(r, 6, 0, 319, 0, 199);
        });
    } else if (id.rfind("sprite", 0) == 0) {
        makeSprite(w);
    } else if (id.rfind("text40_", 0) == 0) {
        w.family = Family::Text;
        w.opaque = id == "text40_opaque";
        generate(w, 1025, 64, [](Rng& r) {
            Item it{};
            // x stays zero, and the limit of 192 leaves eight rows below the highest starting row.
            it.v[1] = r.range(0, 192);
            return it;
        });
        // Each item counts 40 characters of 64 pixels, 2560 in all, set here because itemNominal
        // has no case for text.
        w.itemPixels.assign(w.items.size(), 40.0 * 64);
    } else if (id == "tilemap_redraw") {
        w.family = Family::Tilemap;
        w.nominal = 176.0 * 576;
        return w;
    } else if (id.rfind("pcx_decode_", 0) == 0) {
        w.family = Family::Pcx;
        w.width = std::atoi(id.c_str() + 11);
        // The search for 'x' starts at index 11 to pass over the one in "pcx". In
        // "pcx_decode_640x400_memory", atoi then reads 400 and stops at the underscore.
        w.height = std::atoi(id.c_str() + id.find('x', 11) + 1);
        w.fromMemory = id.find("_memory") != std::string::npos;
        w.nominal = double(w.width) * w.height;
        return w;
    } else if (id == "fade_step") {
        w.family = Family::Fade;
        w.nominal = kFadeSteps * 256.0;
        return w;
    } else if (id == "scanout_8to32") {
        w.family = Family::Scanout;
        w.nominal = 64000;
        return w;
    } else {
        w.family = Family::HostBaseline;
        w.nominal = 64000;
        return w;
    }
    // An empty list means no branch above has supplied counts, so they are computed from each
    // item's geometry.
    if (w.itemPixels.empty())
        for (const Item& it : w.items) w.itemPixels.push_back(itemNominal(w.family, it));
    for (double n : w.itemPixels) w.nominal += n;
    return w;
}

// Counts up to the largest r whose square does not exceed n, so 10 gives 3. The cost grows with
// the result, which is small here: a 640x400 picture passes at most 160 * 160 + 100 * 100 = 35600,
// giving 188.
uint32_t isqrt(uint32_t n) {
    uint32_t r = 0;
    while ((r + 1) * (r + 1) <= n) ++r;
    return r;
}

// A scratch directory for the picture files, removed when the program ends.
const std::string& scratchDir() {
    static const std::string dir = [] {
        std::string t = (std::filesystem::temp_directory_path() / "vgakit-workloads-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, hence the writable t.data(). On failure
        // the empty string is kept for the rest of the run, and makePictureFile tests for it.
        if (!mkdtemp(t.data())) return std::string();
        // std::atexit takes a plain function pointer, so the lambda cannot capture and needs a
        // static. Constructing it before registering the handler means the handler runs before the
        // string is destroyed.
        static const std::string removeAtExit = t;
        std::atexit([] {
            // The error_code overload reports failure without throwing, as an exception leaving an
            // exit handler would terminate the program.
            std::error_code ignored;
            std::filesystem::remove_all(removeAtExit, ignored);
        });
        return t;
    }();
    return dir;
}

// Writes the picture as a binary PPM, converts it with the external ppmtopcx tool and reads the
// result back. An empty `path` in the returned value marks failure.
PictureFile makePictureFile(int w, int h) {
    PictureFile f;
    if (scratchDir().empty()) return f;
    const std::vector<uint8_t> indices = pictureIndices(w, h);
    const std::string base = scratchDir() + "/p" + std::to_string(w) + "x" + std::to_string(h);
    {
        // The enclosing block closes and flushes the stream before the converter opens the file.
        std::ofstream ppm(base + ".ppm", std::ios::binary);
        ppm << "P6\n" << w << " " << h << "\n255\n";
        for (uint8_t i : indices) ppm.put(char(paletteR(i))).put(char(paletteG(i))).put(char(paletteB(i)));
    }
    const std::string cmd = "ppmtopcx -8bit '" + base + ".ppm' > '" + base + ".pcx' 2>/dev/null";
    // A missing converter also ends here, because the shell then returns a nonzero status.
    if (std::system(cmd.c_str()) != 0) return f;
    std::ifstream in(base + ".pcx", std::ios::binary);
    f.bytes.assign(std::istreambuf_iterator<char>(in), {});
    // A PCX file has a 128-byte header and, with 256 colours, a 769-byte palette block at the end.
    // A file no larger than the two holds no image data, so its path is not set.
    if (f.bytes.size() > 128 + 769) f.path = base + ".pcx";
    return f;
}

}  // namespace

const std::vector<std::string>& allIds() {
    static const std::vector<std::string> ids = makeIds();
    return ids;
}

// Builds a workload on first request and keeps it. std::map does not move its elements on
// insertion, so references handed out earlier stay valid.
const Workload& workload(const std::string& id) {
    static std::map<std::string, Workload> cache;
    auto it = cache.find(id);
    if (it == cache.end()) it = cache.emplace(id, makeWorkload(id)).first;
    return it->second;
}

// Clipped and unclipped families share a case because the counting helpers leave out off-screen
// pixels themselves. Families that get their totals elsewhere fall to the default.
double itemNominal(Family f, const Item& it) {
    const int* v = it.v;
    switch (f) {
        case Family::PixelPut:
        case Family::PixelGet:
            return 1;
        case Family::HLine:
            return v[2] - v[0] + 1;
        case Family::VLine:
            return 200;
        case Family::RectFill:
            return double(v[2] - v[0] + 1) * (v[3] - v[1] + 1);
        case Family::RectOutline:
            return outlinePixels(v[2] - v[0] + 1, v[3] - v[1] + 1);
        case Family::Line:
        case Family::LineClipped:
            return linePixels(v[0], v[1], v[2], v[3]);
        case Family::Circle:
        case Family::CircleClipped:
            return circlePixels(v[0], v[1], v[2]);
        case Family::Disc:
        case Family::DiscClipped:
            return discPixels(v[0], v[1], v[2]);
        case Family::Triangle:
        case Family::TriangleClipped:
            return trianglePixels(v);
        default:
            return 0;
    }
}

// The width is also the seed, so a given size produces the same image in each run.
const std::vector<uint8_t>& spriteImage(int w) {
    static std::map<int, std::vector<uint8_t>> cache;
    auto it = cache.find(w);
    if (it != cache.end()) return it->second;
    Rng r{uint32_t(w)};
    std::vector<uint8_t> img(size_t(w * w));
    for (uint8_t& p : img) {
        const uint32_t v = r.next();
        // About three pixels in ten become 0; the rest lie in 1 to 255 and are never 0. For v =
        // 1234, the remainder is 4 and 1234 >> 8 is 4, so the pixel is 5.
        p = v % 10 < 3 ? 0 : uint8_t(1 + (v >> 8) % 255);
    }
    return cache.emplace(w, std::move(img)).first->second;
}

const std::string& glyphText() {
    static const std::string text = [] {
        std::string t;
        Rng r(1027);
        // The range 33 to 126 is printable ASCII without the space, so each character has a
        // visible shape.
        for (int i = 0; i < 40; ++i) t.push_back(char(r.range(33, 126)));
        return t;
    }();
    return text;
}

const TileSet& tileSet() {
    static const TileSet set = [] {
        TileSet s;
        Rng r(1026);
        s.tiles.resize(kTiles * 576);
        for (uint8_t& p : s.tiles) p = uint8_t(r.next() & 255);
        // The cells continue the generator that filled the tiles, so changing the amount of tile
        // data or the order of the two loops would change the map.
        for (int i = 0; i < kTileCols * kTileRows; ++i) s.cells.push_back(r.range(0, kTiles - 1));
        return s;
    }();
    return set;
}

// Fills three regions: horizontal bands on top, rings at the lower left and noise at the lower
// right. This mixes long runs of equal bytes with data that hardly repeats.
std::vector<uint8_t> pictureIndices(int w, int h) {
    std::vector<uint8_t> img(size_t(w) * size_t(h));
    Rng rng(1028);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t v;
            if (y < h / 2) {
                // The cast wraps modulo 256, so in a 400-line picture row 128 starts again at 0.
                v = uint8_t(2 * y);
            } else if (x < w / 2) {
                const int64_t dx = x - w / 4, dy = y - 3 * h / 4;
                // The index is the whole-number distance from the centre of the lower left
                // quarter, which forms rings one pixel wide.
                v = uint8_t(isqrt(uint32_t(dx * dx + dy * dy)));
            } else {
                // The generator advances in this region alone, row by row, so the loop order
                // determines the noise.
                v = uint8_t(rng.next());
            }
            img[size_t(y) * size_t(w) + size_t(x)] = v;
        }
    return img;
}

// A failed conversion is cached as well, so it is not tried again for that size.
const PictureFile& pictureFile(int w, int h) {
    static std::map<std::pair<int, int>, PictureFile> cache;
    auto it = cache.find({w, h});
    if (it == cache.end()) it = cache.emplace(std::make_pair(w, h), makePictureFile(w, h)).first;
    return it->second;
}

}  // namespace workloads
