// The emulated machine's video paths against the host's own memset and
// memcpy of a 320 x 200 screen: single pokes, latched peek/poke copies, the
// string instructions, composing a frame, and a program that only waits for
// the vertical retrace. Each benchmark reports its time as a multiple of the
// matching baseline (x_memset, x_memcpy; the planar rep stosb also of a
// memset of the 256,000 plane bytes it stores, x_memset_planes), for its
// mean iteration and, as _least, its least.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "pc/beam.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/vga/vga.h"

namespace {

constexpr uint32_t kScreen = 64000;
constexpr uint16_t kVideo = 0xA000;

using Clock = std::chrono::steady_clock;

// The planes' bytes a planar write of all four planes stores for every
// address of a screen.
constexpr uint32_t kPlaneBytes = 4 * kScreen;

uint8_t hostA[kScreen], hostB[kScreen], hostPlanes[kPlaneBytes];

// The best of many runs, in ns: the baselines the ratios are taken to.
// Each run is timed by itself, as Ratio times an iteration, so that the
// clock's own cost falls on both sides of a ratio.
template <typename Fn>
double bestOf(Fn fn) {
    double best = 1e30;
    for (int round = 0; round < 2000; ++round) {
        auto t0 = Clock::now();
        fn(round);
        best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - t0).count());
    }
    return best;
}

double memsetNs() {
    static double ns = bestOf([](int i) {
        uint8_t* dst = hostA;
        benchmark::DoNotOptimize(dst);
        std::memset(dst, i, kScreen);
        benchmark::ClobberMemory();
    });
    return ns;
}

// memset of the 256,000 plane bytes that 64,000 planar writes of all four
// planes store: the least a planar rep stosb must cost.
double planesMemsetNs() {
    static double ns = bestOf([](int i) {
        uint8_t* dst = hostPlanes;
        benchmark::DoNotOptimize(dst);
        std::memset(dst, i, kPlaneBytes);
        benchmark::ClobberMemory();
    });
    return ns;
}

double memcpyNs() {
    static double ns = bestOf([](int i) {
        hostA[0] = uint8_t(i);
        uint8_t* dst = hostB;
        benchmark::DoNotOptimize(dst);
        std::memcpy(dst, hostA, kScreen);
        benchmark::ClobberMemory();
    });
    return ns;
}

// Times the loop body itself, so that set-up between iterations (a paused
// timer) does not enter the ratio.
// The ratio NAME is the mean iteration's; NAME_least the least
// iteration's, the baseline's like (other work on the machine can only add
// time to either).
class Ratio {
public:
    explicit Ratio(benchmark::State& state) : state_(state) {}
    void start() { t0_ = Clock::now(); }
    void stop() {
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0_).count();
        total_ += ns, least_ = std::min(least_, ns);
    }
    void report(const std::string& name, double baseline) {
        state_.counters[name] = total_ / double(state_.iterations()) / baseline;
        state_.counters[name + "_least"] = least_ / baseline;
    }

private:
    benchmark::State& state_;
    Clock::time_point t0_;
    double total_ = 0, least_ = 1e30;
};

// The kit's unchained mode: BIOS mode 0x13, then chain-4 off, byte addressing.
void planarMode() {
    dos::REGS r{};
    r.x.ax = 0x0013;
    dos::int86(0x10, &r, &r);
    dos::outport(0x3C4, 0x0604);
    dos::outport(0x3D4, 0x0014);
    dos::outport(0x3D4, 0xE317);
}

void writeMode(uint8_t mode) { dos::outport(0x3CE, uint16_t(0x05 | (0x40 | mode) << 8)); }

void BM_memset_64000(benchmark::State& state) {
    int v = 0;
    for (auto _ : state) {
        uint8_t* dst = hostA;
        benchmark::DoNotOptimize(dst);
        std::memset(dst, ++v, kScreen);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kScreen);
}
BENCHMARK(BM_memset_64000);

void BM_memcpy_64000(benchmark::State& state) {
    for (auto _ : state) {
        ++hostA[0];
        uint8_t* dst = hostB;
        benchmark::DoNotOptimize(dst);
        std::memcpy(dst, hostA, kScreen);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kScreen);
}
BENCHMARK(BM_memcpy_64000);

// 64,000 single byte writes, write mode 0, all four planes.
void BM_pokeb_64000(benchmark::State& state) {
    pc::reset();
    planarMode();
    Ratio ratio(state);
    uint8_t v = 0;
    for (auto _ : state) {
        ratio.start();
        ++v;
        for (uint32_t i = 0; i < kScreen; ++i) dos::pokeb(kVideo, uint16_t(i), v);
        ratio.stop();
    }
    ratio.report("x_memset", memsetNs());
}
BENCHMARK(BM_pokeb_64000);

// A latched copy of a 16,000-byte page (all four planes): one peekb and one
// pokeb a byte under write mode 1.
void BM_latched_peekb_pokeb_16000(benchmark::State& state) {
    pc::reset();
    planarMode();
    writeMode(1);
    Ratio ratio(state);
    for (auto _ : state) {
        ratio.start();
        for (uint32_t i = 0; i < 16000; ++i)
            dos::pokeb(kVideo, uint16_t(16000 + i), dos::peekb(kVideo, uint16_t(i)));
        ratio.stop();
    }
    ratio.report("x_memcpy", memcpyNs());
}
BENCHMARK(BM_latched_peekb_pokeb_16000);

