// The event view: the whole of a beam frame as a timeline, every line of
// it (the displayed ones, the blanked ones and the vertical retrace) one row
// and every dot clock of a line one column (a period of the 25 MHz clock),
// the frame's picture in its place (dimmed, each pixel as many dots wide
// as the display gives it), and every port access,
// interrupt and mode set of the frame a mark where the beam was when it
// happened, coloured by unit, with a legend under it. A palette write made
// as the beam draws line 100 is a mark on row 100; a program that writes
// in the retrace has its marks in the retrace band.
//
// Frame N's timeline runs from the start of its first displayed line to
// the start of frame N + 1's: its blanked lines at the bottom hold the
// retrace that begins frame N + 1 (the register trace counts the events
// from there with frame N + 1).
//
// FrameEvents listens to the machine as the trace does and keeps the last
// frames' events and pictures; the view is drawn from them.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/capture/image.h"
#include "host/trace/trace_file.h"
#include "pc/beam.h"
#include "pc/machine.h"

namespace host {

// The units the marks are coloured by, in the legend's order.
enum class EventUnit : uint8_t {
    Sequencer,
    Graphics,
    Crtc,
    Attribute,
    Dac,
    StatusRead,  // input status reads
    Keyboard,  // its ports and IRQ 1
    Timer,     // IRQ 0
    Other,     // misc output, the interrupt controller, the BIOS calls, mode sets
    Count
};
EventUnit eventUnit(const TracedEvent& e);
const char* eventUnitName(EventUnit unit);
pc::Rgb eventUnitColour(EventUnit unit);

// Events and pictures of the last few beam frames.
class FrameEvents : public pc::trace::Listener {
public:
    void port(const pc::IoEvent& e) override;
    void interrupt(uint8_t vector, int irq, uint16_t ax) override;
    void modeSet(uint8_t mode) override;
    // Every frame the run shows, as its display ends: kept for its view.
    void frame(const pc::Frame& frame);
    void clear();

    // Frame n's timeline is complete once frame n + 1's display has ended.
    bool complete(uint64_t n) const { return lastShown_ > n; }
    const pc::Frame* picture(uint64_t n) const;
    // Frame n's events in time order (none when none was kept).
    const std::vector<TracedEvent>& events(uint64_t n) const;

private:
    struct Kept {
        uint64_t frame;
        std::vector<TracedEvent> events;
        pc::Frame picture;
        bool havePicture = false;
    };
    Kept& keptFor(uint64_t frame);
    void keep(const TracedEvent& e);

    std::deque<Kept> kept_;
    uint64_t lastShown_ = 0;
};

// The view's size for a frame's geometry: the timeline, then the legend and
// a status line.
int eventViewWidth(const pc::FrameGeometry& g);
int eventViewHeight(const pc::FrameGeometry& g);

// Draws frame n's timeline. hovered: an index into events to name in the
// status line (as the trace writes it) and ring, or -1.
void drawEventView(uint64_t n, const pc::Frame* picture, const std::vector<TracedEvent>& events, int hovered,
                   RgbImage& out);

// The event whose mark is nearest view pixel (x, y), within a few pixels;
// -1 when none is.
int eventAt(uint64_t n, const std::vector<TracedEvent>& events, int x, int y);

}  // namespace host
