/*
 * Turns machine events into lines of text and writes them to a file in order, at little cost to
 * the machine's thread. The listener calls port, interrupt and modeSet drop what the filter leaves
 * out and hand the rest to keep, which gathers events in chunk_. dispatch gives a full chunk to a
 * formatting task, and writeOldest takes texts from the front of formatting_ and starts one write
 * at a time. The file must be opened first, and only close sends the last partial chunk and
 * commits.
 */
#include "host/trace/trace_file.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>

#include "host/keys/quote.h"
#include "host/trace/regnames.h"
#include "pc/beam.h"
#include "pc/bios.h"
#include "pc/inspect.h"

namespace host {

namespace {

struct UnitPorts {
    const char* name;
    std::initializer_list<uint16_t> ports;
};

// The CRT controller and input status 1 answer at 0x3Bx too, with
// monochrome addresses.
const UnitPorts kUnits[] = {
    {"seq", {0x3C4, 0x3C5}},
    {"gc", {0x3CE, 0x3CF}},
    {"crtc", {0x3D4, 0x3D5, 0x3B4, 0x3B5}},
    {"attr", {0x3C0, 0x3C1}},
    {"dac", {0x3C6, 0x3C7, 0x3C8, 0x3C9}},
    {"misc", {0x3C2, 0x3CC}},
    {"status", {0x3DA, 0x3BA}},
    {"vga",
     {0x3C0, 0x3C1, 0x3C2, 0x3C4, 0x3C5, 0x3C6, 0x3C7, 0x3C8, 0x3C9, 0x3CA, 0x3CC, 0x3CE, 0x3CF, 0x3D4, 0x3D5,
      0x3DA, 0x3B4, 0x3B5, 0x3BA}},
    {"kbd", {0x60, 0x61, 0x64}},
    {"pic", {0x20, 0x21}},
};

bool parsePort(std::string_view s, uint16_t& port) {
    // from_chars takes no 0x prefix in base 16, so it is cut here. A bare "0x" is left whole and
    // then fails, because parsing stops at the x.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.remove_prefix(2);
    unsigned v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    // The whole item has to be used up and fit 16 bits: 3d4 gives 0x3D4, while 3d4h and 10000 are
    // refused and leave port untouched.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v > 0xFFFF) return false;
    port = uint16_t(v);
    return true;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Writers into the line being made, each returning where it ended.
char* hex(char* p, unsigned v, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i) *p++ = kDigits[(v >> (4 * i)) & 0xF];
    return p;
}

// Right-aligned decimal in at least `width` characters, two digits a step.
char* decimal(char* p, uint64_t v, int width) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    // Twenty digits hold the largest 64-bit value; they are filled from the end, so 12345 stores
    // 45, then 23, then 1.
    char digits[20];
    char* d = digits + sizeof digits;
    while (v >= 100) {
        d -= 2;
        std::memcpy(d, kPairs + 2 * (v % 100), 2);
        v /= 100;
    }
    if (v >= 10) {
        d -= 2;
        std::memcpy(d, kPairs + 2 * v, 2);
    } else {
        *--d = char('0' + v);
    }
    const int n = int(digits + sizeof digits - d);
    for (int pad = width - n; pad > 0; --pad) *p++ = ' ';
    std::memcpy(p, d, size_t(n));
    return p + n;
}

char* text(char* p, std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

// The room given to each line by format and traceLine. The writers do not check it, so longer
// columns or names need a larger value.
constexpr size_t kLineMax = 256;  // a name is at most a few dozen characters
// 65,536 events, for which format sets aside 16 MiB of text.
constexpr size_t kChunkEvents = 1 << 16;
// Bounds the memory and threads in use when formatting or writing falls behind the machine.
constexpr size_t kChunksInFlight = 8;

// The columns before the op: frame, scan line, time in microseconds.
char* when(char* p, uint64_t frame, int line, uint64_t t) {
    p = decimal(p, frame, 10);
    *p++ = ' ';
    p = decimal(p, uint64_t(line), 4);
    *p++ = ' ';
    // t is in nanoseconds: 369240671 becomes 369240.671, with the fraction always three digits.
    p = decimal(p, t / 1000, 10);
    *p++ = '.';
    const unsigned ns = unsigned(t % 1000);
    *p++ = char('0' + ns / 100);
    *p++ = char('0' + ns / 10 % 10);
    *p++ = char('0' + ns % 10);
    *p++ = ' ';
    return p;
}

char* name(char* p, std::string_view n) {
    // Ends the line. The cut at 192 characters leaves 64 for the columns before the name and the
    // line end.
    p = text(p, n.substr(0, kLineMax - 64));
    *p++ = '\n';
    return p;
}

char* portLine(char* p, const pc::IoEvent& e, const pc::inspect::Indexes& indexes) {
    const bool wide = e.port > 0xFF;
    p = text(p, e.write ? "out  " : "in   ");
    p = hex(p, e.port, wide ? 3 : 2);
    p = text(p, wide ? "  " : "   ");
    p = text(p, e.width == 2 ? "2 " : "1 ");
    p = hex(p, e.value, e.width == 2 ? 4 : 2);
    p = text(p, e.width == 2 ? "  " : "    ");
    const AccessName n = nameAccess(e, indexes);
    if (n.data < 0) return name(p, n.text);
    p = text(p, n.text);
    p = text(p, " = ");
    p = hex(p, unsigned(n.data), 2);
    return name(p, "");
}

char* interruptLine(char* p, uint8_t vector, int irq, uint16_t ax) {
    p = text(p, "int  ");
    p = hex(p, vector, 2);
    p = text(p, "   - ");
    p = irq < 0 ? hex(p, ax, 4) : text(p, "-   ");
    p = text(p, "  ");
    return name(p, interruptName(vector, irq, ax));
}

char* modeLine(char* p, uint8_t mode) {
    p = text(p, "mode -     - ");
    p = hex(p, mode, 2);
    p = text(p, "    ");
    if (const char* shows = pc::videoModeName(mode)) {
        p = text(p, "BIOS mode ");
        // Bit 7 is the flag to keep video memory, not part of the number: 93 prints as 13 here,
        // and the note follows at the end.
        p = hex(p, uint8_t(mode & 0x7F), 2);
        p = text(p, ": ");
        p = text(p, shows);
    } else {
        p = text(p, "BIOS mode (taken as 03: 80 x 25 text)");
    }
    return name(p, mode & 0x80 ? ", video memory kept" : "");
}

// The event's line, with its frame, scan line and time or without.
char* eventLine(char* p, const TracedEvent& e, bool withWhen = true) {
    if (withWhen) p = when(p, e.frame, e.line, e.time);
    switch (e.kind) {
        case TracedEvent::Port:
            return portLine(p, e.io, e.indexes);
        case TracedEvent::Interrupt:
            // Undoes the packing in interrupt: a width of 0 gives back irq -1, and 2 gives IRQ 1.
            return interruptLine(p, uint8_t(e.io.port), int(e.io.width) - 1, e.io.value);
        default:
            return modeLine(p, uint8_t(e.io.value));
    }
}

}  // namespace

// What the machine's thread keeps of an event: enough to write its line
// later, on another thread.
struct TraceFile::Event : TracedEvent {};

// A chunk's text, in storage left uninitialised (the lines overwrite it).
struct TraceFile::Text {
    std::unique_ptr<char[]> data;
    size_t size = 0;
};

namespace {

using Text = TraceFile::Text;

Text format(const std::vector<TraceFile::Event>& events) {
    // Plain new char[] leaves the bytes unset, where make_unique would first zero up to 16 MiB for
    // a full chunk.
    Text out{std::unique_ptr<char[]>(new char[events.size() * kLineMax]), 0};
    char* p = out.data.get();
    for (const TraceFile::Event& e : events) p = eventLine(p, e);
    out.size = size_t(p - out.data.get());
    return out;
}

}  // namespace

std::string traceLine(const TracedEvent& e, bool withWhen) {
    char line[kLineMax];
    const char* end = eventLine(line, e, withWhen);
    return std::string(line, size_t(end - line - 1));  // without the line end
}

TraceFilter TraceFilter::everything() {
    TraceFilter f;
    f.ports.set();
    f.interrupts = f.modeSets = true;
    return f;
}

bool parseTraceFilter(std::string_view text, TraceFilter& filter, std::string& error) {
    filter = TraceFilter{};
    bool any = false;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        // Empty items are skipped, so a stray comma does no harm, but a list of nothing else fails
        // at the end.
        if (item.empty()) continue;
        const std::string name = lower(item);
        bool known = false;
        for (const UnitPorts& u : kUnits)
            if (name == u.name) {
                for (uint16_t p : u.ports) filter.ports.set(p);
                known = true;
            }
        if (name == "int") filter.interrupts = known = true;
        if (name == "mode") filter.modeSets = known = true;
        uint16_t first = 0, last = 0;
        const size_t dash = item.find('-');
        // Unit names go first: dac is also a hexadecimal number, and known keeps it from being
        // read as port DAC. 0xdac names that port.
        if (!known && dash == std::string_view::npos && parsePort(item, first)) {
            filter.ports.set(first);
            known = true;
        } else if (!known && dash != std::string_view::npos && parsePort(item.substr(0, dash), first) &&
                   parsePort(item.substr(dash + 1), last) && first <= last) {
            // The counter is wider than a port, since a 16-bit one would wrap at ffff and a range
            // ending there would never finish.
            for (uint32_t p = first; p <= last; ++p) filter.ports.set(p);
            known = true;
        }
        if (!known) {
            error = "--trace-ports: " + quote(item) + " is neither a port (3d4, 3c0-3cf) nor a unit (" +
                    traceUnitsHelp() + ")";
            return false;
        }
        any = true;
    }
    if (!any) {
        error = "--trace-ports: nothing named (a list such as 'crtc,attr,3c9')";
        return false;
    }
    return true;
}

