/// \file
/// The DAC's block transfers, shared by the two families of DAC routines (the
/// kit's and evga's), which differ only in how they read their counts.
///
/// The colour index is written once and the DAC advances it after every
/// third component, so a run that passes colour 255 continues at colour 0.
/// Element k of each array belongs to the k-th entry of the run; the arrays
/// are far pointers and their offsets wrap within their segments. Values are
/// the DAC's 6-bit components and pass through unchanged.
#pragma once

#include <cstdint>

#include "core/vgaregs.h"
#include "dos/dos.h"

/// Reads count entries from DAC entry first on into element 0.. of the three arrays:
/// the read index once, then red, green and blue of each entry from the data port.
inline void dacReadRun(uint8_t first, uint32_t count, dos::FarPtr r, dos::FarPtr g, dos::FarPtr b) {
    dos::outportb(DAC_READ_INDEX, first);
    for (uint32_t k = 0; k < count; ++k) {
        dos::pokeb(r + int(k), dos::inportb(DAC_DATA));
        dos::pokeb(g + int(k), dos::inportb(DAC_DATA));
        dos::pokeb(b + int(k), dos::inportb(DAC_DATA));
    }
}

/// Runs of entries go through host copies of up to DAC_BATCH entries: the
/// arrays are read with copyOut (the same byte reads, the clock and interrupt
/// points accounted per copy) and the components go out in one run of port
/// writes, the same writes in the same order as one outportb each.
constexpr uint32_t DAC_BATCH = 256;

/// Host copies of up to DAC_BATCH entries, red, green and blue apart.
struct DacEntries {
    ///@{
    /// One component of each entry.
    uint8_t r[DAC_BATCH], g[DAC_BATCH], b[DAC_BATCH];
    ///@}
};

/// Elements from .. from + n - 1 (n at most DAC_BATCH) of the three arrays.
inline void dacReadArrays(DacEntries& e, dos::FarPtr r, dos::FarPtr g, dos::FarPtr b, uint32_t from,
                          uint32_t n) {
    dos::copyOut(e.r, r + int(from), n);
    dos::copyOut(e.g, g + int(from), n);
    dos::copyOut(e.b, b + int(from), n);
}

/// n entries to the data port, red, green and blue each.
inline void dacSendEntries(const DacEntries& e, uint32_t n) {
    uint8_t out[3 * DAC_BATCH];
    for (uint32_t k = 0; k < n; ++k) out[3 * k] = e.r[k], out[3 * k + 1] = e.g[k], out[3 * k + 2] = e.b[k];
    dos::outportbBlock(DAC_DATA, out, 3 * n);
}

/// n grey levels to the data port, each as red, green and blue.
inline void dacSendGreys(const uint8_t* grey, uint32_t n) {
    uint8_t out[3 * DAC_BATCH];
    for (uint32_t k = 0; k < n; ++k) out[3 * k] = out[3 * k + 1] = out[3 * k + 2] = grey[k];
    dos::outportbBlock(DAC_DATA, out, 3 * n);
}

/// The data part of a write run: count entries from element 0 of each array.
inline void dacWriteData(uint32_t count, dos::FarPtr r, dos::FarPtr g, dos::FarPtr b) {
    DacEntries e;
    for (uint32_t done = 0; done < count;) {
        const uint32_t n = count - done < DAC_BATCH ? count - done : DAC_BATCH;
        dacReadArrays(e, r, g, b, done, n);
        dacSendEntries(e, n);
        done += n;
    }
}

/// Writes count entries from element 0.. of the three arrays to DAC entry first on:
/// the write index once, then red, green and blue of each entry.
inline void dacWriteRun(uint8_t first, uint32_t count, dos::FarPtr r, dos::FarPtr g, dos::FarPtr b) {
    dos::outportb(DAC_WRITE_INDEX, first);
    dacWriteData(count, r, g, b);
}

/// Writes DAC entry colour: the write index, then red, green and blue.
inline void dacWriteOne(uint8_t colour, uint8_t r, uint8_t g, uint8_t b) {
    dos::outportb(DAC_WRITE_INDEX, colour);
    dos::outportb(DAC_DATA, r);
    dos::outportb(DAC_DATA, g);
    dos::outportb(DAC_DATA, b);
}
