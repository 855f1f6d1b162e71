#include "host/views/vram_columns.h"

#include <algorithm>

#include "host/views/vram_view.h"

namespace host {

namespace {

constexpr int kPageRows = 16000 / kVramRowBytes;  // a page of the planar mode: 200 rows

// Memory rows a column holds, and the size of the view in that many.
int rowsPerColumn(int memoryRows, int columns) {
    return columns <= 1 ? memoryRows : std::max(kPageRows, memoryRows / columns / kPageRows * kPageRows);
}

Size arrangedSize(Size view, int columns) {
    const int memoryRows = std::max(0, view.h - kVramStatusHeight);
    const int per = rowsPerColumn(memoryRows, columns);
    const int last = memoryRows - (columns - 1) * per;
    return {view.w * columns, std::max(per, last) + kVramStatusHeight};
}

}  // namespace

int vramColumnsFor(Size view, Size window) {
    int best = 1;
    double bestScale = 0;
    for (int columns : {1, 2, 4}) {
        const Size s = arrangedSize(view, columns);
        if (s.w <= 0 || s.h <= 0) continue;
        const double scale = std::min(double(window.w) / s.w, double(window.h) / s.h);
        if (scale > bestScale * 1.0001) {
            best = columns;
            bestScale = scale;
        }
    }
    return best;
}

void arrangeVramColumns(const RgbImage& view, int columns, RgbImage& out) {
    const Size size = arrangedSize({view.width, view.height}, std::max(1, columns));
    out.resize(size.w, size.h);
    std::fill(out.pixels.begin(), out.pixels.end(), pc::Rgb{0, 0, 0});
    const int memoryRows = std::max(0, view.height - kVramStatusHeight);
    const int per = rowsPerColumn(memoryRows, columns);
    for (int c = 0; c < columns; ++c) {
        const int first = c * per, end = c + 1 == columns ? memoryRows : std::min(memoryRows, first + per);
        for (int y = first; y < end; ++y)
            std::copy_n(&view.at(0, y), view.width, &out.at(c * view.width, y - first));
    }
    for (int y = 0; y < kVramStatusHeight && memoryRows + y < view.height; ++y)
        std::copy_n(&view.at(0, memoryRows + y), view.width, &out.at(0, size.h - kVramStatusHeight + y));
}

}  // namespace host
