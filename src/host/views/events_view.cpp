/*
 * Sorts machine events into beam frames and draws one frame of them as an image. The listener
 * calls go through keep into the record that keptFor finds or makes for the event's frame, and
 * frame adds the shown picture to the same record. drawEventView and eventAt both place events
 * with placeOf, so the index eventAt returns agrees with the marks on screen and can be passed on
 * as hovered. What picture and events return for a kept frame points into kept_ and ends when that
 * frame is dropped or cleared.
 */
#include "host/views/events_view.h"

#include <algorithm>
#include <cstdio>

#include "host/views/textscreen.h"
#include "pc/inspect.h"

namespace host {

namespace {

constexpr size_t kFramesKept = 3;
constexpr size_t kMaxEventsAFrame = size_t(1) << 20;  // a frame of nothing but port writes has 60,000
constexpr int kLegendTop = 4, kRowHeight = 16, kGap = 4;
constexpr int kMark = 1;    // a mark reaches this far from its dot: 3 x 3
constexpr int kReach = 4;   // how near the pointer must be to name a mark

constexpr pc::Rgb kHblank{0x20, 0x20, 0x20};
constexpr pc::Rgb kVblank{0x2C, 0x2C, 0x2C};
constexpr pc::Rgb kRetrace{0x68, 0x20, 0x20};
constexpr pc::Rgb kNoPicture{0x10, 0x10, 0x10};
constexpr pc::Rgb kText{0xD0, 0xD0, 0xD0};
constexpr pc::Rgb kRing{0xFF, 0xFF, 0xFF};

struct UnitInfo {
    const char* name;
    pc::Rgb colour;
};
// In the order of EventUnit, whose values index the table.
constexpr UnitInfo kUnits[size_t(EventUnit::Count)] = {
    {"sequencer", {0x40, 0xE0, 0xFF}}, {"graphics", {0x40, 0xFF, 0x40}},  {"CRTC", {0xFF, 0xF0, 0x30}},
    {"attribute", {0xFF, 0x50, 0xFF}}, {"DAC", {0xFF, 0x90, 0x20}},       {"status reads", {0xC0, 0xC0, 0xC0}},
    {"keyboard", {0x50, 0x80, 0xFF}},  {"timer", {0xFF, 0x30, 0x30}},     {"other", {0xB0, 0x80, 0x60}},
};

// An event's place in the frame's timeline.
struct Place {
    int dot, line;
};
Place placeOf(const pc::FrameGeometry& g, const TracedEvent& e) {
    // Clamped, so that a time past the frame's end still gets the last row.
    return {g.dotAt(e.time), std::min(g.lineAt(e.time), g.lines - 1)};
}

pc::Rgb dim(pc::Rgb c) { return {uint8_t(c.r / 2), uint8_t(c.g / 2), uint8_t(c.b / 2)}; }

void fill(RgbImage& out, int x0, int y0, int w, int h, pc::Rgb c) {
    // Clipped to the image on all sides: x0 = -1 with w = 3 paints columns 0 and 1.
    for (int y = std::max(y0, 0); y < std::min(y0 + h, out.height); ++y)
        std::fill_n(&out.at(std::max(x0, 0), y), std::max(0, std::min(x0 + w, out.width) - std::max(x0, 0)), c);
}

}  // namespace

EventUnit eventUnit(const TracedEvent& e) {
    // The vector decides here, not the IRQ: the timer's IRQ 0 comes in as vector 8 and the
    // keyboard's IRQ 1 as vector 9.
    if (e.kind == TracedEvent::Interrupt)
        return e.io.port == 8 ? EventUnit::Timer : e.io.port == 9 ? EventUnit::Keyboard : EventUnit::Other;
    if (e.kind != TracedEvent::Port) return EventUnit::Other;
    switch (e.io.port) {
        case 0x3C4:
        case 0x3C5:
            return EventUnit::Sequencer;
        case 0x3CE:
        case 0x3CF:
            return EventUnit::Graphics;
        case 0x3B4:
        case 0x3B5:
        case 0x3D4:
        case 0x3D5:
            return EventUnit::Crtc;
        case 0x3C0:
        case 0x3C1:
            return EventUnit::Attribute;
        case 0x3C6:
        case 0x3C7:
        case 0x3C8:
        case 0x3C9:
            return EventUnit::Dac;
        case 0x3BA:
        case 0x3DA:
            // Only a read is a status read; a write to these ports reaches another register.
            return e.io.write ? EventUnit::Other : EventUnit::StatusRead;
        case 0x60:
        case 0x61:
        case 0x64:
            return EventUnit::Keyboard;
        default:
            return EventUnit::Other;
    }
}

const char* eventUnitName(EventUnit unit) { return kUnits[size_t(unit)].name; }
pc::Rgb eventUnitColour(EventUnit unit) { return kUnits[size_t(unit)].colour; }

// --- Recording ----------------------------------------------------------------------

FrameEvents::Kept& FrameEvents::keptFor(uint64_t frame) {
    // A new record goes to the back and the front is dropped beyond three, so the reference
    // returned stays good until a third newer record is added or clear is called.
    for (Kept& k : kept_)
        if (k.frame == frame) return k;
    kept_.push_back({frame, {}, {}, false});
    while (kept_.size() > kFramesKept) kept_.pop_front();
    return kept_.back();
}

void FrameEvents::keep(const TracedEvent& e) {
    // Filed by the beam's frame, not by e.frame, which already moves on when the retrace begins:
    // an event in the retrace that starts frame 27 belongs at the bottom of frame 26's timeline.
    std::vector<TracedEvent>& events = keptFor(pc::BeamCursor(e.time).frame()).events;
    if (events.size() < kMaxEventsAFrame) events.push_back(e);
}

void FrameEvents::port(const pc::IoEvent& e) {
    keep({pc::now(), pc::frameCount(), e, pc::inspect::indexes(), TracedEvent::Port});
}
void FrameEvents::interrupt(uint8_t vector, int irq, uint16_t ax) {
    keep({pc::now(), pc::frameCount(), {vector, ax, uint8_t(irq + 1), false}, {}, TracedEvent::Interrupt});
}
void FrameEvents::modeSet(uint8_t mode) {
    keep({pc::now(), pc::frameCount(), {0, mode, 0, false}, {}, TracedEvent::ModeSet});
}

void FrameEvents::frame(const pc::Frame& f) {
    // Set even for a frame that was not composed, since complete depends on it; such a frame keeps
    // its events but has no picture.
    lastShown_ = f.number;
    if (!f.composed) return;
    Kept& k = keptFor(f.number);
    k.picture = f;
    k.havePicture = true;
}

void FrameEvents::clear() {
    kept_.clear();
    // With 0 here complete is false for every n until another frame is shown.
    lastShown_ = 0;
}

const pc::Frame* FrameEvents::picture(uint64_t n) const {
    for (const Kept& k : kept_)
        if (k.frame == n && k.havePicture) return &k.picture;
    return nullptr;
}

const std::vector<TracedEvent>& FrameEvents::events(uint64_t n) const {
    // Gives the returned reference something lasting to point at when frame n is not kept.
    static const std::vector<TracedEvent> none;
    for (const Kept& k : kept_)
        if (k.frame == n) return k.events;
    return none;
}

// --- Drawing --------------------------------------------------------------------------

int eventViewWidth(const pc::FrameGeometry& g) { return g.dotsPerLine; }
int eventViewHeight(const pc::FrameGeometry& g) { return g.lines + kLegendTop + kRowHeight + kGap + kRowHeight; }

void drawEventView(uint64_t n, const pc::Frame* picture, const std::vector<TracedEvent>& events, int hovered,
                   RgbImage& out) {
    const pc::FrameGeometry g = pc::frameGeometry(n);
    const int width = eventViewWidth(g), height = eventViewHeight(g);
    if (out.width != width || out.height != height) out.resize(width, height);
    // The rows above need no clearing, as the loop below paints each of them across the full
    // width.
    fill(out, 0, g.lines, width, height - g.lines, {0, 0, 0});
    // The blanking, the retrace, and the picture where the display is.
    std::array<pc::Rgb, 256> dimmed{};
    for (int y = 0; y < g.lines; ++y) {
        const bool retrace = y >= g.retraceFirstLine && y < g.retraceFirstLine + g.retraceLines;
        if (y >= g.displayedLines) {
            fill(out, 0, y, width, 1, retrace ? kRetrace : kVblank);
            continue;
        }
        fill(out, g.displayedDots, y, width - g.displayedDots, 1, retrace ? kRetrace : kHblank);
        pc::Rgb* row = &out.at(0, y);
        if (!picture || !picture->graphics || picture->width <= 0 || y >= picture->height) {
            std::fill_n(row, g.displayedDots, kNoPicture);
            continue;
        }
        // Without palette changes the colours of row 0 serve the whole frame, which saves a lookup
        // for each row.
        if (y == 0 || !picture->paletteChanges.empty()) {
            const std::array<pc::Rgb, 256> colours = picture->paletteAt(y);
            for (size_t i = 0; i < 256; ++i) dimmed[i] = dim(colours[i]);
        }
        const uint8_t* px = &picture->pixels[size_t(y) * size_t(picture->width)];
        // Dots for each pixel: 640 displayed dots and a picture 320 wide give 2. A width of 300
        // also gives 2, and the 40 dots left over are filled after the row.
        const int step = std::max(1, g.displayedDots / picture->width);
        const int shown = std::min(picture->width, g.displayedDots / step);
        pc::Rgb* to = row;
        if (step == 2) {
            for (int x = 0; x < shown; ++x, to += 2) to[0] = to[1] = dimmed[px[x]];
        } else {
            for (int x = 0; x < shown; ++x, to += step) std::fill_n(to, step, dimmed[px[x]]);
        }
        std::fill(to, row + g.displayedDots, kNoPicture);
    }
    // Each mark in a black edge, so that marks stand out on the picture and
    // on one another.
    for (const TracedEvent& e : events) {
        // All the edges are drawn before any colour, so a later mark's edge cannot cover an
        // earlier mark's colour.
        const Place p = placeOf(g, e);
        fill(out, p.dot - kMark - 1, p.line - kMark - 1, 2 * kMark + 3, 2 * kMark + 3, {0, 0, 0});
    }
    for (const TracedEvent& e : events) {
        const Place p = placeOf(g, e);
        fill(out, p.dot - kMark, p.line - kMark, 2 * kMark + 1, 2 * kMark + 1, eventUnitColour(eventUnit(e)));
    }
    // The legend, and what the pointer is on or how many there are.
    int x = 0;
    const int legend = g.lines + kLegendTop;
    for (size_t u = 0; u < size_t(EventUnit::Count); ++u) {
        fill(out, x, legend + 2, 12, 12, kUnits[u].colour);
        drawString(out, x + 16, legend, kUnits[u].name, kText, {0, 0, 0});
        // A 12-pixel box, 4 of gap, 8 a character and 12 before the next: DAC takes 52.
        x += 16 + 8 * int(std::char_traits<char>::length(kUnits[u].name)) + 12;
    }
    std::string status;
    // An index past the end is treated like -1 and gives the frame's count instead.
    if (hovered >= 0 && size_t(hovered) < events.size()) {
        const TracedEvent& e = events[size_t(hovered)];
        const Place p = placeOf(g, e);
        // d runs along the four sides of a 7 x 7 square, just outside the mark's 5 x 5 black edge.
        for (int d = -3; d <= 3; ++d)
            for (auto [dx, dy] : {std::pair{d, -3}, std::pair{d, 3}, std::pair{-3, d}, std::pair{3, d}})
                if (p.dot + dx >= 0 && p.dot + dx < width && p.line + dy >= 0 && p.line + dy < g.lines)
                    out.at(p.dot + dx, p.line + dy) = kRing;
        status = traceLine(e);
    } else {
        char text[96];
        std::snprintf(text, sizeof text, "frame %llu: %zu events, the retrace at lines %d-%d",
                      static_cast<unsigned long long>(n), events.size(), g.retraceFirstLine,
                      g.retraceFirstLine + g.retraceLines - 1);
        status = text;
    }
    drawString(out, 0, legend + kRowHeight + kGap, status.substr(0, size_t(width / 8)), kText, {0, 0, 0});
}

int eventAt(uint64_t n, const std::vector<TracedEvent>& events, int x, int y) {
    const pc::FrameGeometry g = pc::frameGeometry(n);
    // Squared distances: starting at 17 lets in up to 4 pixels, and the strict comparison below
    // keeps the earliest of equally near events.
    int best = -1, bestDistance = kReach * kReach + 1;
    for (size_t i = 0; i < events.size(); ++i) {
        const Place p = placeOf(g, events[i]);
        const int d = (p.dot - x) * (p.dot - x) + (p.line - y) * (p.line - y);
        if (d < bestDistance) {
            best = int(i);
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace host