std::string traceUnitsHelp() {
    std::string s;
    for (const UnitPorts& u : kUnits) s += std::string(u.name) + ", ";
    return s + "int, mode";
}

TraceFile::TraceFile() = default;

// A trace that was not closed belongs to a run that did not finish: the
// path keeps what it held.
TraceFile::~TraceFile() {
    // A running write uses file_ through a pointer, so it has to end before the file is abandoned.
    // Texts and events not yet written are dropped.
    for (auto& f : formatting_) f.wait();
    if (writing_.valid()) writing_.wait();
    file_.abandon();
}

bool TraceFile::open(const std::string& path, const TraceFilter& filter, std::string& error) {
    if (!file_.open(path, error)) return false;
    filter_ = filter;
    chunk_.reserve(kChunkEvents);
    static constexpr char kHeader[] = "# frame line      time/us op   port w value register\n";
    file_.write(kHeader, sizeof kHeader - 1);
    return true;
}

bool TraceFile::close(std::string& error) {
    // Without an open file there is nothing to do. Otherwise the order matters: send the partial
    // chunk, write the texts oldest first, wait for the last write, then commit.
    if (!file_.isOpen()) return true;
    dispatch();
    while (!formatting_.empty()) writeOldest();
    if (writing_.valid()) writing_.get();
    return file_.commit(error);
}

