// Discs and circles from the midpoint walk: the runs of pFCircle, or
// pCFCircle's cut to the clip window, each row's union stored once, and
// pCircle's points. Inside a form nothing observes the order of the
// stores, only what memory, the registers and the clock hold when it
// returns; the cost is that of every run and point the routine makes.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "pc/accel/forms.h"

namespace pc::accel {

namespace {

// The largest radius taken, so that the rows fit the form's lists.
constexpr int32_t kDiscReach = 1024;

// The walk's runs (dos/accel.h): the one through the centre, then four a
// step. Runs on the rows yc - k and yc + k share their centre, so their
// union is the widest of them, cut as each of them is: widest[k], or -1
// where there is none. With the cost of every run drawn, and whether any
// is.
struct Runs {
    int32_t widest[kDiscReach + 1];
    uint64_t ns = 0;
    bool any = false;
};

// The bytes less one of a run of columns xa to xb. A run costs the read of
// its row's segment and spans.cpp's span: 5 port cycles (3 for one byte)
// and its bytes.
inline uint32_t moreBytes(int32_t xa, int32_t xb) { return uint32_t(xb >> 2) - uint32_t(xa >> 2); }

void widen(int32_t reach, int32_t r, const int16_t* steps, size_t n, Runs& out) {
    std::fill(out.widest, out.widest + reach + 1, -1);
    out.widest[0] = r;
    for (size_t i = 0; i < n; ++i) {
        const int32_t x = steps[2 * i], y = steps[2 * i + 1];
        out.widest[y] = std::max(out.widest[y], x);
        out.widest[x] = std::max(out.widest[x], y);
    }
}

// Every run whole: the steps' bytes summed in one pass with no branch.
void uncutRuns(int32_t xc, int32_t r, int32_t reach, const int16_t* steps, size_t n, Runs& out) {
    uint32_t more = 0, single = 0;
    for (size_t i = 0; i < 2 * n; ++i) {
        const uint32_t m = moreBytes(xc - steps[i], xc + steps[i]);
        more += m, single += m == 0;
    }
    const uint32_t m0 = moreBytes(xc - r, xc + r);
    const uint64_t runs = 4 * n + 1;
    const uint64_t ports = 5 * runs - 2 * (2 * uint64_t(single) + (m0 == 0));
    const uint64_t bytes = 2 * uint64_t(more) + m0 + runs;
    out.ns = ports * kPortCostNs + runs * 2 * kRamByteCostNs + bytes * kVideoByteCostNs;
    out.any = true;
    widen(reach, r, steps, n, out);
}

// Each run cut to the window's columns and drawn only where something is
// left on a row within its rows: a step's value h is the half width of the
// runs on the rows yc - k and yc + k for its other value k. Counted as
// the runs drawn, the one-byte runs among them and their bytes less one,
// eight values at a time where SSE2 has it (the coordinates fit 16 bits:
// disc() sees to it).
struct CutSums {
    uint64_t runs = 0, single = 0, more = 0;
    // A run of half width h on `rows` rows.
    void add(int32_t xc, const Window& w, int32_t h, uint32_t rows) {
        const int32_t xa = std::max(xc - h, w.x1), xb = std::min(xc + h, w.x2);
        const uint32_t m = moreBytes(xa, xb);
        rows = xa <= xb ? rows : 0;
        runs += rows, single += m == 0 ? rows : 0, more += rows * m;
    }
};

void cutRuns(int32_t xc, int32_t yc, int32_t r, int32_t reach, const int16_t* steps, size_t n,
             const Window& w, Runs& out) {
    const auto inRows = [&](int32_t row) { return uint32_t(row >= w.y1 && row <= w.y2); };
    CutSums sums;
    sums.add(xc, w, r, inRows(yc));
    size_t i = 0;
#if defined(__SSE2__) && defined(__x86_64__)
    const __m128i x1 = _mm_set1_epi16(int16_t(w.x1)), x2 = _mm_set1_epi16(int16_t(w.x2));
    const __m128i y1 = _mm_set1_epi16(int16_t(w.y1 - 1)), y2 = _mm_set1_epi16(int16_t(w.y2 + 1));
    const __m128i xcv = _mm_set1_epi16(int16_t(xc)), ycv = _mm_set1_epi16(int16_t(yc));
    const __m128i one = _mm_set1_epi16(1), zero = _mm_setzero_si128();
    __m128i runs = zero, single = zero, more = zero;
    for (; i + 8 <= 2 * n; i += 8) {
        const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(steps + i));
        // Each value's partner: the neighbouring 16-bit lane.
        const __m128i k = _mm_shufflehi_epi16(_mm_shufflelo_epi16(h, 0xB1), 0xB1);
        const __m128i xa = _mm_max_epi16(_mm_sub_epi16(xcv, h), x1);
        const __m128i xb = _mm_min_epi16(_mm_add_epi16(xcv, h), x2);
        const auto inRows = [&](__m128i row) {
            return _mm_and_si128(_mm_cmpgt_epi16(row, y1), _mm_cmpgt_epi16(y2, row));
        };
        const __m128i rows = _mm_andnot_si128(
            _mm_cmpgt_epi16(xa, xb),
            _mm_sub_epi16(zero, _mm_add_epi16(inRows(_mm_sub_epi16(ycv, k)), inRows(_mm_add_epi16(ycv, k)))));
        const __m128i m = _mm_sub_epi16(_mm_srai_epi16(xb, 2), _mm_srai_epi16(xa, 2));
        runs = _mm_add_epi32(runs, _mm_madd_epi16(rows, one));
        single = _mm_add_epi32(single, _mm_madd_epi16(_mm_and_si128(rows, _mm_cmpeq_epi16(m, zero)), one));
        more = _mm_add_epi32(more, _mm_madd_epi16(rows, m));
    }
    const auto total = [](__m128i v) {
        alignas(16) uint32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
        return uint64_t(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
    };
    sums.runs += total(runs), sums.single += total(single), sums.more += total(more);
#endif
    for (; i < 2 * n; ++i) sums.add(xc, w, steps[i], inRows(yc - steps[i ^ 1]) + inRows(yc + steps[i ^ 1]));
    const uint64_t ports = 5 * sums.runs - 2 * sums.single, bytes = sums.more + sums.runs;
    out.ns = ports * kPortCostNs + sums.runs * 2 * kRamByteCostNs + bytes * kVideoByteCostNs;
    out.any = sums.runs != 0;
    widen(reach, r, steps, n, out);
}

// The reach of a walk of radius r (0 <= r <= kDiscReach) and its steps:
// the one step of radius 0 reaches the rows beside the centre. -1 where a
// step is out of reach, or the columns and rows within reach of the centre
// do not fit 16 bits.
[[gnu::always_inline]] inline int32_t walkReach(int32_t xc, int32_t yc, int32_t r, const int16_t* steps,
                                                size_t n) {
    if (r < 0 || r > kDiscReach) return -1;
    const int32_t reach = std::max<int32_t>(r, 1);
    int32_t least = 0, most = 0;
    for (size_t i = 0; i < 2 * n; ++i)
        least = std::min<int32_t>(least, steps[i]), most = std::max<int32_t>(most, steps[i]);
    if (least < 0 || most > reach) return -1;
    if (std::abs(xc) > 0x7FFF - kDiscReach || std::abs(yc) > 0x7FFF - kDiscReach) return -1;
    return reach;
}

// Whether the table gives rows ya to yb each 5 segments on from the one
// before (rows of 320 pixels one after another, as the kit's table has
// them), reading their entries in conventional memory within the table's
// segment: then the first row's address, top, gives every row's, and
// the geometry holds the entries and the bytes of columns xa to xb of
// those rows. Any other table goes the list's way.
[[gnu::always_inline]] inline bool followingRows(FarAddress table, int32_t ya, int32_t yb, int32_t xa,
                                                 int32_t xb, uint32_t& top, Geometry& g) {
    const uint32_t base = uint32_t(table.seg) << 4, entry = table.off + 2 * uint32_t(ya);
    const uint32_t rows = uint32_t(yb - ya) + 1;
    if ((table.off & 1) != 0 || entry + 2 * rows > 0x10000 || base + entry + 2 * rows > kVgaWindowStart)
        return false;
    const uint8_t* const entries = ram + base + entry;
    uint16_t first;
    std::memcpy(&first, entries, 2);
    uint32_t differ = first + 5 * (rows - 1) > 0xFFFF;
    uint32_t i = 1;
#if defined(__SSE2__) && defined(__x86_64__)
    // Eight entries at a time against eight of the rows' segments, as 16-bit
    // words: past 0xFFFF none is wanted, which the test above has seen to.
    if (rows >= 8) {
        __m128i want = _mm_add_epi16(_mm_set1_epi16(int16_t(first)), _mm_setr_epi16(0, 5, 10, 15, 20, 25, 30, 35));
        const __m128i step = _mm_set1_epi16(40);
        __m128i bad = _mm_setzero_si128();
        for (i = 0; i + 8 <= rows; i += 8, want = _mm_add_epi16(want, step))
            bad = _mm_or_si128(
                bad, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(entries + 2 * i)), want));
        differ |= _mm_movemask_epi8(_mm_cmpeq_epi8(bad, _mm_setzero_si128())) != 0xFFFF;
    }
#endif
    for (; i < rows; ++i) {
        uint16_t word;
        std::memcpy(&word, entries + 2 * i, 2);
        differ |= word ^ (first + 5 * i);
    }
    top = uint32_t(first) << 4;
    g = {{top + uint32_t(xa >> 2), top + 80 * (rows - 1) + uint32_t(xb >> 2)},
         {base + entry, base + entry + 2 * rows - 1}};
    return differ == 0;
}

}  // namespace

