// What seeing inside the machine costs: drawing the video memory view and
// the text screen (the window draws one a frame, 70 a second), scaling a
// capture, a headless run with the register trace against one without, and
// one recorded as an animation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "dos/dos.h"
#include "host/capture/capture.h"
#include "host/run.h"
#include "host/views/textscreen.h"
#include "host/views/vram_view.h"

namespace {

// The machine as the scroller leaves it after a step: video memory full.
const pc::Frame& scrollerState() {
    static pc::Frame frame = [] {
        host::RunOptions o;
        o.scene = "rolscr";
        o.keys = "10 right tap\n";
        o.frames = 60;
        return host::runHeadless(o).lastFrame;
    }();
    return frame;
}

void BM_VramView(benchmark::State& state, host::VramLayout layout) {
    const pc::Frame& frame = scrollerState();
    host::RgbImage view;
    for (auto _ : state) {
        host::drawVramView(host::readVramState(frame), layout, view);
        benchmark::DoNotOptimize(view.pixels.data());
    }
    state.counters["views_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_TextScreen(benchmark::State& state) {
    pc::reset();
    for (int i = 0; i < 24; ++i) dos::printf("line %d of a screen of text, as a program prints it\n", i);
    const pc::Frame& frame = pc::displayFrame();
    host::RgbImage image;
    uint64_t phase = 0;
    for (auto _ : state) {
        host::drawTextScreen(host::readTextScreen(), frame.palette, ++phase, image);
        benchmark::DoNotOptimize(image.pixels.data());
    }
}

void BM_CaptureSharp(benchmark::State& state) {
    const pc::Frame& frame = scrollerState();
    host::CaptureFormat f;
    f.scale = int(state.range(0));
    f.aspect = true;
    host::IndexedImage indexed;
    host::RgbImage rgb;
    for (auto _ : state) benchmark::DoNotOptimize(host::makeCapture(frame, f, indexed, rgb));
}

// A scene's headless demonstration, traced to a file or not. Counter
// x_untraced: how many times as long as the untraced run takes.
void BM_TracedRun(benchmark::State& state, const char* scene) {
    const std::string path = (std::filesystem::temp_directory_path() / "vgakit-bench-trace.txt").string();
    auto run = [&](bool traced) {
        host::RunOptions o;
        o.scene = scene;
        if (traced) o.tracePath = path;
        const auto t0 = std::chrono::steady_clock::now();
        const host::RunResult r = host::runHeadless(o);
        if (r.status != 0) state.SkipWithError(r.error.c_str());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    const bool traced = state.range(0);
    double plain = 0, timed = 0;
    for (auto _ : state) {
        timed += run(traced);
        state.PauseTiming();
        plain += traced ? run(false) : 0;
        state.ResumeTiming();
    }
    if (traced) state.counters["x_untraced"] = timed / plain;
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// A scene's headless demonstration recorded as an animation, GIF (argument
// 0) or WebP (1). Counters: bytes, the file's size; x_unrecorded, how many
// times as long as the run without it takes.
void BM_Recorded(benchmark::State& state, const char* scene) {
    const bool webp = state.range(0);
    const std::string path =
        (std::filesystem::temp_directory_path() / (webp ? "vgakit-bench-recording.webp" : "vgakit-bench-recording.gif"))
            .string();
    auto run = [&](bool recorded) {
        host::RunOptions o;
        o.scene = scene;
        o.keepLastFrame = false;
        if (recorded) (webp ? o.webpPath : o.gifPath) = path;
        const auto t0 = std::chrono::steady_clock::now();
        const host::RunResult r = host::runHeadless(o);
        if (r.status != 0) state.SkipWithError(r.error.c_str());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    double plain = 0, timed = 0;
    for (auto _ : state) {
        timed += run(true);
        state.PauseTiming();
        plain += run(false);
        state.ResumeTiming();
    }
    state.counters["x_unrecorded"] = timed / plain;
    std::error_code ec;
    state.counters["bytes"] = double(std::filesystem::file_size(path, ec));
    std::filesystem::remove(path, ec);
}

}  // namespace

BENCHMARK_CAPTURE(BM_VramView, unchained, host::VramLayout::Unchained)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VramView, planes, host::VramLayout::Planes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureSharp)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TracedRun, rolscr, "rolscr")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TracedRun, pan, "pan")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TracedRun, kit, "kit")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_Recorded, rolscr, "rolscr")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Recorded, pan, "pan")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Recorded, kit, "kit")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Recorded, fade, "fade")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Recorded, hscroll, "hscroll")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
