// Scan-out: what the monitor shows, composed from video memory and the
// registers. Memory writes never make pixels; this is the only place that
// turns planes into a picture.
//
// The pipeline, per scan line of the 400 that the 200-row modes display:
//
//  1. Row address (CRT controller). The frame starts at the start address
//     (0x0C/0x0D, plus the byte panning of 0x08 bits 5-6) with the row scan
//     counter at the preset row scan (0x08 bits 0-4). After each scan line
//     (every second one when double scanning, 0x09 bit 7) the counter
//     advances; past the maximum scan line (0x09 bits 0-4) it returns to 0
//     and the row address moves on by twice the offset (0x13). A preset
//     above the maximum counts up through 31 and wraps, as the counter does.
//     After the line equal to the line compare value (0x18, 0x07 bit 4,
//     0x09 bit 6) the row address and the counter restart at 0: the split
//     screen, which from then on has no pel panning when the attribute mode
//     control's bit 5 asks for that. Lines past the vertical display end
//     show the overscan colour, and so do lines past the vertical total,
//     which the line counter never reaches.
//  2. Memory addresses. Character clock c of a row fetches address
//     row + c, shaped by the addressing mode: doubleword (0x14 bit 6; the
//     address rotated left by 2, which is what makes the chained mode 0x13
//     picture), byte (0x17 bit 6) or word (rotated left by 1, bit 13 or 15
//     coming round per 0x17 bit 5), then bits 13 and 14 replaced by row scan
//     bits 0 and 1 where 0x17 bits 0 and 1 are clear.
//  3. Pixels (attribute controller, 256-colour mode). A fetch gives the four
//     plane bytes at that address, which are four pixels, plane 0 first; 80
//     fetches make the 320 pixels. Horizontal pel panning (0x13) shifts the
//     line left by value / 2 pixels (value 0-7), so one more fetch is made
//     and the pixels are read across fetch boundaries.
//  4. Colour. Pixels stay palette indices; the frame's palette holds, per
//     index, the DAC entry that the PEL mask selects, widened from 6 to 8
//     bits (v << 2 | v >> 4).
//
// Every address is 16 bits, so no register value, however odd (an offset of
// 0, a line compare or a start address anywhere), reads outside the planes.
//
// Two scan lines of a row usually fetch the same addresses with the same
// panning: such a line is copied from the one before instead of fetched
// again. Text mode (and the 16-colour graphics modes, which nothing here
// uses) show a blank screen of index 0; the screen-off bit (sequencer 0x01
// bit 5) shows black; a clear palette address source shows the overscan
// colour.
//
// Following the beam (beam.h): the frame being drawn is composed in runs of
// lines, each run from the registers as they are when scan-out catches up,
// which is before anything changes them. The CRT controller's counters
// (the walk) carry over from run to run; the start address comes from a
// latch point of the frame before (the end of its retrace, or the end of
// its display as on the VGA); the palette is watched for the entries that
// changed since the last run.
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <utility>

#include "pc/beam.h"
#include "pc/clock.h"
#include "pc/vga/state.h"
#include "pc/vga/vga.h"

namespace pc {

std::array<Rgb, 256> Frame::paletteAt(int y) const {
    std::array<Rgb, 256> colours = palette;
    for (const PaletteChange& c : paletteChanges) {
        if (c.line > y) break;
        colours[c.index] = c.colour;
    }
    return colours;
}

}  // namespace pc

