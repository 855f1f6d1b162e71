// The kit's side of the comparison: every workload drawn through the kit's
// own routines on the emulated VGA, into page 0 of the unchained 320 x 200
// mode (the picture workloads into the far heap or the screen, the fade into
// the DAC, the scan-out from the chained mode).
//
// Each workload's arguments (row segments, far pointers, 16-bit values) are
// prepared once; the timed loop calls the routine directly per item. Besides
// per_pixel the kit reports vga_ns_per_pixel, the emulated machine's virtual
// time per nominal pixel: what a program on the modelled PC would see.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/bright.h"
#include "core/evga.h"
#include "dos/dos.h"
#include "host/capture/image.h"
#include "image/loadpic.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/vga/vga.h"
#include "planar/planar.h"
#include "scenes/font_art.h"
#include "workloads/harness.h"

namespace workloads {

namespace {

uint16_t u16(int v) { return uint16_t(v); }
int16_t s16(int v) { return int16_t(v); }

template <class T, class Make>
std::vector<T> convert(const Workload& w, Make make) {
    std::vector<T> out;
    out.reserve(w.items.size());
    for (const Item& it : w.items) out.push_back(make(it));
    return out;
}

struct Pixel {
    uint16_t seg, x, c;
};
struct Run {
    uint16_t seg, x1, x2, c;
};
struct Fill {
    uint16_t seg, x1, x2, rows, c;
};
struct Shape {
    int16_t v[6];
    uint16_t c;
};
struct Place {
    int16_t x, y;
    uint16_t seg;
};
struct Tile {
    uint16_t srcOff, dstSeg, dstOff;
};
struct Once {};

Shape shape(const Item& it) {
    Shape s{};
    for (int k = 0; k < 6; ++k) s.v[k] = s16(it.v[k]);
    s.c = u16(it.c);
    return s;
}

// The tile store lies above the 384 x 264 virtual screen (96 bytes a row),
// all 32 tiles side by side, 192 bytes a row.
constexpr uint16_t kTileStore = 32768;
constexpr int16_t kTileStorePitch = kTiles * 6;

dos::FarArray<uint8_t, 256> fadeR, fadeG, fadeB;
dos::FarArray<uint8_t, 256> pcxR, pcxG, pcxB;

// The same glyph bits in the order pFBitImgCp takes them: pixels 0 to 3
// (bits 7 to 4 of the plain row) in bits 4 to 7, low to high, pixels 4 to 7
// in bits 0 to 3.
uint8_t nibbleOrder(uint8_t bits) {
    uint8_t out = 0;
    for (int p = 0; p < 8; ++p)
        if (bits & (0x80 >> p)) out = uint8_t(out | 1 << (p < 4 ? p + 4 : p - 4));
    return out;
}

// The font in the far heap, 8 bytes a character, plain or in nibble order.
dos::FarPtr loadFont(bool nibbles) {
    const dos::FarPtr font = dos::farmalloc(128 * 8);
    for (int c = 0; c < 128; ++c)
        for (int row = 0; row < 8; ++row) {
            const uint8_t bits = font_art::rowBits(char(c), row);
            dos::pokeb(font + (8 * c + row), nibbles ? nibbleOrder(bits) : bits);
        }
    return font;
}

dos::FarPtr loadSprite(int w) {
    const std::vector<uint8_t>& img = spriteImage(w);
    const dos::FarPtr p = dos::farmalloc(uint32_t(img.size()));
    dos::copyIn(p, img.data(), img.size());
    return p;
}

void planarScreen() {
    pc::reset();
    vga320Mode();
}

// Sprites: the unclipped copies on screen, the clipped routines otherwise.
template <class F>
void withSprite(const Workload& w, F&& f) {
    const dos::FarPtr img = loadSprite(w.w);
    const uint16_t W = u16(w.w);
    if (w.clipped) {
        auto items = convert<Place>(w, [](const Item& it) { return Place{s16(it.v[0]), s16(it.v[1]), 0}; });
        switch (w.orientation) {
            case kPlain:
                return f(items, [=](const Place& p) { pCTrpRImg0(p.x, p.y, img, W, W); });
            case kHFlip:
                return f(items, [=](const Place& p) { pCTrpRImg1(p.x, p.y, img, W, W); });
            case kVFlip:
                return f(items, [=](const Place& p) { pCTrpRImg2(p.x, p.y, img, W, W); });
            default:
                return f(items, [=](const Place& p) { pCTrpRImg3(p.x, p.y, img, W, W); });
        }
    }
    auto items = convert<Place>(w, [](const Item& it) {
        return Place{s16(it.v[0]), 0, _PSE[size_t(it.v[1])]};
    });
    const int16_t pitch = s16(w.w);
    switch (w.orientation) {
        case kPlain:
            return f(items,
                     [=](const Place& p) { pSprCp(img.seg, img.off, pitch, W, W, p.seg, u16(p.x), 80); });
        case kHFlip:
            return f(items,
                     [=](const Place& p) { pSprCpMir(img.seg, img.off, pitch, W, W, p.seg, u16(p.x), 80); });
        case kVFlip:
            return f(items,
                     [=](const Place& p) { pSprCpUD(img.seg, img.off, pitch, W, W, p.seg, u16(p.x), 80); });
        default:
            return f(items, [=](const Place& p) {
                pSprCpMirUD(img.seg, img.off, pitch, W, W, p.seg, u16(p.x), 80);
            });
    }
}

// One line of 40 glyphs at x = 0: pBitImgCp at any pixel column, or
// pFBitImgCp on byte boundaries; the opaque form clears the line's 8 rows
// first.
template <class F>
void withText(const Workload& w, bool aligned, F&& f) {
    const dos::FarPtr font = loadFont(aligned);
    std::array<uint16_t, 40> glyph{};
    for (int i = 0; i < 40; ++i) glyph[size_t(i)] = u16(font.off + 8 * (glyphText()[size_t(i)] & 127));
    auto items = convert<Pixel>(w, [](const Item& it) { return Pixel{_PSE[size_t(it.v[1])], 0, 15}; });
    const bool opaque = w.opaque;
    if (aligned)
        return f(items, [=](const Pixel& p) {
            if (opaque) pImgFill(p.seg, 0, 80, 319, 8, 0);
            for (int i = 0; i < 40; ++i)
                pFBitImgCp(font.seg, glyph[size_t(i)], 1, 8, p.seg, u16(2 * i), 80, p.c);
        });
    return f(items, [=](const Pixel& p) {
        if (opaque) pImgFill(p.seg, 0, 80, 319, 8, 0);
        for (int i = 0; i < 40; ++i) pBitImgCp(font.seg, glyph[size_t(i)], 1, 8, p.seg, u16(8 * i), 80, p.c);
    });
}

// The tiles stored once in video memory, then 176 latched copies under
// write mode 1 (set here and left for the timed loop).
template <class F>
void withTiles(F&& f) {
    const TileSet& t = tileSet();
    for (int k = 0; k < kTiles; ++k)
        for (int j = 0; j < kTileSize; ++j)
            for (int i = 0; i < kTileSize; ++i)
                pc::vga::setPlaneByte(i & 3, uint16_t(kTileStore + kTileStorePitch * j + 6 * k + i / 4),
                                      t.tiles[size_t(k * 576 + j * 24 + i)]);
    std::vector<Tile> items;
    for (int r = 0; r < kTileRows; ++r)
        for (int c = 0; c < kTileCols; ++c)
            items.push_back({u16(kTileStore + 6 * t.cells[size_t(r * kTileCols + c)]), u16(0xA000 + 144 * r),
                             u16(6 * c)});
    WriteMode(1);
    f(items,
      [](const Tile& k) { pImgCpLU(0xA000, k.srcOff, kTileStorePitch, 6, 24, k.dstSeg, k.dstOff, 96); });
}

template <class F>
void withFade(bool staged, F&& f) {
    for (int i = 0; i < 256; ++i) {
        fadeR[size_t(i)] = uint8_t(paletteR(i) >> 2);
        fadeG[size_t(i)] = uint8_t(paletteG(i) >> 2);
        fadeB[size_t(i)] = uint8_t(paletteB(i) >> 2);
    }
    // pos / 64 of the way to black is 100 - 100 pos / 64 percent.
    std::vector<int16_t> percents;
    for (int pos = 0; pos < kFadeSteps; ++pos) percents.push_back(int16_t(100 - 100 * pos / 64));
    if (staged)
        return f(percents, [](int16_t p) { SetBright(0, 256, fadeR.ptr(), fadeG.ptr(), fadeB.ptr(), p); });
    f(percents, [](int16_t p) { brightCtrl(0, 256, fadeR.ptr(), fadeG.ptr(), fadeB.ptr(), p); });
}

// The frame's distinct lines (every second scan line of 400) as ARGB8888
// pixels through its palette, by the host's conversion, as a kit user who
// wants ARGB pixels would make them.
void frameToArgb(const pc::Frame& frame, std::vector<uint32_t>& argb) {
    host::frameToArgb(frame, false, argb);
    benchmark::DoNotOptimize(argb.data());
}

// Mode 0x13 showing the picture of note E with palette P; one item composes
// the frame and turns it into ARGB8888 pixels. Composed beforehand, the
// item is the peers' work alone: an indexed picture that exists, converted.
template <class F>
void withScanout(bool composedBefore, F&& f) {
    SetVgaMode();
    const std::vector<uint8_t> pic = pictureIndices(320, 200);
    dos::copyIn(dos::MK_FP(0xA000, 0), pic.data(), pic.size());
    for (int i = 0; i < 256; ++i) set1DACR(u16(i), paletteR(i) >> 2, paletteG(i) >> 2, paletteB(i) >> 2);
    static std::vector<uint32_t> argb(64000);
    std::vector<Once> items(1);
    if (composedBefore) {
        static pc::Frame frame;
        frame = pc::displayFrame();
        return f(items, [](const Once&) { frameToArgb(frame, argb); });
    }
    f(items, [](const Once&) { frameToArgb(pc::displayFrame(), argb); });
}

// The file decoded once and checked by colour before f is called.
template <class F>
std::string withPicture(const Workload& w, bool planar, F&& f) {
    const PictureFile& file = pictureFile(w.width, w.height);
    if (file.path.empty()) return "ppmtopcx (netpbm) not available";
    const std::string path = file.path;
    std::vector<Once> items(1);
    auto colourOf = [](uint8_t k, uint8_t& r, uint8_t& g, uint8_t& b) {
        r = uint8_t(pcxR[k] << 2), g = uint8_t(pcxG[k] << 2), b = uint8_t(pcxB[k] << 2);
    };
    const int width = w.width, height = w.height;
    if (planar) {
        pLoadPcx(path.c_str(), _PSE[0]);
        GetPcxPal(path.c_str(), pcxR.ptr(), pcxG.ptr(), pcxB.ptr());
        if (!sameColours(
                width, height,
                [&](int x, int y) { return pc::vga::planeByte(x % 4, uint16_t(y * (width / 4) + x / 4)); },
                colourOf))
            return "pLoadPcx does not give the source picture";
        f(items, [path](const Once&) {
            pLoadPcx(path.c_str(), _PSE[0]);
            GetPcxPal(path.c_str(), pcxR.ptr(), pcxG.ptr(), pcxB.ptr());
        });
        return "";
    }
    const dos::FarPtr first = dos::farmalloc(65535);
    LoadPcx(path.c_str(), first.seg);
    GetPcxPal(path.c_str(), pcxR.ptr(), pcxG.ptr(), pcxB.ptr());
    const bool ok = sameColours(
        width, height, [&](int x, int y) { return dos::peekb(first.seg, uint16_t(y * width + x)); },
        colourOf);
    dos::farfree(first);
    if (!ok) return "LoadPcx does not give the source picture";
    f(items, [path](const Once&) {
        const dos::FarPtr block = dos::farmalloc(65535);
        LoadPcx(path.c_str(), block.seg);
        GetPcxPal(path.c_str(), pcxR.ptr(), pcxG.ptr(), pcxB.ptr());
        dos::farfree(block);
    });
    return "";
}

// The variants the kit has of a workload.
std::vector<std::string> kitForms(const Workload& w) {
    switch (w.family) {
        case Family::Text:
            return {"kit", "kit_aligned"};
        case Family::Pcx:
            if (w.fromMemory || w.width * w.height > 128000)
                return {};                                   // reads files; at most 128,000 pixels
            if (w.width * w.height > 65535) return {"kit"};  // the planar loader only
            return {"kit", "kit_planar"};
        case Family::Fade:
            return {"kit", "kit_SetBright"};
        case Family::Scanout:
            return {"kit", "kit_composed"};
        case Family::HostBaseline:
            return {};
        default:
            return {"kit"};
    }
}

// Resets the machine, sets up the workload, prepares the kit's arguments and
// calls f(items, draw) with the list and the call that draws one item.
// Returns an error, or "".
template <class F>
std::string withKit(const Workload& w, const std::string& variant, F&& f) {
    planarScreen();
    switch (w.family) {
        case Family::PixelPut:
            f(convert<Pixel>(w,
                             [](const Item& it) {
                                 return Pixel{_PSE[size_t(it.v[1])], u16(it.v[0]), u16(it.c)};
                             }),
              [](const Pixel& p) { pBytePut(p.seg, p.x, p.c); });
            break;
        case Family::PixelGet: {
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 320; ++x)
                    pc::vga::setPlaneByte(x & 3, uint16_t(80 * y + x / 4), uint8_t((x * 7 + y * 13) & 255));
            static uint32_t sum = 0;
            f(convert<Pixel>(w,
                             [](const Item& it) {
                                 return Pixel{_PSE[size_t(it.v[1])], u16(it.v[0]), 0};
                             }),
              [](const Pixel& p) { sum += pByteGet(p.seg, p.x); });
            benchmark::DoNotOptimize(sum);
            break;
        }
        case Family::HLine:
            f(convert<Run>(w,
                           [](const Item& it) {
                               return Run{_PSE[size_t(it.v[1])], u16(it.v[0]), u16(it.v[2]), u16(it.c)};
                           }),
              [](const Run& r) { pImgHFill(r.seg, r.x1, r.x2, r.c); });
            break;
        case Family::VLine:
            f(convert<Run>(w,
                           [](const Item& it) {
                               return Run{_PSE[0], u16(it.v[0]), 0, u16(it.c)};
                           }),
              [](const Run& r) { pImgVFill(r.seg, r.x1, 80, 200, r.c); });
            break;
        case Family::RectFill:
            f(convert<Fill>(w,
                            [](const Item& it) {
                                return Fill{_PSE[size_t(it.v[1])], u16(it.v[0]), u16(it.v[2]),
                                            u16(it.v[3] - it.v[1] + 1), u16(it.c)};
                            }),
              [](const Fill& r) { pImgFill(r.seg, r.x1, 80, r.x2, r.rows, r.c); });
            break;
        case Family::RectOutline:
            f(convert<Shape>(w, shape), [](const Shape& s) { pBox2(s.v[0], s.v[1], s.v[2], s.v[3], s.c); });
            break;
        case Family::Line:
            f(convert<Shape>(w, shape), [](const Shape& s) { pLine(s.v[0], s.v[1], s.v[2], s.v[3], s.c); });
            break;
        case Family::LineClipped:
            f(convert<Shape>(w, shape), [](const Shape& s) { pCLine(s.v[0], s.v[1], s.v[2], s.v[3], s.c); });
            break;
        case Family::Circle:
            f(convert<Shape>(w, shape), [](const Shape& s) { pCircle(s.v[0], s.v[1], s.v[2], s.c); });
            break;
        case Family::CircleClipped:
            f(convert<Shape>(w, shape), [](const Shape& s) { pCCircle(s.v[0], s.v[1], s.v[2], s.c); });
            break;
        case Family::Disc:
            f(convert<Shape>(w, shape), [](const Shape& s) { pFCircle(s.v[0], s.v[1], s.v[2], s.c); });
            break;
        case Family::DiscClipped:
            f(convert<Shape>(w, shape), [](const Shape& s) { pCFCircle(s.v[0], s.v[1], s.v[2], s.c); });
            break;
        case Family::Triangle:
        case Family::TriangleClipped:
            f(convert<Shape>(w, shape),
              [](const Shape& s) { pCTriFill(s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5], s.c, s.c); });
            break;
        case Family::Sprite:
            withSprite(w, f);
            break;
        case Family::Zoom: {
            const dos::FarPtr img = loadSprite(w.w);
            const uint16_t W = u16(w.w);
            const int16_t fx = int16_t(w.d > w.w ? w.d / w.w : -(w.w / w.d)), fy = int16_t(fx < 0 ? -fx : fx);
            f(convert<Place>(w,
                             [](const Item& it) {
                                 return Place{s16(it.v[0]), s16(it.v[1]), 0};
                             }),
              [=](const Place& p) { pZoomPutImgMode(p.x, p.y, img, W, W, fx, fy); });
            break;
        }
        case Family::Text:
            withText(w, variant == "kit_aligned", f);
            break;
        case Family::Tilemap:
            withTiles(f);
            WriteMode(0);
            break;
        case Family::Pcx:
            return withPicture(w, variant == "kit_planar" || w.width * w.height > 65535, f);
        case Family::Fade:
            withFade(variant == "kit_SetBright", f);
            break;
        case Family::Scanout:
            withScanout(variant == "kit_composed", f);
            break;
        case Family::HostBaseline:
            return "no kit form";
    }
    return "";
}

