// The list of a shape's runs and points (pageruns.h).
#include "planar/pageruns.h"

#include <algorithm>

#include "dos/accel.h"
#include "planar/mode.h"
#include "planar/prim.h"
#include "planar/primwalk.h"

namespace {

PageRuns thePageRuns;

}  // namespace

PageRuns& pageRuns() { return thePageRuns; }

int16_t* discSteps() {
    static int16_t steps[2 * kDiscSteps];
    return steps;
}

void PageRuns::draw() {
    const size_t n = n_;
    if (n == 0) return;
    n_ = 0;
    if (dos::accel::rowRuns(_PSEG, runs_, n, uint8_t(colour_), points_)) return;
    constexpr size_t kFew = 16;
    for (size_t i = 0; i < n; i += kFew) {
        const uint16_t* const first = runs_ + 3 * i;
        const size_t m = std::min(kFew, n - i);
        if (!dos::accel::rowRuns(_PSEG, first, m, uint8_t(colour_), points_)) drawEach(first, m);
    }
}

void PageRuns::drawEach(const uint16_t* runs, size_t n) const {
    for (const uint16_t* r = runs; r != runs + 3 * n; r += 3) {
        if (points_)
            pBytePut(pageRowSeg(int16_t(r[0])), r[1], colour_);
        else
            pImgHFill(pageRowSeg(int16_t(r[0])), r[1], r[2], colour_);
    }
}