namespace pc::vga {

using namespace detail;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = kDisplayedLines;
constexpr int kFetches = kWidth / 4;

enum class AddressMode { Byte, Word, Doubleword };

struct Scan {
    AddressMode mode;
    bool wrapBit15;
    bool scanBit0, scanBit1;  // row scan bits substitute address bits 13 and 14
};

inline uint16_t memoryAddress(const Scan& s, uint16_t a, uint8_t rowScan) {
    uint16_t m;
    switch (s.mode) {
        case AddressMode::Doubleword:
            m = uint16_t(a << 2 | a >> 14);
            break;
        case AddressMode::Word:
            m = uint16_t(a << 1 | (s.wrapBit15 ? a >> 15 : (a >> 13) & 1));
            break;
        default:
            m = a;
            break;
    }
    if (s.scanBit0) m = uint16_t((m & ~0x2000) | (rowScan & 1) << 13);
    if (s.scanBit1) m = uint16_t((m & ~0x4000) | (rowScan & 2) << 13);
    return m;
}

// One line's 320 pixels, in 16-byte moves spelt out one by one: a memcpy
// of this size, or a loop of smaller ones, becomes a string move whose
// start-up costs more than the copy.
template <size_t... I>
inline void copyChunks(uint8_t* out, const uint8_t* from, std::index_sequence<I...>) {
    (std::memcpy(out + 16 * I, from + 16 * I, 16), ...);
}
inline void copyLine(uint8_t* out, const uint8_t* from) {
    copyChunks(out, from, std::make_index_sequence<kWidth / 16>{});
}

// Fetches kFetches + 1 addresses from row on, shaped by `shape`, into out.
template <typename Shape>
inline void fetchRow(uint8_t* out, uint16_t row, Shape shape) {
    for (int c = 0; c <= kFetches; ++c)
        std::memcpy(out + 4 * c, memory.bytes() + uint32_t(shape(uint16_t(row + c))) * 4, 4);
}

// One displayed line from row address `row`, shifted left by `pan` pixels,
// in each addressing mode; a run of lines picks its form once.

// Byte mode: the row's planes are the line, unless it wraps at 64 KiB.
inline void byteLine(uint8_t* out, uint16_t row, int pan) {
    if (row + kFetches + 1 <= 0x10000) return copyLine(out, memory.bytes() + uint32_t(row) * 4 + pan);
    uint8_t fetched[(kFetches + 1) * 4];
    fetchRow(fetched, row, [](uint16_t a) { return a; });
    copyLine(out, fetched + pan);
}

inline void doublewordLine(uint8_t* out, uint16_t row, int pan) {
    uint8_t fetched[(kFetches + 1) * 4];
    if ((row & 0x3FFF) + kFetches + 1 <= 0x4000) {
        // Within a quarter of the address space a>>14 is fixed: a plain
        // stride of four addresses, which the compiler turns into vector
        // moves (a software prefetch in the loop stops that and costs more
        // than it saves).
        const uint8_t* from = memory.bytes() + uint32_t(uint16_t(row << 2 | row >> 14)) * 4;
        // Unpanned, the fetches are the line itself.
        if (!pan) {
            for (int c = 0; c < kFetches; ++c) std::memcpy(out + 4 * c, from + 16 * c, 4);
            return;
        }
        for (int c = 0; c <= kFetches; ++c) std::memcpy(fetched + 4 * c, from + 16 * c, 4);
    } else {
        fetchRow(fetched, row, [](uint16_t a) { return uint16_t(a << 2 | a >> 14); });
    }
    copyLine(out, fetched + pan);
}

// Word mode, and any mode whose row scan replaces address bits.
inline void shapedLine(uint8_t* out, const Scan& s, uint16_t row, uint8_t rowScan, int pan) {
    uint8_t fetched[(kFetches + 1) * 4];
    if (s.scanBit0 || s.scanBit1)
        fetchRow(fetched, row, [&](uint16_t a) { return memoryAddress(s, a, rowScan); });
    else if (s.wrapBit15)
        fetchRow(fetched, row, [](uint16_t a) { return uint16_t(a << 1 | a >> 15); });
    else
        fetchRow(fetched, row, [](uint16_t a) { return uint16_t(a << 1 | (a >> 13 & 1)); });
    copyLine(out, fetched + pan);
}

// The same line address by address, every fetch shaped in full: the
// reference the fast forms above are tested against.
void drawLinePlain(uint8_t* out, const Scan& s, uint16_t row, uint8_t rowScan, int pan) {
    uint8_t fetched[(kFetches + 1) * 4];
    for (int c = 0; c <= kFetches; ++c)
        for (int plane = 0; plane < 4; ++plane)
            fetched[4 * c + plane] =
                memory.bytes()[uint32_t(memoryAddress(s, uint16_t(row + c), rowScan)) * 4 + plane];
    for (int x = 0; x < kWidth; ++x) out[x] = fetched[x + pan];
}

uint8_t widen(uint8_t v) { return uint8_t(v << 2 | v >> 4); }

bool graphicsMode() { return (graphics.misc & kGcGraphicsMode) && (attribute.modeControl & kAttrGraphics); }

// The registers that shape a run of lines, read once for the run.
struct LineSetup {
    bool graphics;   // a graphics mode (frame.graphics)
    bool colour256;  // the 256-colour mode that scan-out draws; other modes are blank
    bool paletteSource;
    uint8_t overscan;
    Scan scan;
    uint8_t scanBitsUsed;
    uint8_t maxScan;
    bool doubleScan;
    uint16_t rowStep;
    int lineCompare;
    int lastLine;  // lines below it show the border
    int pan;       // pixels
    bool panCompat;
};

LineSetup readSetup() {
    const CrtController& r = crtController;
    LineSetup s;
    s.graphics = graphicsMode();
    s.colour256 =
        (graphics.misc & kGcGraphicsMode) &&
        (attribute.modeControl & (kAttrGraphics | kAttr8BitColor)) == (kAttrGraphics | kAttr8BitColor);
    s.paletteSource = attribute.index & kAttrPaletteSource;
    s.overscan = attribute.overscan;
    s.scan.mode = r.underlineLocation & kUnderlineDoubleword ? AddressMode::Doubleword
                  : r.modeControl & kModeControlByteMode     ? AddressMode::Byte
                                                             : AddressMode::Word;
    s.scan.wrapBit15 = r.modeControl & kModeControlWrapBit15;
    s.scan.scanBit0 = !(r.modeControl & kModeControlNoRowScan0);
    s.scan.scanBit1 = !(r.modeControl & kModeControlNoRowScan1);
    s.scanBitsUsed = uint8_t((s.scan.scanBit0 ? 1 : 0) | (s.scan.scanBit1 ? 2 : 0));
    s.maxScan = r.maximumScanLine & 0x1F;
    s.doubleScan = r.maximumScanLine & kMaxScanDoubleScan;
    s.rowStep = uint16_t(2 * r.offset);
    s.lineCompare = crtcLineCompare();
    // The line counter restarts after line total + 1, so the lines beyond
    // are never reached: a total below the display end cuts the picture.
    s.lastLine = std::min<int>(crtcVerticalDisplayEnd(), crtcVerticalTotal() + 1);
    s.pan = (attribute.panning & 7) / 2;
    s.panCompat = attribute.modeControl & kAttrPanCompat;
    return s;
}

uint16_t startAddress() { return uint16_t(crtcStartAddress() + (crtController.presetRowScan >> 5 & 3)); }

// The CRT controller's counters through a frame.
struct Walk {
    uint16_t row = 0;
    uint8_t rowScan = 0;
    bool secondOfPair = false;
    bool split = false;  // below the line compare
};

Walk frameWalk(uint16_t start) { return {start, uint8_t(crtController.presetRowScan & 0x1F), false, false}; }

// The counters after scan line y.
inline void advance(Walk& w, const LineSetup& s, int y) {
    if (y == s.lineCompare) {
        w.row = 0;
        w.rowScan = 0;
        w.secondOfPair = false;
        w.split = true;
        return;
    }
    if (s.doubleScan && !w.secondOfPair) {
        w.secondOfPair = true;
        return;
    }
    w.secondOfPair = false;
    if (w.rowScan == s.maxScan) {
        w.rowScan = 0;
        w.row = uint16_t(w.row + s.rowStep);
    } else {
        w.rowScan = uint8_t((w.rowScan + 1) & 0x1F);
    }
}

// Lines [from, to) of px that show memory, each drawn by draw(out, row,
// rowScan, pan). Unless `fetchAll`, a line the same as the one before it in
// this run is copied; the first is always fetched, since memory may have
// changed since the line above it.
template <bool fetchAll = false, typename Draw>
inline void drawShownLines(uint8_t* px, const LineSetup& s, Walk& w, int from, int to, Draw draw) {
    bool havePrevious = false;
    uint16_t prevRow = 0;
    uint8_t prevScanBits = 0;
    int prevPan = 0;
    for (int y = from; y < to; ++y) {
        uint8_t* out = px + size_t(y) * kWidth;
        const int pan = w.split && s.panCompat ? 0 : s.pan;
        const uint8_t scanBits = w.rowScan & s.scanBitsUsed;
        if (!fetchAll && havePrevious && w.row == prevRow && scanBits == prevScanBits && pan == prevPan) {
            copyLine(out, out - kWidth);
        } else {
            draw(out, w.row, w.rowScan, pan);
            havePrevious = true;
            prevRow = w.row;
            prevScanBits = scanBits;
            prevPan = pan;
        }
        advance(w, s, y);
    }
}

// Lines [from, to) of px from the registers of s, the walk going on from w.
// Plain: every line fetched, address by address.
void drawLines(uint8_t* px, const LineSetup& setup, Walk& walk, int from, int to, bool plain = false) {
    // Copies, which the stores into the picture cannot alias.
    const LineSetup s = setup;
    Walk w = walk;
    // Lines below the last displayed one show the border, and so does every
    // line without the palette address source; other modes show none.
    const int shownEnd = !s.colour256 || !s.paletteSource ? from : std::clamp(s.lastLine + 1, from, to);
    if (plain)
        drawShownLines<true>(px, s, w, from, shownEnd,
                             [&](uint8_t* out, uint16_t row, uint8_t rowScan, int pan) {
                                 drawLinePlain(out, s.scan, row, rowScan, pan);
                             });
    else if (s.scan.scanBit0 || s.scan.scanBit1 || s.scan.mode == AddressMode::Word)
        drawShownLines(px, s, w, from, shownEnd, [&](uint8_t* out, uint16_t row, uint8_t rowScan, int pan) {
            shapedLine(out, s.scan, row, rowScan, pan);
        });
    else if (s.scan.mode == AddressMode::Byte)
        drawShownLines(px, s, w, from, shownEnd,
                       [](uint8_t* out, uint16_t row, uint8_t, int pan) { byteLine(out, row, pan); });
    else
        drawShownLines(px, s, w, from, shownEnd,
                       [](uint8_t* out, uint16_t row, uint8_t, int pan) { doublewordLine(out, row, pan); });
    // Text and the 16-colour modes are blank.
    const uint8_t border = s.colour256 ? s.overscan : 0;
    for (int y = shownEnd; y < to; ++y) {
        std::memset(px + size_t(y) * kWidth, border, kWidth);
        advance(w, s, y);
    }
    walk = w;
}

Rgb colourOf(int i, bool screenOff) {
    if (screenOff) return {0, 0, 0};
    const uint8_t* c = dacUnit.rgb[i & dacUnit.pelMask];
    return {widen(c[0]), widen(c[1]), widen(c[2])};
}

void framePalette(std::array<Rgb, 256>& colours) {
    const bool screenOff = sequencer.clockingMode & kSeqScreenOff;
    for (int i = 0; i < 256; ++i) colours[size_t(i)] = colourOf(i, screenOff);
}

// The colours the DAC gives, kept up to date from run to run: a run looks
// only at the entries the DAC marks as changed since the last one.
class PaletteWatch {
public:
    void invalidate() { valid_ = false; }
    const std::array<Rgb, 256>& colours() const { return colours_; }
    // Brings the colours up to the DAC and calls moved(i) for every entry
    // whose colour is not what it was.
    template <typename Moved>
    void update(Moved moved) {
        const bool screenOff = sequencer.clockingMode & kSeqScreenOff;
        const bool any = (dacChanged[0] | dacChanged[1] | dacChanged[2] | dacChanged[3]) != 0;
        if (valid_ && screenOff_ == screenOff && !any) return;
        auto refresh = [&](int i) {
            const Rgb c = colourOf(i, screenOff);
            if (!(c == colours_[size_t(i)])) {
                colours_[size_t(i)] = c;
                moved(i);
            }
        };
        // Under a PEL mask an entry shows through others too.
        if (valid_ && screenOff_ == screenOff && dacUnit.pelMask == 0xFF) {
            for (int w = 0; w < 4; ++w)
                for (uint64_t bits = dacChanged[w]; bits; bits &= bits - 1)
                    refresh(64 * w + std::countr_zero(bits));
        } else {
            for (int i = 0; i < 256; ++i) refresh(i);
        }
        for (uint64_t& bits : dacChanged) bits = 0;
        screenOff_ = screenOff;
        valid_ = true;
    }

private:
    bool valid_ = false;
    bool screenOff_ = false;
    std::array<Rgb, 256> colours_{};
};

// The window of addresses (CRT controller addresses, before shaping) that a
// frame's display fetches, as two ranges that wrap at 64 KiB: from its start
// address down to the line compare, and from 0 below it: the rows its
// lines fetch, so a page that merely follows the one shown is not in it.
struct DisplayWindow {
    uint16_t start[2] = {0, 0};
    uint32_t length[2] = {0, 0};
    bool contains(uint16_t a) const {
        for (int i = 0; i < 2; ++i)
            if (uint16_t(a - start[i]) < length[i]) return true;
        return false;
    }
    // Whether the length addresses from a (wrapping at 64 KiB) meet it.
    bool meets(uint16_t a, uint32_t length) const {
        for (int i = 0; i < 2; ++i)
            if (this->length[i] && (uint16_t(start[i] - a) < length ||
                                    uint16_t(a - start[i]) < this->length[i] || length >= 0x10000))
                return true;
        return false;
    }
};

DisplayWindow displayWindow(uint16_t start) {
    const LineSetup s = readSetup();
    const int shown = std::min(s.lastLine + 1, kHeight);
    // The lines' walk: from each range's start to its last row (a line
    // moves on by 0 or one row step, so the 16-bit differences add up
    // exactly, past a wrap too).
    uint32_t reach[2] = {0, 0};
    bool drawn[2] = {false, false};
    Walk w = frameWalk(start);
    uint16_t previous = start;
    for (int y = 0; y < shown; ++y) {
        const int part = w.split ? 1 : 0;
        if (part && !drawn[1]) previous = 0;  // the split screen's rows count from address 0
        reach[part] += uint16_t(w.row - previous);
        previous = w.row;
        drawn[part] = true;
        advance(w, s, y);
    }
    // A row fetches 80 addresses, one more under pel panning.
    const uint32_t fetches = kFetches + (s.pan ? 1 : 0);
    DisplayWindow window;
    window.start[0] = start;
    for (int i = 0; i < 2; ++i)
        if (drawn[i]) window.length[i] = std::min<uint32_t>(0x10000, reach[i] + fetches);
    return window;
}

// The CRT controller address that fetches the plane address a CPU write at
// off reaches.
uint16_t displayAddressOf(uint16_t off) {
    const uint16_t m = off & addressing.addressMask;
    const CrtController& r = crtController;
    if (r.underlineLocation & kUnderlineDoubleword) return uint16_t(m >> 2 | m << 14);
    if (r.modeControl & kModeControlByteMode) return m;
    return uint16_t(m >> 1 | m << 15);
}

// --- Following the beam -------------------------------------------------------------

// The moments of a beam frame that scan-out takes into account, in order:
// the start of each displayed line, the end of the display (the frame is
// complete, and the adapter latches the next frame's start address) and the
// end of the vertical retrace (where the next frame takes it under
// Latch::Frame: after the writes a program makes in the retrace, as a
// frame composed at that moment would show them).
constexpr int kDisplayEnd = kHeight;
constexpr int kRetraceEnd = kHeight + 1;

uint64_t momentTime(uint64_t frame, int moment) {
    return lineStart(frame, moment == kRetraceEnd ? kRetraceFirstLine + kRetraceLines : moment);
}

// A start address taken at a latch point, for the frame after it.
struct Latched {
    bool have = false;
    uint16_t start = 0;
    uint64_t at = 0, writtenAt = kNever;
};

struct Live {
    bool on = false;
    Latch latch = Latch::Frame;
    bool tears = false;
    uint64_t frame = 0;  // the beam frame being drawn
    int next = 0;        // the next of its moments (a line, kDisplayEnd or kRetraceEnd)
    uint64_t nextAt = 0;
    Walk walk;
    LineSetup setup{};  // as readSetup() last read it (lineSetupStale)
    // The frame being drawn is one whose picture no one needs
    // (Hooks::needPicture): none of its lines is drawn, and its display
    // has no catch-up point; the latch points and the end of its display
    // stay exact, and the hook gets `bare` for it.
    bool skip = false;
    bool shownBare = false;  // the last frame whose display ended was skipped
    Frame building, shown, bare;
    PaletteWatch palette;
    DisplayWindow window;
    Latched latched;
};
// Ready before the machine powers on (machine.cpp). libc++ before 14 has no
// constexpr vector, so there it is built first of the program's objects.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
__attribute__((init_priority(101))) Live live;
#else
constinit Live live;
#endif

// The beam is drawing the frame's lines (the last of them until the end of
// the display).
bool inDisplay() { return !live.skip && live.next > 0 && live.next <= kDisplayEnd; }

void setCatchUpPoint() {
    live.nextAt = live.on ? momentTime(live.frame, live.next) : UINT64_MAX;
    // While tears are tracked, every write in the display stops by.
    setCatchUpAt(live.on && live.tears && inDisplay() ? 0 : live.nextAt);
}

// Asked before the first line of each frame, when the frame number is
// known and nothing of the frame has been drawn.
void enterFrame() {
    const auto& need = hooks().needPicture;
    live.skip = need && !need(live.frame);
    live.next = live.skip ? kDisplayEnd : 0;
}

void latchStart() { live.latched = {true, startAddress(), live.nextAt, registerWrites.startAddress}; }

void beginFrame() {
    Live& L = live;
    Frame& f = L.building;
    f.width = kWidth;
    f.height = kHeight;
    f.pixels.resize(size_t(kWidth) * kHeight);
    f.paletteChanges.clear();
    L.palette.update([](int) {});
    f.palette = L.palette.colours();
    f.graphics = true;
    f.composed = true;

    // Without a latch point passed (the beam followed from the middle of a
    // frame), the start address as it is now.
    const Latched now{true, startAddress(), L.nextAt, registerWrites.startAddress};
    const Latched& from = L.latched.have ? L.latched : now;
    FrameTrace& t = f.trace;
    t = FrameTrace{};
    t.startAddress = from.start;
    t.panning = uint8_t((attribute.panning & 7) / 2);
    t.offset = crtController.offset;
    t.latchedAt = from.at;
    t.startWrittenAt = from.writtenAt;
    t.panningWrittenAt = registerWrites.panning;
    L.latched.have = false;
    L.walk = frameWalk(from.start);
    if (L.tears) L.window = displayWindow(from.start);
}

// Lines [from, to) of the frame being drawn, from the present state.
void drawRun(int from, int to) {
    Frame& f = live.building;
    if (from > 0)
        live.palette.update([&](int i) {
            f.paletteChanges.push_back({uint16_t(from), uint8_t(i), live.palette.colours()[size_t(i)]});
        });
    if (lineSetupStale) {
        live.setup = readSetup();
        lineSetupStale = false;
    }
    f.graphics = f.graphics && live.setup.graphics;
    drawLines(f.pixels.data(), live.setup, live.walk, from, to);
}

// Takes the moment live.next of live.frame, all of the frame's lines that
// have begun by t when it is a line.
void takeMoment(uint64_t t) {
    Live& L = live;
    switch (L.next) {
        case kDisplayEnd: {
            if (L.latch == Latch::Vga) latchStart();
            L.shownBare = L.skip;
            if (L.skip) {
                // Afresh each time: the hook may have swapped it for a frame of its own.
                L.bare = Frame{};
                L.bare.width = L.bare.height = 0;
                L.bare.composed = false;
                L.bare.number = L.frame;
            } else {
                std::swap(L.shown, L.building);
                L.shown.number = L.frame;
            }
            std::bitset<256>& written = shownFrame().dacWritten;
            written.reset();
            for (int w = 0; w < 4; ++w) {
                for (uint64_t bits = dacWritten[w]; bits; bits &= bits - 1)
                    written.set(size_t(64 * w + std::countr_zero(bits)));
                dacWritten[w] = 0;
            }
            L.next = kRetraceEnd;
            return;
        }
        case kRetraceEnd:
            if (L.latch == Latch::Frame) latchStart();
            ++L.frame;
            enterFrame();
            return;
        default: {
            const BeamCursor beam(t);
            const int to = beam.frame() > L.frame ? kHeight : std::min(beam.line() + 1, kHeight);
            if (L.next == 0) beginFrame();
            drawRun(L.next, to);
            L.next = to;
        }
    }
}

}  // namespace

