// The physical limits: the host's own memset and memcpy of 64,000 bytes,
// the floor under any 320 x 200 x 8 fill or copy.
#include <cstring>

#include "workloads/harness.h"

namespace workloads {

namespace {

uint8_t hostA[64000], hostB[64000];

void runHost(benchmark::State& state, const Workload& w) {
    std::vector<int> once(1);
    if (w.id == "memset_64000") {
        int v = 0;
        timeItems(state, once, [&](int) {
            uint8_t* dst = hostA;
            benchmark::DoNotOptimize(dst);
            std::memset(dst, ++v, sizeof hostA);
        });
    } else {
        timeItems(state, once, [&](int) {
            ++hostA[0];
            uint8_t* dst = hostB;
            benchmark::DoNotOptimize(dst);
            std::memcpy(dst, hostA, sizeof hostA);
        });
    }
    reportPixels(state, w, -1);
}

}  // namespace

std::vector<Variant> hostVariants(const Workload& w) {
    if (w.family != Family::HostBaseline) return {};
    return {{"host", [&w](benchmark::State& state) { runHost(state, w); }}};
}

}  // namespace workloads
