// The register trace: every port access, interrupt and BIOS mode set of a
// run, one line each, with the frame, the scan line and the virtual time in
// microseconds at which it happened:
//
//   # frame line      time/us op   port w value register
//        26  400   369240.671 in   3DA  1 09    Input Status 1
//        26  400   369241.171 out  3D4  1 0D    CRTC index 0D Start Address Low
//        26  400   369241.671 out  3D5  1 C1    CRTC 0D Start Address Low
//        26  400   369250.000 int  09   - -     IRQ 1 keyboard
//
// "frame" counts vertical retraces begun (as key scripts do), "line" is the
// scan line the beam is on (0-399 displayed, the retrace from 400).
#pragma once

#include <bitset>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "host/output/output_file.h"
#include "pc/inspect.h"
#include "pc/machine.h"

namespace host {

// Which lines a trace keeps (--trace-ports): ports and units.
struct TraceFilter {
    std::bitset<0x10000> ports;
    bool interrupts = false;
    bool modeSets = false;

    static TraceFilter everything();
};

// Parses a comma-separated list of ports (hexadecimal: 3d4, 0x3D4), port
// ranges (3c0-3cf) and units (seq, gc, crtc, attr, dac, misc, status, vga,
// kbd, pic, int, mode). False with error for anything else.
bool parseTraceFilter(std::string_view text, TraceFilter& filter, std::string& error);
// The unit names, for --help.
std::string traceUnitsHelp();

// One event as the trace writes it: a port access (io), an interrupt (the
// vector in io.port, AX in io.value, irq + 1 in io.width) or a BIOS mode
// set (the mode in io.value).
struct TracedEvent {
    enum Kind : uint8_t { Port, Interrupt, ModeSet };
    uint64_t time, frame;
    pc::IoEvent io;
    pc::inspect::Indexes indexes;  // for a port access, as the adapter stood then
    Kind kind;
    uint16_t line = 0;  // the beam's scan line then
};
// Its line of the trace, without the line end; without the frame, the
// scan line and the time unless withWhen ("out  3D5  1 0C    CRTC 0D ...").
std::string traceLine(const TracedEvent& event, bool withWhen = true);

// Writes the trace to a file while it listens to the machine.
class TraceFile : public pc::trace::Listener {
public:
    TraceFile();
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;
    ~TraceFile() override;

    // Written through host/output/output_file.h: the path takes the trace
    // only once close has written all of it.
    bool open(const std::string& path, const TraceFilter& filter, std::string& error);
    // Writes the rest and closes; false with error when something could not
    // be written.
    bool close(std::string& error);

    void port(const pc::IoEvent& event) override;
    void interrupt(uint8_t vector, int irq, uint16_t ax) override;
    void modeSet(uint8_t mode) override;

    struct Event;
    struct Text;

private:
    void keep(const Event& event);
    void dispatch();
    void writeOldest();

    OutputFile file_;
    TraceFilter filter_;
    std::vector<Event> chunk_;
    std::deque<std::future<Text>> formatting_;  // chunks made into text, oldest first
    std::future<bool> writing_;                 // the write of the last of them
};

}  // namespace host