namespace {

// Fills frame (320 x 400, palette indices, and the 256 colours they show)
// from the present memory and registers. Changes no adapter state.
void composeFrame(Frame& frame, bool plain) {
    frame.width = kWidth;
    frame.height = kHeight;
    frame.pixels.resize(size_t(kWidth) * kHeight);
    frame.paletteChanges.clear();
    framePalette(frame.palette);
    const LineSetup s = readSetup();
    frame.graphics = s.graphics;
    const uint16_t start = startAddress();
    frame.trace = FrameTrace{};
    frame.trace.startAddress = start;
    frame.trace.panning = uint8_t(s.pan);
    frame.trace.offset = crtController.offset;
    Walk w = frameWalk(start);
    drawLines(frame.pixels.data(), s, w, 0, kHeight, plain);
}

}  // namespace

void compose(Frame& frame) { composeFrame(frame, false); }
void composeReference(Frame& frame) { composeFrame(frame, true); }

void follow(bool on, uint64_t t) {
    Live& L = live;
    if (on == L.on) return;
    L.on = on;
    if (on) {
        // Lines of the present frame that the beam has drawn before now are
        // composed from the state as it is now; past its display, the next
        // frame is the first.
        const BeamCursor beam(t);
        L.frame = beam.frame() + (beam.line() >= kHeight ? 1 : 0);
        L.latched = Latched{};
        enterFrame();
        L.palette.invalidate();
    }
    setCatchUpPoint();
}

