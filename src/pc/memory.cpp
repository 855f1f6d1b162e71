// Memory traffic: the CPU's byte and word accesses, the block transfers of
// the string instructions and of the C library's copies, each routed region
// by region (RAM, the adapter's graphics window, nothing), and the polls of
// tables shared with an interrupt.
#include "pc/memory.h"

#include <algorithm>
#include <cstring>

#include "pc/bus.h"
#include "pc/snapshot_parts.h"
#include "pc/vga/vga.h"
#include "pc/watch.h"

namespace pc {

uint8_t ram[kMemorySize];
uint32_t ramPageWritten[kRamPages];

namespace {

// What recognises a poll loop of key-table reads: the clock at the end of
// the last one, and how many came in a row.
struct Polls {
    uint64_t lastEnd = ~0ull;
    uint32_t run = 0;
};
Polls polls;

uint32_t linear(FarAddress a) { return linearOf(a.seg, a.off); }
FarAddress advance(FarAddress a, uint32_t n) { return {a.seg, uint16_t(a.off + n)}; }

// Block transfers work in chunks that stay within one segment's offsets and
// one memory region (and so within the 1 MiB wrap); each chunk is charged
// and followed by an interrupt point as a whole. A chunk that writes video
// memory also ends where scan-out must catch up with the beam (beam.h).
constexpr uint32_t kChunk = 16384;  // about 2 ms of video-memory time: well inside a frame

uint32_t span(FarAddress a, uint32_t left) {
    return std::min({left, uint32_t(0x10000 - a.off), regionRemaining(linear(a)), kChunk});
}

// Moves n bytes forwards, one at a time in effect: an overlapping move with
// the destination just above the source repeats the source's first bytes,
// as rep movsb does.
void moveRam(uint32_t dst, uint32_t src, uint32_t n) {
    noteRamWritten(dst, n);
    if (dst > src && dst < src + n) {
        for (uint32_t i = 0; i < n; ++i) ram[dst + i] = ram[src + i];
    } else {
        std::memmove(ram + dst, ram + src, n);
    }
}

}  // namespace

void memoryReset() {
    std::fill(std::begin(ram), std::end(ram), uint8_t(0));
    std::fill(std::begin(ramPageWritten), std::end(ramPageWritten), 1u);  // all of it, for a checkpoint
    polls = Polls{};
}

// --- Watched video writes (watch.h) --------------------------------------------

namespace {

struct VideoWatch {
    bool on = false;
    std::vector<watch::VideoRange> ranges;
    std::function<void(uint16_t, uint64_t)> hit;
};
VideoWatch& videoWatch() {
    static VideoWatch w;
    return w;
}

bool watched(uint16_t off) {
    for (const watch::VideoRange& r : videoWatch().ranges)
        if (off >= r.first && off <= r.last) return true;
    return false;
}

// Of a block of n video writes from off (no wrap), each costing `cost`, the
// first at now + cost: how many to make together. A watched first write is
// reported and made alone; otherwise the run ends before the first watched
// one.
uint32_t watchedRun(uint16_t off, uint32_t n, uint64_t cost) {
    if (!videoWatch().on) return n;
    for (uint32_t k = 0; k < n; ++k) {
        if (!watched(uint16_t(off + k))) continue;
        if (k > 0) return k;
        videoWatch().hit(off, clk.now + cost);
        return 1;
    }
    return n;
}

}  // namespace

void watch::videoWrites(std::vector<VideoRange> ranges, std::function<void(uint16_t, uint64_t)> hit) {
    VideoWatch& w = videoWatch();
    w.on = !ranges.empty() && hit;
    w.ranges = w.on ? std::move(ranges) : std::vector<VideoRange>{};
    w.hit = w.on ? std::move(hit) : nullptr;
    // Every write into video memory then takes the slow path, and the fast
    // forms are refused (their admission wants now + cost < videoWriteAt).
    setWatchAt(w.on ? 0 : UINT64_MAX);
}

bool watch::watchingVideo() { return videoWatch().on; }

void videoWriteDue(uint16_t off) {
    interruptPoint();
    if (clk.now >= clk.catchUpAt) vga::beforeVideoWrite(clk.now, off);
    if (clk.watchAt == 0 && watched(off)) videoWatch().hit(off, clk.now);
}

uint8_t memoryRead(uint16_t seg, uint16_t off) { return cpuRead(linearOf(seg, off)); }
void memoryWrite(uint16_t seg, uint16_t off, uint8_t value) { cpuWrite(linearOf(seg, off), value); }

uint16_t memoryReadWord(uint16_t seg, uint16_t off) {
    uint8_t lo = cpuRead(linearOf(seg, off));
    uint8_t hi = cpuRead(linearOf(seg, uint16_t(off + 1)));
    return uint16_t(lo | hi << 8);
}

void memoryWriteWord(uint16_t seg, uint16_t off, uint16_t value) {
    cpuWrite(linearOf(seg, off), uint8_t(value));
    cpuWrite(linearOf(seg, uint16_t(off + 1)), uint8_t(value >> 8));
}

namespace {

void fillBlocks(FarAddress dst, uint8_t value, uint32_t count) {
    while (count) {
        uint32_t n = span(dst, count);
        uint32_t lin = linear(dst);
        Region r = regionOf(lin);
        if (r == Region::Video)
            n = watchedRun(videoOffset(lin), vga::videoWriteRun(videoOffset(lin), n, kVideoByteCostNs),
                           kVideoByteCostNs);
        if (r == Region::Ram) {
            noteRamWritten(lin, n);
            std::memset(ram + lin, value, n);
        } else if (r == Region::Video) {
            vga::fill(videoOffset(lin), value, n);
        }
        spend(n * byteCost(r));
        dst = advance(dst, n);
        count -= n;
    }
}

void moveBlocks(FarAddress dst, FarAddress src, uint32_t count) {
    while (count) {
        uint32_t n = std::min(span(dst, count), span(src, count));
        uint32_t dl = linear(dst), sl = linear(src);
        Region dr = regionOf(dl), sr = regionOf(sl);
        if (dr == Region::Video) {
            const uint64_t cost = byteCost(dr) + byteCost(sr);
            n = watchedRun(videoOffset(dl), vga::videoWriteRun(videoOffset(dl), n, cost), cost);
        }
        if (dr == Region::Video && sr == Region::Video) {
            vga::copy(videoOffset(dl), videoOffset(sl), n);
        } else if (dr == Region::Ram && sr == Region::Ram) {
            moveRam(dl, sl, n);
        } else if (dr == Region::Video && sr == Region::Ram) {
            vga::writeBlock(videoOffset(dl), ram + sl, n);
        } else if (dr == Region::Ram && sr == Region::Video) {
            noteRamWritten(dl, n);
            vga::readBlock(ram + dl, videoOffset(sl), n);
        } else {
            if (dr == Region::Ram) noteRamWritten(dl, n);
            for (uint32_t i = 0; i < n; ++i) {
                uint8_t v = 0xFF;
                if (sr == Region::Ram)
                    v = ram[sl + i];
                else if (sr == Region::Video)
                    v = vga::detail::readOne(videoOffset(sl + i));
                if (dr == Region::Ram)
                    ram[dl + i] = v;
                else if (dr == Region::Video)
                    vga::detail::writeOne(videoOffset(dl + i), v);
            }
        }
        spend(n * (byteCost(dr) + byteCost(sr)));
        dst = advance(dst, n);
        src = advance(src, n);
        count -= n;
    }
}

}  // namespace

void memoryFill(FarAddress dst, uint8_t value, uint32_t count) {
    // A few bytes cost the host less as single stores than as a block.
    if (count <= 8) {
        for (uint32_t i = 0; i < count; ++i) memoryWrite(dst.seg, uint16_t(dst.off + i), value);
        return;
    }
    // The kit's usual run: plain planar stores in one chunk that ends before
    // scan-out must catch up with the beam (the chunk fillBlocks would
    // make), straight to the planes.
    const uint32_t lin = linear(dst);
    if (vga::detail::writePath.plainPlanar && count <= kChunk && dst.off + count <= 0x10000 &&
        vga::detail::cpuWindow.base == kVgaWindowStart && lin >= kVgaWindowStart &&
        lin + count <= kVgaWindowEnd && clk.now + count * kVideoByteCostNs < clk.catchUpAt &&
        clk.watchAt != 0) {
        vga::detail::fillPlain(videoOffset(lin), count, value);
        return spend(count * kVideoByteCostNs);
    }
    fillBlocks(dst, value, count);
}

void memoryFillWords(FarAddress dst, uint16_t value, uint32_t words) {
    uint8_t lo = uint8_t(value), hi = uint8_t(value >> 8);
    // Both bytes alike is one byte fill; otherwise each word is its two
    // bytes in order.
    if (lo == hi) return fillBlocks(dst, lo, words * 2);
    for (uint32_t i = 0; i < words; ++i) {
        memoryWrite(dst.seg, dst.off, lo);
        memoryWrite(dst.seg, uint16_t(dst.off + 1), hi);
        dst = advance(dst, 2);
    }
}

void memoryMove(FarAddress dst, FarAddress src, uint32_t count) { moveBlocks(dst, src, count); }

void memoryCopyIn(FarAddress dst, const void* src, size_t count) {
    auto* s = static_cast<const uint8_t*>(src);
    while (count) {
        uint32_t n = span(dst, uint32_t(std::min<size_t>(count, kChunk)));
        uint32_t lin = linear(dst);
        Region r = regionOf(lin);
        if (r == Region::Video)
            n = watchedRun(videoOffset(lin), vga::videoWriteRun(videoOffset(lin), n, kVideoByteCostNs),
                           kVideoByteCostNs);
        if (r == Region::Ram) {
            noteRamWritten(lin, n);
            std::memcpy(ram + lin, s, n);
        } else if (r == Region::Video) {
            vga::writeBlock(videoOffset(lin), s, n);
        }
        spend(n * byteCost(r));
        dst = advance(dst, n);
        s += n;
        count -= n;
    }
}

void memoryCopyOut(void* dst, FarAddress src, size_t count) {
    auto* d = static_cast<uint8_t*>(dst);
    while (count) {
        uint32_t n = span(src, uint32_t(std::min<size_t>(count, kChunk)));
        uint32_t lin = linear(src);
        Region r = regionOf(lin);
        if (r == Region::Ram)
            std::memcpy(d, ram + lin, n);
        else if (r == Region::Video)
            vga::readBlock(d, videoOffset(lin), n);
        else
            std::memset(d, 0xFF, n);
        spend(n * byteCost(r));
        src = advance(src, n);
        d += n;
        count -= n;
    }
}

// Reading a key table has no side effect and only an interrupt can change
// what it holds, so a long run of nothing but such reads may jump to the
// next event without changing what the program sees.
uint8_t memoryPoll(FarAddress a) {
    const uint32_t lin = linear(a);
    polls.run = clk.now == polls.lastEnd ? polls.run + 1 : 0;
    charge(kPollCostNs);
    if (polls.run >= 64) {
        polls.run = 0;
        skipTo(nextEventTime());
    } else {
        interruptPoint();
    }
    polls.lastEnd = clk.now;
    return regionOf(lin) == Region::Ram ? ram[lin] : cpuRead(lin);
}

// --- Snapshot and checkpoint ---------------------------------------------------------

void snapshot::ramPart(Writer& w) { w.bytes(ram, kMemorySize); }

void snapshot::memoryPollsPart(Writer& w) {
    w.put(polls.lastEnd);
    w.put(polls.run);
}

namespace {
std::vector<uint8_t>& savedRam() {
    static std::vector<uint8_t> bytes;
    return bytes;
}
}  // namespace

void memorySave() {
    savedRam().assign(std::begin(ram), std::end(ram));
    std::fill(std::begin(ramPageWritten), std::end(ramPageWritten), 0u);
}

void memoryRestore() {
    const std::vector<uint8_t>& saved = savedRam();
    ramPageWritten[0] = 1;
    for (uint32_t p = 0; p < kRamPages; ++p) {
        if (checkpoint::kWritesTracked && !ramPageWritten[p]) continue;
        std::memcpy(ram + (p << kRamPageShift), saved.data() + (p << kRamPageShift), 1u << kRamPageShift);
        ramPageWritten[p] = 0;
    }
    polls = Polls{};
}

std::optional<checkpoint::Difference> firstRamDifference(const std::vector<checkpoint::Span>& allowed) {
    const std::vector<uint8_t>& saved = savedRam();
    for (uint32_t p = 0; p < kRamPages; ++p) {
        if (checkpoint::kWritesTracked && !ramPageWritten[p] && p != 0) continue;
        const uint32_t end = (p + 1) << kRamPageShift;
        for (uint32_t a = p << kRamPageShift, next = 0; a < end; a = next) {
            const bool free = planesAllowed(allowed, a, next) != 0;
            next = std::min(next, end);
            if (free || std::memcmp(ram + a, saved.data() + a, next - a) == 0) continue;
            while (ram[a] == saved[a]) ++a;
            return checkpoint::Difference{false, a, 0, saved[a], ram[a]};
        }
    }
    return std::nullopt;
}

void forEachRamDifference(const std::function<void(const checkpoint::Difference&)>& fn) {
    const std::vector<uint8_t>& saved = savedRam();
    for (uint32_t p = 0; p < kRamPages; ++p) {
        if (checkpoint::kWritesTracked && !ramPageWritten[p] && p != 0) continue;
        const uint32_t a = p << kRamPageShift, end = a + (1u << kRamPageShift);
        if (std::memcmp(ram + a, saved.data() + a, end - a) == 0) continue;
        for (uint32_t b = a; b < end; ++b)
            if (ram[b] != saved[b]) fn(checkpoint::Difference{false, b, 0, saved[b], ram[b]});
    }
}

}  // namespace pc
