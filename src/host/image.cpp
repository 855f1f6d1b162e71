#include "host/image.h"

#include <cstring>

namespace host {

void captureFrame(const pc::Frame& frame, bool scanlines, IndexedImage& out) {
    int step = scanlines || frame.height < 2 ? 1 : 2;
    out.width = frame.width;
    out.height = frame.height / step;
    out.pixels.resize(size_t(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.pixels[size_t(y) * out.width], &frame.pixels[size_t(y) * step * frame.width],
                    size_t(out.width));
    out.palette = frame.palette;
}

}  // namespace host
