// Video memory as the CPU sees it: four planes of 64 KiB behind one window,
// the four latches, the write modes and the read modes.
//
// A CPU offset becomes a plane address and a set of planes through the
// memory mode: planar (the unchained mode: every enabled plane at the same
// address), odd/even (text: even offsets reach planes 0 and 2, odd ones 1 and
// 3, at offset & ~1) or chain-4 (mode 0x13: plane offset & 3 at offset & ~3,
// so a chained byte i is found unchained at plane i & 3, address i & ~3).
//
// Every read loads all four latches from the plane address. Every write
// turns the CPU byte into four plane bytes through the write mode (rotate,
// set/reset, function select, bit mask against the latches) and stores those
// of the planes the map mask and the addressing enable. The registers are
// decoded once, when they are written (updateMemoryPaths), into plane-word
// masks, so a byte here costs a handful of 32-bit operations.
#include <algorithm>
#include <array>
#include <cstring>

#include "pc/clock.h"
#include "pc/vga/access.h"
#include "pc/vga/state.h"
#include "pc/vga/vga.h"

namespace pc::vga {

namespace detail {

VideoMemory memory;
Addressing addressing;
WritePath writePath;
ReadPath readPath;

namespace {
StoreRow storeRow(WriteKind kind, bool planar) {
    if (!planar) return StoreRow::Other;
    return kind == WriteKind::Plain     ? StoreRow::Plain
           : kind == WriteKind::Latches ? StoreRow::Latches
                                        : StoreRow::Other;
}
}  // namespace

void updateAddressing() {
    const Sequencer& s = sequencer;
    Addressing& a = addressing;
    if (s.memoryMode & kSeqChain4) {
        a.addressMask = 0xFFFC;
        for (int i = 0; i < 4; ++i) a.planeSelect[i] = 0xFFu << (8 * i);
        a.planar = false;
    } else if (!(s.memoryMode & kSeqOddEvenOff)) {
        a.addressMask = 0xFFFE;
        for (int i = 0; i < 4; ++i) a.planeSelect[i] = (i & 1) ? 0xFF00FF00u : 0x00FF00FFu;
        a.planar = false;
    } else {
        a.addressMask = 0xFFFF;
        for (int i = 0; i < 4; ++i) a.planeSelect[i] = ~0u;
        a.planar = true;
    }
    writePath.plainPlanar = writePath.kind == WriteKind::Plain && a.planar;
    writePath.storeRow = storeRow(writePath.kind, a.planar);
    updateMapMask();
}

void updateWritePath() {
    const GraphicsController& g = graphics;
    WritePath& w = writePath;
    w.mode = g.mode & 3;
    w.rotate = g.dataRotate & 7;
    w.function = (g.dataRotate >> 3) & 3;
    w.bitMask = 0x01010101u * g.bitMask;
    w.setReset = expandPlanes(g.setReset);
    w.enableSetReset = expandPlanes(g.enableSetReset);
    if (w.mode == 1)
        w.kind = WriteKind::Latches;
    else if (w.mode == 0 && w.rotate == 0 && w.function == 0 && g.bitMask == 0xFF && g.enableSetReset == 0)
        w.kind = WriteKind::Plain;
    else
        w.kind = WriteKind::General;
    w.plainPlanar = w.kind == WriteKind::Plain && addressing.planar;
    w.storeRow = storeRow(w.kind, addressing.planar);
    updateMapMask();
}

void updateReadPath() {
    const GraphicsController& g = graphics;
    ReadPath& r = readPath;
    r.colorCompare = (g.mode & kGcReadMode1) != 0;
    r.compare = expandPlanes(g.colorCompare);
    r.dontCare = expandPlanes(g.colorDontCare);
    r.onePlane = !r.colorCompare && addressing.planar && !(g.mode & kGcHostOddEven);
    r.windowOnePlane = r.onePlane && cpuWindow.graphics;
    updateReadMap();
}

void updateMemoryPaths() {
    updateAddressing();
    updateWritePath();
    updateReadPath();
}

void writeGeneral(uint16_t off, uint8_t v) {
    storeMasked(off & addressing.addressMask, writeData(v), planeEnable(off));
}

void clearMemory() {
    std::memset(memory.words, 0, sizeof memory.words);
    memory.noteWritten(0, kPlaneSize);
}
void clearLatches() { memory.latches = 0; }

namespace {

// Calls fn(addr, n) over the plane addresses addr .. addr + count - 1,
// split where they wrap at 64 KiB.
template <typename Fn>
void forEachRun(uint16_t start, uint32_t count, Fn fn) {
    while (count) {
        uint32_t n = std::min<uint32_t>(count, kPlaneSize - start);
        fn(start, n);
        start = uint16_t(start + n);
        count -= n;
    }
}

// A planar fill: count consecutive plane addresses get data in the enabled
// planes.
void fillPlanar(uint16_t off, uint32_t data, uint32_t enable, uint32_t count) {
    forEachRun(off, count, [&](uint32_t a, uint32_t n) {
        memory.noteWritten(a, n);
        uint8_t* p = memory.bytes() + a * 4;
        if (enable == ~0u && data == 0x01010101u * uint8_t(data)) {
            std::memset(p, uint8_t(data), n * 4);
        } else if (enable == ~0u) {
            for (uint32_t i = 0; i < n; ++i) std::memcpy(p + 4 * i, &data, 4);
        } else {
            for (uint32_t i = 0; i < n; ++i) {
                uint32_t old;
                std::memcpy(&old, p + 4 * i, 4);
                old = (old & ~enable) | (data & enable);
                std::memcpy(p + 4 * i, &old, 4);
            }
        }
    });
}

// The latched planar copy (write mode 1, planar addressing): each address
// takes the enabled planes of its source, in ascending order, so an
// overlapping copy repeats its first bytes as the byte-by-byte original does.
// Works in runs that wrap at neither end, and within a run in chunks no
// longer than the distance between source and destination, so that no chunk
// reads what it writes.
void copyLatched(uint16_t dst, uint16_t src, uint32_t count, uint32_t enable) {
    while (count) {
        uint32_t n = std::min({count, kPlaneSize - dst, kPlaneSize - src});
        uint32_t gap = dst > src ? uint32_t(dst - src) : uint32_t(src - dst);
        uint32_t chunk = std::min(n, gap);
        // gap 0: every address onto itself, which changes nothing.
        for (uint32_t done = 0; gap && done < n; done += chunk) {
            uint32_t m = std::min(chunk, n - done);
            memory.noteWritten(uint32_t(dst) + done, m);
            copyPlaneWords(memory.bytes() + (uint32_t(dst) + done) * 4,
                           memory.bytes() + (uint32_t(src) + done) * 4, m, enable);
        }
        dst = uint16_t(dst + n);
        src = uint16_t(src + n);
        count -= n;
    }
}

// Mode 0x13 with a write that stores the CPU byte as it is: offset o is
// plane o & 3 at address o & ~3, one byte of the plane words, and a read has
// no effect but the latches it loads. So the chained block moves below touch
// those bytes directly, in the same ascending order as single accesses.
bool chainedPlain() {
    return !addressing.planar && addressing.addressMask == 0xFFFC && writePath.kind == WriteKind::Plain;
}
bool chainedRead() {
    return !addressing.planar && addressing.addressMask == 0xFFFC && !readPath.colorCompare;
}
inline uint32_t chainedByte(uint16_t off) { return uint32_t(off & 0xFFFC) * 4 + (off & 3); }

}  // namespace
}  // namespace detail

using namespace detail;

uint8_t read(uint16_t off) { return readOne(off); }

uint8_t peek(uint16_t off) {
    const uint32_t latches = loadWord(off & addressing.addressMask, memory);
    if (!readPath.colorCompare) return uint8_t(latches >> readPath.planeShift[off & 3]);
    uint32_t diff = (latches ^ readPath.compare) & readPath.dontCare;
    return uint8_t(~(diff | diff >> 8 | diff >> 16 | diff >> 24));
}

uint8_t textByte(uint16_t off) { return memory.bytes()[uint32_t(off & 0xFFFE) * 4 + (off & 1)]; }

void setTextByte(uint16_t off, uint8_t value) {
    if (clk.now >= clk.catchUpAt) catchUp(clk.now);
    memory.noteWritten(off & 0xFFFE, 1);
    memory.bytes()[uint32_t(off & 0xFFFE) * 4 + (off & 1)] = value;
}
void fillTextCells(uint16_t off, uint32_t cells, uint8_t character, uint8_t attribute) {
    if (cells == 0) return;
    if (clk.now >= clk.catchUpAt) catchUp(clk.now);
    const uint32_t first = off & 0xFFFE, count = std::min<uint32_t>(cells, (0x10000 - first) / 2);
    memory.noteWritten(first, 2 * count);
    uint8_t* p = memory.bytes() + first * 4;
    for (uint32_t i = 0; i < count; ++i, p += 8) p[0] = character, p[1] = attribute;
}
void write(uint16_t off, uint8_t value) {
    if (clk.now >= clk.catchUpAt) beforeVideoWrite(clk.now, off);
    writeOne(off, value);
}

// count writes of value from off upwards (wrapping at 64 KiB). The plane
// bytes a write stores depend on the value, the registers and the latches
// only, and a fill reads nothing, so they are the same for every byte: one
// expansion, then a masked store per address.
void fill(uint16_t off, uint8_t value, uint32_t count) {
    if (count == 0) return;
    uint32_t data = writeData(value);
    // Storing the same bytes again changes nothing: one pass is enough.
    count = std::min(count, kPlaneSize);
    if (addressing.planar) return fillPlanar(off, data, writePath.mapMask, count);
    // Chain-4 and odd/even: each offset reaches one plane (two in odd/even)
    // of the address it shares with its group of four (two) offsets, so a
    // whole group stores into all the planes the map mask enables.
    const uint32_t group = addressing.addressMask == 0xFFFC ? 4 : 2;
    uint32_t i = 0;
    auto single = [&](uint32_t k) {
        uint16_t o = uint16_t(off + k);
        storeMasked(o & addressing.addressMask, data, planeEnable(o));
    };
    for (; i < count && (uint16_t(off + i) & (group - 1)); ++i) single(i);
    // With every plane enabled a group replaces its whole word: nothing of
    // the old one to read. A group's first offset is its word's address;
    // the groups run up to the wrap, then on from 0.
    while (writePath.mapMask == ~0u && count - i >= group) {
        const uint32_t a = uint16_t(off + i), n = std::min(count - i, kPlaneSize - a) / group;
        memory.noteWritten(a, (n - 1) * group + 1);
        for (uint32_t k = 0; k < n; ++k) memory.words[a + k * group] = data;
        i += n * group;
    }
    for (; count - i >= group; i += group)
        storeMasked(uint16_t(off + i) & addressing.addressMask, data, writePath.mapMask);
    for (; i < count; ++i) single(i);
}

// count pairs of (read src + i, write dst + i) in ascending order. The
// latched copy of the unchained mode has its own path; everything else runs
// the per-byte path, inlined.
void copy(uint16_t dst, uint16_t src, uint32_t count) {
    if (count == 0) return;
    if (addressing.planar && writePath.mode == 1) {
        copyLatched(dst, src, count, writePath.mapMask);
        // The last read was of the last source address, which no later write
        // changed (or which was written with itself).
        memory.latches = loadWord(uint16_t(src + count - 1), memory);
        return;
    }
    if (chainedPlain() && chainedRead()) {
        memory.noteWrittenOffsets(dst, count);
        uint8_t* mem = memory.bytes();
        const uint32_t enable = writePath.mapMask;
        // Source and destination alike modulo 4, all planes enabled and no
        // wrap: the aligned groups of four offsets are whole plane words,
        // and copying them word by word in ascending order gives what the
        // bytes give, overlapping or not, since source and destination words
        // are a whole number of words apart. For the same reason the last
        // source word is not written after the last read loaded it.
        const bool noWrap = uint32_t(src) + count <= kPlaneSize && uint32_t(dst) + count <= kPlaneSize;
        if (enable == ~0u && ((src ^ dst) & 3) == 0 && noWrap) {
            uint32_t i = 0;
            for (; i < count && ((src + i) & 3); ++i)
                mem[chainedByte(uint16_t(dst + i))] = mem[chainedByte(uint16_t(src + i))];
            // Four words read before four are written, unless the
            // destination lies less than four words above the source.
            uint32_t* w = memory.words;
            const bool fourAtATime = !(dst > src && dst < src + 16);
            for (; fourAtATime && count - i >= 16; i += 16) {
                const uint32_t a = w[src + i], b = w[src + i + 4], c = w[src + i + 8], e = w[src + i + 12];
                w[dst + i] = a, w[dst + i + 4] = b, w[dst + i + 8] = c, w[dst + i + 12] = e;
            }
            for (; count - i >= 4; i += 4) w[dst + i] = w[src + i];
            for (; i < count; ++i) mem[chainedByte(uint16_t(dst + i))] = mem[chainedByte(uint16_t(src + i))];
            memory.latches = loadWord(uint16_t(src + count - 1) & 0xFFFC, memory);
            return;
        }
        // The last read's latches are those of its source word before the
        // last write, which may fall in the same word.
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t s = uint16_t(src + i), d = uint16_t(dst + i);
            if (i + 1 == count) memory.latches = loadWord(s & 0xFFFC, memory);
            if (enable >> (8 * (d & 3)) & 0xFF) mem[chainedByte(d)] = mem[chainedByte(s)];
        }
        return;
    }
    for (uint32_t i = 0; i < count; ++i) writeOne(uint16_t(dst + i), readOne(uint16_t(src + i)));
}

