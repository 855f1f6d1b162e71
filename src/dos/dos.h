// The run-time layer that the system calls in place of the DOS C library,
// the BIOS and the processor's port and string instructions.
//
// Everything here works on the emulated PC (namespace pc): memory is the
// machine's 1 MiB real-mode address space, ports are the machine's ports,
// time is the machine's virtual clock. No argument of any call can reach
// host memory outside the model: addresses wrap as the 8086 wraps them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

namespace dos {

// ---------------------------------------------------------------------------
// Far pointers
// ---------------------------------------------------------------------------

// A real-mode far pointer. Arithmetic on it changes the offset only and
// wraps within the segment, as 16-bit offset arithmetic does.
struct FarPtr {
    uint16_t seg = 0;
    uint16_t off = 0;

    // seg * 16 + off, modulo 1 MiB (the 8086 has no A20 line to spare).
    constexpr uint32_t linear() const { return ((uint32_t(seg) << 4) + off) & 0xFFFFFu; }
    constexpr bool isNull() const { return seg == 0 && off == 0; }
    constexpr FarPtr operator+(int n) const { return {seg, uint16_t(off + n)}; }
    constexpr FarPtr operator-(int n) const { return {seg, uint16_t(off - n)}; }
    constexpr FarPtr& operator+=(int n) {
        off = uint16_t(off + n);
        return *this;
    }
    constexpr FarPtr& operator-=(int n) {
        off = uint16_t(off - n);
        return *this;
    }
    friend constexpr bool operator==(FarPtr a, FarPtr b) { return a.seg == b.seg && a.off == b.off; }
    friend constexpr bool operator!=(FarPtr a, FarPtr b) { return !(a == b); }
};

constexpr FarPtr MK_FP(uint16_t seg, uint16_t off) { return {seg, off}; }
constexpr uint16_t FP_SEG(FarPtr p) { return p.seg; }
constexpr uint16_t FP_OFF(FarPtr p) { return p.off; }

// ---------------------------------------------------------------------------
// Memory and ports
// ---------------------------------------------------------------------------

// Byte and word access. A word is two byte accesses in ascending address
// order, the second at offset + 1 within the same segment; in video memory
// each byte goes through the adapter's read or write path.
uint8_t peekb(uint16_t seg, uint16_t off);
void pokeb(uint16_t seg, uint16_t off, uint8_t value);
uint16_t peek(uint16_t seg, uint16_t off);
void poke(uint16_t seg, uint16_t off, uint16_t value);

inline uint8_t peekb(FarPtr p) { return peekb(p.seg, p.off); }
inline void pokeb(FarPtr p, uint8_t value) { pokeb(p.seg, p.off, value); }
inline uint16_t peek(FarPtr p) { return peek(p.seg, p.off); }
inline void poke(FarPtr p, uint16_t value) { poke(p.seg, p.off, value); }

// Port I/O. A 16-bit output writes the low byte to the port and the high
// byte to port + 1; a 16-bit input reads them in the same order.
void outportb(uint16_t port, uint8_t value);
void outport(uint16_t port, uint16_t value);
uint8_t inportb(uint16_t port);
uint16_t inport(uint16_t port);
// The in / test / jump loop of a wait for a status bit: inportb(port) again
// and again until (value & mask) == want; returns the read that ended it.
// Reads that could only repeat the last one are passed over, their time
// still passing and interrupts still coming, so a long wait costs the host
// little.
uint8_t inportbUntil(uint16_t port, uint8_t mask, uint8_t want);
// count outportb(port, values[i]) in a row, as a tight out loop makes them:
// the same writes, costs and trace, the clock and interrupt points
// accounted per run of writes.
void outportbBlock(uint16_t port, const uint8_t* values, size_t count);

// ---------------------------------------------------------------------------
// String instructions (rep stosb / stosw / movsb / movsw)
// ---------------------------------------------------------------------------
// Each behaves as the instruction with the direction flag clear: the offsets
// advance and wrap within their segments, a count of 0 does nothing, and
// every byte that touches video memory goes through the adapter's read and
// write paths exactly as the same number of single accesses would. The clock
// and the interrupt points are accounted per chunk, not per byte.

void repStosb(FarPtr dst, uint8_t value, uint16_t count);
void repStosw(FarPtr dst, uint16_t value, uint16_t count);  // count in words
void repMovsb(FarPtr dst, FarPtr src, uint16_t count);
void repMovsw(FarPtr dst, FarPtr src, uint16_t count);  // count in words

// Transfers between host buffers and machine memory (what fread and fwrite
// into a far buffer do). Offsets wrap within the segment.
void copyIn(FarPtr dst, const void* src, size_t count);
void copyOut(void* dst, FarPtr src, size_t count);

// fread into a far buffer: reads up to n items of size bytes and stores the
// bytes that were read; returns the number of whole items read.
size_t fread(FarPtr dst, size_t size, size_t n, std::FILE* f);

// ---------------------------------------------------------------------------
// Columns
// ---------------------------------------------------------------------------
// The inner loops of the planar kit's column walks, as the loops of single
// accesses they are (offsets advance by their 16-bit steps and wrap within
// their segments).

// count pokeb(seg, off + k * pitch, value), k = 0 .. count - 1.
void pokeColumn(uint16_t seg, uint16_t off, int16_t pitch, uint16_t count, uint8_t value);
// A transparent sprite column: for each of `rows` source bytes (srcOff,
// srcOff + srcStep, ...) `repeat` destination rows (dstOff, dstOff +
// dstPitch, ...), for each one v = peekb(source byte) and, unless v is 0,
// pokeb(destination, v).
void spriteColumn(uint16_t srcSeg, uint16_t srcOff, int16_t srcStep, uint16_t rows, uint16_t dstSeg,
                  uint16_t dstOff, int16_t dstPitch, uint16_t repeat);
// The same for a one-bit image: each destination row reads its source byte
// and stores colour where bit 8 - shift of it is set (shift 1 for bit 7, 8
// for bit 0).
void bitColumn(uint16_t srcSeg, uint16_t srcOff, int16_t srcStep, uint16_t rows, uint16_t dstSeg,
               uint16_t dstOff, int16_t dstPitch, uint16_t repeat, unsigned shift, uint8_t colour);

// ---------------------------------------------------------------------------
// Map Mask stores
// ---------------------------------------------------------------------------
// The planar kit's stores through the sequencer's Map Mask (index 2 at port
// 0x3C4, data at 0x3C5), as the sequences of port writes and pokes they are.

// outport(0x3C4, mask << 8 | 2); pokeb(seg, off, value); outport(0x3C4, 0x0F02).
void mapMaskPoke(uint16_t seg, uint16_t off, uint8_t mask, uint8_t value);
// The bytes first to last (first <= last) of a row at seg: outportb(0x3C4, 2);
// when first == last, outportb(0x3C5, left & right) and pokeb(seg, first,
// value); otherwise outportb(0x3C5, left), pokeb(seg, first, value),
// outportb(0x3C5, right), pokeb(seg, last, value), outportb(0x3C5, 0x0F) and
// repStosb over the bytes between; then outportb(0x3C5, 0x0F).
void mapMaskSpan(uint16_t seg, uint16_t first, uint8_t left, uint16_t last, uint8_t right, uint8_t value);

// ---------------------------------------------------------------------------
// One-step forms
// ---------------------------------------------------------------------------
// A routine that knows its accesses before it starts may take them in one
// step: Step asks the machine whether a stretch of at most so many port byte
// cycles and memory byte accesses can be taken with no interrupt point able
// to fire (no retrace, tick or key falls due before its whole cost has
// passed) and no trace running. The accesses are then the same, in the same
// order and at the same cost, and leave memory, the registers and the clock
// as they would one by one; only the machine takes them without stopping at
// each. A routine is written once over an access policy, Each (every access
// on its own: the plain form) or InStep (inside a granted Step), which have
// the same members:
//
//     template <class Bus> void put(...) { Bus::outport(...); Bus::pokeb(...); }
//     if (dos::Step step{2, 1}) put<dos::InStep>(...); else put<dos::Each>(...);
//
// Counting: outportb is one port cycle and outport two; peekb and pokeb one
// byte, peek and poke two; a string instruction one byte per byte stored and
// two per byte moved; a column one byte per read and per store. The bound
// may be larger than what the routine does, never smaller. Port writes in a
// step are for the sequencer and the graphics controller.
class Step {
public:
    Step(uint64_t portCycles, uint64_t bytes);
    ~Step();
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;
    explicit operator bool() const { return granted_; }

private:
    uint64_t endsBy_ = 0;  // set by the grant, so declared before it
    bool granted_;
};

// Runs f(InStep{}) inside a granted Step of that bound, or else f(Each{});
// returns what f returns.
template <class F>
decltype(auto) inOneStep(uint64_t portCycles, uint64_t bytes, F&& f);

// Every access on its own.
struct Each {
    static void outportb(uint16_t port, uint8_t value) { dos::outportb(port, value); }
    static void outport(uint16_t port, uint16_t value) { dos::outport(port, value); }
    static uint8_t peekb(uint16_t seg, uint16_t off) { return dos::peekb(seg, off); }
    static uint16_t peek(FarPtr p) { return dos::peek(p); }
    static void pokeb(uint16_t seg, uint16_t off, uint8_t value) { dos::pokeb(seg, off, value); }
    static void repStosb(FarPtr dst, uint8_t value, uint16_t count) { dos::repStosb(dst, value, count); }
    static void repMovsb(FarPtr dst, FarPtr src, uint16_t count) { dos::repMovsb(dst, src, count); }
    static void pokeColumn(uint16_t seg, uint16_t off, int16_t pitch, uint16_t count, uint8_t value) {
        dos::pokeColumn(seg, off, pitch, count, value);
    }
    static void spriteColumn(uint16_t srcSeg, uint16_t srcOff, int16_t srcStep, uint16_t rows,
                             uint16_t dstSeg, uint16_t dstOff, int16_t dstPitch, uint16_t repeat) {
        dos::spriteColumn(srcSeg, srcOff, srcStep, rows, dstSeg, dstOff, dstPitch, repeat);
    }
    static void bitColumn(uint16_t srcSeg, uint16_t srcOff, int16_t srcStep, uint16_t rows, uint16_t dstSeg,
                          uint16_t dstOff, int16_t dstPitch, uint16_t repeat, unsigned shift,
                          uint8_t colour) {
        dos::bitColumn(srcSeg, srcOff, srcStep, rows, dstSeg, dstOff, dstPitch, repeat, shift, colour);
    }
    static void mapMaskPoke(uint16_t seg, uint16_t off, uint8_t mask, uint8_t value) {
        dos::mapMaskPoke(seg, off, mask, value);
    }
    static void mapMaskSpan(uint16_t seg, uint16_t first, uint8_t left, uint16_t last, uint8_t right,
                            uint8_t value) {
        dos::mapMaskSpan(seg, first, left, last, right, value);
    }
};

// The same accesses inside a granted Step.
struct InStep {
    static void outportb(uint16_t port, uint8_t value);
    static void outport(uint16_t port, uint16_t value);
    static uint8_t peekb(uint16_t seg, uint16_t off);
    static uint16_t peek(FarPtr p);
    static void pokeb(uint16_t seg, uint16_t off, uint8_t value);
    static void repStosb(FarPtr dst, uint8_t value, uint16_t count);
    static void repMovsb(FarPtr dst, FarPtr src, uint16_t count);
    static void pokeColumn(uint16_t seg, uint16_t off, int16_t pitch, uint16_t count, uint8_t value);
    static void spriteColumn(uint16_t srcSeg, uint16_t srcOff, int16_t srcStep, uint16_t rows,
                             uint16_t dstSeg, uint16_t dstOff, int16_t dstPitch, uint16_t repeat);
    static void bitColumn(uint16_t srcSeg, uint16_t srcOff, int16_t srcStep, uint16_t rows, uint16_t dstSeg,
                          uint16_t dstOff, int16_t dstPitch, uint16_t repeat, unsigned shift, uint8_t colour);
    static void mapMaskPoke(uint16_t seg, uint16_t off, uint8_t mask, uint8_t value);
    static void mapMaskSpan(uint16_t seg, uint16_t first, uint8_t left, uint16_t last, uint8_t right,
                            uint8_t value);
    // The planar kit's whole column walks, which the machine takes at once
    // where it can (the write plain, the source in conventional memory, the
    // block in the graphics window, none wrapping its segment); false,
    // having done nothing, elsewhere. columnBlock is the walk of cols source
    // columns (srcOff, srcOff + colStep, ...) of rows bytes (rowStep apart),
    // each source column repX destination columns from pixel column x of the
    // row at dstSeg and each byte repY destination rows, dstPitch apart:
    // outportb(0x3C4, 2); outportb(0x3C5, 0x11 << (x & 3)); per destination
    // column its spriteColumn and the Map Mask rotated one plane on (the
    // destination byte one on after plane 3); outportb(0x3C5, 0x0F).
    // bitBlock is the one-bit walk: the 8 x bytes bit columns of a
    // bytes x rows image (bit 7 first), each fx destination columns of
    // bitColumn with fy rows per source row, the same Map Mask writes.
    static bool columnBlock(uint16_t srcSeg, uint16_t srcOff, int16_t rowStep, int16_t colStep, uint16_t cols,
                            uint16_t rows, uint16_t repX, uint16_t repY, uint16_t dstSeg, uint16_t x,
                            int16_t dstPitch);
    static bool bitBlock(uint16_t srcSeg, uint16_t srcOff, uint16_t bytes, uint16_t rows, uint16_t dstSeg,
                         uint16_t x, int16_t dstPitch, uint8_t colour, uint16_t fx, uint16_t fy);
    // The nibble-masked one-bit image of rows rows of bytes bytes at src
    // (packed, bytes apart), onto two destination bytes a source byte from
    // dst on, rows dstPitch apart: outportb(0x3C4, 2); per source byte v in
    // ascending order peekb(v), outportb(0x3C5, v >> 4), pokeb of colour
    // at the first byte, outportb(0x3C5, v & 0x0F), pokeb at the second;
    // outportb(0x3C5, 0x0F). Taken at once where the machine can (the write
    // plain, the image in conventional memory, the block in the graphics
    // window, neither wrapping its segment); false, having done nothing,
    // elsewhere.
    static bool nibbleBlock(FarPtr src, uint16_t bytes, uint16_t rows, FarPtr dst, int16_t dstPitch,
                            uint8_t colour);
    // The planar kit's rectangle fill: pixels x1 to x2 (x1 <= x2) of count
    // rows, the first at seg and each further one pitch bytes on, as the
    // Map Mask stores them: outportb(0x3C4, 2); where bytes x1 / 4 and
    // x2 / 4 differ, outportb(0x3C5) of the left mask, its column,
    // outportb(0x3C5) of the right mask, its column, outportb(0x3C5, 0x0F)
    // and a repStosb of the bytes between on each row; where they are one,
    // the two masks at once and its column; then outport(0x3C4, 0x0F02).
    // Taken at once where the machine can (the write plain, the block in
    // the graphics window without wrapping); false, having done nothing,
    // elsewhere.
    static bool fillRect(uint16_t seg, uint16_t x1, uint16_t x2, int16_t pitch, uint16_t count,
                         uint8_t value);
    // n stores of value at offsets of seg, each under the Map Mask beside
    // it, each mask enabling one plane: outportb(0x3C4, 2) and
    // outportb(0x3C5) of the first mask, one outportb(0x3C5) wherever a
    // store's mask differs from the one before, the stores, and
    // outportb(0x3C5, 0x0F) after the last. Taken at once where the machine
    // can (the write plain, every store in the graphics window); false,
    // having done nothing, elsewhere.
    static bool maskedPoints(uint16_t seg, const uint16_t* offsets, const uint8_t* masks, size_t n,
                             uint8_t value);
    // n pixels of rows of 320, from pixel x (< 320) of the row at rowSeg
    // on, each further row five segments on: per pixel
    // outport(0x3C4, (0x100 << (x & 3)) | 2) and pokeb(rowSeg, x / 4, value).
    // Taken at once where the machine can (the write plain, every pixel in
    // the graphics window); false, having done nothing, elsewhere.
    static bool planarPixels(uint16_t rowSeg, uint16_t x, const uint8_t* values, uint32_t n);
    // rows rep movsb transfers of width bytes, from src and dst on and
    // srcPitch and dstPitch bytes on for each further row (the offsets
    // wrapping in their segments). Taken at once where the machine can (both
    // blocks in the graphics window without wrapping, apart from each other,
    // under write mode 1: the latched copy); false, having done nothing,
    // elsewhere.
    static bool moveRows(FarPtr dst, FarPtr src, uint16_t width, uint16_t rows, int16_t srcPitch,
                         int16_t dstPitch);
};

template <class F>
decltype(auto) inOneStep(uint64_t portCycles, uint64_t bytes, F&& f) {
    if (Step step{portCycles, bytes}) return f(InStep{});
    return f(Each{});
}

// outport(0x3CE, word), then value = peekb(seg, off), in one step of their
// own where a Step of their own cost is granted; false, having done
// nothing, elsewhere.
bool gcOutPeekInOneStep(uint16_t word, uint16_t seg, uint16_t off, uint8_t& value);
// mapMaskSpan of pixels x1 to x2 of the row at seg (x1 > x2 refused), with the
// masks of the end pixels' planes, in one step of its own where the machine
// can take it whole: a Step of the span's own cost granted, the write
// plain, the bytes in the graphics window; false, having done nothing,
// elsewhere. (The kit's edge masks carry rotated high bits, which the Map
// Mask drops: they make no difference.)
bool pixelSpanInOneStep(uint16_t seg, uint16_t x1, uint16_t x2, uint8_t value);

// count pokeb(dst.seg, dst.off + i, value), i < count, in one step of
// their own where the machine can take them whole: a Step of their own cost
// granted, every byte in conventional memory, none past the segment's end;
// false, having done nothing, elsewhere.
bool ramFillInOneStep(FarPtr dst, uint8_t value, uint32_t count);

// A shape of one colour as its runs along the rows of a row table: runs
// holds n triples (row, x1, x2). Each run reads its row's segment, the word
// at table + 2 x row, and where x1 <= x2 stores pixels x1 to x2 of that row
// as mapMaskSpan does with the masks of the end pixels' planes
// (outportb(0x3C4, 2), the masked ends, the bytes between under 0x0F, 0x0F
// again); with points each is one pixel x1 (= x2) stored as mapMaskPoke
// does. Taken in one step of its own where the machine can: a Step of the
// list's own cost, which the machine knows exactly once it has read the
// table, granted (no event falls due within it, no trace), the write plain,
// the table in conventional memory, every run in the graphics window, none
// wrapping its segment; false, having done nothing, elsewhere.
bool rowRunsInOneStep(FarPtr table, const uint16_t* runs, size_t n, uint8_t colour, bool points);

// ---------------------------------------------------------------------------
// Interrupts and the BIOS
// ---------------------------------------------------------------------------

// An interrupt handler. Handlers are host functions; the vector table in the
// machine's memory holds an address for each, so getvect returns what setvect
// stored and the BIOS handlers installed at power-on.
using Isr = void (*)();

Isr getvect(int intno);
void setvect(int intno, Isr handler);

struct WORDREGS {
    uint16_t ax, bx, cx, dx, si, di, cflag, flags;
};
struct BYTEREGS {
    uint8_t al, ah, bl, bh, cl, ch, dl, dh;
};
union REGS {
    WORDREGS x;
    BYTEREGS h;
};

// Software interrupt through the BIOS: 0x10 (video: AH=0 set mode, AH=0x0F
// get mode) and 0x16 (keyboard: AH=0 read, AH=1 status). Returns out->x.ax.
int int86(int intno, REGS* in, REGS* out);

// ---------------------------------------------------------------------------
// Far heap
// ---------------------------------------------------------------------------

// Paragraph-aligned blocks in conventional memory; the null pointer {0,0}
// when no block of that size is free.
FarPtr farmalloc(uint32_t bytes);
void farfree(FarPtr block);

// ---------------------------------------------------------------------------
// Console, keyboard, clock, exit
// ---------------------------------------------------------------------------

void cputs(const char* text);
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// getch waits for a key from the BIOS buffer and returns its character; an
// extended key (arrows, function keys) returns 0 first and its scan code on
// the next call. kbhit tells whether getch would return at once.
int getch();
int kbhit();

// BIOS tick count (about 18.2 a second), as the C library's clock() gives it.
uint32_t clock();

// Ends the program: control goes back to whoever started it, which sees the
// status. Implemented by throwing ProgramExit, which the system never catches.
struct ProgramExit {
    int status;
    bool fatal = false;  // ended through fatalExit
};
[[noreturn]] void exit(int status);
// exit(status) from the program's fatal-error path: the same end and status
// to the program, but whoever started it learns that the run failed (under
// DOS the shell saw only the status, 0 for the kit's escape).
[[noreturn]] void fatalExit(int status);

// ---------------------------------------------------------------------------
// Program data in conventional memory
// ---------------------------------------------------------------------------

namespace detail {
// Reserves bytes in the program's data segment at start-up; the machine
// copies init (or zeros) there at every reset, as the loader did.
FarPtr reserveData(size_t bytes, const void* init);
// A read of a byte shared with an interrupt handler: an interrupt point first.
uint8_t pollRead(FarPtr p);
}  // namespace detail

// Runs init at start-up and again at every machine reset, as loading the
// program afresh re-initialises its data: for module variables that live in
// host memory (a module-level counter, a remembered vector, a pan position).
//   static dos::AtLoad atLoad([] { scrwidth = 80; });
struct AtLoad {
    explicit AtLoad(void (*init)());
};

// A typed view of machine memory starting at a far pointer. Elements of two
// bytes are stored low byte first. The index wraps within the segment.
template <class T>
class FarView {
    static_assert(sizeof(T) == 1 || sizeof(T) == 2, "byte or word elements");

public:
    class Ref {
    public:
        Ref(FarPtr p) : p_(p) {}
        operator T() const { return load(p_); }
        Ref& operator=(T v) {
            store(p_, v);
            return *this;
        }
        Ref& operator=(const Ref& r) {
            store(p_, T(r));
            return *this;
        }
        FarPtr ptr() const { return p_; }

