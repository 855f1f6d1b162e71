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

// --- Columns and Map Mask stores ------------------------------------------------------
// Each written once over the access policy: the plain form takes its
// accesses one by one; the form in a step takes them the same way wherever
// the machine has no faster way for them (outside the graphics window, in
// a register state other than the kit's).

namespace {

template <class Bus>
void pokeColumnOf(uint16_t seg, uint16_t off, int16_t pitch, uint16_t count, uint8_t value) {
    for (uint16_t k = count; k != 0; --k, off = uint16_t(off + pitch)) Bus::pokeb(seg, off, value);
}

template <class Bus>
void spriteColumnOf(uint16_t srcSeg, uint16_t srcOff, int16_t srcStep, uint16_t rows, uint16_t dstSeg,
                    uint16_t dstOff, int16_t dstPitch, uint16_t repeat) {
    for (uint16_t r = rows; r != 0; --r, srcOff = uint16_t(srcOff + srcStep)) {
        for (uint16_t j = repeat; j != 0; --j, dstOff = uint16_t(dstOff + dstPitch)) {
            const uint8_t v = Bus::peekb(srcSeg, srcOff);
            if (v != 0) Bus::pokeb(dstSeg, dstOff, v);
        }
    }
}

template <class Bus>
void bitColumnOf(uint16_t srcSeg, uint16_t srcOff, int16_t srcStep, uint16_t rows, uint16_t dstSeg,
                 uint16_t dstOff, int16_t dstPitch, uint16_t repeat, unsigned shift, uint8_t colour) {
    for (uint16_t r = rows; r != 0; --r, srcOff = uint16_t(srcOff + srcStep)) {
        for (uint16_t j = repeat; j != 0; --j, dstOff = uint16_t(dstOff + dstPitch))
            if ((unsigned(Bus::peekb(srcSeg, srcOff)) << shift) & 0x100) Bus::pokeb(dstSeg, dstOff, colour);
    }
}

template <class Bus>
void mapMaskPokeOf(uint16_t seg, uint16_t off, uint8_t mask, uint8_t value) {
    Bus::outport(0x3C4, uint16_t(mask << 8 | 0x02));
    Bus::pokeb(seg, off, value);
    Bus::outport(0x3C4, 0x0F02);
}

template <class Bus>
void mapMaskSpanOf(uint16_t seg, uint16_t first, uint8_t left, uint16_t last, uint8_t right, uint8_t value) {
    Bus::outportb(0x3C4, 0x02);
    if (first == last) {
        Bus::outportb(0x3C5, uint8_t(left & right));
        Bus::pokeb(seg, first, value);
    } else {
        Bus::outportb(0x3C5, left);
        Bus::pokeb(seg, first, value);
        Bus::outportb(0x3C5, right);
        Bus::pokeb(seg, last, value);
        Bus::outportb(0x3C5, 0x0F);
        Bus::repStosb(MK_FP(seg, uint16_t(first + 1)), value, uint16_t(last - first - 1));
    }
    Bus::outportb(0x3C5, 0x0F);
}

}  // namespace

void pokeColumn(uint16_t seg, uint16_t off, int16_t pitch, uint16_t count, uint8_t value) {
    pokeColumnOf<Each>(seg, off, pitch, count, value);
}
void spriteColumn(uint16_t srcSeg, uint16_t srcOff, int16_t srcStep, uint16_t rows, uint16_t dstSeg,
                  uint16_t dstOff, int16_t dstPitch, uint16_t repeat) {
    spriteColumnOf<Each>(srcSeg, srcOff, srcStep, rows, dstSeg, dstOff, dstPitch, repeat);
}
void bitColumn(uint16_t srcSeg, uint16_t srcOff, int16_t srcStep, uint16_t rows, uint16_t dstSeg,
               uint16_t dstOff, int16_t dstPitch, uint16_t repeat, unsigned shift, uint8_t colour) {
    bitColumnOf<Each>(srcSeg, srcOff, srcStep, rows, dstSeg, dstOff, dstPitch, repeat, shift, colour);
}
void mapMaskPoke(uint16_t seg, uint16_t off, uint8_t mask, uint8_t value) {
    mapMaskPokeOf<Each>(seg, off, mask, value);
}
void mapMaskSpan(uint16_t seg, uint16_t first, uint8_t left, uint16_t last, uint8_t right, uint8_t value) {
    mapMaskSpanOf<Each>(seg, first, left, last, right, value);
}

// --- One step -----------------------------------------------------------------------

Step::Step(uint64_t portCycles, uint64_t bytes) : granted_(pc::stepBegin(portCycles, bytes, endsBy_)) {}
Step::~Step() {
    if (granted_) pc::stepEnd(endsBy_);
}

