// The run-time layer on top of the machine: each call forwards to the
// machine's bus (memory and ports) or to its BIOS and DOS services, which
// charge the time the call takes. What is left here is the C library's own
// work: formatting, reading files into far buffers, and ending the program.
#include "dos/dos.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "pc/bios.h"
#include "pc/bus.h"
#include "pc/heap.h"
#include "pc/vectors.h"

namespace dos {

namespace {
pc::FarAddress at(FarPtr p) { return {p.seg, p.off}; }
}  // namespace

uint8_t peekb(uint16_t seg, uint16_t off) { return pc::memoryRead(seg, off); }
void pokeb(uint16_t seg, uint16_t off, uint8_t value) { pc::memoryWrite(seg, off, value); }
uint16_t peek(uint16_t seg, uint16_t off) { return pc::memoryReadWord(seg, off); }
void poke(uint16_t seg, uint16_t off, uint16_t value) { pc::memoryWriteWord(seg, off, value); }

void outportb(uint16_t port, uint8_t value) { pc::portOut(port, value); }
void outport(uint16_t port, uint16_t value) { pc::portOutWord(port, value); }
uint8_t inportb(uint16_t port) { return pc::portIn(port); }
uint16_t inport(uint16_t port) { return pc::portInWord(port); }
uint8_t inportbUntil(uint16_t port, uint8_t mask, uint8_t want) { return pc::portInUntil(port, mask, want); }
void outportbBlock(uint16_t port, const uint8_t* values, size_t count) {
    pc::portOutBlock(port, values, uint32_t(count));
}

void repStosb(FarPtr dst, uint8_t value, uint16_t count) { pc::memoryFill(at(dst), value, count); }
void repStosw(FarPtr dst, uint16_t value, uint16_t count) { pc::memoryFillWords(at(dst), value, count); }
void repMovsb(FarPtr dst, FarPtr src, uint16_t count) { pc::memoryMove(at(dst), at(src), count); }
void repMovsw(FarPtr dst, FarPtr src, uint16_t count) {
    pc::memoryMove(at(dst), at(src), uint32_t(count) * 2);
}

void copyIn(FarPtr dst, const void* src, size_t count) { pc::memoryCopyIn(at(dst), src, count); }
void copyOut(void* dst, FarPtr src, size_t count) { pc::memoryCopyOut(dst, at(src), count); }

size_t fread(FarPtr dst, size_t size, size_t n, std::FILE* f) {
    if (size == 0 || n == 0) return 0;
    // A far buffer holds at most 64 KiB before its offset wraps; more than
    // a megabyte cannot be meant.
    size_t want = std::min<size_t>(n, 0x100000 / size + 1) * size;
    uint8_t buf[4096];
    size_t total = 0;
    while (total < want) {
        size_t ask = std::min(sizeof buf, want - total);
        size_t got = std::fread(buf, 1, ask, f);
        copyIn(dst + int(total), buf, got);
        total += got;
        if (got < ask) break;
    }
    return total / size;
}

// --- Interrupts -------------------------------------------------------------------

Isr getvect(int intno) { return pc::dosGetVector(intno); }
void setvect(int intno, Isr handler) { pc::dosSetVector(intno, handler); }

int int86(int intno, REGS* in, REGS* out) {
    const WORDREGS& i = in->x;
    pc::Registers r{i.ax, i.bx, i.cx, i.dx, i.si, i.di, i.cflag, i.flags};
    pc::biosInterrupt(intno, r);
    out->x = {r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.cflag, r.flags};
    return out->x.ax;
}

// --- Heap --------------------------------------------------------------------------

FarPtr farmalloc(uint32_t bytes) {
    uint16_t seg = pc::dosAlloc(bytes);
    return seg ? FarPtr{seg, 0} : FarPtr{};
}

void farfree(FarPtr block) {
    if (!block.isNull()) pc::dosFree(block.seg);
}

// --- Console, keyboard, clock, exit ------------------------------------------------------

// The console library writes to the screen directly: a line feed is only that.
void cputs(const char* text) { pc::dosWrite(text, std::strlen(text), false); }

int printf(const char* format, ...) {
    char small[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) return n;
    if (size_t(n) < sizeof small) {
        pc::dosWrite(small, size_t(n));
    } else {
        std::vector<char> big(size_t(n) + 1);
        va_start(args, format);
        std::vsnprintf(big.data(), big.size(), format, args);
        va_end(args);
        pc::dosWrite(big.data(), size_t(n));
    }
    return n;
}

int getch() { return pc::dosGetch(); }
int kbhit() { return pc::dosKbhit(); }
uint32_t clock() { return pc::dosClock(); }

void exit(int status) { throw ProgramExit{status}; }
void fatalExit(int status) { throw ProgramExit{status, true}; }

AtLoad::AtLoad(void (*init)()) { pc::addLoadHook(init); }

// --- Program data -------------------------------------------------------------------

namespace detail {

FarPtr reserveData(size_t bytes, const void* init) {
    pc::FarAddress a = pc::reserveProgramData(uint32_t(bytes), init);
    return {a.seg, a.off};
}

uint8_t pollRead(FarPtr p) { return pc::memoryPoll(at(p)); }

}  // namespace detail

}  // namespace dos
