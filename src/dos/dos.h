/// \file
/// The run-time layer that the system calls in place of the DOS C library,
/// the BIOS and the processor's port and string instructions.
///
/// Everything here works on the emulated PC (namespace pc): memory is the
/// machine's 1 MiB real-mode address space, ports are the machine's ports,
/// time is the machine's virtual clock. No argument of any call can reach
/// host memory outside the model: addresses wrap as the 8086 wraps them.
/// Every call costs virtual time as the machine's clock charges it, and
/// every port access is an interrupt point, where due keys and ticks come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

/// The run-time layer: the DOS C library, the BIOS calls and the
/// processor's port and string instructions, on the emulated PC.
namespace dos {

// ---------------------------------------------------------------------------
// Far pointers
// ---------------------------------------------------------------------------

/// A real-mode far pointer. Arithmetic on it changes the offset only and
/// wraps within the segment, as 16-bit offset arithmetic does.
struct FarPtr {
    uint16_t seg = 0;  ///< The segment: its paragraph, seg * 16 the address of offset 0.
    uint16_t off = 0;  ///< The offset within the segment.

    /// seg * 16 + off, modulo 1 MiB (the 8086 has no A20 line to spare).
    constexpr uint32_t linear() const { return ((uint32_t(seg) << 4) + off) & 0xFFFFFu; }
    /// Whether this is {0, 0}, what farmalloc returns when it has no block.
    constexpr bool isNull() const { return seg == 0 && off == 0; }
    /// The pointer n bytes on, the offset wrapping within the segment.
    constexpr FarPtr operator+(int n) const { return {seg, uint16_t(off + n)}; }
    /// The pointer n bytes back, the offset wrapping within the segment.
    constexpr FarPtr operator-(int n) const { return {seg, uint16_t(off - n)}; }
    /// Moves the offset n bytes on, wrapping within the segment.
    constexpr FarPtr& operator+=(int n) {
        off = uint16_t(off + n);
        return *this;
    }
    /// Moves the offset n bytes back, wrapping within the segment.
    constexpr FarPtr& operator-=(int n) {
        off = uint16_t(off - n);
        return *this;
    }
    /// The same segment and offset: two spellings of one address (A000:0010 and A001:0000) differ.
    friend constexpr bool operator==(FarPtr a, FarPtr b) { return a.seg == b.seg && a.off == b.off; }
    /// Not the same segment and offset.
    friend constexpr bool operator!=(FarPtr a, FarPtr b) { return !(a == b); }
};

/// The far pointer seg:off.
constexpr FarPtr MK_FP(uint16_t seg, uint16_t off) { return {seg, off}; }
/// The segment of p.
constexpr uint16_t FP_SEG(FarPtr p) { return p.seg; }
/// The offset of p.
constexpr uint16_t FP_OFF(FarPtr p) { return p.off; }

// ---------------------------------------------------------------------------
// Memory and ports
// ---------------------------------------------------------------------------

// Byte and word access. A word is two byte accesses in ascending address
// order, the second at offset + 1 within the same segment; in video memory
// each byte goes through the adapter's read or write path.

/// The byte at seg:off. In the graphics window (0xA0000 to 0xAFFFF) the read
/// loads the adapter's latches and returns what the read mode gives.
uint8_t peekb(uint16_t seg, uint16_t off);
/// Stores a byte at seg:off; in the graphics window through the adapter's
/// write path (write mode, Map Mask, Bit Mask and the rest).
void pokeb(uint16_t seg, uint16_t off, uint8_t value);
/// The word at seg:off, low byte first: two byte reads, the second at off + 1
/// within the same segment.
uint16_t peek(uint16_t seg, uint16_t off);
/// Stores a word at seg:off, low byte first: two byte writes, the second at
/// off + 1 within the same segment.
void poke(uint16_t seg, uint16_t off, uint16_t value);

/// peekb at p.
inline uint8_t peekb(FarPtr p) { return peekb(p.seg, p.off); }
/// pokeb at p.
inline void pokeb(FarPtr p, uint8_t value) { pokeb(p.seg, p.off, value); }
/// peek at p.
inline uint16_t peek(FarPtr p) { return peek(p.seg, p.off); }
/// poke at p.
inline void poke(FarPtr p, uint16_t value) { poke(p.seg, p.off, value); }

// Port I/O. A 16-bit output writes the low byte to the port and the high
// byte to port + 1; a 16-bit input reads them in the same order.

/// Writes a byte to an I/O port (the out instruction).
void outportb(uint16_t port, uint8_t value);
/// Writes the low byte to port and the high byte to port + 1: an index and
/// its value in one call (outport(0x3C4, 0x0F02) sets the Map Mask to 0x0F).
void outport(uint16_t port, uint16_t value);
/// Reads a byte from an I/O port (the in instruction).
uint8_t inportb(uint16_t port);
/// Reads port (the low byte), then port + 1 (the high byte).
uint16_t inport(uint16_t port);
/// The in / test / jump loop of a wait for a status bit: inportb(port) again
/// and again until (value & mask) == want; returns the read that ended it.
/// Reads that could only repeat the last one are passed over, their time
/// still passing and interrupts still coming, so a long wait costs the host
/// little. There is no time limit.
uint8_t inportbUntil(uint16_t port, uint8_t mask, uint8_t want);
/// count outportb(port, values[i]) in a row, as a tight out loop makes them:
/// the same writes, costs and trace, the clock and interrupt points
/// accounted per run of writes.
void outportbBlock(uint16_t port, const uint8_t* values, size_t count);

// ---------------------------------------------------------------------------
// String instructions (rep stosb / stosw / movsb / movsw)
// ---------------------------------------------------------------------------
// Each behaves as the instruction with the direction flag clear: the offsets
// advance and wrap within their segments, a count of 0 does nothing, and
// every byte that touches video memory goes through the adapter's read and
// write paths exactly as the same number of single accesses would. The clock
// and the interrupt points are accounted per chunk, not per byte.

/// rep stosb: stores count bytes of value from dst on.
void repStosb(FarPtr dst, uint8_t value, uint16_t count);
/// rep stosw: stores count words of value (low byte first) from dst on.
void repStosw(FarPtr dst, uint16_t value, uint16_t count);
/// rep movsb: copies count bytes from src to dst, one byte at a time in
/// ascending order, so an overlap with dst after src repeats the first bytes.
void repMovsb(FarPtr dst, FarPtr src, uint16_t count);
/// rep movsw: copies count words from src to dst, in effect as repMovsb with
/// 2 x count bytes.
void repMovsw(FarPtr dst, FarPtr src, uint16_t count);

// Transfers between host buffers and machine memory (what fread and fwrite
// into a far buffer do). Offsets wrap within the segment.

/// Stores count bytes of a host buffer into machine memory from dst on.
void copyIn(FarPtr dst, const void* src, size_t count);
/// Reads count bytes of machine memory from src on into a host buffer.
void copyOut(void* dst, FarPtr src, size_t count);

/// fread into a far buffer: reads up to n items of size bytes and stores the
/// bytes that were read; returns the number of whole items read.
size_t fread(FarPtr dst, size_t size, size_t n, std::FILE* f);

// ---------------------------------------------------------------------------
// Interrupts and the BIOS
// ---------------------------------------------------------------------------

/// An interrupt handler. Handlers are host functions; the vector table in the
/// machine's memory holds an address for each, so getvect returns what setvect
/// stored and the BIOS handlers installed at power-on.
using Isr = void (*)();

/// The handler on interrupt vector intno (its low byte); null when the vector
/// holds an address that is no handler's.
Isr getvect(int intno);
/// Puts handler on interrupt vector intno (its low byte); null clears the
/// vector. Vector 9 is the keyboard's, IRQ 1.
void setvect(int intno, Isr handler);

/// The word registers of int86.
struct WORDREGS {
    ///@{
    /// A register as the interrupt takes it and gives it back (cflag: the carry flag).
    uint16_t ax, bx, cx, dx, si, di, cflag, flags;
    ///@}
};
/// The byte registers of int86, the same storage as WORDREGS's first four.
struct BYTEREGS {
    ///@{
    /// The low (l) or high (h) byte of ax, bx, cx or dx.
    uint8_t al, ah, bl, bh, cl, ch, dl, dh;
    ///@}
};
/// The registers int86 takes and gives back, as words (x) or bytes (h).
union REGS {
    WORDREGS x;  ///< As words.
    BYTEREGS h;  ///< As bytes.
};

/// Software interrupt through the BIOS: 0x10 (video: AH = 0 set mode, keeping
/// video memory when AL bit 7 is set; AH = 0x0F get mode), 0x16 (keyboard:
/// AH = 0 read, 1 status, 2 shift flags) and 0x1A (AH = 0 tick count); any
/// other does nothing. Returns out->x.ax.
int int86(int intno, REGS* in, REGS* out);

// ---------------------------------------------------------------------------
// Far heap
// ---------------------------------------------------------------------------

/// A block of bytes from the far heap in conventional memory, at offset 0 of
/// its own segment; the null pointer {0,0} when no block of that size is free.
FarPtr farmalloc(uint32_t bytes);
/// Gives a farmalloc block back; the null pointer, or any other pointer, does nothing.
void farfree(FarPtr block);

// ---------------------------------------------------------------------------
// Console, keyboard, clock, exit
// ---------------------------------------------------------------------------

/// Writes text to the console as the direct console writes do: a line feed
/// is only a line feed. No line end is added.
void cputs(const char* text);
/// The C library's printf to DOS's standard output: a line feed reaches the
/// text screen as CR LF. Returns the characters written, or a negative number.
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Waits for a key from the BIOS buffer and returns its character; an
/// extended key (arrows, function keys) returns 0 first and its scan code on
/// the next call.
int getch();
/// Whether getch would return at once (non-zero) or wait (0).
int kbhit();

/// BIOS tick count (about 18.2 a second), as the C library's clock() gives it.
uint32_t clock();

/// What ends the program: exit and fatalExit throw it, the system never catches
/// it, and whoever started the program reads its status.
struct ProgramExit {
    int status;          ///< The status exit was given.
    bool fatal = false;  ///< Ended through fatalExit.
};
/// Ends the program: control goes back to whoever started it, which sees the
/// status.
[[noreturn]] void exit(int status);
/// exit(status) from the program's fatal-error path: the same end and status
/// to the program, but whoever started it learns that the run failed (under
/// DOS the shell saw only the status, 0 for the kit's escape).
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

/// Runs init at start-up and again at every machine reset, as loading the
/// program afresh re-initialises its data: for module variables that live in
/// host memory (a module-level counter, a remembered vector, a pan position).
///
///     static dos::AtLoad atLoad([] { scrwidth = 80; });
struct AtLoad {
    /// Runs init now and at every reset; at namespace scope, so that it is made at start-up.
    explicit AtLoad(void (*init)());
};

/// A typed view of machine memory starting at a far pointer. Elements of two
/// bytes are stored low byte first. The index wraps within the segment.
template <class T>
class FarView {
    static_assert(sizeof(T) == 1 || sizeof(T) == 2, "byte or word elements");

public:
    /// One element of the view: reads and writes go to machine memory each time.
    class Ref {
    public:
        /// The element at p.
        Ref(FarPtr p) : p_(p) {}
        /// Reads the element.
        operator T() const { return load(p_); }
        /// Writes the element.
        Ref& operator=(T v) {
            store(p_, v);
            return *this;
        }
        /// Writes the value of another element: a read there, then a write here.
        Ref& operator=(const Ref& r) {
            store(p_, T(r));
            return *this;
        }
        /// The element's address.
        FarPtr ptr() const { return p_; }

