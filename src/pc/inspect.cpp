// Read-only looks into the machine (inspect.h), gathered from the units
// that own each part.
#include "pc/inspect.h"

#include <cstring>

#include "pc/memory.h"
#include "pc/vga/state.h"
#include "pc/vga/vga.h"

namespace pc::inspect {

const uint8_t* videoMemory() { return vga::detail::memory.bytes(); }

Adapter adapter() {
    Adapter a{};
    a.mode = vga::currentMode();
    a.misc = vga::misc();
    a.seqIndex = vga::seqIndex();
    for (uint8_t i = 0; i < sizeof a.seq; ++i) a.seq[i] = vga::seq(i);
    a.gcIndex = vga::gcIndex();
    for (uint8_t i = 0; i < sizeof a.gc; ++i) a.gc[i] = vga::gc(i);
    a.crtcIndex = vga::crtcIndex();
    for (uint8_t i = 0; i < sizeof a.crtc; ++i) a.crtc[i] = vga::crtc(i);
    a.attrIndex = vga::attrIndex();
    a.attrExpectsData = vga::attrExpectsData();
    for (uint8_t i = 0; i < sizeof a.attr; ++i) a.attr[i] = vga::attr(i);
    a.pelMask = vga::pelMask();
    a.dacIndex = vga::dacWriteIndex();
    a.startAddress = vga::detail::crtcStartAddress();
    a.lineCompare = vga::detail::crtcLineCompare();
    a.displayEnd = vga::detail::crtcVerticalDisplayEnd();
    a.verticalTotal = vga::detail::crtcVerticalTotal();
    return a;
}

Indexes indexes() {
    using namespace vga::detail;
    return {sequencer.index,       graphics.index, crtController.index, attribute.index,
            attribute.expectsData, miscOutput,     dacUnit.address};
}

DacEntries dac() {
    DacEntries d;
    std::memcpy(d.rgb, vga::detail::dacUnit.rgb, sizeof d.rgb);
    return d;
}

uint8_t memoryByte(uint32_t linear) {
    if (linear >= kMemorySize) return 0xFF;
    switch (regionOf(linear)) {
        case Region::Ram:
            return ram[linear];
        case Region::Video:
            return vga::peek(videoOffset(linear));
        default:
            return 0xFF;
    }
}

}  // namespace pc::inspect
