// Allegro 4's side of the comparison: every workload it has a routine for,
// drawn into 8-bit memory bitmaps (320 x 200, or the 384 x 264 virtual
// screen of the tile map), each item one direct call with its arguments
// prepared before timing. Allegro's primitives clip to the bitmap
// themselves.
#include "workloads/harness.h"

#ifdef HAVE_ALLEGRO4

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>

namespace workloads {

namespace {

bool allegroReady() {
    static const bool ready = [] {
        if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return false;
        set_color_conversion(COLORCONV_NONE);
        return true;
    }();
    return ready;
}

struct Xy {
    int x, y, c;
};
struct Four {
    int a, b, c, d, colour;
};
struct Six {
    int v[6], colour;
};

template <class T, class Make>
std::vector<T> convert(const Workload& w, Make make) {
    std::vector<T> out;
    for (const Item& it : w.items) out.push_back(make(it));
    return out;
}

Four four(const Item& it) { return {it.v[0], it.v[1], it.v[2], it.v[3], it.c}; }
Xy xyc(const Item& it) { return {it.v[0], it.v[1], it.c}; }

BITMAP* spriteBitmap(int w) {
    BITMAP* s = create_bitmap_ex(8, w, w);
    const std::vector<uint8_t>& img = spriteImage(w);
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) s->line[y][x] = img[size_t(y * w + x)];
    return s;
}

// The drawing workloads on a 320 x 200 screen bitmap: coverage, then the
// timed loop.
template <class T, class Draw>
void drawOnScreen(benchmark::State& state, const Workload& w, BITMAP* screen, const std::vector<T>& items,
                  Draw draw, bool count = true) {
    const double covered =
        count ? coverage(
                    w, items, [&] { clear_to_color(screen, 0); }, draw,
                    [&] { return litPixels(screen->line[0], int(screen->line[1] - screen->line[0])); })
              : -1;
    timeItems(state, items, draw);
    reportPixels(state, w, covered);
}

void runPrimitive(benchmark::State& state, const Workload& w, BITMAP* b, const std::string& call) {
    switch (w.family) {
        case Family::PixelPut:
            // _putpixel neither clips nor honours the drawing mode; every
            // point of the list is on the screen.
            if (call == "_putpixel")
                return drawOnScreen(state, w, b, convert<Xy>(w, xyc),
                                    [b](const Xy& p) { _putpixel(b, p.x, p.y, p.c); });
            return drawOnScreen(state, w, b, convert<Xy>(w, xyc),
                                [b](const Xy& p) { putpixel(b, p.x, p.y, p.c); });
        case Family::PixelGet: {
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 320; ++x) b->line[y][x] = uint8_t((x * 7 + y * 13) & 255);
            int sum = 0;
            auto read = [&](auto get) {
                drawOnScreen(
                    state, w, b, convert<Xy>(w, xyc),
                    [b, &sum, get](const Xy& p) { sum += get(b, p.x, p.y); }, false);
            };
            if (call == "_getpixel")
                read([](BITMAP* bmp, int x, int y) { return _getpixel(bmp, x, y); });
            else
                read([](BITMAP* bmp, int x, int y) { return getpixel(bmp, x, y); });
            benchmark::DoNotOptimize(sum);
            return;
        }
        case Family::HLine:
            return drawOnScreen(state, w, b, convert<Four>(w, four),
                                [b](const Four& r) { hline(b, r.a, r.b, r.c, r.colour); });
        case Family::VLine:
            return drawOnScreen(state, w, b, convert<Xy>(w, xyc),
                                [b](const Xy& p) { vline(b, p.x, 0, 199, p.c); });
        case Family::RectFill:
            // Offered only where every rectangle is the whole bitmap.
            if (call == "clear_to_color")
                return drawOnScreen(state, w, b, convert<Four>(w, four),
                                    [b](const Four& r) { clear_to_color(b, r.colour); });
            return drawOnScreen(state, w, b, convert<Four>(w, four),
                                [b](const Four& r) { rectfill(b, r.a, r.b, r.c, r.d, r.colour); });
        case Family::RectOutline:
            return drawOnScreen(state, w, b, convert<Four>(w, four),
                                [b](const Four& r) { rect(b, r.a, r.b, r.c, r.d, r.colour); });
        case Family::Line:
        case Family::LineClipped:
            if (call == "fastline")
                return drawOnScreen(state, w, b, convert<Four>(w, four),
                                    [b](const Four& r) { fastline(b, r.a, r.b, r.c, r.d, r.colour); });
            return drawOnScreen(state, w, b, convert<Four>(w, four),
                                [b](const Four& r) { line(b, r.a, r.b, r.c, r.d, r.colour); });
        case Family::Circle:
        case Family::CircleClipped:
            return drawOnScreen(state, w, b, convert<Four>(w, four),
                                [b](const Four& r) { circle(b, r.a, r.b, r.c, r.colour); });
        case Family::Disc:
        case Family::DiscClipped:
            return drawOnScreen(state, w, b, convert<Four>(w, four),
                                [b](const Four& r) { circlefill(b, r.a, r.b, r.c, r.colour); });
        default: {
            const std::vector<Six> items = convert<Six>(w, [](const Item& it) {
                return Six{{it.v[0], it.v[1], it.v[2], it.v[3], it.v[4], it.v[5]}, it.c};
            });
            if (call == "polygon")
                return drawOnScreen(state, w, b, items, [b](const Six& t) { polygon(b, 3, t.v, t.colour); });
            return drawOnScreen(state, w, b, items, [b](const Six& t) {
                triangle(b, t.v[0], t.v[1], t.v[2], t.v[3], t.v[4], t.v[5], t.colour);
            });
        }
    }
}