    private:
        FarPtr p_;
    };

    constexpr FarView() = default;
    constexpr explicit FarView(FarPtr base) : base_(base) {}
    Ref operator[](size_t i) const { return Ref(at(i)); }
    constexpr FarPtr at(size_t i) const { return base_ + int(i * sizeof(T)); }
    constexpr FarPtr ptr() const { return base_; }

    static T load(FarPtr p) {
        if constexpr (sizeof(T) == 1)
            return T(peekb(p));
        else
            return T(peek(p));
    }
    static void store(FarPtr p, T v) {
        if constexpr (sizeof(T) == 1)
            pokeb(p, uint8_t(v));
        else
            poke(p, uint16_t(v));
    }

private:
    FarPtr base_{};
};

// A module-level array that lives in the program's data segment, so that it
// can be passed to routines as a far pointer. Zero at start-up unless given
// an initial image.
template <class T, size_t N>
class FarArray {
public:
    FarArray() : view_(detail::reserveData(N * sizeof(T), nullptr)) {}
    explicit FarArray(const T (&init)[N]) : view_(detail::reserveData(N * sizeof(T), init)) {}

    typename FarView<T>::Ref operator[](size_t i) const { return view_[i]; }
    FarPtr ptr(size_t i = 0) const { return view_.at(i); }
    static constexpr size_t size() { return N; }

private:
    FarView<T> view_;
};

// A byte table shared with an interrupt handler: every element read is an
// interrupt point, the C++ form of reading a volatile afresh from memory, so
// a loop that polls it sees what the handler stored meanwhile.
template <size_t N>
class SharedTable {
public:
    SharedTable() : view_(detail::reserveData(N, nullptr)) {}
    uint8_t operator[](size_t i) const { return detail::pollRead(view_.at(i)); }
    void set(size_t i, uint8_t v) { view_[i] = v; }
    FarPtr ptr(size_t i = 0) const { return view_.at(i); }
    static constexpr size_t size() { return N; }

private:
    FarView<uint8_t> view_;
};

}  // namespace dos