void clearKitScreen() { pImgFill(_PSE[0], 0, 80, 319, 200, 0); }

int kitLitPixels() {
    int n = 0;
    for (int plane = 0; plane < 4; ++plane)
        for (uint16_t off = 0; off < 16000; ++off) n += pc::vga::planeByte(plane, off) != 0;
    return n;
}

bool drawsOnScreen(Family f) {
    return f != Family::PixelGet && f != Family::Tilemap && f != Family::Pcx && f != Family::Fade &&
           f != Family::Scanout && f != Family::HostBaseline;
}

void runKit(benchmark::State& state, const Workload& w, const std::string& variant) {
    const std::string error = withKit(w, variant, [&](const auto& items, auto draw) {
        const double covered =
            drawsOnScreen(w.family) ? coverage(w, items, clearKitScreen, draw, kitLitPixels) : -1;
        const uint64_t start = pc::now();
        timeItems(state, items, draw);
        reportPixels(state, w, covered);
        state.counters["vga_ns_per_pixel"] =
            double(pc::now() - start) / (double(state.iterations()) * w.nominal);
    });
    if (!error.empty()) state.SkipWithError(error.c_str());
}

// --- digests ---------------------------------------------------------------------

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
    }
    template <class T>
    void value(T v) {
        bytes(&v, sizeof v);
    }
};

