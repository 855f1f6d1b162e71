// Comparing a decoded animation frame with the image it was made from.
#pragma once

#include <gtest/gtest.h>

#include "host/capture/image.h"

namespace hosttest {

// Whether a decoded frame shows the image's colours, pixel for pixel; names
// the first pixel that differs.
inline ::testing::AssertionResult showsImage(const host::RgbImage& shown, const host::IndexedImage& im) {
    if (shown.width != im.width || shown.height != im.height)
        return ::testing::AssertionFailure() << "a frame of " << shown.width << " x " << shown.height
                                             << " for an image of " << im.width << " x " << im.height;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) {
            const pc::Rgb want = im.palette[im.pixels[size_t(y) * size_t(im.width) + size_t(x)]];
            const pc::Rgb got = shown.at(x, y);
            if (!(got == want))
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << " is " << int(got.r) << "," << int(got.g) << ","
                       << int(got.b) << " for " << int(want.r) << "," << int(want.g) << "," << int(want.b);
        }
    return ::testing::AssertionSuccess();
}

}  // namespace hosttest
