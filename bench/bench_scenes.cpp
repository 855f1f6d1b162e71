// The fade, zoom, wave and horizontal-scroll scenes' headless demonstration
// runs (no output files) against real time, taking the machine's own 70.086
// frames a second as the clock, each frame composed as the beam draws it.
// Counter x_realtime: virtual time of the frames shown over host time.
#include <benchmark/benchmark.h>

#include <chrono>

#include "host/run.h"
#include "pc/beam.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameNs = 1e9 / pc::kFrameRate;

void BM_DemoRun(benchmark::State& state, const char* scene, pc::Latch latch) {
    uint64_t frames = 0;
    double wallNs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        host::RunOptions o;
        o.scene = scene;
        o.latch = latch;
        const host::RunResult r = host::runHeadless(o);
        wallNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        frames += r.frames;
        if (r.status != 0) state.SkipWithError(r.error.c_str());
    }
    state.counters["frames"] = double(frames) / double(state.iterations());
    state.counters["x_realtime"] = double(frames) * kFrameNs / wallNs;
}

}  // namespace

BENCHMARK_CAPTURE(BM_DemoRun, fade, "fade", pc::Latch::Frame)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DemoRun, zoom, "zoom", pc::Latch::Frame)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DemoRun, wave, "wave", pc::Latch::Frame)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DemoRun, hscroll, "hscroll", pc::Latch::Frame)->Unit(benchmark::kMillisecond);
// The scenes that touch the display only in the retrace, under the VGA's
// own latch.
BENCHMARK_CAPTURE(BM_DemoRun, fade_vga, "fade", pc::Latch::Vga)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DemoRun, hscroll_vga, "hscroll", pc::Latch::Vga)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
