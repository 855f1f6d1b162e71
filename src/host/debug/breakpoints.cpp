/*
 * Turns the text of break rules into BreakRule records and back, and matches the records against
 * what the machine does. Port accesses and interrupts arrive through the listener overrides,
 * retraces through retraceBegun, and video writes through a callback that arm registers with
 * pc::watch. Each matcher goes through the rules in order and calls hit for every one that fits,
 * so one access can report several rules. If the handler throws, the loop ends there and later
 * rules are not tried for that event.
 */
#include "host/debug/breakpoints.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "host/keys/keyscript.h"
#include "host/keys/quote.h"
#include "host/trace/trace_file.h"
#include "pc/inspect.h"
#include "pc/watch.h"

namespace host {

const char* const kBreakRulesHelp =
    "port=3D4[,index=0C][,value=5A], frame=N, vram=START-END, int=N (hexadecimal but N of frame)";

namespace {

// The number must fill the whole text, which refuses "3G4", a sign or a bare "0x". v may already
// be changed when the answer is false, as happens with a number above max.
bool parseHex(std::string_view s, uint32_t max, uint32_t& v) {
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.remove_prefix(2);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size() && v <= max;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char above 0x7F can be.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// digits is a minimum: 0x3D4 with 2 gives "3D4", and 0xC gives "0C".
std::string hexText(unsigned v, int digits) {
    char s[16];
    std::snprintf(s, sizeof s, "%0*X", digits, v);
    return s;
}

// The register index a byte written to port selects or goes to, with the
// adapter's indexes as they stand; -1 for a port without indexed registers.
int byteIndex(uint16_t port, uint8_t value, const pc::inspect::Indexes& x) {
    // An index port answers with the register its new value selects, a data port with the one
    // selected earlier. The masks drop bits that do not count, so 2C written to 3D4 selects 0C.
    switch (port) {
        case 0x3C4:
            return value & 0x07;
        case 0x3C5:
            return x.seq;
        case 0x3CE:
            return value & 0x0F;
        case 0x3CF:
            return x.gc;
        case 0x3B4:
        case 0x3D4:
            return value & 0x1F;
        case 0x3B5:
        case 0x3D5:
            return x.crtc;
        case 0x3C0:
            // This port takes index and data in turn. When data is due, the byte belongs to the
            // index already latched; otherwise the byte is the index. Bit 5 is no part of the
            // register number, so 30 names register 10.
            return (x.attrExpectsData ? x.attr : value) & 0x1F;
        case 0x3C7:
        case 0x3C8:
            return value;
        case 0x3C9:
            return x.dacAddress;
        default:
            return -1;
    }
}

// The indexes after a byte written to port, for the second byte of a
// 16-bit write.
void afterByte(uint16_t port, uint8_t value, pc::inspect::Indexes& x) {
    switch (port) {
        case 0x3C4:
            x.seq = value & 0x07;
            break;
        case 0x3CE:
            x.gc = value & 0x0F;
            break;
        case 0x3B4:
        case 0x3D4:
            x.crtc = value & 0x1F;
            break;
        case 0x3C0:
            // Bit 5 is kept here, unlike in byteIndex, which masks it off when it compares.
            if (!x.attrExpectsData) x.attr = value & 0x3F;
            x.attrExpectsData = !x.attrExpectsData;
            break;
        case 0x3C7:
            x.dacAddress = uint8_t(value + 1);  // the entry read is loaded, the address moves on
            break;
        case 0x3C8:
            x.dacAddress = value;
            break;
        default:
            break;
    }
}

}  // namespace

// Only the sign of the answer matters, so a zero byte and default indexes serve.
bool portHasIndex(uint16_t port) { return byteIndex(port, 0, pc::inspect::Indexes{}) >= 0; }

bool parseBreakRule(std::string_view text, BreakRule& out, std::string& error) {
    const std::string shown = "--break " + quote(text);
    auto fail = [&](const std::string& why) {
        error = shown + ": " + why;
        return false;
    };
    // The rule is built here and copied to out only at the end, so each early return leaves out
    // untouched.
    BreakRule rule;
    bool first = true, haveIndex = false, haveValue = false;
    std::string_view rest = text;
    if (trim(rest).empty()) return fail(std::string("an empty rule (") + kBreakRulesHelp + ")");
    // One comma at the very end is accepted, since nothing is left to read after it, but an empty
    // item between two commas is refused as not NAME=VALUE.
    while (!rest.empty() || first) {
        const size_t comma = rest.find(',');
        const std::string_view item = trim(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const size_t eq = item.find('=');
        const std::string key = lower(trim(item.substr(0, eq)));
        const std::string_view v = eq == std::string_view::npos ? std::string_view() : trim(item.substr(eq + 1));
        if (eq == std::string_view::npos || key.empty())
            return fail(quote(item) + " is not NAME=VALUE (" + kBreakRulesHelp + ")");
        uint32_t n = 0;
        // The first item alone settles the kind, and later ones can only narrow it. Order
        // therefore matters: "index=0C,port=3D4" fails on index as an unknown name.
        if (first) {
            first = false;
            if (key == "port") {
                if (!parseHex(v, 0xFFFF, n)) return fail(quote(v) + " is not a port (hexadecimal, 0 to FFFF)");
                rule.kind = BreakRule::Kind::Port;
                rule.port = uint16_t(n);
            } else if (key == "frame") {
                auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), rule.frame);
                if (v.empty() || ec != std::errc() || end != v.data() + v.size() || rule.frame < 1 ||
                    rule.frame > kMaxScriptFrame)
                    return fail(quote(v) + " is not a frame (1 to " + std::to_string(kMaxScriptFrame) + ")");
                rule.kind = BreakRule::Kind::Frame;
            } else if (key == "vram") {
                const size_t dash = v.find('-');
                uint32_t a = 0, b = 0;
                if (!parseHex(trim(v.substr(0, dash)), 0xFFFF, a) ||
                    (dash != std::string_view::npos && !parseHex(trim(v.substr(dash + 1)), 0xFFFF, b)))
                    return fail(quote(v) + " is not a range of offsets (hexadecimal START-END, 0 to FFFF)");
                // A lone offset is a range of one: vram=1F40 gives first and last 1F40.
                if (dash == std::string_view::npos) b = a;
                if (b < a) return fail("the range " + quote(v) + " ends before it starts");
                rule.kind = BreakRule::Kind::Vram;
                rule.first = uint16_t(a);
                rule.last = uint16_t(b);
            } else if (key == "int") {
                if (!parseHex(v, 0xFF, n)) return fail(quote(v) + " is not an interrupt (hexadecimal, 0 to FF)");
                rule.kind = BreakRule::Kind::Interrupt;
                rule.vector = uint8_t(n);
            } else {
                return fail("unknown " + quote(key) + " (" + kBreakRulesHelp + ")");
            }
            continue;
        }
        if (key != "index" && key != "value") return fail("unknown " + quote(key) + " (" + kBreakRulesHelp + ")");
        // The kind can be relied on here because the first item has set it; the Port default never
        // shows through.
        if (rule.kind != BreakRule::Kind::Port) return fail(key + "= narrows only a port rule");
        bool& seen = key == "index" ? haveIndex : haveValue;
        if (seen) return fail(key + "= given twice");
        seen = true;
        if (!parseHex(v, 0xFF, n)) return fail(quote(v) + " is not a byte (hexadecimal, 0 to FF)");
        if (key == "index") {
            // Needs the port, which the first item has stored by now.
            if (!portHasIndex(rule.port))
                return fail("port " + hexText(rule.port, 2) + " has no indexed registers");
            rule.index = int(n);
        } else {
            rule.value = int(n);
        }
    }
    out = rule;
    return true;
}

// Parts left at -1 are omitted, and index comes before value: port 3D5 with index 12 and any value
// gives "port=3D5,index=0C".
std::string formatBreakRule(const BreakRule& r) {
    switch (r.kind) {
        case BreakRule::Kind::Port: {
            std::string s = "port=" + hexText(r.port, 2);
            if (r.index >= 0) s += ",index=" + hexText(unsigned(r.index), 2);
            if (r.value >= 0) s += ",value=" + hexText(unsigned(r.value), 2);
            return s;
        }
        case BreakRule::Kind::Frame:
            return "frame=" + std::to_string(r.frame);
        case BreakRule::Kind::Vram:
        {
            std::string s = "vram=" + hexText(r.first, 4);
            if (r.first != r.last) s += '-' + hexText(r.last, 4);
            return s;
        }
        default:
            return "int=" + hexText(r.vector, 2);
    }
}

// --- Matching --------------------------------------------------------------------

Breakpoints::Breakpoints(std::vector<BreakRule> rules, Handler onHit)
    : rules_(std::move(rules)), onHit_(std::move(onHit)) {
    for (const BreakRule& r : rules_) {
        if (r.kind != BreakRule::Kind::Frame) listens_ = true;
        if (r.kind == BreakRule::Kind::Vram) watchesVideo_ = true;
    }
}

// The video watch's callback holds this object's address, so it must be removed before the object
// goes.
Breakpoints::~Breakpoints() { arm(false); }

void Breakpoints::arm(bool on) {
    // A call that changes nothing stops here, so destroying breakpoints that are not armed leaves
    // the video watch alone.
    if (on == armed_) return;
    armed_ = on;
    // The other matchers test armed_ themselves; only vram rules need something registered
    // outside.
    if (!watchesVideo_) return;
    if (!on) return pc::watch::videoWrites({}, nullptr);
    std::vector<pc::watch::VideoRange> ranges;
    for (const BreakRule& r : rules_)
        if (r.kind == BreakRule::Kind::Vram) ranges.push_back({r.first, r.last});
    // The callback gets an offset but not the range it fell in, so videoWrite finds the rules
    // again. It needs no test of armed_, because disarming takes the watch away.
    pc::watch::videoWrites(std::move(ranges), [this](uint16_t off, uint64_t t) { videoWrite(off, t); });
}

// The time is passed in because a video write brings its own, where the other matchers use
// pc::now().
void Breakpoints::hit(size_t rule, uint64_t time, std::string what) {
    onHit_(BreakHit{rule, pc::frameCount(), time, std::move(what)});
}

void Breakpoints::retraceBegun(uint64_t frame) {
    if (!armed_) return;
    for (size_t i = 0; i < rules_.size(); ++i)
        if (rules_[i].kind == BreakRule::Kind::Frame && rules_[i].frame == frame)
            hit(i, pc::now(), "retrace " + std::to_string(frame) + " begins");
}

void Breakpoints::port(const pc::IoEvent& e) {
    if (!armed_ || !e.write) return;
    // The indexes are kept twice: before stays as it was for the trace line, which describes the
    // whole access, while x moves on with each byte.
    const pc::inspect::Indexes before = pc::inspect::indexes();
    pc::inspect::Indexes x = before;
    const uint16_t ports[2] = {e.port, uint16_t(e.port + 1)};
    const uint8_t bytes[2] = {uint8_t(e.value), uint8_t(e.value >> 8)};
    // The bytes are matched one at a time, low byte first. Writing 5A0C as 16 bits to 3D4 first
    // tests 0C at 3D4, which selects index 0C, then 5A at 3D5 under that index, so
    // port=3D5,index=0C,value=5A is hit.
    for (int b = 0; b < e.width; ++b) {
        const int index = byteIndex(ports[b], bytes[b], x);
        for (size_t i = 0; i < rules_.size(); ++i) {
            const BreakRule& r = rules_[i];
            if (r.kind != BreakRule::Kind::Port || r.port != ports[b]) continue;
            if ((r.index >= 0 && r.index != index) || (r.value >= 0 && r.value != bytes[b])) continue;
            hit(i, pc::now(), traceLine({pc::now(), pc::frameCount(), e, before, TracedEvent::Port}, false));
        }
        // Must follow the matching: at 3C0 it flips between index and data, and the byte would
        // otherwise be judged as the wrong one.
        afterByte(ports[b], bytes[b], x);
    }
}

// The interrupt is handed to traceLine in the shape of a port event, with the vector, AX and irq +
// 1 in its fields and TracedEvent::Interrupt to tell it apart.
void Breakpoints::interrupt(uint8_t vector, int irq, uint16_t ax) {
    if (!armed_) return;
    for (size_t i = 0; i < rules_.size(); ++i)
        if (rules_[i].kind == BreakRule::Kind::Interrupt && rules_[i].vector == vector)
            hit(i, pc::now(),
                traceLine({pc::now(), pc::frameCount(), {vector, ax, uint8_t(irq + 1), false}, {},
                           TracedEvent::Interrupt},
                          false));
}

// Both ends of a range count, and where ranges overlap each rule is reported.
void Breakpoints::videoWrite(uint16_t off, uint64_t time) {
    for (size_t i = 0; i < rules_.size(); ++i) {
        const BreakRule& r = rules_[i];
        if (r.kind == BreakRule::Kind::Vram && off >= r.first && off <= r.last)
            hit(i, time, "write A000:" + hexText(off, 4));
    }
}

}  // namespace host