void BM_repStosb_64000(benchmark::State& state) {
    pc::reset();
    planarMode();
    Ratio ratio(state);
    uint8_t v = 0;
    for (auto _ : state) {
        ratio.start();
        dos::repStosb(dos::MK_FP(kVideo, 0), ++v, uint16_t(kScreen));
        ratio.stop();
    }
    ratio.report("x_memset", memsetNs());
    ratio.report("x_memset_planes", planesMemsetNs());
}
BENCHMARK(BM_repStosb_64000);

// The same in the chained mode 0x13, where each byte reaches one plane.
void BM_repStosb_64000_chained(benchmark::State& state) {
    pc::reset();
    dos::REGS r{};
    r.x.ax = 0x0013;
    dos::int86(0x10, &r, &r);
    Ratio ratio(state);
    uint8_t v = 0;
    for (auto _ : state) {
        ratio.start();
        dos::repStosb(dos::MK_FP(kVideo, 0), ++v, uint16_t(kScreen));
        ratio.stop();
    }
    ratio.report("x_memset", memsetNs());
}
BENCHMARK(BM_repStosb_64000_chained);

void BM_latched_repMovsb_16000(benchmark::State& state) {
    pc::reset();
    planarMode();
    writeMode(1);
    Ratio ratio(state);
    for (auto _ : state) {
        ratio.start();
        dos::repMovsb(dos::MK_FP(kVideo, 16000), dos::MK_FP(kVideo, 0), 16000);
        ratio.stop();
    }
    ratio.report("x_memcpy", memcpyNs());
}
BENCHMARK(BM_latched_repMovsb_16000);

// The unchained mode with every plane byte set, panned by a pixel so that
// the scan-out reads across fetch boundaries.
void pannedPicture() {
    pc::reset();
    planarMode();
    for (uint32_t i = 0; i < 65536; ++i)
        for (int p = 0; p < 4; ++p) pc::vga::setPlaneByte(p, uint16_t(i), uint8_t(i * 4 + p));
    dos::inportb(0x3DA);
    dos::outportb(0x3C0, 0x33);
    dos::outportb(0x3C0, 0x02);
}

// One 320 x 400 frame of the unchained mode, composed whole.
void BM_displayFrame(benchmark::State& state) {
    pannedPicture();
    Ratio ratio(state);
    for (auto _ : state) {
        ratio.start();
        const pc::Frame& f = pc::displayFrame();
        benchmark::DoNotOptimize(f.pixels.data());
        ratio.stop();
    }
    ratio.report("x_memcpy", memcpyNs());
}
BENCHMARK(BM_displayFrame);

void BM_displayFrame_chained(benchmark::State& state) {
    pc::reset();
    dos::REGS r{};
    r.x.ax = 0x0013;
    dos::int86(0x10, &r, &r);
    Ratio ratio(state);
    for (auto _ : state) {
        ratio.start();
        const pc::Frame& f = pc::displayFrame();
        benchmark::DoNotOptimize(f.pixels.data());
        ratio.stop();
    }
    ratio.report("x_memcpy", memcpyNs());
}
BENCHMARK(BM_displayFrame_chained);

// The same frame as the beam draws it, with a DAC entry written in every
// displayed line, so that each of the 400 lines is a run of its own with a
// palette change. Counter x_displayFrame: the host time of a frame over
// BM_displayFrame's; the program's own work (the waits and the port writes)
// is in it too, which the run with no one taking frames (argument 0) shows.
void BM_frame_palette_every_line(benchmark::State& state) {
    pannedPicture();
    const bool composed = state.range(0) != 0;
    const pc::Frame* seen = nullptr;
    pc::Hooks hooks;
    if (composed) hooks.frame = [&](const pc::Frame& f) { seen = &f; };
    pc::setHooks(hooks);
    static double wholeNs = bestOf([](int) { benchmark::DoNotOptimize(pc::displayFrame().pixels.data()); });
    uint64_t frame = pc::frameCount() + 1;
    Ratio ratio(state);
    for (auto _ : state) {
        ratio.start();
        for (int y = 0; y < 400; ++y) {
            pc::skipTo(pc::lineStart(frame, y) + 25'000);  // in the line's horizontal blanking
            pc::vga::out(0x3C8, uint8_t(y));
            for (uint8_t c : {uint8_t(y & 63), uint8_t(y >> 6), uint8_t(frame & 63)}) pc::vga::out(0x3C9, c);
        }
        pc::skipTo(pc::displayEnd(frame));
        ratio.stop();
        ++frame;
    }
    if (composed && (!seen || seen->paletteChanges.size() < 399))
        state.SkipWithError("the lines were not composed");
    pc::setHooks({});
    ratio.report("x_displayFrame", wholeNs);
}
BENCHMARK(BM_frame_palette_every_line)->Arg(0)->Arg(1);

// A headless run of 1,000 frames of a program that only waits for the
// vertical retrace, as VertiRetrace does: bit 3 of 0x3DA low, then high.
void BM_retrace_wait_1000_frames(benchmark::State& state) {
    for (auto _ : state) {
        pc::reset();
        while (pc::frameCount() < 1000) {
            while (dos::inportb(0x3DA) & 0x08) {
            }
            while (!(dos::inportb(0x3DA) & 0x08)) {
            }
        }
        benchmark::DoNotOptimize(pc::now());
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(1000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_retrace_wait_1000_frames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
