#include "host/trace/regnames.h"

namespace host {

namespace {

constexpr const char* kSeq[] = {"Reset", "Clocking Mode", "Map Mask", "Character Map Select", "Memory Mode"};

constexpr const char* kGc[] = {"Set/Reset",     "Enable Set/Reset", "Color Compare",
                               "Data Rotate",   "Read Map Select",  "Graphics Mode",
                               "Miscellaneous", "Color Don't Care", "Bit Mask"};

constexpr const char* kCrtc[] = {"Horizontal Total",
                                 "Horizontal Display End",
                                 "Start Horizontal Blanking",
                                 "End Horizontal Blanking",
                                 "Start Horizontal Retrace",
                                 "End Horizontal Retrace",
                                 "Vertical Total",
                                 "Overflow",
                                 "Preset Row Scan",
                                 "Maximum Scan Line",
                                 "Cursor Start",
                                 "Cursor End",
                                 "Start Address High",
                                 "Start Address Low",
                                 "Cursor Location High",
                                 "Cursor Location Low",
                                 "Vertical Retrace Start",
                                 "Vertical Retrace End",
                                 "Vertical Display End",
                                 "Offset",
                                 "Underline Location",
                                 "Start Vertical Blanking",
                                 "End Vertical Blanking",
                                 "Mode Control",
                                 "Line Compare"};

constexpr const char* kAttr[] = {
    "Palette 0",   "Palette 1",    "Palette 2",      "Palette 3",          "Palette 4",
    "Palette 5",   "Palette 6",    "Palette 7",      "Palette 8",          "Palette 9",
    "Palette 10",  "Palette 11",   "Palette 12",     "Palette 13",         "Palette 14",
    "Palette 15",  "Mode Control", "Overscan Color", "Color Plane Enable", "Horizontal Pel Panning",
    "Color Select"};

template <size_t N>
const char* lookup(const char* const (&names)[N], uint8_t index) {
    return index < N ? names[index] : nullptr;
}

// "SEQ 02 Map Mask", or "SEQ 07" for an index with no register.
std::string reg(const std::string& unit, unsigned index, const char* name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string s = unit + " " + kHex[index >> 4 & 0xF] + kHex[index & 0xF];
    if (name) s += std::string(" ") + name;
    return s;
}

// Every name an access can have, made once: the trace names millions of
// accesses.
struct UnitNames {
    std::string data[64], index[64];
    UnitNames(const char* unit, const char* (*lookup)(uint8_t), unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            data[i] = reg(unit, i, lookup(uint8_t(i)));
            index[i] = reg(std::string(unit) + " index", i, lookup(uint8_t(i)));
        }
    }
};

struct Names {
    UnitNames seq{"SEQ", seqRegisterName, 8};
    UnitNames gc{"GC", gcRegisterName, 16};
    UnitNames crtc{"CRTC", crtcRegisterName, 32};
    UnitNames attr{"ATTR", attrRegisterName, 32};
    std::string attrIndex[64];  // with the palette address source bit
    Names() {
        for (unsigned i = 0; i < 64; ++i)
            attrIndex[i] = attr.index[i & 0x1F] + (i & 0x20 ? " (display on)" : " (display off)");
    }
};
const Names& names() {
    static const Names n;
    return n;
}

AccessName indexed(const UnitNames& u, const pc::IoEvent& e, uint8_t current, uint8_t mask, bool indexPort) {
    if (!indexPort) return {u.data[current & mask]};
    const uint8_t index = uint8_t(e.value) & mask;
    if (e.width == 2 && e.write) return {u.data[index], e.value >> 8};
    return {u.index[index]};
}

// 0x3C0 takes the index or the data as the flip-flop says; it reads back
// the index, 0x3C1 the data.
AccessName attribute(const pc::IoEvent& e, const pc::inspect::Indexes& a) {
    if (!e.write && e.port == 0x3C0) return {"ATTR index"};
    if (!e.write || a.attrExpectsData) return {names().attr.data[a.attr & 0x1F]};
    return {names().attrIndex[e.value & 0x3F]};
}

}  // namespace

const char* seqRegisterName(uint8_t index) { return lookup(kSeq, index); }
const char* gcRegisterName(uint8_t index) { return lookup(kGc, index); }
const char* crtcRegisterName(uint8_t index) { return lookup(kCrtc, index); }
const char* attrRegisterName(uint8_t index) { return lookup(kAttr, index); }

AccessName nameAccess(const pc::IoEvent& e, const pc::inspect::Indexes& a) {
    const Names& n = names();
    // The CRT controller and input status 1 answer at 0x3Dx with colour
    // addresses (misc output bit 0), at 0x3Bx without.
    const uint16_t crtcBase = a.misc & 0x01 ? 0x3D0 : 0x3B0;
    if (e.port == crtcBase + 4) return indexed(n.crtc, e, a.crtc, 0x1F, true);
    if (e.port == crtcBase + 5) return indexed(n.crtc, e, a.crtc, 0x1F, false);
    if (e.port == crtcBase + 0xA) return {e.write ? "Feature Control" : "Input Status 1"};
    switch (e.port) {
        case 0x3C0:
        case 0x3C1:
            return attribute(e, a);
        case 0x3C2:
            return {e.write ? "Miscellaneous Output" : "Input Status 0"};
        case 0x3C4:
            return indexed(n.seq, e, a.seq, 0x07, true);
        case 0x3C5:
            return indexed(n.seq, e, a.seq, 0x07, false);
        case 0x3C6:
            return {"DAC PEL Mask"};
        case 0x3C7:
            return {e.write ? "DAC Read Index" : "DAC State"};
        case 0x3C8:
            return {"DAC Write Index"};
        case 0x3C9:
            return {"DAC Data"};
        case 0x3CA:
            return {"Feature Control"};
        case 0x3CC:
            return {"Miscellaneous Output"};
        case 0x3CE:
            return indexed(n.gc, e, a.gc, 0x0F, true);
        case 0x3CF:
            return indexed(n.gc, e, a.gc, 0x0F, false);
        case 0x20:
            return {e.write ? "PIC Command" : "PIC Request"};
        case 0x21:
            return {"PIC Interrupt Mask"};
        case 0x60:
            return {"Keyboard Data"};
        case 0x61:
            return {"System Control B"};
        case 0x64:
            return {e.write ? "Keyboard Command" : "Keyboard Status"};
        default:
            return {""};
    }
}

std::string accessName(const pc::IoEvent& e, const pc::inspect::Indexes& a) {
    const AccessName n = nameAccess(e, a);
    std::string s(n.text);
    if (n.data >= 0) s += " = " + reg("", unsigned(n.data), nullptr).substr(1);
    return s;
}

std::string interruptName(uint8_t vector, int irq, uint16_t ax) {
    if (irq == 0) return "IRQ 0 timer";
    if (irq == 1) return "IRQ 1 keyboard";
    if (irq > 1) return "IRQ " + std::to_string(irq);
    const uint8_t ah = uint8_t(ax >> 8);
    switch (vector) {
        case 0x10:
            return ah == 0x00 ? "BIOS video: set mode" : ah == 0x0F ? "BIOS video: get mode" : "BIOS video";
        case 0x16:
            switch (ah & 0xEF) {
                case 0x00:
                    return "BIOS keyboard: read key";
                case 0x01:
                    return "BIOS keyboard: key status";
                case 0x02:
                    return "BIOS keyboard: shift flags";
                default:
                    return "BIOS keyboard";
            }
        case 0x1A:
            return ah == 0x00 ? "BIOS time: tick count" : "BIOS time";
        default:
            return {};
    }
}

}  // namespace host
