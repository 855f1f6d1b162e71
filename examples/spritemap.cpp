// Sprites over a scrolling tile map: each frame draws the view of a map of
// 16 x 16 tiles a pixel further along, the tiles at the edges cut by the
// clip window, then four sprites over it in the four orientations the
// kit's transparent sprites take, all on the page not shown, which the
// next retrace shows (page flipping). Escape ends it.
#include <cstdint>

#include "dos/dos.h"
#include "host/program.h"
#include "planar/blit.h"
#include "planar/mode.h"
#include "spritemap_art.h"

using namespace spritemap;

namespace {

// The tiles and the sprite as linear images (a byte a pixel) in the
// program's own memory, where the kit's sprite routines read them.
dos::FarArray<uint8_t, kTypes * kTile * kTile> tiles;
dos::FarArray<uint8_t, kSprite * kSprite> arrow;

void makeImages() {
    for (int t = 0; t < kTypes; ++t)
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) tiles[size_t((t * kTile + y) * kTile + x)] = tilePixel(t, x, y);
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) arrow[size_t(y * kSprite + x)] = spritePixel(x, y);
}

// Frame k on the page _PSEG selects.
void drawFrame(unsigned k) {
    const int s = scrollX(k);
    for (int ty = 0; ty * kTile < 200; ++ty)
        for (int col = 0; col * kTile < 320 + kTile; ++col) {
            const int tx = s / kTile + col;
            pPutImgMode(int16_t(col * kTile - s % kTile), int16_t(ty * kTile),
                        tiles.ptr(size_t(tileAt(tx, ty) * kTile * kTile)), kTile, kTile, 0);
        }
    for (int i = 0; i < kSprites; ++i)
        pPutImgMode(int16_t(spriteX(i, k)), int16_t(spriteY(i, k)), arrow.ptr(), kSprite, kSprite,
                    int16_t(spriteTurn(i)));
}

void program() {
    vga320Mode();
    makeImages();
    unsigned k = 0;
    for (;; ++k) {
        const int hidden = int(1 - (k & 1));  // page 0 is shown first
        _PSEG = _PSE.ptr(200u * unsigned(hidden));
        drawFrame(k);
        setStAdd(uint16_t(16000 * hidden));
        if (dos::kbhit() && dos::getch() == 27) break;
    }
    vgaTextMode();
    dos::printf("spritemap: %u frames\n", k + 1);
}

}  // namespace

int main(int argc, char** argv) {
    return host::runProgram(argc, argv,
                            {"spritemap", program, "420 esc tap\n", "sprites over a scrolling tile map"});
}
