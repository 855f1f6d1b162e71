// The HSV routines on the host: a round trip through RGB2HSV and HSV2RGB
// of every 6-bit colour, and HSVCtrl over a whole palette. (The zoomed
// sprites and one-bit text against the peers are in bench_workloads.)
#include <benchmark/benchmark.h>

#include <cstdint>

#include "dos/dos.h"
#include "pc/machine.h"
#include "planar/planar.h"

namespace {

// RGB2HSV then HSV2RGB of every 6-bit colour, outputs in conventional
// memory; per colour.
void BM_hsv_roundtrip_kit(benchmark::State& state) {
    pc::reset();
    const dos::FarPtr o = dos::farmalloc(6);
    uint32_t sum = 0;
    for (auto _ : state) {
        for (uint16_t r = 0; r < 64; ++r)
            for (uint16_t g = 0; g < 64; ++g)
                for (uint16_t b = 0; b < 64; ++b) {
                    RGB2HSV(r, g, b, o, o + 1, o + 2);
                    HSV2RGB(dos::peekb(o), dos::peekb(o + 1), dos::peekb(o + 2), o + 3, o + 4, o + 5);
                    sum += dos::peekb(o + 3);
                }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["per_colour"] = benchmark::Counter(
        double(state.iterations()) * 262144.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// HSVCtrl over 256 entries of the default palette at 90 % hue, 80 %
// saturation, 110 % value; per entry, DAC writes included.
void BM_hsvctrl_kit(benchmark::State& state) {
    pc::reset();
    vga320Mode();
    const dos::FarPtr r = dos::farmalloc(256), g = dos::farmalloc(256), b = dos::farmalloc(256);
    getNDACR(0, 256, r, g, b);
    const uint64_t start = pc::now();
    for (auto _ : state) HSVCtrl(0, 256, r, g, b, 90, 80, 110);
    state.counters["per_entry"] = benchmark::Counter(
        double(state.iterations()) * 256.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["vga_ns_per_entry"] = double(pc::now() - start) / (double(state.iterations()) * 256.0);
}

}  // namespace

BENCHMARK(BM_hsv_roundtrip_kit)->Name("hsv_roundtrip_262144/kit");
BENCHMARK(BM_hsvctrl_kit)->Name("hsvctrl_256/kit");

BENCHMARK_MAIN();