void resetBeam() {
    const bool on = live.on;
    live = Live{};
    lineSetupStale = true;
    follow(on, 0);
}

void catchUp(uint64_t t) {
    while (live.nextAt <= t) {
        takeMoment(t);
        live.nextAt = momentTime(live.frame, live.next);
    }
    setCatchUpPoint();
}

void beforeVideoWrite(uint64_t t, uint16_t off) {
    Live& L = live;
    if (t >= L.nextAt) catchUp(t);
    if (!L.tears || !inDisplay()) return;
    // The beam is in line next - 1 of the frame being drawn.
    if (!L.window.contains(displayAddressOf(off))) return;
    FrameTrace& tr = L.building.trace;
    if (tr.tearFirst < 0) tr.tearFirst = L.next - 1;
    tr.tearLast = L.next - 1;
}

uint32_t videoWriteRun(uint16_t off, uint32_t count, uint64_t cost) {
    if (writesNeedNoCatchUp(off, count, clk.now + count * cost)) return count;
    const uint64_t first = clk.now + cost;
    if (first >= live.nextAt) catchUp(first);
    // The writes, the i-th at now + (i + 1) cost, that come before the next
    // moment; at least the first, which catching up has made room for.
    const uint64_t room = (live.nextAt - clk.now - 1) / cost;
    const uint32_t n = uint32_t(std::min<uint64_t>(count, std::max<uint64_t>(room, 1)));
    if (live.tears) {
        // Enough to see whether the run meets the picture: its first byte,
        // its last and one in every 16.
        for (uint32_t i = 0; i < n; i += 16) beforeVideoWrite(first, uint16_t(off + i));
        beforeVideoWrite(first, uint16_t(off + n - 1));
    }
    return n;
}