// Video memory, the latches, every register the adapter reads back, the
// DAC, conventional memory and the clock.
uint64_t machineState() {
    namespace v = pc::vga;
    Fnv f;
    for (int p = 0; p < 4; ++p)
        for (uint32_t a = 0; a < 0x10000; ++a) f.value(v::planeByte(p, uint16_t(a)));
    for (int p = 0; p < 4; ++p) f.value(v::latch(p));
    f.value(v::seqIndex()), f.value(v::gcIndex()), f.value(v::crtcIndex()), f.value(v::attrIndex());
    f.value(v::attrExpectsData()), f.value(v::misc()), f.value(v::pelMask()), f.value(v::dacWriteIndex());
    for (int i = 0; i < 8; ++i) f.value(v::seq(uint8_t(i)));
    for (int i = 0; i < 16; ++i) f.value(v::gc(uint8_t(i)));
    for (int i = 0; i < 0x19; ++i) f.value(v::crtc(uint8_t(i)));
    for (int i = 0; i < 0x15; ++i) f.value(v::attr(uint8_t(i)));
    for (int i = 0; i < 256; ++i) {
        const v::DacEntry e = v::dac(uint8_t(i));
        f.value(e.r), f.value(e.g), f.value(e.b);
    }
    f.bytes(pc::ram, 0xA0000);
    f.value(pc::now()), f.value(pc::frameCount());
    return f.h;
}

