// The fade step's retrace wait and the zoom scene's block passes on the
// host. (The fade step itself against Allegro 4 is in bench_workloads.)
//
// VertiRetrace: the wait alone, a frame of polls of the input status
// register (per call).
//
// zoom_pass: one of the zoom scene's passes over the chained 320 x 200 screen
// at block size f, beside the same block replication written plainly in C++
// on host memory. Counter per_pixel: host time per screen pixel.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/workloads.h"
#include "core/evga.h"
#include "dos/dos.h"
#include "pc/machine.h"
#include "pc/vga/vga.h"
#include "scenes/zoom.h"

namespace {

void perItem(benchmark::State& state, const char* name, double itemsPerIteration) {
    state.SetItemsProcessed(int64_t(double(state.iterations()) * itemsPerIteration));
    state.counters[name] = benchmark::Counter(double(state.iterations()) * itemsPerIteration,
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The part of a step that is waiting: one VertiRetrace, a frame of polls of
// the input status register.
void BM_kit_VertiRetrace(benchmark::State& state) {
    pc::reset();
    SetVgaMode();
    for (auto _ : state) VertiRetrace();
}
BENCHMARK(BM_kit_VertiRetrace)->Name("VertiRetrace/kit");

// --- the zoom passes ---------------------------------------------------------------

constexpr int kW = 320, kH = 200;

std::vector<uint8_t> zoomPicture() {
    std::vector<uint8_t> p(kW * kH);
    workloads::Rng rng(1028);
    for (uint8_t& v : p) v = uint8_t(rng.next());
    return p;
}

// Block replication on host memory: the first row of each block row from
// runs of its corner pixels, the rest copies of it.
void hostZoom(const uint8_t* src, uint8_t* dst, int f) {
    for (int y = 0; y < kH; y += f) {
        uint8_t* row = dst + y * kW;
        for (int x = 0; x < kW; x += f) std::memset(row + x, src[y * kW + x], size_t(std::min(f, kW - x)));
        for (int k = 1; k < f && y + k < kH; ++k) std::memcpy(row + k * kW, row, kW);
    }
}

// Arg 1: ZoomOut(.., 0), the single pass at f = 1. Arg 64: ZoomIn(.., 64),
// the scene's enlarging passes at f = 1 .. 64; per_pixel is per pass.
void BM_kit_zoomPass(benchmark::State& state) {
    const uint16_t steps = uint16_t(state.range(0));
    const std::vector<uint8_t> pic = zoomPicture();
    pc::reset();
    SetVgaMode();
    const dos::FarPtr block = dos::farmalloc(65535 + 16);
    dos::copyIn(dos::MK_FP(uint16_t(block.seg + 1), 0), pic.data(), pic.size());
    SetAddress(block, _SE.ptr(), kW);
    SetVAddress(_PPSE.ptr());
    std::vector<uint8_t> expected(kW * kH), shown(kW * kH);
    hostZoom(pic.data(), expected.data(), steps);
    if (steps == 1)
        ZoomOut(_SE.ptr(), _PPSE.ptr(), 0);
    else
        ZoomIn(_SE.ptr(), _PPSE.ptr(), steps);
    dos::copyOut(shown.data(), dos::MK_FP(0xA000, 0), shown.size());
    if (shown != expected) return state.SkipWithError("the kit's pass differs from the host's");
    for (auto _ : state) {
        if (steps == 1)
            ZoomOut(_SE.ptr(), _PPSE.ptr(), 0);
        else
            ZoomIn(_SE.ptr(), _PPSE.ptr(), steps);
        benchmark::DoNotOptimize(pc::vga::planeByte(0, 0));
    }
    perItem(state, "per_pixel", double(kW * kH) * steps);
}

void BM_host_zoomPass(benchmark::State& state) {
    const int steps = int(state.range(0));
    const std::vector<uint8_t> pic = zoomPicture();
    std::vector<uint8_t> screen(kW * kH);
    for (auto _ : state) {
        for (int f = 1; f <= steps; ++f) hostZoom(pic.data(), screen.data(), f);
        benchmark::ClobberMemory();
    }
    perItem(state, "per_pixel", double(kW * kH) * steps);
}

}  // namespace

BENCHMARK(BM_kit_zoomPass)->Name("zoom_pass/kit")->Arg(1)->Arg(64);
BENCHMARK(BM_host_zoomPass)->Name("zoom_pass/host")->Arg(1)->Arg(64);

BENCHMARK_MAIN();
