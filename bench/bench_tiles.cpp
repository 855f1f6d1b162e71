// The tile-map scroller's costs on the host: one window redraw (DrawMap's
// 176 latched tile copies, no glide) against the 5 % of a frame it may take,
// and the whole headless demonstration run against real time. (The shared
// tilemap_redraw workload is in bench_workloads.)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "core/evga.h"
#include "host/run.h"
#include "pc/beam.h"
#include "pc/machine.h"
#include "planar/mode.h"
#include "scenes/rolscr.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameNs = 1e9 / pc::kFrameRate;  // 14.27 ms

// The scroller's state before its loop: tiles in page 3, 96-byte rows.
// DrawMap with a key that is no arrow draws the window and pans nothing.
void BM_DrawMapWindow(benchmark::State& state) {
    pc::reset();
    vga320Mode();
    LoadMap();
    VirScrW(48);
    uint16_t page = 0;
    int16_t x = 0;
    double ns = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        page ^= 1;
        DrawMap(x, 5, page, 0);
        x = int16_t((x + 1) % 50);
        ns += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    }
    // Host time of one redraw as a share of one displayed frame (target < 5).
    state.counters["frame_percent"] = ns / double(state.iterations()) / kFrameNs * 100.0;
}
BENCHMARK(BM_DrawMapWindow)->Unit(benchmark::kMicrosecond);

// The scene's own demonstration script, headless, with no output files, as
// vgademo runs it: only the frames the stop rules look at are composed.
void BM_DemoRun(benchmark::State& state) {
    uint64_t frames = 0;
    double wallNs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        host::RunOptions o;
        o.scene = "rolscr";
        o.keepLastFrame = false;
        host::RunResult r = host::runHeadless(o);
        wallNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        frames += r.frames;
        if (r.status != 0) state.SkipWithError(r.error.c_str());
    }
    state.counters["frames"] = double(frames) / double(state.iterations());
    state.counters["x_realtime"] = double(frames) * kFrameNs / wallNs;
}
BENCHMARK(BM_DemoRun)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