void writeBlock(uint16_t off, const uint8_t* src, uint32_t count) {
    if (chainedPlain() && writePath.mapMask == ~0u) {
        memory.noteWrittenOffsets(off, count);
        uint8_t* mem = memory.bytes();
        for (uint32_t i = 0; i < count; ++i) mem[chainedByte(uint16_t(off + i))] = src[i];
        return;
    }
    for (uint32_t i = 0; i < count; ++i) writeOne(uint16_t(off + i), src[i]);
}

void readBlock(uint8_t* dst, uint16_t off, uint32_t count) {
    if (count && chainedRead()) {
        const uint8_t* mem = memory.bytes();
        for (uint32_t i = 0; i < count; ++i) dst[i] = mem[chainedByte(uint16_t(off + i))];
        memory.latches = loadWord(uint16_t(off + count - 1) & 0xFFFC, memory);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) dst[i] = readOne(uint16_t(off + i));
}

// The definition the fast paths are tested against: byte by byte, every
// write through the full write-mode pipeline and every read through the
// addressing and both read modes (not the shortcuts that write() and read()
// take for the common states, so those are checked too).
void fillReference(uint16_t off, uint8_t value, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) writeGeneral(uint16_t(off + i), value);
}

uint8_t readReference(uint16_t off) {
    memory.latches = loadWord(off & addressing.addressMask, memory);
    if (!readPath.colorCompare) return uint8_t(memory.latches >> readPath.planeShift[off & 3]);
    uint32_t diff = (memory.latches ^ readPath.compare) & readPath.dontCare;
    return uint8_t(~(diff | diff >> 8 | diff >> 16 | diff >> 24));
}

void copyReference(uint16_t dst, uint16_t src, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) writeGeneral(uint16_t(dst + i), readReference(uint16_t(src + i)));
}

uint8_t planeByte(int plane, uint16_t off) { return memory.bytes()[uint32_t(off) * 4 + (plane & 3)]; }
void setPlaneByte(int plane, uint16_t off, uint8_t value) {
    memory.noteWritten(off, 1);
    memory.bytes()[uint32_t(off) * 4 + (plane & 3)] = value;
}
uint8_t latch(int plane) { return uint8_t(memory.latches >> (8 * (plane & 3))); }

}  // namespace pc::vga