bool writesNeedNoCatchUp(uint16_t off, uint32_t count, uint64_t until) {
    if (until < clk.catchUpAt) return true;
    const Live& L = live;
    if (!L.on || L.tears || count == 0) return false;
    // Past the display nothing reads memory until the next frame's first line.
    if (L.next >= kDisplayEnd) return until < lineStart(L.frame + 1, 0);
    const BeamCursor beam(until);
    if (L.next == 0 || beam.frame() != L.frame) return false;
    // The lines that the beam begins by then and scan-out has not composed:
    // their rows, from the walk on, and the rows from 0 after a line compare.
    // The set-up the next run of lines will draw with, kept for it: every
    // register write that changes it marks it stale.
    if (lineSetupStale) {
        live.setup = readSetup();
        lineSetupStale = false;
    }
    const LineSetup& s = L.setup;
    if (s.scan.scanBit0 || s.scan.scanBit1) return false;
    const int last = std::min(beam.line(), kHeight - 1);
    const int linesPerRow = (s.maxScan + 1) * (s.doubleScan ? 2 : 1);
    const uint32_t span = std::min<uint32_t>(
        0x10000, uint32_t(((last - L.next + 1) / linesPerRow + 2) * s.rowStep + kFetches + 1));
    DisplayWindow pending;
    pending.start[0] = L.walk.row;
    pending.length[0] = span;
    if (s.lineCompare <= last) pending.length[1] = span;
    // The addresses of the writes, as the CRT controller counts them.
    if (addressing.planar && s.scan.mode == AddressMode::Byte) return !pending.meets(off, count);
    if (addressing.addressMask == 0xFFFC && s.scan.mode == AddressMode::Doubleword) {
        const uint32_t first = off >> 2, lastAddress = (uint32_t(off) + count - 1) >> 2;
        return count < 0x40000 && !pending.meets(uint16_t(first), lastAddress - first + 1);
    }
    return false;
}

namespace {
std::unique_ptr<Live> savedLive;
}  // namespace

void saveBeamCheckpoint() {
    if (!savedLive) savedLive = std::make_unique<Live>();
    *savedLive = live;
}

void restoreBeamCheckpoint() {
    const bool on = live.on, tears = live.tears;
    const Latch latch = live.latch;
    if (on && savedLive->on) {
        live = *savedLive;
    } else {
        live = Live{};
        follow(on, clk.now);
    }
    live.latch = latch;
    live.tears = tears;
    live.palette.invalidate();
    setCatchUpPoint();
}

Frame& shownFrame() { return live.shownBare ? live.bare : live.shown; }

void setLatch(Latch latch) { live.latch = latch; }
Latch latch() { return live.latch; }
void trackTears(bool on) {
    live.tears = on;
    if (on && live.on) live.window = displayWindow(live.building.trace.startAddress);
    setCatchUpPoint();
}

}  // namespace pc::vga
