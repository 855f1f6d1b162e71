// SDL2's side of the comparison: the workloads SDL's surfaces have a routine
// for, on 8-bit surfaces (rectangle fills, colour-keyed blits, the stretch,
// one-bit glyph blits, the pixel format conversion) and SDL2_image's PCX
// loader; each item one direct call with its arguments prepared before
// timing.
#include <SDL2/SDL.h>

#include <cstring>

#include "scenes/font_art.h"
#include "workloads/harness.h"
#ifdef HAVE_SDL2IMAGE
#include <SDL2/SDL_image.h>
#endif

namespace workloads {

namespace {

// One palette for every surface: colour i is (i, 7i, 255 - i), all
// different, so blits between the surfaces keep indices.
SDL_Palette* sharedPalette() {
    static SDL_Palette* pal = [] {
        SDL_Palette* p = SDL_AllocPalette(256);
        SDL_Color c[256];
        for (int i = 0; i < 256; ++i) c[i] = {paletteR(i), paletteG(i), paletteB(i), 255};
        SDL_SetPaletteColors(p, c, 0, 256);
        return p;
    }();
    return pal;
}

SDL_Surface* surface8(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
    if (s) SDL_SetSurfacePalette(s, sharedPalette());
    return s;
}

struct Rects {
    SDL_Rect r[4];
    int n;
    Uint32 c;
};
struct Place {
    SDL_Rect dst;
};

template <class T, class Make>
std::vector<T> convert(const Workload& w, Make make) {
    std::vector<T> out;
    for (const Item& it : w.items) out.push_back(make(it));
    return out;
}

template <class T, class Draw>
void drawOnScreen(benchmark::State& state, const Workload& w, SDL_Surface* screen,
                  const std::vector<T>& items, Draw draw) {
    const double covered = coverage(
        w, items, [&] { SDL_FillRect(screen, nullptr, 0); }, draw,
        [&] { return litPixels(static_cast<const uint8_t*>(screen->pixels), screen->pitch); });
    timeItems(state, items, draw);
    reportPixels(state, w, covered);
}

Rects fillRects(const Workload& w, const Item& it) {
    const int* v = it.v;
    Rects r{};
    r.c = Uint32(it.c);
    r.n = 1;
    switch (w.family) {
        case Family::HLine:
            r.r[0] = {v[0], v[1], v[2] - v[0] + 1, 1};
            break;
        case Family::VLine:
            r.r[0] = {v[0], 0, 1, 200};
            break;
        case Family::RectFill:
            r.r[0] = {v[0], v[1], v[2] - v[0] + 1, v[3] - v[1] + 1};
            break;
        default: {  // the outline's four sides as rectangles
            const int wd = v[2] - v[0] + 1, ht = v[3] - v[1] + 1;
            r.r[0] = {v[0], v[1], wd, 1}, r.r[1] = {v[0], v[3], wd, 1};
            r.r[2] = {v[0], v[1], 1, ht}, r.r[3] = {v[2], v[1], 1, ht};
            r.n = 4;
        }
    }
    return r;
}

void runFills(benchmark::State& state, const Workload& w, SDL_Surface* s) {
    const std::vector<Rects> items = convert<Rects>(w, [&](const Item& it) { return fillRects(w, it); });
    if (w.family == Family::RectOutline)
        drawOnScreen(state, w, s, items, [s](const Rects& r) { SDL_FillRects(s, r.r, r.n, r.c); });
    else
        drawOnScreen(state, w, s, items, [s](const Rects& r) { SDL_FillRect(s, &r.r[0], r.c); });
}

SDL_Surface* spriteSurface(int w) {
    SDL_Surface* s = surface8(w, w);
    const std::vector<uint8_t>& img = spriteImage(w);
    for (int y = 0; y < w; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, img.data() + y * w, size_t(w));
    return s;
}

std::vector<Place> places(const Workload& w, int size) {
    return convert<Place>(w, [size](const Item& it) { return Place{{it.v[0], it.v[1], size, size}}; });
}

// The plain sprite with its colour key; SDL_BlitSurface clips it to the
// screen.
void runSprite(benchmark::State& state, const Workload& w, SDL_Surface* screen) {
    SDL_Surface* sprite = spriteSurface(w.w);
    SDL_SetColorKey(sprite, SDL_TRUE, 0);
    drawOnScreen(state, w, screen, places(w, w.w),
                 [=](Place p) { SDL_BlitSurface(sprite, nullptr, screen, &p.dst); });
    SDL_FreeSurface(sprite);
}

// SDL_BlitScaled does not scale 8-bit surfaces ("Blit combination not
// supported"), so each draw stretches the sprite into a D x D scratch
// surface with SDL_SoftStretch (nearest neighbour, 8-bit to 8-bit) and
// blits that with the colour key.
void runZoom(benchmark::State& state, const Workload& w, SDL_Surface* screen) {
    SDL_Surface* sprite = spriteSurface(w.w);
    SDL_Surface* scaled = surface8(w.d, w.d);
    SDL_SetColorKey(scaled, SDL_TRUE, 0);
    drawOnScreen(state, w, screen, places(w, w.d), [=](Place p) {
        SDL_SoftStretch(sprite, nullptr, scaled, nullptr);
        SDL_BlitSurface(scaled, nullptr, screen, &p.dst);
    });
    SDL_FreeSurface(scaled);
    SDL_FreeSurface(sprite);
}

// The font as one one-bit surface, 8 pixels wide, glyph c at rows 8c to
// 8c + 7; colour 1 is screen colour 15, colour 0 the background (the
// transparent key unless opaque).
void runText(benchmark::State& state, const Workload& w, SDL_Surface* screen) {
    SDL_Surface* font = SDL_CreateRGBSurfaceWithFormat(0, 8, 8 * 128, 1, SDL_PIXELFORMAT_INDEX1MSB);
    const SDL_Color ink[2] = {sharedPalette()->colors[0], sharedPalette()->colors[15]};
    SDL_SetPaletteColors(font->format->palette, ink, 0, 2);
    for (int c = 0; c < 128; ++c)
        for (int row = 0; row < 8; ++row)
            static_cast<uint8_t*>(font->pixels)[(8 * c + row) * font->pitch] =
                font_art::rowBits(char(c), row);
    if (!w.opaque) SDL_SetColorKey(font, SDL_TRUE, 0);
    SDL_Rect src[40];
    for (int i = 0; i < 40; ++i) src[i] = {0, 8 * (glyphText()[size_t(i)] & 127), 8, 8};
    drawOnScreen(state, w, screen, places(w, 8), [&](Place p) {
        for (int i = 0; i < 40; ++i) {
            SDL_Rect dst{8 * i, p.dst.y, 8, 8};
            SDL_BlitSurface(font, &src[i], screen, &dst);
        }
    });
    SDL_FreeSurface(font);
}

void runTiles(benchmark::State& state, const Workload& w) {
    const TileSet& t = tileSet();
    SDL_Surface* atlas = surface8(kTiles * kTileSize, kTileSize);
    SDL_Surface* screen = surface8(kTileCols * kTileSize, kTileRows * kTileSize);
    for (int k = 0; k < kTiles; ++k)
        for (int j = 0; j < kTileSize; ++j)
            std::memcpy(static_cast<uint8_t*>(atlas->pixels) + j * atlas->pitch + k * kTileSize,
                        t.tiles.data() + k * 576 + j * 24, kTileSize);
    struct Copy {
        SDL_Rect src, dst;
    };
    std::vector<Copy> items;
    for (int r = 0; r < kTileRows; ++r)
        for (int c = 0; c < kTileCols; ++c)
            items.push_back({{t.cells[size_t(r * kTileCols + c)] * kTileSize, 0, kTileSize, kTileSize},
                             {c * kTileSize, r * kTileSize, kTileSize, kTileSize}});
    timeItems(state, items, [=](Copy k) { SDL_BlitSurface(atlas, &k.src, screen, &k.dst); });
    reportPixels(state, w, -1);
    SDL_FreeSurface(screen);
    SDL_FreeSurface(atlas);
}

// The 8-bit picture to ARGB8888: a blit into an existing surface, or
// SDL_ConvertSurfaceFormat, which makes a new one each time.
void runScanout(benchmark::State& state, const Workload& w, bool convertNew) {
    SDL_Surface* src = surface8(320, 200);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    const std::vector<uint8_t> pic = pictureIndices(320, 200);
    for (int y = 0; y < 200; ++y)
        std::memcpy(static_cast<uint8_t*>(src->pixels) + y * src->pitch, pic.data() + y * 320, 320);
    std::vector<int> once(1);
    if (convertNew)
        timeItems(state, once, [=](int) {
            SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
            benchmark::DoNotOptimize(s->pixels);
            SDL_FreeSurface(s);
        });
    else
        timeItems(state, once, [=](int) { SDL_BlitSurface(src, nullptr, dst, nullptr); });
    reportPixels(state, w, -1);
    SDL_FreeSurface(dst);
    SDL_FreeSurface(src);
}

#ifdef HAVE_SDL2IMAGE
SDL_Surface* loadPicture(const Workload& w, const PictureFile& file) {
    if (!w.fromMemory) return IMG_Load(file.path.c_str());
    return IMG_LoadPCX_RW(SDL_RWFromConstMem(file.bytes.data(), int(file.bytes.size())));
}

void runPicture(benchmark::State& state, const Workload& w) {
    const PictureFile& file = pictureFile(w.width, w.height);
    if (file.path.empty()) return state.SkipWithError("ppmtopcx (netpbm) not available");
    SDL_Surface* first = loadPicture(w, file);
    const bool ok = first && first->format->BitsPerPixel == 8 && first->format->palette &&
                    sameColours(
                        w.width, w.height,
                        [&](int x, int y) {
                            return static_cast<const uint8_t*>(
                                first->pixels)[size_t(y) * size_t(first->pitch) + size_t(x)];
                        },
                        [&](uint8_t k, uint8_t& r, uint8_t& g, uint8_t& b) {
                            const SDL_Color c = first->format->palette->colors[k];
                            r = c.r, g = c.g, b = c.b;
                        });
    SDL_FreeSurface(first);
    if (!ok) return state.SkipWithError("IMG_Load does not give the source picture");
    for (auto _ : state) {
        SDL_Surface* s = loadPicture(w, file);
        benchmark::DoNotOptimize(s->pixels);
        SDL_FreeSurface(s);
    }
    reportPixels(state, w, -1);
}
#endif

void runSdl(benchmark::State& state, const Workload& w) {
    if (w.family == Family::Tilemap) return runTiles(state, w);
    if (w.family == Family::Scanout) return runScanout(state, w, false);
#ifdef HAVE_SDL2IMAGE
    if (w.family == Family::Pcx) return runPicture(state, w);
#endif
    SDL_Surface* s = surface8(320, 200);
    if (!s) return state.SkipWithError("SDL_CreateRGBSurfaceWithFormat failed");
    SDL_FillRect(s, nullptr, 0);
    if (w.family == Family::Sprite)
        runSprite(state, w, s);
    else if (w.family == Family::Zoom)
        runZoom(state, w, s);
    else if (w.family == Family::Text)
        runText(state, w, s);
    else
        runFills(state, w, s);
    SDL_FreeSurface(s);
}

}  // namespace

std::vector<Variant> sdlVariants(const Workload& w) {
    auto run = [&w](benchmark::State& state) { runSdl(state, w); };
    switch (w.family) {
        case Family::HLine:
        case Family::VLine:
        case Family::RectFill:
        case Family::RectOutline:
        case Family::Zoom:
        case Family::Text:
        case Family::Tilemap:
            return {{"sdl2", run}};
        case Family::Sprite:
            // SDL's surfaces blit without flipping.
            if (w.orientation == kPlain) return {{"sdl2", run}};
            return {};
        case Family::Scanout:
            return {{"sdl2", run}, {"sdl2_ConvertSurfaceFormat", [&w](benchmark::State& state) {
                                        runScanout(state, w, true);
                                    }}};
#ifdef HAVE_SDL2IMAGE
        case Family::Pcx:
            return {{"sdl2", run}};
#endif
        default:
            return {};
    }
}

}  // namespace workloads
