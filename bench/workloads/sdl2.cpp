// SDL2's side of the comparison: the workloads SDL has a routine for, on
// 8-bit surfaces (rectangle fills, colour-keyed blits, the stretch, one-bit
// glyph blits, the pixel format conversion), its software renderer drawing
// into the same surface (points, lines, outlines, triangles) and SDL2_image's
// PCX loader; each item one direct call with its arguments prepared before
// timing.
#include <SDL2/SDL.h>

#include <algorithm>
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

// A rectangle and its colour; the outline's four sides. Each list holds
// only what the call takes: with SDL_FillRect's streaming stores, a longer
// item to read between calls costs it a third of its speed.
struct Fill {
    SDL_Rect r;
    Uint32 c;
};
struct Sides {
    SDL_Rect r[4];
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

SDL_Rect fillRect(const Workload& w, const Item& it) {
    const int* v = it.v;
    switch (w.family) {
        case Family::PixelPut:
            return {v[0], v[1], 1, 1};
        case Family::HLine:
            return {v[0], v[1], v[2] - v[0] + 1, 1};
        case Family::VLine:
            return {v[0], 0, 1, 200};
        default:
            return {v[0], v[1], v[2] - v[0] + 1, v[3] - v[1] + 1};
    }
}

void runFills(benchmark::State& state, const Workload& w, SDL_Surface* s) {
    if (w.family == Family::RectOutline) {
        const std::vector<Sides> items = convert<Sides>(w, [](const Item& it) {
            const int* v = it.v;
            const int wd = v[2] - v[0] + 1, ht = v[3] - v[1] + 1;
            return Sides{{{v[0], v[1], wd, 1}, {v[0], v[3], wd, 1}, {v[0], v[1], 1, ht}, {v[2], v[1], 1, ht}},
                         Uint32(it.c)};
        });
        return drawOnScreen(state, w, s, items, [s](const Sides& r) { SDL_FillRects(s, r.r, 4, r.c); });
    }
    const std::vector<Fill> items = convert<Fill>(w, [&w](const Item& it) {
        return Fill{fillRect(w, it), Uint32(it.c)};
    });
    drawOnScreen(state, w, s, items, [s](const Fill& r) { SDL_FillRect(s, &r.r, r.c); });
}

// SDL's software renderer on the 8-bit screen surface. Its draw colour is
// RGB, which each call maps back to an index through the palette
// (SDL_MapRGBA), as every program drawing with the renderer pays; it draws
// lines with SDL's own line code, clipped to the surface.
struct Ink {
    int v[6];
    Uint8 r, g, b;
};

void runRenderer(benchmark::State& state, const Workload& w, SDL_Surface* s) {
    SDL_Renderer* ren = SDL_CreateSoftwareRenderer(s);
    if (!ren) return state.SkipWithError("SDL_CreateSoftwareRenderer failed");
    const std::vector<Ink> items = convert<Ink>(w, [&w](const Item& it) {
        Ink k{};
        std::copy(it.v, it.v + 6, k.v);
        if (w.family == Family::HLine) k.v[3] = it.v[1];                            // (x, y) to (x2, y)
        if (w.family == Family::VLine) k.v[1] = 0, k.v[2] = it.v[0], k.v[3] = 199;  // (x, 0) to (x, 199)
        k.r = paletteR(it.c), k.g = paletteG(it.c), k.b = paletteB(it.c);
        return k;
    });
    auto run = [&](auto draw) {
        drawOnScreen(state, w, s, items, [ren, draw](const Ink& k) {
            SDL_SetRenderDrawColor(ren, k.r, k.g, k.b, 255);
            draw(ren, k.v);
        });
    };
    switch (w.family) {
        case Family::PixelPut:
            run([](SDL_Renderer* r, const int* v) { SDL_RenderDrawPoint(r, v[0], v[1]); });
            break;
        case Family::RectOutline:
            run([](SDL_Renderer* r, const int* v) {
                const SDL_Rect rect{v[0], v[1], v[2] - v[0] + 1, v[3] - v[1] + 1};
                SDL_RenderDrawRect(r, &rect);
            });
            break;
        case Family::Triangle:
        case Family::TriangleClipped: {
            // Uniform colour: the vertices' own, which the renderer maps.
            drawOnScreen(state, w, s, items, [ren](const Ink& k) {
                const SDL_Color c{k.r, k.g, k.b, 255};
                const SDL_Vertex t[3] = {{{float(k.v[0]), float(k.v[1])}, c, {0, 0}},
                                         {{float(k.v[2]), float(k.v[3])}, c, {0, 0}},
                                         {{float(k.v[4]), float(k.v[5])}, c, {0, 0}}};
                SDL_RenderGeometry(ren, nullptr, t, 3, nullptr, 0);
            });
            break;
        }
        default:  // lines, spans
            run([](SDL_Renderer* r, const int* v) { SDL_RenderDrawLine(r, v[0], v[1], v[2], v[3]); });
            break;
    }
    SDL_DestroyRenderer(ren);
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

void runSdl(benchmark::State& state, const Workload& w, const std::string& call) {
    state.SetLabel(call);
    if (w.family == Family::Tilemap) return runTiles(state, w);
    if (w.family == Family::Scanout) return runScanout(state, w, call == "ConvertSurfaceFormat");
#ifdef HAVE_SDL2IMAGE
    if (w.family == Family::Pcx) return runPicture(state, w);
#endif
    SDL_Surface* s = surface8(320, 200);
    if (!s) return state.SkipWithError("SDL_CreateRGBSurfaceWithFormat failed");
    SDL_FillRect(s, nullptr, 0);
    if (call.rfind("Render", 0) == 0)
        runRenderer(state, w, s);
    else if (w.family == Family::Sprite)
        runSprite(state, w, s);
    else if (w.family == Family::Zoom)
        runZoom(state, w, s);
    else if (w.family == Family::Text)
        runText(state, w, s);
    else
        runFills(state, w, s);
    SDL_FreeSurface(s);
}

// The SDL calls that draw a workload, the one usually fastest first: it is
// the row "sdl2", the others are rows "sdl2_CALL" (the table takes a
// library's fastest row, whichever it is in a sitting). Calls named
// Render... go through the software renderer, which pays a palette search
// a call for its RGB draw colour: it wins where the drawing is long enough.
std::vector<std::string> sdlCalls(const Workload& w) {
    switch (w.family) {
        case Family::PixelPut:
            return {"FillRect", "RenderDrawPoint"};
        case Family::HLine:
            return {"FillRect", "RenderDrawLine"};
        case Family::VLine:
            return {"RenderDrawLine", "FillRect"};
        case Family::RectFill:
            return {"FillRect"};
        case Family::RectOutline:
            return {"RenderDrawRect", "FillRects"};
        case Family::Line:
        case Family::LineClipped:
            return {"RenderDrawLine"};
        case Family::Triangle:
        case Family::TriangleClipped:
            return {"RenderGeometry"};
        case Family::Sprite:
            // SDL's surfaces blit without flipping.
            if (w.orientation == kPlain) return {"BlitSurface"};
            return {};
        case Family::Zoom:
            return {"SoftStretch+BlitSurface"};
        case Family::Text:
        case Family::Tilemap:
            return {"BlitSurface"};
        case Family::Scanout:
            return {"BlitSurface", "ConvertSurfaceFormat"};
#ifdef HAVE_SDL2IMAGE
        case Family::Pcx:
            return {w.fromMemory ? "IMG_LoadPCX_RW" : "IMG_Load"};
#endif
        default:
            return {};
    }
}

}  // namespace

std::vector<Variant> sdlVariants(const Workload& w) {
    return peerVariants("sdl2", sdlCalls(w),
                        [&w](benchmark::State& state, const std::string& call) { runSdl(state, w, call); });
}

}  // namespace workloads
