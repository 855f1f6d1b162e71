// Palette brightness and grey levels of the hardware layer.
//
// All multiplications and divisions are done before the retrace wait, so
// that the writes of a full palette (768 of them) follow the start of the
// retrace in a tight loop and take effect between two frames.
//
// The entries are staged in batches (see core/dac.h): the source arrays
// read, the batch computed, the staging arrays written. Staging arrays that
// share bytes with the source arrays make the order of the accesses matter,
// so then each batch is one entry, the order of an entry-by-entry loop.
#include "core/bright.h"

#include <algorithm>
#include <initializer_list>

#include "core/dac.h"
#include "core/evga.h"

dos::FarArray<uint8_t, 256> r1, g1, b1, grey;

namespace {

// The linear bytes of count elements from p, as at most two ranges (the
// offsets wrap within the segment).
struct Ranges {
    uint32_t lo[2], hi[2];
};

Ranges rangesOf(dos::FarPtr p, uint32_t count) {
    const uint32_t base = uint32_t(p.seg) << 4;
    const uint32_t first = std::min<uint32_t>(count, 0x10000u - p.off);
    return {{base + p.off, base}, {base + p.off + first, base + (count - first)}};
}

bool overlap(dos::FarPtr a, dos::FarPtr b, uint32_t count) {
    const Ranges x = rangesOf(a, count), y = rangesOf(b, count);
    // Past the top of the 1 MiB space addresses wrap; take that as sharing.
    if (x.hi[0] > 0x100000 || y.hi[0] > 0x100000) return true;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            if (x.lo[i] < x.hi[i] && y.lo[j] < y.hi[j] && x.lo[i] < y.hi[j] && y.lo[j] < x.hi[i]) return true;
    return false;
}

uint32_t batchFor(uint32_t count, std::initializer_list<dos::FarPtr> sources,
                  std::initializer_list<dos::FarPtr> staging) {
    for (dos::FarPtr s : sources)
        for (dos::FarPtr t : staging)
            if (overlap(s, t, count)) return 1;
    return DAC_BATCH;
}

}  // namespace

// Writes the first entry's number to the DAC, stages count scaled entries in
// r1, g1 and b1 (leaving the rest of them as they were), waits for the start
// of a vertical retrace and writes the staged red, green and blue values.
// A count of 0 writes only the index.
void SetBright(uint16_t first, uint16_t count, dos::FarPtr r, dos::FarPtr g, dos::FarPtr b, int16_t percent) {
    dos::outportb(DAC_WRITE_INDEX, uint8_t(first));
    const uint32_t batch = batchFor(count, {r, g, b}, {r1.ptr(), g1.ptr(), b1.ptr()});
    DacEntries e;
    for (uint32_t done = 0; done < count;) {
        const uint32_t n = std::min(count - done, batch);
        dacReadArrays(e, r, g, b, done, n);
        scaleRun(e.r, n, percent);
        scaleRun(e.g, n, percent);
        scaleRun(e.b, n, percent);
        dos::copyIn(r1.ptr(done), e.r, n);
        dos::copyIn(g1.ptr(done), e.g, n);
        dos::copyIn(b1.ptr(done), e.b, n);
        done += n;
    }
    VertiRetrace();
    dacWriteData(count, r1.ptr(), g1.ptr(), b1.ptr());
}

// As SetBright, with one grey level an entry, staged in grey and written as
// red, green and blue alike. The level is truncated before it is scaled.
void SetGreyBright(uint16_t first, uint16_t count, dos::FarPtr r, dos::FarPtr g, dos::FarPtr b,
                   int16_t percent) {
    dos::outportb(DAC_WRITE_INDEX, uint8_t(first));
    const uint32_t batch = batchFor(count, {r, g, b}, {grey.ptr()});
    DacEntries e;
    uint8_t level[DAC_BATCH];
    for (uint32_t done = 0; done < count;) {
        const uint32_t n = std::min(count - done, batch);
        dacReadArrays(e, r, g, b, done, n);
        for (uint32_t k = 0; k < n; ++k) level[k] = greyLevel(e.r[k], e.g[k], e.b[k]);
        scaleRun(level, n, percent);
        dos::copyIn(grey.ptr(done), level, n);
        done += n;
    }
    VertiRetrace();
    for (uint32_t done = 0; done < count;) {
        const uint32_t n = std::min(count - done, DAC_BATCH);
        dos::copyOut(level, grey.ptr(done), n);
        dacSendGreys(level, n);
        done += n;
    }
}
