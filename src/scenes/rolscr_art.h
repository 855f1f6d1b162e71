/// \file
/// The tile-map scroller's pictures: its two 24 x 24 tiles and the palette
/// "space.pal" they are drawn in, as readable source. The program builds its
/// built-in tile file map1 from the tiles at compile time; the asset
/// generator writes the palette file from the same table.
#pragma once

#include <cstddef>
#include <cstdint>

/// The tile-map scroller's tiles and palette as readable source.
namespace rolscr_art {

constexpr int TILE = 24;  ///< A tile's width and height in pixels

/// The surroundings: grass in nine greens, from '1' (colour 101, darkest) to
/// '9' (109, lightest, the tips of blades), a few stones 's' (colour 30) and
/// flowers 'a' to 'j' (colours 205 to 214). The picture wraps at its edges,
/// so a field of these cells shows no seams.
constexpr const char* GRASS[TILE] = {
    "344564354466666444387233",
    "385566554546654454476333",
    "3745865455556f5443522543",
    "365374545545445344544s45",
    "52442g445445445454554553",
    "5554gbg34434434445555455",
    "54543g433343433455845455",
    "445443334344334335764554",
    "44444333445354445d653343",
    "3444343434554554dad48223",
    "23433222444554844d337332",
    "223442332346667455346442",
    "333323333356666554486333",
    "234443323355ss6555472443",
    "333e22324456s62454465444",
    "443722233556654344464545",
    "554638224456548456625555",
    "664227222i44458555456665",
    "55443632ihi4457665546666",
    "545426284i4544255445a665",
    "5553323744554584434aca45",
    "85ss3342456466744434a344",
    "74355445455565j543432333",
    "254554555555662443228223",
};

/// The road: one paved square used for every road cell whatever its
/// neighbours, so it joins up in all four directions. 'A' is colour 35 and
/// each letter one more, to 'M' (47): asphalt 'D' to 'G' (38 to 41) with a
/// few dark and light chips, a slightly darker edge 'C' (37) that marks the
/// joints between squares without breaking a road up, and a reflecting stud
/// in the middle ('K' to 'M', 45 to 47).
constexpr const char* ROAD[TILE] = {
    "CCCCCCCCCCCCCCCCCCCCCCCC",
    "CFGFFFGFGGFGGGGGGGGGFFFC",
    "CEIFEFFFGFFGGFGFFGFFFFEC",
    "CEFEGEGGGGFGGFFGGFFEEFDC",
    "CEEEFGAGGGFFFFFFGFFFEDEC",
    "CEFFEEFFFGFGFGGFFGFEEEEC",
    "CEEFFEFFFGFGFFEFEFFFFEEC",
    "CFFEFEEFEGGFGEFEFEFDDFEC",
    "CEEDFFFFFEFEFFEDDEDEDEEC",
    "CEEFFEBFEFFFEEEEEFEEEEFC",
    "CFEFFEEGEFEEEEFEFFEEEFEC",
    "CEGFGGGGGFFMLFFFFFFEFEEC",
    "CFEFFGFGGFFLKDEEGFFIDEDC",
    "CFFGGAFGFFFEFFFEFFFEEEEC",
    "CEFFFEEEEFEEEEFFGEEDFFEC",
    "CFEIFFEIEFEFFFFEEDEEAFFC",
    "CEBFDDEEEEEGGGFFFEFEDAEC",
    "CEEFEEDEDEEBGFEEFDEDFFFC",
    "CFGFGFEEEEFGGGGEFBBEFFFC",
    "CFFFFEFFFEFGIGFEEGEFFFGC",
    "CGGGFGGEEFFFGFFFGFGFFGFC",
    "CFFGGFFEEEFGGGGFFFGFEFGC",
    "CGGGGFGEEFFFGFFFEFFFGGGC",
    "CCCCCCCCCCCCCCCCCCCCCCCC",
};

/// The colour number of a character of GRASS.
constexpr uint8_t grassColour(char c) {
    if (c >= '1' && c <= '9') return uint8_t(100 + (c - '0'));
    if (c >= 'a' && c <= 'j') return uint8_t(205 + (c - 'a'));
    return 30;  // 's', a stone
}

/// The colour number of a character of ROAD.
constexpr uint8_t roadColour(char c) { return uint8_t(35 + (c - 'A')); }

// --- the built-in HMG tile file -------------------------------------------

constexpr size_t MAP1_SIZE = 1192;  ///< Bytes of the built-in tile file
constexpr size_t MAP1_GRASS = 36;   ///< Offset of the pixels of record 0
constexpr size_t MAP1_ROAD = 616;   ///< Offset of the pixels of record 1

/// The built-in tile file's bytes.
struct Map1Image {
    uint8_t bytes[MAP1_SIZE];  ///< The file, byte for byte
};

/// A 32-byte header (read by nothing, so it just names the file), then two
/// records of width, height (16-bit, low byte first) and 24 x 24 pixels:
/// record 0 the grass, record 1 the road.
constexpr Map1Image buildMap1() {
    Map1Image m{};
    const char header[] = "HMG tile file: grass, road";
    for (size_t i = 0; i < 32; ++i) m.bytes[i] = i < sizeof header - 1 ? uint8_t(header[i]) : uint8_t(' ');
    size_t at = 32;
    for (int record = 0; record < 2; ++record) {
        m.bytes[at++] = TILE;
        m.bytes[at++] = 0;
        m.bytes[at++] = TILE;
        m.bytes[at++] = 0;
        for (int row = 0; row < TILE; ++row) {
            for (int col = 0; col < TILE; ++col) {
                m.bytes[at++] = record == 0 ? grassColour(GRASS[row][col]) : roadColour(ROAD[row][col]);
            }
        }
    }
    return m;
}

// --- the palette "space.pal" ----------------------------------------------

/// A colour as the DAC takes it.
struct Rgb6 {
    ///@{
    /// A 6-bit DAC value, 0 to 63.
    uint8_t r, g, b;
    ///@}
};

/// Sixteen ramps of sixteen shades, dark to light, give every colour number a
/// sensible colour (the start screen shows whatever page 3 and page 0 hold);
/// the colours the tiles use are then set one by one below.
constexpr Rgb6 RAMPS[16][2] = {
    {{0, 0, 0}, {12, 16, 34}},     //   0- 15 night blue (0 black, the page-0 fill 3 deep navy)
    {{10, 6, 3}, {44, 34, 22}},    //  16- 31 earth
    {{4, 4, 5}, {46, 46, 48}},     //  32- 47 asphalt grey
    {{6, 14, 30}, {40, 52, 63}},   //  48- 63 sky
    {{20, 16, 8}, {62, 56, 40}},   //  64- 79 sand
    {{2, 14, 14}, {30, 56, 52}},   //  80- 95 teal
    {{4, 12, 2}, {40, 56, 22}},    //  96-111 meadow green
    {{10, 12, 2}, {46, 50, 18}},   // 112-127 olive
    {{14, 2, 4}, {58, 28, 30}},    // 128-143 wine
    {{10, 4, 18}, {48, 36, 60}},   // 144-159 heather
    {{20, 8, 0}, {63, 44, 14}},    // 160-175 amber
    {{6, 8, 14}, {44, 50, 58}},    // 176-191 slate
    {{18, 6, 10}, {63, 40, 48}},   // 192-207 rose
    {{18, 14, 0}, {63, 58, 26}},   // 208-223 gold
    {{4, 6, 10}, {30, 40, 54}},    // 224-239 dusk
    {{16, 16, 16}, {63, 63, 63}},  // 240-255 grey to white
};

/// One palette entry set apart from its ramp.
struct Override {
    uint8_t colour;  ///< The colour number
    Rgb6 rgb;        ///< Its colour
};

/// The colours the tiles use, over the ramps.
constexpr Override TILE_COLOURS[] = {
    // stones in the grass
    {30, {33, 31, 26}},
    // road: joint, asphalt, chips, kerb, stud
    {35, {10, 10, 12}}, {36, {13, 13, 15}}, {37, {15, 15, 17}}, {38, {20, 20, 22}},
    {39, {22, 22, 24}}, {40, {24, 24, 26}}, {41, {26, 26, 28}}, {42, {38, 37, 35}},
    {43, {32, 32, 33}}, {44, {46, 45, 43}}, {45, {50, 42, 14}}, {46, {60, 54, 28}},
    {47, {63, 62, 48}},
    // grass, darkest to lightest
    {101, {6, 16, 4}}, {102, {8, 20, 5}}, {103, {10, 24, 6}}, {104, {12, 28, 7}},
    {105, {15, 32, 8}}, {106, {19, 36, 10}}, {107, {24, 41, 12}}, {108, {30, 46, 15}},
    {109, {37, 52, 20}},
    // flowers: yellow, pale yellow, orange, red, pink, pale pink, white,
    // cream, violet, pale violet
    {205, {60, 52, 8}}, {206, {63, 60, 30}}, {207, {60, 36, 6}}, {208, {54, 10, 10}},
    {209, {58, 30, 40}}, {210, {62, 46, 52}}, {211, {61, 61, 59}}, {212, {60, 58, 44}},
    {213, {36, 20, 52}}, {214, {46, 34, 60}},
};

/// A raw palette file's bytes.
struct Palette {
    uint8_t bytes[768];  ///< Red, green, blue of colour 0, then colour 1, ...
};

/// "space.pal": the ramps, then the tiles' colours over them.
constexpr Palette buildSpacePalette() {
    Palette p{};
    for (int i = 0; i < 256; ++i) {
        const Rgb6& d = RAMPS[i / 16][0];
        const Rgb6& l = RAMPS[i / 16][1];
        int s = i % 16;
        p.bytes[3 * i] = uint8_t(d.r + (l.r - d.r) * s / 15);
        p.bytes[3 * i + 1] = uint8_t(d.g + (l.g - d.g) * s / 15);
        p.bytes[3 * i + 2] = uint8_t(d.b + (l.b - d.b) * s / 15);
    }
    for (const Override& o : TILE_COLOURS) {
        p.bytes[3 * o.colour] = o.rgb.r;
        p.bytes[3 * o.colour + 1] = o.rgb.g;
        p.bytes[3 * o.colour + 2] = o.rgb.b;
    }
    return p;
}

}  // namespace rolscr_art
