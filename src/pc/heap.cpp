// Conventional memory as the program's loader and DOS leave it: the
// program's data segment, and the far heap above it.
#include "pc/heap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

#include "pc/clock.h"
#include "pc/memory.h"
#include "pc/snapshot_parts.h"

namespace pc {

namespace {

struct DataBlock {
    uint32_t linear;
    std::vector<uint8_t> init;  // empty: zeros
    uint32_t size;
};

struct DataSegment {
    std::vector<DataBlock> blocks;
    uint32_t used = 0;
};

std::vector<void (*)()>& loadHooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}

DataSegment& dataSegment() {
    static DataSegment d;
    return d;
}

void place(const DataBlock& b) {
    if (b.init.empty())
        std::memset(ram + b.linear, 0, b.size);
    else
        std::memcpy(ram + b.linear, b.init.data(), b.size);
}

// Far heap: paragraph-granular first fit over [kHeapFirstSegment, kHeapEndSegment).
std::map<uint16_t, uint32_t>& heap() {  // segment -> paragraphs
    static std::map<uint16_t, uint32_t> blocks;
    return blocks;
}

}  // namespace

FarAddress reserveProgramData(uint32_t bytes, const void* init) {
    DataSegment& d = dataSegment();
    uint32_t start = (d.used + 15) & ~15u;  // paragraph-aligned: each array starts at offset 16k
    if (start + bytes > 0x10000) {
        std::fprintf(stderr, "pc: the program's data segment is full (%u bytes wanted)\n", bytes);
        std::abort();
    }
    d.used = start + bytes;
    DataBlock b{uint32_t(kDataSegment) * 16 + start, {}, bytes};
    if (init) b.init.assign(static_cast<const uint8_t*>(init), static_cast<const uint8_t*>(init) + bytes);
    place(b);
    d.blocks.push_back(std::move(b));
    return {kDataSegment, uint16_t(start)};
}

void restoreProgramData() {
    for (const DataBlock& b : dataSegment().blocks) place(b);
    for (auto init : loadHooks()) init();
}

void addLoadHook(void (*init)()) {
    loadHooks().push_back(init);
    init();
}

uint16_t dosAlloc(uint32_t bytes) {
    charge(kBiosCallCostNs);
    if (bytes == 0 || bytes > 0xFFFFFu) return 0;
    uint32_t paras = (bytes + 15) / 16;
    uint32_t candidate = kHeapFirstSegment;
    for (const auto& [seg, size] : heap()) {
        if (candidate + paras <= seg) break;
        candidate = std::max<uint32_t>(candidate, seg + size);
    }
    if (candidate + paras > kHeapEndSegment) return 0;
    heap()[uint16_t(candidate)] = paras;
    return uint16_t(candidate);
}

void dosFree(uint16_t seg) { heap().erase(seg); }

void snapshot::heapPart(Writer& w) {
    w.put(uint32_t(heap().size()));
    for (const auto& [seg, paras] : heap()) {
        w.put(seg);
        w.put(paras);
    }
}
void heapReset() { heap().clear(); }

namespace {
std::map<uint16_t, uint32_t>& savedHeap() {
    static std::map<uint16_t, uint32_t> blocks;
    return blocks;
}
}  // namespace

void heapSave() { savedHeap() = heap(); }
void heapRestore() { heap() = savedHeap(); }

}  // namespace pc
