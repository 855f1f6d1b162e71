// The adapter's part of the machine's checkpoint: a copy of every unit's
// registers, the derived paths, the latches and video memory. Returning to
// it copies back only the pages of video memory written since. And its part
// of a snapshot (pc/snapshot.h): the same state, field by field.
#include <bit>
#include <cstring>
#include <memory>

#include "pc/memory.h"
#include "pc/snapshot_parts.h"
#include "pc/vga/state.h"
#include "pc/vga/vga.h"

namespace pc::vga {

using namespace detail;

namespace {

struct Saved {
    Sequencer sequencer;
    GraphicsController graphics;
    CrtController crtController;
    AttributeController attribute;
    Dac dac;
    uint8_t miscOutput;
    uint8_t modeNumber;
    Addressing addressing;
    WritePath writePath;
    ReadPath readPath;
    uint32_t latches;
    RegisterWrites registerWrites;
    uint32_t words[kPlaneSize];
};
std::unique_ptr<Saved> saved;

constexpr uint32_t kPageBytes = sizeof(uint32_t) << kVideoPageShift;

}  // namespace

void saveCheckpoint() {
    if (!saved) saved = std::make_unique<Saved>();
    Saved& s = *saved;
    s.sequencer = sequencer;
    s.graphics = graphics;
    s.crtController = crtController;
    s.attribute = attribute;
    s.dac = dacUnit;
    s.miscOutput = miscOutput;
    s.modeNumber = modeNumber;
    s.addressing = addressing;
    s.writePath = writePath;
    s.readPath = readPath;
    s.latches = memory.latches;
    s.registerWrites = registerWrites;
    std::memcpy(s.words, memory.words, sizeof s.words);
    saveBeamCheckpoint();
    std::memset(memory.pageWritten, 0, sizeof memory.pageWritten);
}

void restoreCheckpoint() {
    const Saved& s = *saved;
    sequencer = s.sequencer;
    graphics = s.graphics;
    crtController = s.crtController;
    attribute = s.attribute;
    dacUnit = s.dac;
    miscOutput = s.miscOutput;
    modeNumber = s.modeNumber;
    addressing = s.addressing;
    writePath = s.writePath;
    readPath = s.readPath;
    memory.latches = s.latches;
    registerWrites = s.registerWrites;
    updateCpuWindow();
    // Scan-out reads the registers and the palette afresh.
    lineSetupStale = true;
    for (uint64_t& bits : dacChanged) bits = ~0ull;
    for (uint32_t p = 0; p < kVideoPages; ++p) {
        if (checkpoint::kWritesTracked && !memory.pageWritten[p]) continue;
        std::memcpy(memory.words + (p << kVideoPageShift), s.words + (p << kVideoPageShift), kPageBytes);
        memory.pageWritten[p] = 0;
    }
}

std::optional<checkpoint::Difference> firstDifference(const std::vector<checkpoint::Span>& allowed) {
    const Saved& s = *saved;
    for (uint32_t p = 0; p < kVideoPages; ++p) {
        if (checkpoint::kWritesTracked && !memory.pageWritten[p]) continue;
        const uint32_t end = (p + 1) << kVideoPageShift;
        for (uint32_t a = p << kVideoPageShift, next = 0; a < end; a = next) {
            // Plane bytes outside the allowed planes must be as saved.
            const uint32_t keep = ~detail::expandPlanes(planesAllowed(allowed, a, next));
            next = std::min(next, end);
            if (keep == 0) continue;
            if (keep == ~0u && std::memcmp(memory.words + a, s.words + a, (next - a) * sizeof(uint32_t)) == 0)
                continue;
            for (uint32_t b = a; b < next; ++b) {
                const uint32_t diff = (memory.words[b] ^ s.words[b]) & keep;
                if (!diff) continue;
                const int plane = std::countr_zero(diff) / 8;
                return checkpoint::Difference{true, b, plane, uint8_t(s.words[b] >> (8 * plane)),
                                              uint8_t(memory.words[b] >> (8 * plane))};
            }
        }
    }
    return std::nullopt;
}

void forEachDifference(const std::function<void(const checkpoint::Difference&)>& fn) {
    const Saved& s = *saved;
    for (uint32_t p = 0; p < kVideoPages; ++p) {
        if (checkpoint::kWritesTracked && !memory.pageWritten[p]) continue;
        for (uint32_t b = p << kVideoPageShift, end = b + (1u << kVideoPageShift); b < end; ++b) {
            const uint32_t diff = memory.words[b] ^ s.words[b];
            if (!diff) continue;
            for (int plane = 0; plane < 4; ++plane)
                if (diff >> (8 * plane) & 0xFF)
                    fn(checkpoint::Difference{true, b, plane, uint8_t(s.words[b] >> (8 * plane)),
                                              uint8_t(memory.words[b] >> (8 * plane))});
        }
    }
}

}  // namespace pc::vga

namespace pc::snapshot {

using namespace vga::detail;

void videoPart(Writer& w) { w.bytes(memory.bytes(), sizeof memory.words); }

void adapterPart(Writer& w) {
    const Sequencer& q = sequencer;
    for (uint8_t v : {q.index, q.reset, q.clockingMode, q.mapMask, q.charMapSelect, q.memoryMode}) w.put(v);
    const GraphicsController& g = graphics;
    for (uint8_t v : {g.index, g.setReset, g.enableSetReset, g.colorCompare, g.dataRotate, g.readMapSelect,
                      g.mode, g.misc, g.colorDontCare, g.bitMask})
        w.put(v);
    w.put(crtController.index);
    for (uint8_t i = 0; i < kCrtcRegisterCount; ++i) w.put(crtcRead(i));
    const AttributeController& a = attribute;
    w.put(a.expectsData);
    w.put(a.index);
    w.bytes(a.palette, sizeof a.palette);
    for (uint8_t v : {a.modeControl, a.overscan, a.planeEnable, a.panning, a.colorSelect}) w.put(v);
    const Dac& d = dacUnit;
    w.bytes(d.rgb, sizeof d.rgb);
    for (uint8_t v : {d.pelMask, d.address, d.component, d.hold[0], d.hold[1], d.hold[2]}) w.put(v);
    w.put(d.readMode);
    w.put(miscOutput);
    w.put(modeNumber);
    w.put(memory.latches);
    w.put(registerWrites.startAddress);
    w.put(registerWrites.panning);
    // What the units derive from the registers, which the per-byte paths read.
    w.put(addressing.addressMask);
    for (uint32_t v : addressing.planeSelect) w.put(v);
    w.put(addressing.planar);
    const WritePath& p = writePath;
    w.put(p.store);
    w.put(p.plane);
    w.put(p.plainPlanar);
    w.put(p.storeRow);
    w.put(p.kind);
    for (uint8_t v : {p.mode, p.rotate, p.function}) w.put(v);
    for (uint32_t v : {p.bitMask, p.setReset, p.enableSetReset, p.mapMask}) w.put(v);
    const ReadPath& r = readPath;
    w.put(r.colorCompare);
    w.put(r.onePlane);
    w.bytes(r.planeShift, sizeof r.planeShift);
    w.put(r.compare);
    w.put(r.dontCare);
}

}  // namespace pc::snapshot
