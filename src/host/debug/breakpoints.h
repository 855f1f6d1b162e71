// Breakpoints: rules that stop the machine at the access that meets them.
//
//   port=3D4            a write to port 0x3D4 (a 16-bit write is two: its
//                       low byte to the port, its high byte to the next one)
//   port=3D5,index=0C   ... to the register index 0x0C selects (a data port
//                       under its unit's index; an index port selecting it;
//                       the DAC's ports by entry)
//   port=3C9,value=3F   ... of that byte
//   frame=N             vertical retrace N begins (as key scripts count)
//   vram=START-END      a CPU write to those offsets of the graphics window
//                       (from 0xA0000; one offset alone: vram=1F40)
//   int=N               a software or hardware interrupt of that vector
//                       (8 the timer, 9 the keyboard, 10 the video BIOS)
//
// Numbers are hexadecimal, as the register trace writes them (0x allowed),
// but the frame, which is decimal. A rule written back by formatBreakRule
// parses to the same rule.
//
// Breakpoints listen to the machine as the trace does (so the machine then
// makes every access singly, at its own time) and watch video memory for
// vram rules (pc/watch.h). A hit calls the handler before the access takes
// effect; the handler may throw to stop the program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine.h"

namespace host {

struct BreakRule {
    enum class Kind : uint8_t { Port, Frame, Vram, Interrupt };
    Kind kind = Kind::Port;
    uint16_t port = 0;
    int index = -1, value = -1;    // Port: the register index and the byte, -1 for any
    uint64_t frame = 0;            // Frame
    uint16_t first = 0, last = 0;  // Vram: offsets, inclusive
    uint8_t vector = 0;            // Interrupt
    friend bool operator==(const BreakRule&, const BreakRule&) = default;
};

// False with error ("--break 'port=3G4': ...") for anything but a rule
// above, and then rule is left as it was.
bool parseBreakRule(std::string_view text, BreakRule& rule, std::string& error);
std::string formatBreakRule(const BreakRule& rule);
// The rules' forms, for --help.
extern const char* const kBreakRulesHelp;

// Whether port has registers that index= can name.
bool portHasIndex(uint16_t port);

struct BreakHit {
    size_t rule;        // which of the rules
    uint64_t frame;     // pc::frameCount() at the hit
    uint64_t time;      // virtual ns of the access
    std::string what;   // the access as the trace names it ("out  3D5  1 0C    CRTC 0D Start Address Low")
};

class Breakpoints : public pc::trace::Listener {
public:
    using Handler = std::function<void(const BreakHit&)>;
    Breakpoints(std::vector<BreakRule> rules, Handler onHit);
    ~Breakpoints() override;
    Breakpoints(const Breakpoints&) = delete;
    Breakpoints& operator=(const Breakpoints&) = delete;

    const std::vector<BreakRule>& rules() const { return rules_; }
    // Whether any rule is about accesses (and so needs the listener).
    bool listens() const { return listens_; }
    // Arms the rules (the video watch for vram rules) or disarms them, as
    // a replay that must not stop passes by.
    void arm(bool on);
    bool armed() const { return armed_; }

    // At the start of vertical retrace `frame`.
    void retraceBegun(uint64_t frame);

    void port(const pc::IoEvent& event) override;
    void interrupt(uint8_t vector, int irq, uint16_t ax) override;
    void modeSet(uint8_t) override {}

private:
    void hit(size_t rule, uint64_t time, std::string what);
    void videoWrite(uint16_t off, uint64_t time);

    std::vector<BreakRule> rules_;
    Handler onHit_;
    bool listens_ = false, watchesVideo_ = false, armed_ = false;
};

}  // namespace host
