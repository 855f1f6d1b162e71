/*
 * Composes one image: the caption on top, the picture under it with the beam's mark in the left
 * margin, and at the right the video memory read from the same frame. The output is sized from
 * both parts before anything is drawn into it.
 */
#include "host/views/break_view.h"

#include <algorithm>

#include "host/views/textscreen.h"
#include "host/views/vram_view.h"

namespace host {

namespace {
constexpr int kMargin = 8;
constexpr int kCaption = 16;
constexpr pc::Rgb kText{0xE0, 0xE0, 0xE0};
}  // namespace

void drawBreakView(const std::string& caption, const pc::Frame& picture, int beamLine, RgbImage& out) {
    RgbImage vram;
    drawVramView(readVramState(picture), VramLayout::Unchained, vram);
    const int pw = picture.width, ph = picture.height;
    out.resize(kMargin + pw + kMargin + vram.width, kCaption + std::max(ph + kMargin, vram.height));
    drawString(out, 0, 0, caption.substr(0, size_t(out.width / 8)), kText, {0, 0, 0});
    for (int y = 0; y < ph; ++y) {
        const std::array<pc::Rgb, 256> colours = picture.paletteAt(y);
        for (int x = 0; x < pw; ++x)
            out.at(kMargin + x, kCaption + y) = colours[picture.pixels[size_t(y) * size_t(pw) + size_t(x)]];
    }
    // The beam: an arrow in the margin at its line, or under the picture in
    // the blanking and the retrace.
    const int at = kCaption + std::min(beamLine, ph);
    // d = 0 paints the rows 3 above and 3 below from column 0, and d = 3 the beam's own row from
    // column 3, all up to column 6.
    for (int d = 0; d < 4; ++d)
        for (int x = d; x < kMargin - 1; ++x)
            for (int y : {at - 3 + d, at + 3 - d})
                if (y >= 0 && y < out.height) out.at(x, y) = kBreakBeamColour;
    for (int y = 0; y < vram.height; ++y)
        for (int x = 0; x < vram.width; ++x) out.at(kMargin + pw + kMargin + x, kCaption + y) = vram.at(x, y);
}

}  // namespace host