void runSprite(benchmark::State& state, const Workload& w, BITMAP* b, const std::string& call) {
    BITMAP* s = spriteBitmap(w.w);
    const std::vector<Xy> items = convert<Xy>(w, xyc);
    if (call == "draw_rle_sprite") {
        RLE_SPRITE* rle = get_rle_sprite(s);
        drawOnScreen(state, w, b, items, [b, rle](const Xy& p) { draw_rle_sprite(b, rle, p.x, p.y); });
        destroy_rle_sprite(rle);
    } else if (w.family == Family::Zoom) {
        const int d = w.d;
        drawOnScreen(state, w, b, items, [b, s, d](const Xy& p) { stretch_sprite(b, s, p.x, p.y, d, d); });
    } else {
        switch (w.orientation) {
            case kPlain:
                drawOnScreen(state, w, b, items, [b, s](const Xy& p) { draw_sprite(b, s, p.x, p.y); });
                break;
            case kHFlip:
                drawOnScreen(state, w, b, items, [b, s](const Xy& p) { draw_sprite_h_flip(b, s, p.x, p.y); });
                break;
            case kVFlip:
                drawOnScreen(state, w, b, items, [b, s](const Xy& p) { draw_sprite_v_flip(b, s, p.x, p.y); });
                break;
            default:
                drawOnScreen(state, w, b, items,
                             [b, s](const Xy& p) { draw_sprite_vh_flip(b, s, p.x, p.y); });
                break;
        }
    }
    destroy_bitmap(s);
}

void runText(benchmark::State& state, const Workload& w, BITMAP* b) {
    const std::string& text = glyphText();
    const int bg = w.opaque ? 0 : -1;
    drawOnScreen(state, w, b, convert<Xy>(w, xyc),
                 [b, &text, bg](const Xy& p) { textout_ex(b, font, text.c_str(), 0, p.y, 15, bg); });
}

void runTiles(benchmark::State& state, const Workload& w) {
    const TileSet& t = tileSet();
    BITMAP* atlas = create_bitmap_ex(8, kTiles * kTileSize, kTileSize);
    BITMAP* screen = create_bitmap_ex(8, kTileCols * kTileSize, kTileRows * kTileSize);
    for (int k = 0; k < kTiles; ++k)
        for (int j = 0; j < kTileSize; ++j)
            for (int i = 0; i < kTileSize; ++i)
                atlas->line[j][k * kTileSize + i] = t.tiles[size_t(k * 576 + j * 24 + i)];
    std::vector<Four> items;
    for (int r = 0; r < kTileRows; ++r)
        for (int c = 0; c < kTileCols; ++c)
            items.push_back(
                {t.cells[size_t(r * kTileCols + c)] * kTileSize, c * kTileSize, r * kTileSize, 0, 0});
    timeItems(state, items,
              [atlas, screen](const Four& k) { blit(atlas, screen, k.a, 0, k.b, k.c, 24, 24); });
    reportPixels(state, w, -1);
    destroy_bitmap(screen);
    destroy_bitmap(atlas);
}