// The machine's thread only keeps each event; a full chunk of them is made
// into text on a thread of its own, several at once, and written in order by
// another while the machine goes on.
void TraceFile::keep(const Event& e) {
    chunk_.push_back(e);
    // The beam's line is found here, on the machine's thread, with the
    // timing the beam ran by then.
    chunk_.back().line = uint16_t(pc::BeamCursor(e.time).line());
    if (chunk_.size() == kChunkEvents) dispatch();
}

// May hold up the machine's thread: with a ninth chunk pending, writeOldest waits for the oldest
// text and for the write before it.
void TraceFile::dispatch() {
    if (chunk_.empty()) return;
    // The events move into the task, which owns them from here on; the machine's thread goes on
    // with a fresh vector and shares nothing with it.
    formatting_.push_back(
        std::async(std::launch::async, [events = std::move(chunk_)] { return format(events); }));
    chunk_ = {};
    chunk_.reserve(kChunkEvents);
    while (formatting_.size() > kChunksInFlight) writeOldest();
}

// formatting_ must not be empty. Taking the front keeps the order of events, however the
// formatting tasks finish.
void TraceFile::writeOldest() {
    Text text = formatting_.front().get();
    formatting_.pop_front();
    // Waiting for the previous write first means that one task at a time touches file_ and that
    // texts land in order.
    if (writing_.valid()) writing_.get();
    writing_ = std::async(std::launch::async, [file = &file_, text = std::move(text)] {
        return file->write(text.data.get(), text.size);
    });
}

void TraceFile::port(const pc::IoEvent& e) {
    if (!file_.isOpen() || !filter_.ports.test(e.port)) return;
    // The indexes are read now, because by the time the line is formatted the program may have
    // selected other registers.
    keep({{pc::now(), pc::frameCount(), e, pc::inspect::indexes(), Event::Port}});
}

void TraceFile::interrupt(uint8_t vector, int irq, uint16_t ax) {
    if (!file_.isOpen() || !filter_.interrupts) return;
    keep({{pc::now(), pc::frameCount(), {vector, ax, uint8_t(irq + 1), false}, {}, Event::Interrupt}});
}

void TraceFile::modeSet(uint8_t mode) {
    if (!file_.isOpen() || !filter_.modeSets) return;
    keep({{pc::now(), pc::frameCount(), {0, mode, 0, false}, {}, Event::ModeSet}});
}

}  // namespace host