bool disc(FarAddress table, int16_t xc, int16_t yc, int16_t r, const int16_t* steps, size_t n, uint8_t colour,
          const Window* cut) {
    const int32_t reach = walkReach(xc, yc, r, steps, n);
    if (reach < 0) return false;
    // Every column and row named within 0 .. 0x7FFE, where the routine's
    // 16-bit arguments are the numbers themselves.
    Window w{xc - reach, xc + reach, yc - reach, yc + reach};
    if (cut) w = *cut;
    if (w.x1 < 0 || w.y1 < 0 || w.x2 > 0x7FFE || w.y2 > 0x7FFE) return false;
    Runs runs;
    if (cut)
        cutRuns(xc, yc, r, reach, steps, n, w, runs);
    else
        uncutRuns(xc, r, reach, steps, n, runs);
    if (!runs.any || !fits(runs.ns)) return false;
    // The rows that may draw and the columns their runs may reach.
    const int32_t ya = std::max(yc - reach, w.y1), yb = std::min(yc + reach, w.y2);
    const int32_t xa = std::max(xc - reach, w.x1), xb = std::min(xc + reach, w.x2);
    uint32_t top;
    Geometry g;
    if (!followingRows(table, ya, yb, xa, xb, top, g)) return false;
    if (!admit(Form::Disc, runs.ns, Path::PlainPlanar, g)) return false;
    // Each row's union, the rows yc - k and yc + k together.
    uint32_t above[kDiscReach + 1], below[kDiscReach + 1];
    uint16_t length[kDiscReach + 1];
    size_t stored = 0;
    const uint32_t p0 = pixelAt(top, 0) - 320 * uint32_t(ya);
    if (!cut) {
        // Every row from yc - reach to yc + reach has its run, none cut.
        for (int32_t k = 0; k <= reach; ++k) {
            const int32_t h = runs.widest[k];
            if (h < 0) continue;
            const uint32_t at = p0 + uint32_t(xc - h);
            above[stored] = at + 320 * uint32_t(yc - k), below[stored] = at + 320 * uint32_t(yc + k);
            length[stored++] = uint16_t(2 * h + 1);
        }
    }
    const auto inRows = [&](int32_t row) { return row >= ya && row <= yb; };
    for (int32_t k = 0; cut && k <= reach; ++k) {
        const bool up = inRows(yc - k), down = inRows(yc + k);
        if (!(up || down)) continue;
        const int32_t h = runs.widest[k];
        const int32_t a = std::max(xc - h, w.x1), b = std::min(xc + h, w.x2);
        if (h < 0 || a > b) continue;
        const uint32_t at = p0 + uint32_t(a);
        above[stored] = at + 320 * uint32_t(up ? yc - k : yc + k);
        below[stored] = at + 320 * uint32_t(down ? yc + k : yc - k);
        length[stored++] = uint16_t(b - a + 1);
    }
    vga::fillPixelRunPairs(above, below, length, stored, colour, 0x0F);
    charge(runs.ns);
    return true;
}