bool checkBitmap(const Workload& w, BITMAP* bmp, const RGB* pal) {
    if (!bmp || bitmap_color_depth(bmp) != 8) return false;
    return sameColours(
        w.width, w.height, [&](int x, int y) { return uint8_t(bmp->line[y][x]); },
        [&](uint8_t k, uint8_t& r, uint8_t& g, uint8_t& b) {
            r = uint8_t(pal[k].r << 2), g = uint8_t(pal[k].g << 2), b = uint8_t(pal[k].b << 2);
        });
}

// An in-memory PACKFILE over the file's bytes.
struct MemFile {
    const std::vector<uint8_t>* bytes;
    size_t pos;
};
int memClose(void*) { return 0; }
int memGetc(void* u) {
    auto* m = static_cast<MemFile*>(u);
    return m->pos < m->bytes->size() ? (*m->bytes)[m->pos++] : EOF;
}
int memUngetc(int c, void* u) {
    auto* m = static_cast<MemFile*>(u);
    if (m->pos > 0) --m->pos;
    return c;
}
long memRead(void* p, long n, void* u) {
    auto* m = static_cast<MemFile*>(u);
    const long k = std::min<long>(n, long(m->bytes->size() - m->pos));
    std::memcpy(p, m->bytes->data() + m->pos, size_t(k));
    m->pos += size_t(k);
    return k;
}
int memPutc(int, void*) { return EOF; }
long memWrite(const void*, long, void*) { return 0; }
int memSeek(void* u, int offset) {
    auto* m = static_cast<MemFile*>(u);
    m->pos = std::min(m->bytes->size(), m->pos + size_t(offset));
    return 0;
}
int memEof(void* u) {
    auto* m = static_cast<MemFile*>(u);
    return m->pos >= m->bytes->size();
}
int memError(void*) { return 0; }
const PACKFILE_VTABLE kMemVtable = {memClose, memGetc, memUngetc, memRead, memPutc,
                                    memWrite, memSeek, memEof,    memError};

BITMAP* loadPicture(const Workload& w, const PictureFile& file, RGB* pal) {
    if (!w.fromMemory) return load_pcx(file.path.c_str(), pal);
    MemFile m{&file.bytes, 0};
    PACKFILE* f = pack_fopen_vtable(&kMemVtable, &m);
    BITMAP* bmp = load_pcx_pf(f, pal);
    pack_fclose(f);
    return bmp;
}

void runPicture(benchmark::State& state, const Workload& w) {
    const PictureFile& file = pictureFile(w.width, w.height);
    if (file.path.empty()) return state.SkipWithError("ppmtopcx (netpbm) not available");
    RGB pal[256];
    BITMAP* first = loadPicture(w, file, pal);
    const bool ok = checkBitmap(w, first, pal);
    if (first) destroy_bitmap(first);
    if (!ok) return state.SkipWithError("load_pcx does not give the source picture");
    for (auto _ : state) {
        BITMAP* bmp = loadPicture(w, file, pal);
        benchmark::DoNotOptimize(bmp->line[0]);
        destroy_bitmap(bmp);
    }
    reportPixels(state, w, -1);
}

// fade_interpolate computes (source (63 - pos) + target pos) / 64.
void runFade(benchmark::State& state, const Workload& w) {
    PALETTE source, black, output;
    for (int i = 0; i < 256; ++i) {
        source[i] = RGB{uint8_t(paletteR(i) >> 2), uint8_t(paletteG(i) >> 2), uint8_t(paletteB(i) >> 2), 0};
        black[i] = RGB{0, 0, 0, 0};
    }
    std::vector<int> positions;
    for (int pos = 0; pos < kFadeSteps; ++pos) positions.push_back(pos);
    timeItems(state, positions, [&](int pos) { fade_interpolate(source, black, output, pos, 0, 255); });
    benchmark::DoNotOptimize(output[7].r);
    reportPixels(state, w, -1);
}

