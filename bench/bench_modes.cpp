// Composing a whole frame in each mode the adapter offers, from video memory
// filled with noise (so that no two rows are alike), as pc::displayFrame()
// does for the window and the captures. Counter time_per_pixel: the host time
// of a frame over its pixels, which the other modes are held to against mode
// 0x13's (BM_Compose/mode13). A double-scanned mode (mode 0x13, the
// unchained 320 x 200, the 200-line 16-colour and CGA modes) composes half
// its lines and copies each to the line below; mode13_single_scan is mode
// 0x13 with every line composed, as in the 350- and 480-line modes and text.
// Each mode's ..._avx2 is the same without AVX-512: the shifts' AVX2 form
// (or the best below it) and the text lines cell by cell, as on processors
// without it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "dos/dos.h"
#include "pc/machine.h"
#include "pc/vga/shift.h"
#include "pc/vga/textdots.h"
#include "pc/vga/vga.h"

namespace {

void biosMode(uint8_t mode) {
    dos::REGS r{};
    r.x.ax = mode;
    dos::int86(0x10, &r, &r);
}

void crtc(std::initializer_list<std::pair<uint8_t, uint8_t>> pairs) {
    dos::outport(0x3D4, 0x0E11);  // registers 0-7 unprotected
    for (auto [index, value] : pairs) dos::outport(0x3D4, uint16_t(value << 8 | index));
}

// Mode 0x13 without its double scan: 400 lines of 400 rows, every line
// composed (mode 0x13 composes 200 and copies each to the line below).
void mode13Single() {
    biosMode(0x13);
    crtc({{0x09, 0x40}});
}

void unchained() {
    biosMode(0x13);
    dos::outport(0x3C4, 0x0604);
    crtc({{0x14, 0x00}, {0x17, 0xE3}});
}

void modeX() {
    unchained();
    dos::outportb(0x3C2, 0xE3);
    crtc({{0x06, 0x0D}, {0x07, 0x3E}, {0x10, 0xEA}, {0x11, 0xAC}, {0x12, 0xDF}, {0x15, 0xE7}, {0x16, 0x06}});
}

void mode360x480() {
    unchained();
    dos::outportb(0x3C2, 0xE7);
    crtc({{0x00, 0x6B},
          {0x01, 0x59},
          {0x02, 0x5A},
          {0x03, 0x8E},
          {0x04, 0x5E},
          {0x05, 0x8A},
          {0x06, 0x0D},
          {0x07, 0x3E},
          {0x09, 0x40},
          {0x10, 0xEA},
          {0x11, 0xAC},
          {0x12, 0xDF},
          {0x13, 0x2D},
          {0x15, 0xE7},
          {0x16, 0x06}});
}

// Noise in every plane byte; in the text modes each attribute's blink bit
// clear, as the BIOS's own text has it.
void noise(bool text) {
    uint32_t x = 2463534242u;
    for (uint32_t a = 0; a < 65536; ++a)
        for (int p = 0; p < 4; ++p) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            pc::vga::setPlaneByte(p, uint16_t(a), uint8_t(text && p == 1 ? x & 0x7F : x));
        }
    if (text)  // the font back in plane 2
        for (int i = 0; i < 256 * 32; ++i) pc::vga::setPlaneByte(2, uint16_t(i), uint8_t(i * 37 >> 3));
}

void BM_Compose(benchmark::State& state, void (*set)(), bool text, bool avx2 = false) {
    pc::vga::detail::useShiftForm(avx2 ? pc::vga::detail::ShiftForm::Avx2 : pc::vga::detail::ShiftForm::Gfni);
    pc::vga::detail::useTextDotsVectors(!avx2);
    pc::reset();
    set();
    noise(text);
    size_t pixels = 0;
    for (auto _ : state) {
        const pc::Frame& f = pc::displayFrame();
        benchmark::DoNotOptimize(f.pixels.data());
        pixels = f.pixels.size();
    }
    state.counters["time_per_pixel"] =
        benchmark::Counter(double(pixels) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["pixels"] = double(pixels);
    pc::vga::detail::useShiftForm(pc::vga::detail::ShiftForm::Gfni);
    pc::vga::detail::useTextDotsVectors(true);
}

template <uint8_t Mode>
void bios() {
    biosMode(Mode);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Compose, mode13, bios<0x13>, false);
BENCHMARK_CAPTURE(BM_Compose, mode13_single_scan, mode13Single, false);
BENCHMARK_CAPTURE(BM_Compose, unchained, unchained, false);
BENCHMARK_CAPTURE(BM_Compose, modeX, modeX, false);
BENCHMARK_CAPTURE(BM_Compose, 360x480, mode360x480, false);
BENCHMARK_CAPTURE(BM_Compose, mode0D, bios<0x0D>, false);
BENCHMARK_CAPTURE(BM_Compose, mode10, bios<0x10>, false);
BENCHMARK_CAPTURE(BM_Compose, mode12, bios<0x12>, false);
BENCHMARK_CAPTURE(BM_Compose, mode04, bios<0x04>, false);
BENCHMARK_CAPTURE(BM_Compose, mode06, bios<0x06>, false);
BENCHMARK_CAPTURE(BM_Compose, text03, bios<0x03>, true);
BENCHMARK_CAPTURE(BM_Compose, text01, bios<0x01>, true);
BENCHMARK_CAPTURE(BM_Compose, text07, bios<0x07>, true);
BENCHMARK_CAPTURE(BM_Compose, mode13_avx2, bios<0x13>, false, true);
BENCHMARK_CAPTURE(BM_Compose, mode0D_avx2, bios<0x0D>, false, true);
BENCHMARK_CAPTURE(BM_Compose, mode10_avx2, bios<0x10>, false, true);
BENCHMARK_CAPTURE(BM_Compose, mode12_avx2, bios<0x12>, false, true);
BENCHMARK_CAPTURE(BM_Compose, mode04_avx2, bios<0x04>, false, true);
BENCHMARK_CAPTURE(BM_Compose, mode06_avx2, bios<0x06>, false, true);
BENCHMARK_CAPTURE(BM_Compose, text03_avx2, bios<0x03>, true, true);
BENCHMARK_CAPTURE(BM_Compose, text01_avx2, bios<0x01>, true, true);
BENCHMARK_CAPTURE(BM_Compose, text07_avx2, bios<0x07>, true, true);

BENCHMARK_MAIN();