struct Digest {
    uint64_t clocks = 0, frames = 0, state = 0, trace = 0, end = 0;
    size_t items = 0, events = 0;
};

// One run of the list: the clock after every item, the clock at every
// retrace and every composed frame (through the machine's hooks), then the
// state; with trace, the I/O trace as well.
Digest digest(const Workload& w, const std::string& variant, bool trace) {
    Digest d;
    Fnv clocks, frames;
    pc::Hooks hooks;
    hooks.retraceStart = [&](uint64_t n) { frames.value(n), frames.value(pc::now()); };
    hooks.frame = [&](const pc::Frame& fr) {
        frames.value(fr.number), frames.value(pc::now());
        frames.bytes(fr.pixels.data(), fr.pixels.size());
        frames.bytes(fr.palette.data(), sizeof fr.palette);
    };
    std::vector<pc::IoEvent> events;
    withKit(w, variant, [&](const auto& items, auto draw) {
        pc::setHooks(hooks);
        if (trace) pc::trace::start();
        for (const auto& it : items) {
            draw(it);
            clocks.value(pc::now());
        }
        if (trace) events = pc::trace::stop();
        pc::setHooks({});
        d.items = items.size();
    });
    d.clocks = clocks.h;
    d.frames = frames.h;
    d.state = machineState();
    d.end = pc::now();
    Fnv t;
    for (const pc::IoEvent& e : events) t.value(e.port), t.value(e.value), t.value(e.width), t.value(e.write);
    d.trace = t.h;
    d.events = events.size();
    return d;
}