// An 8-bit bitmap blitted to a 32-bit one through the selected palette.
void runScanout(benchmark::State& state, const Workload& w) {
    BITMAP* src = create_bitmap_ex(8, 320, 200);
    BITMAP* dst = create_bitmap_ex(32, 320, 200);
    const std::vector<uint8_t> pic = pictureIndices(320, 200);
    for (int y = 0; y < 200; ++y) std::memcpy(src->line[y], pic.data() + y * 320, 320);
    PALETTE pal;
    for (int i = 0; i < 256; ++i)
        pal[i] = RGB{uint8_t(paletteR(i) >> 2), uint8_t(paletteG(i) >> 2), uint8_t(paletteB(i) >> 2), 0};
    select_palette(pal);
    std::vector<int> once(1);
    timeItems(state, once, [&](int) { blit(src, dst, 0, 0, 0, 0, 320, 200); });
    unselect_palette();
    reportPixels(state, w, -1);
    destroy_bitmap(dst);
    destroy_bitmap(src);
}

void runAllegro(benchmark::State& state, const Workload& w, const std::string& call) {
    if (!allegroReady()) return state.SkipWithError("install_allegro failed");
    state.SetLabel(call);
    switch (w.family) {
        case Family::Tilemap:
            return runTiles(state, w);
        case Family::Pcx:
            return runPicture(state, w);
        case Family::Fade:
            return runFade(state, w);
        case Family::Scanout:
            return runScanout(state, w);
        default:
            break;
    }
    BITMAP* b = create_bitmap_ex(8, 320, 200);
    if (!b) return state.SkipWithError("create_bitmap_ex failed");
    clear_to_color(b, 0);
    if (w.family == Family::Sprite || w.family == Family::Zoom)
        runSprite(state, w, b, call);
    else if (w.family == Family::Text)
        runText(state, w, b);
    else
        runPrimitive(state, w, b, call);
    destroy_bitmap(b);
}

// Rectangles that are all the whole screen.
bool wholeScreen(const Workload& w) {
    return std::all_of(w.items.begin(), w.items.end(), [](const Item& it) {
        return it.v[0] == 0 && it.v[1] == 0 && it.v[2] == kScreenW - 1 && it.v[3] == kScreenH - 1;
    });
}

// The Allegro calls that draw a workload, the one usually fastest first: it
// is the row "allegro4", the others are rows "allegro4_CALL" (the table
// takes a library's fastest row, whichever it is in a sitting). An RLE
// sprite skips its transparent runs whole; the plain sprite, which tests
// every pixel, is often the faster of the two on the small sprite.
std::vector<std::string> allegroCalls(const Workload& w) {
    switch (w.family) {
        case Family::PixelPut:
            return {"_putpixel", "putpixel"};
        case Family::PixelGet:
            return {"_getpixel", "getpixel"};
        case Family::HLine:
            return {"hline"};
        case Family::VLine:
            return {"vline"};
        case Family::RectFill:
            if (wholeScreen(w)) return {"clear_to_color", "rectfill"};
            return {"rectfill"};
        case Family::RectOutline:
            return {"rect"};
        case Family::Line:
        case Family::LineClipped:
            return {"fastline", "line"};
        case Family::Circle:
        case Family::CircleClipped:
            return {"circle"};
        case Family::Disc:
        case Family::DiscClipped:
            return {"circlefill"};
        case Family::Triangle:
        case Family::TriangleClipped:
            return {"triangle", "polygon"};
        case Family::Sprite: {
            static const char* const flips[4] = {"draw_sprite", "draw_sprite_h_flip", "draw_sprite_v_flip",
                                                 "draw_sprite_vh_flip"};
            if (w.orientation == kPlain) return {"draw_rle_sprite", "draw_sprite"};
            return {flips[w.orientation]};
        }
        case Family::Zoom:
            return {"stretch_sprite"};
        case Family::Text:
            return {"textout_ex"};
        case Family::Tilemap:
            return {"blit"};
        case Family::Pcx:
            return {w.fromMemory ? "load_pcx_pf" : "load_pcx"};
        case Family::Fade:
            return {"fade_interpolate"};
        case Family::Scanout:
            return {"blit"};
        case Family::HostBaseline:
            break;
    }
    return {};
}

}  // namespace

std::vector<Variant> allegroVariants(const Workload& w) {
    return peerVariants("allegro4", allegroCalls(w), [&w](benchmark::State& state, const std::string& call) {
        runAllegro(state, w, call);
    });
}

}  // namespace workloads

#else

namespace workloads {
std::vector<Variant> allegroVariants(const Workload&) { return {}; }
}  // namespace workloads

#endif
