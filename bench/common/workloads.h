// The shared peer workloads: the PRNG that every list is generated from.
#pragma once

#include <cstdint>

namespace workloads {

// 32-bit xorshift (shifts 13, 17, 5). After seeding with 2463534242 the first
// three values are 723471715, 2497366906, 2064144800.
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    int range(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }
};

}  // namespace workloads