void InStep::outportb(uint16_t port, uint8_t value) { pc::stepPortOut(port, value); }
void InStep::outport(uint16_t port, uint16_t value) { pc::stepPortOutWord(port, value); }
uint8_t InStep::peekb(uint16_t seg, uint16_t off) { return pc::stepRead(seg, off); }
uint16_t InStep::peek(FarPtr p) {
    const uint8_t lo = pc::stepRead(p.seg, p.off);
    return uint16_t(lo | pc::stepRead(p.seg, uint16_t(p.off + 1)) << 8);
}
void InStep::pokeb(uint16_t seg, uint16_t off, uint8_t value) { pc::stepWrite(seg, off, value); }
void InStep::repStosb(FarPtr dst, uint8_t value, uint16_t count) { pc::stepFill(at(dst), value, count); }
void InStep::repMovsb(FarPtr dst, FarPtr src, uint16_t count) { pc::stepMove(at(dst), at(src), count); }
void InStep::pokeColumn(uint16_t seg, uint16_t off, int16_t pitch, uint16_t count, uint8_t value) {
    if (!pc::stepWriteColumn({seg, off}, uint16_t(pitch), count, value))
        pokeColumnOf<InStep>(seg, off, pitch, count, value);
}
void InStep::spriteColumn(uint16_t srcSeg, uint16_t srcOff, int16_t srcStep, uint16_t rows, uint16_t dstSeg,
                          uint16_t dstOff, int16_t dstPitch, uint16_t repeat) {
    if (!pc::stepSpriteColumn({srcSeg, srcOff}, uint16_t(srcStep), rows, {dstSeg, dstOff}, uint16_t(dstPitch),
                              repeat))
        spriteColumnOf<InStep>(srcSeg, srcOff, srcStep, rows, dstSeg, dstOff, dstPitch, repeat);
}
void InStep::bitColumn(uint16_t srcSeg, uint16_t srcOff, int16_t srcStep, uint16_t rows, uint16_t dstSeg,
                       uint16_t dstOff, int16_t dstPitch, uint16_t repeat, unsigned shift, uint8_t colour) {
    if (!pc::stepBitColumn({srcSeg, srcOff}, uint16_t(srcStep), rows, {dstSeg, dstOff}, uint16_t(dstPitch),
                           repeat, shift, colour))
        bitColumnOf<InStep>(srcSeg, srcOff, srcStep, rows, dstSeg, dstOff, dstPitch, repeat, shift, colour);
}
void InStep::mapMaskPoke(uint16_t seg, uint16_t off, uint8_t mask, uint8_t value) {
    if (!pc::stepMapMaskPoke({seg, off}, mask, value)) mapMaskPokeOf<InStep>(seg, off, mask, value);
}
void InStep::mapMaskSpan(uint16_t seg, uint16_t first, uint8_t left, uint16_t last, uint8_t right,
                         uint8_t value) {
    if (!pc::stepMapMaskSpan(seg, first, left, last, right, value))
        mapMaskSpanOf<InStep>(seg, first, left, last, right, value);
}
bool InStep::columnBlock(uint16_t srcSeg, uint16_t srcOff, int16_t rowStep, int16_t colStep, uint16_t cols,
                         uint16_t rows, uint16_t repX, uint16_t repY, uint16_t dstSeg, uint16_t x,
                         int16_t dstPitch) {
    return pc::stepColumnBlock({srcSeg, srcOff}, uint16_t(rowStep), uint16_t(colStep), cols, rows, repX, repY,
                               dstSeg, x, uint16_t(dstPitch));
}
bool InStep::bitBlock(uint16_t srcSeg, uint16_t srcOff, uint16_t bytes, uint16_t rows, uint16_t dstSeg,
                      uint16_t x, int16_t dstPitch, uint8_t colour, uint16_t fx, uint16_t fy) {
    return pc::stepBitBlock({srcSeg, srcOff}, bytes, rows, dstSeg, x, uint16_t(dstPitch), colour, fx, fy);
}
bool InStep::fillRect(uint16_t seg, uint16_t x1, uint16_t x2, int16_t pitch, uint16_t count, uint8_t value) {
    return pc::stepFillRect(seg, x1, x2, uint16_t(pitch), count, value);
}
bool InStep::maskedPoints(uint16_t seg, const uint16_t* offsets, const uint8_t* masks, size_t n,
                          uint8_t value) {
    return pc::stepMaskedPoints(seg, offsets, masks, n, value);
}
bool InStep::planarPixels(uint16_t rowSeg, uint16_t x, const uint8_t* values, uint32_t n) {
    return pc::stepPlanarPixels(rowSeg, x, values, n);
}
bool InStep::moveRows(FarPtr dst, FarPtr src, uint16_t width, uint16_t rows, int16_t srcPitch,
                      int16_t dstPitch) {
    return pc::stepMoveRows({dst.seg, dst.off}, {src.seg, src.off}, width, rows, uint16_t(srcPitch),
                            uint16_t(dstPitch));
}
bool InStep::nibbleBlock(FarPtr src, uint16_t bytes, uint16_t rows, FarPtr dst, int16_t dstPitch,
                         uint8_t colour) {
    return pc::stepNibbleBlock(at(src), bytes, rows, at(dst), uint16_t(dstPitch), colour);
}
bool gcOutPeekInOneStep(uint16_t word, uint16_t seg, uint16_t off, uint8_t& value) {
    return pc::stepGcOutReadAlone(word, seg, off, value);
}
bool pixelSpanInOneStep(uint16_t seg, uint16_t x1, uint16_t x2, uint8_t value) {
    return pc::stepPixelSpanAlone(seg, x1, x2, value);
}
bool ramFillInOneStep(FarPtr dst, uint8_t value, uint32_t count) {
    return pc::stepRamFill({dst.seg, dst.off}, value, count);
}
bool rowRunsInOneStep(FarPtr table, const uint16_t* runs, size_t n, uint8_t colour, bool points) {
    return pc::stepRowRuns({table.seg, table.off}, runs, n, colour, points);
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
