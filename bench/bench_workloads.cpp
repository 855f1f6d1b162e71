// Every shared peer workload, side by side: WORKLOAD/kit (the kit on the
// emulated VGA; kit_xxx for its other forms of the same work),
// WORKLOAD/allegro4 and WORKLOAD/sdl2 (the peers on memory surfaces), and
// WORKLOAD/host for the physical limits. Counter per_pixel: host seconds per
// nominal pixel (section 4 of the workloads), the same denominator for every
// library; coverage: the share of those pixels a library really changes.
// scripts/workload-table.sh prints the whole table with the kit's ratio to
// the best peer.
//
// bench_workloads --digest[=FILTER] prints, instead of timing, a digest of
// the emulated machine's behaviour under every kit workload (the clock after
// each item, at each retrace and frame, the state, the I/O trace), for
// comparing two builds. bench_workloads --once[=FILTER] draws each kit
// list once, untimed, for profiles and instruction counts.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "workloads/harness.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--digest", 8) == 0)
            return workloads::printKitDigests(argv[i][8] == '=' ? argv[i] + 9 : "");
        if (std::strncmp(argv[i], "--once", 6) == 0)
            return workloads::drawKitOnce(argv[i][6] == '=' ? argv[i] + 7 : "");
    }
    for (const std::string& id : workloads::allIds()) {
        const workloads::Workload& w = workloads::workload(id);
        for (auto variants : {workloads::kitVariants, workloads::allegroVariants, workloads::sdlVariants,
                              workloads::hostVariants})
            for (const workloads::Variant& v : variants(w))
                benchmark::RegisterBenchmark((id + "/" + v.suffix).c_str(),
                                             [run = v.run](benchmark::State& state) { run(state); });
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