// pCircle's points through PageRuns: the four starting points, then eight
// a step, each pBytePut's accesses with the read of its row's segment; or
// pCCircle's, those of them in the window alone.
bool circle(FarAddress table, int16_t xc, int16_t yc, int16_t r, const int16_t* steps, size_t n,
            uint8_t colour, const Window* cut) {
    const int32_t reach = walkReach(xc, yc, r, steps, n);
    if (reach < 0 || !vga::plainPlanarWrites()) return false;
    Window w{xc - reach, xc + reach, yc - reach, yc + reach};
    if (cut) w = *cut;
    if (w.x1 < 0 || w.y1 < 0 || w.x2 > 0x7FFE || w.y2 > 0x7FFE) return false;
    const int32_t ya = std::max(yc - reach, w.y1), yb = std::min(yc + reach, w.y2);
    const int32_t xa = std::max(xc - reach, w.x1), xb = std::min(xc + reach, w.x2);
    if (ya > yb || xa > xb) return false;
    // Each point's pixel counted from row ya's first, the kept ones first:
    // every point uncut, those in the window cut (the next point is written
    // over one that is not).
    uint32_t at[4 + 8 * (kDiscReach + 2)];
    size_t kept = 0;
    const uint32_t centre = 320 * uint32_t(yc - ya) + uint32_t(xc);
    if (!cut) {
        at[0] = centre + r, at[1] = centre - r, at[2] = centre + 320 * r, at[3] = centre - 320 * r;
        for (size_t i = 0; i < n; ++i) {
            const int32_t x = steps[2 * i], y = steps[2 * i + 1];
            uint32_t* const p = at + 4 + 8 * i;
            const uint32_t down = centre + 320 * y, up = centre - 320 * y, right = centre + 320 * x,
                           left = centre - 320 * x;
            p[0] = down + x, p[1] = down - x, p[2] = up + x, p[3] = up - x;
            p[4] = right + y, p[5] = right - y, p[6] = left + y, p[7] = left - y;
        }
        kept = 4 + 8 * n;
    } else {
        const auto point = [&](int32_t dx, int32_t dy) __attribute__((always_inline)) {
            const int32_t x = xc + dx, y = yc + dy;
            at[kept] = centre + uint32_t(320 * dy + dx);
            kept +=
                uint32_t(x - w.x1) <= uint32_t(w.x2 - w.x1) && uint32_t(y - w.y1) <= uint32_t(w.y2 - w.y1);
        };
        point(r, 0), point(-r, 0), point(0, r), point(0, -r);
        for (size_t i = 0; i < n; ++i) {
            const int32_t x = steps[2 * i], y = steps[2 * i + 1];
            point(x, y), point(-x, y), point(x, -y), point(-x, -y);
            point(y, x), point(-y, x), point(y, -x), point(-y, -x);
        }
    }
    const uint64_t cost = kept * (4 * kPortCostNs + 2 * kRamByteCostNs + kVideoByteCostNs);
    if (kept == 0 || !fits(cost)) return false;
    uint32_t top;
    Geometry g;
    if (!followingRows(table, ya, yb, xa, xb, top, g)) return false;
    if (!admit(Form::Circle, cost, Path::PlainPlanar, g)) return false;
    const uint32_t p0 = pixelAt(top, 0);
    for (size_t i = 0; i < kept; ++i) at[i] += p0;
    vga::storePixels(at, kept, colour, 0x0F);
    charge(cost);
    return true;
}

}  // namespace pc::accel