// The list drawn once, in a function of its own: callgrind
// --toggle-collect='*drawListOnce*' counts just that.
template <class Items, class Draw>
[[gnu::noinline]] void drawListOnce(const Items& items, Draw draw) {
    for (const auto& it : items) draw(it);
}

}  // namespace

std::vector<Variant> kitVariants(const Workload& w) {
    std::vector<Variant> out;
    for (const std::string& form : kitForms(w))
        out.push_back({form, [&w, form](benchmark::State& state) { runKit(state, w, form); }});
    return out;
}

// Traced and untraced runs must agree on everything but the trace itself.
int printKitDigests(const std::string& filter) {
    int status = 0;
    for (const std::string& id : allIds()) {
        if (id.find(filter) == std::string::npos) continue;
        const Workload& w = workload(id);
        for (const std::string& form : kitForms(w)) {
            // Its item converts a frame composed beforehand: the machine
            // does nothing that a digest would show.
            if (form == "kit_composed") continue;
            const Digest plain = digest(w, form, false), traced = digest(w, form, true);
            const bool agree =
                plain.clocks == traced.clocks && plain.frames == traced.frames && plain.state == traced.state;
            std::printf(
                "%s/%s items=%zu end=%llu clocks=%016llx frames=%016llx state=%016llx trace=%016llx "
                "events=%zu%s\n",
                id.c_str(), form.c_str(), plain.items, (unsigned long long)plain.end,
                (unsigned long long)plain.clocks, (unsigned long long)plain.frames,
                (unsigned long long)plain.state, (unsigned long long)traced.trace, traced.events,
                agree ? "" : " TRACED-RUN-DIFFERS");
            std::fflush(stdout);
            if (!agree) status = 1;
        }
    }
    return status;
}

int drawKitOnce(const std::string& filter) {
    // ID/FORM names one form alone, so that an instruction count is that
    // form's only.
    for (const std::string& id : allIds()) {
        if (id.find(filter.substr(0, filter.find('/'))) == std::string::npos) continue;
        const Workload& w = workload(id);
        for (const std::string& form : kitForms(w)) {
            if (filter.find('/') != std::string::npos && filter != id + "/" + form) continue;
            const std::string error =
                withKit(w, form, [](const auto& items, auto draw) { drawListOnce(items, draw); });
            if (!error.empty()) std::fprintf(stderr, "%s/%s: %s\n", id.c_str(), form.c_str(), error.c_str());
        }
    }
    return 0;
}

}  // namespace workloads