    private:
        FarPtr p_;
    };

    /// A view of address 0000:0000.
    constexpr FarView() = default;
    /// The view whose element 0 is at base.
    constexpr explicit FarView(FarPtr base) : base_(base) {}
    /// Element i, to read or write.
    Ref operator[](size_t i) const { return Ref(at(i)); }
    /// The address of element i, wrapping within the segment.
    constexpr FarPtr at(size_t i) const { return base_ + int(i * sizeof(T)); }
    /// The address of element 0.
    constexpr FarPtr ptr() const { return base_; }

    /// Reads an element at p: peekb, or peek for two-byte elements.
    static T load(FarPtr p) {
        if constexpr (sizeof(T) == 1)
            return T(peekb(p));
        else
            return T(peek(p));
    }
    /// Writes an element at p: pokeb, or poke for two-byte elements.
    static void store(FarPtr p, T v) {
        if constexpr (sizeof(T) == 1)
            pokeb(p, uint8_t(v));
        else
            poke(p, uint16_t(v));
    }

private:
    FarPtr base_{};
};

/// A module-level array that lives in the program's data segment, so that it
/// can be passed to routines as a far pointer. Zero at start-up unless given
/// an initial image, and back to that at every machine reset.
template <class T, size_t N>
class FarArray {
public:
    /// N elements of 0; at namespace scope, so that it is reserved at start-up.
    FarArray() : view_(detail::reserveData(N * sizeof(T), nullptr)) {}
    /// N elements holding init.
    explicit FarArray(const T (&init)[N]) : view_(detail::reserveData(N * sizeof(T), init)) {}

    /// Element i, to read or write in machine memory (i < N is the caller's to keep).
    typename FarView<T>::Ref operator[](size_t i) const { return view_[i]; }
    /// The far address of element i: what the kit's routines take.
    FarPtr ptr(size_t i = 0) const { return view_.at(i); }
    /// N.
    static constexpr size_t size() { return N; }

private:
    FarView<T> view_;
};

/// A byte table shared with an interrupt handler: every element read is an
/// interrupt point, the C++ form of reading a volatile afresh from memory, so
/// a loop that polls it sees what the handler stored meanwhile.
template <size_t N>
class SharedTable {
public:
    /// N bytes of 0 in the program's data segment.
    SharedTable() : view_(detail::reserveData(N, nullptr)) {}
    /// Element i, read afresh after an interrupt point.
    uint8_t operator[](size_t i) const { return detail::pollRead(view_.at(i)); }
    /// Stores v in element i (the handler's side).
    void set(size_t i, uint8_t v) { view_[i] = v; }
    /// The far address of element i.
    FarPtr ptr(size_t i = 0) const { return view_.at(i); }
    /// N.
    static constexpr size_t size() { return N; }

private:
    FarView<uint8_t> view_;
};

}  // namespace dos
