// The comparison harness: every workload drawn by the kit on the emulated
// VGA and by the peers on their memory surfaces, each library from its own
// list of arguments prepared before timing, each item one direct call.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "workloads/lists.h"

namespace workloads {

// One way of running a workload: "kit", "kit_planar", "allegro4",
// "allegro4_fastline", "sdl2", "host". The benchmark is named
// WORKLOAD/suffix.
struct Variant {
    std::string suffix;
    std::function<void(benchmark::State&)> run;
};

// A peer's rows, one for each library call that draws the workload: the
// first is the row LIBRARY, the others LIBRARY_CALL; each runs
// run(state, call).
template <class Run>
std::vector<Variant> peerVariants(const std::string& library, const std::vector<std::string>& calls,
                                  Run run) {
    std::vector<Variant> out;
    for (const std::string& call : calls)
        out.push_back({out.empty() ? library : library + "_" + call,
                       [run, call](benchmark::State& state) { run(state, call); }});
    return out;
}

std::vector<Variant> kitVariants(const Workload& w);
std::vector<Variant> allegroVariants(const Workload& w);
std::vector<Variant> sdlVariants(const Workload& w);
std::vector<Variant> hostVariants(const Workload& w);

// The timed loop: every item of the prepared list, in order, one direct
// call each.
template <class T, class Draw>
void timeItems(benchmark::State& state, const std::vector<T>& items, Draw draw) {
    for (auto _ : state) {
        for (const T& it : items) draw(it);
        benchmark::ClobberMemory();
    }
}

// per_pixel: host seconds per nominal pixel; coverage: the share of the
// nominal pixels the library really changed (see coverage()).
inline void reportPixels(benchmark::State& state, const Workload& w, double covered) {
    state.counters["per_pixel"] = benchmark::Counter(
        double(state.iterations()) * w.nominal, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (covered >= 0) state.counters["coverage"] = covered;
}

// The pixels a library really changes, for the first items each drawn alone
// on a clear screen, as a share of their nominal pixels (1 when it draws
// exactly as many as the nominal shape has; transparent pixels of sprites and
// glyphs leave it below 1 alike for every library). Leaves the screen clear.
template <class T, class Clear, class Draw, class Count>
double coverage(const Workload& w, const std::vector<T>& items, Clear clear, Draw draw, Count count) {
    double real = 0, nominal = 0;
    for (size_t i = 0; i < items.size() && i < 48; ++i) {
        clear();
        draw(items[i]);
        real += count();
        nominal += w.itemPixels[i];
    }
    clear();
    return nominal > 0 ? real / nominal : 0;
}

// The pixels of an 8-bit screen that are not 0.
inline int litPixels(const uint8_t* px, int pitch, int width = kScreenW, int height = kScreenH) {
    int n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) n += px[y * pitch + x] != 0;
    return n;
}

// --digest: for every workload the kit draws, the virtual clock after each
// item, video memory, the registers and the I/O trace, as hashes on standard
// output (a reference for showing that a change leaves the emulated machine's
// behaviour as it was).
int printKitDigests(const std::string& filter);
// --once: every kit workload whose id contains the filter, its list drawn
// once, untimed (for profiles and instruction counts); a filter ID/FORM
// (text40_opaque/kit_aligned) draws that one form alone.
int drawKitOnce(const std::string& filter);

}  // namespace workloads
