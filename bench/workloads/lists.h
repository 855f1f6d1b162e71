// The shared peer workloads as lists: every item generated from its seed
// before anything is timed, the nominal pixels of each item, and the images
// the sprite, glyph, tile, picture and palette workloads draw from. Each
// library turns these plain lists into its own arguments before timing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/workloads.h"

namespace workloads {

constexpr int kScreenW = 320, kScreenH = 200;

// One item of a primitive workload, in the order the workload draws its
// values: pixel (x, y), run (x, y, x2), vline (x), rectangle and line
// (x0, y0, x1, y1), circle (cx, cy, r), triangle (x0, y0, x1, y1, x2, y2),
// sprite and zoom positions (x, y); c the colour.
struct Item {
    int v[6];
    int c;
};

enum class Family {
    PixelPut,
    PixelGet,
    HLine,
    VLine,
    RectFill,
    RectOutline,
    Line,
    LineClipped,
    Circle,
    CircleClipped,
    Disc,
    DiscClipped,
    Triangle,
    TriangleClipped,
    Sprite,        // transparent W x W sprite, on screen or clipped
    Zoom,          // transparent W x W sprite scaled to D x D
    Text,          // 40 glyphs a line
    Tilemap,       // 176 opaque 24 x 24 copies
    Pcx,           // decoding a picture file
    Fade,          // a 256-entry palette step
    Scanout,       // indices and palette to 32-bit pixels
    HostBaseline,  // memset / memcpy of 64,000 bytes
};

// Sprite orientations: bit 0 mirrored left-right, bit 1 upside down.
enum Orientation { kPlain = 0, kHFlip = 1, kVFlip = 2, kVHFlip = 3 };

struct Workload {
    std::string id;
    Family family;
    std::vector<Item> items;
    std::vector<double> itemPixels;  // nominal pixels of each item (section 4)
    double nominal = 0;              // of one iteration
    // Sprites and zooms: source size W, destination size D, orientation,
    // clipped list; text: opaque; pictures: width and height, from memory.
    int w = 0, d = 0, orientation = kPlain;
    bool clipped = false, opaque = false, fromMemory = false;
    int width = 0, height = 0;
};

// Every workload id, in the order of the table.
const std::vector<std::string>& allIds();
// The workload of an id, generated on first use.
const Workload& workload(const std::string& id);

// Nominal pixels of one item of a primitive family.
double itemNominal(Family f, const Item& it);

// W x W sprite image (seed W), row-major; colour 0 transparent.
const std::vector<uint8_t>& spriteImage(int w);

// The glyph workloads: 40 characters (seed 1027) and the rows (seed 1025).
const std::string& glyphText();

// Note D: 32 tiles of 24 x 24 (tile t, pixel (i, j) at 576 t + 24 j + i)
// and the 16 x 11 map of tile numbers, row by row.
struct TileSet {
    std::vector<uint8_t> tiles;
    std::vector<int> cells;
};
const TileSet& tileSet();
constexpr int kTileCols = 16, kTileRows = 11, kTileSize = 24, kTiles = 32;

// Note E: the W x H index picture and its palette P[i] = (i, 7i, 255 - i).
std::vector<uint8_t> pictureIndices(int w, int h);
inline uint8_t paletteR(int i) { return uint8_t(i); }
inline uint8_t paletteG(int i) { return uint8_t(7 * i); }
inline uint8_t paletteB(int i) { return uint8_t(255 - i); }

// The picture of note E as a PCX file made by netpbm's ppmtopcx: its path
// and bytes, or an empty path when ppmtopcx is not there.
struct PictureFile {
    std::string path;
    std::vector<uint8_t> bytes;
};
const PictureFile& pictureFile(int w, int h);

// Checks decoded indices and their 8-bit palette against the source picture
// by colour; 6-bit palettes are compared in their top six bits.
template <class IndexAt, class ColourOf>
bool sameColours(int w, int h, IndexAt indexAt, ColourOf colourOf) {
    const std::vector<uint8_t> src = pictureIndices(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t i = src[size_t(y) * size_t(w) + size_t(x)];
            uint8_t r, g, b;
            colourOf(indexAt(x, y), r, g, b);
            if (((r ^ paletteR(i)) | (g ^ paletteG(i)) | (b ^ paletteB(i))) & 0xFC) return false;
        }
    return true;
}

constexpr int kFadeSteps = 65;  // pos = 0 .. 64

}  // namespace workloads
