#include "host/views/vram_columns.h"

#include <gtest/gtest.h>

#include "host/views/vram_view.h"

namespace host {
namespace {

// A view whose every row has a colour of its own.
RgbImage rowCoded() {
    RgbImage view;
    view.resize(kVramViewWidth, kVramViewHeight);
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) view.at(x, y) = {uint8_t(y), uint8_t(y >> 8), uint8_t(x)};
    return view;
}

TEST(VramColumns, TheDefaultWindowShowsTwoColumnsPixelForPixel) {
    const Size view{kVramViewWidth, kVramViewHeight};
    EXPECT_EQ(vramColumnsFor(view, {640, 480}), 2);
    EXPECT_EQ(vramColumnsFor(view, {1920, 1080}), 2);
    EXPECT_EQ(vramColumnsFor(view, {2560, 600}), 4);
    EXPECT_EQ(vramColumnsFor(view, {400, 1000}), 1);  // a window tall enough keeps the column

    const RgbImage v = rowCoded();
    RgbImage out;
    arrangeVramColumns(v, 2, out);
    ASSERT_EQ(out.width, 640);
    ASSERT_EQ(out.height, 420 + kVramStatusHeight) << "pages 0 and 1, then pages 2 and 3 and the rest";
    for (int y : {0, 399}) {
        EXPECT_EQ(out.at(5, y), v.at(5, y));
        EXPECT_EQ(out.at(320 + 5, y), v.at(5, 400 + y));
    }
    EXPECT_EQ(out.at(320 + 7, 419), v.at(7, kVramRows - 1));
    EXPECT_EQ(out.at(9, 410), (pc::Rgb{0, 0, 0})) << "under the shorter column";
    for (int y = 0; y < kVramStatusHeight; ++y) {
        EXPECT_EQ(out.at(11, out.height - kVramStatusHeight + y), v.at(11, kVramRows + y));
        EXPECT_EQ(out.at(330, out.height - kVramStatusHeight + y), (pc::Rgb{0, 0, 0}));
    }

    arrangeVramColumns(v, 1, out);
    EXPECT_EQ(out.pixels, v.pixels);
}

}  // namespace
}  // namespace host
