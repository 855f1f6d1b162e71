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
