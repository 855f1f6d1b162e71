// The emulated PC as the host and the tests see it: one process-wide machine,
// always present, in its power-on state at start-up (text mode, BIOS handlers
// installed, clock 0).
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pc {

// Brings the whole machine back to its power-on state: memory, adapter,
// keyboard, clock, vectors, heap, console text, hooks left as they are.
void reset();

// ---------------------------------------------------------------------------
// Time (see clock.h for the timing constants and the cost model)
// ---------------------------------------------------------------------------

uint64_t now();         // virtual nanoseconds since power-on
uint64_t frameCount();  // vertical retraces begun since power-on

// ---------------------------------------------------------------------------
// What the monitor shows
// ---------------------------------------------------------------------------

struct Rgb {
    uint8_t r, g, b;
    friend bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
};

constexpr uint64_t kNever = UINT64_MAX;  // a time that has not come (a register never written)

// From scan line `line` of a frame down, palette entry `index` shows `colour`
// (the DAC or the PEL mask was written while the frame was drawn).
struct PaletteChange {
    uint16_t line;
    uint8_t index;
    Rgb colour;
    friend bool operator==(const PaletteChange&, const PaletteChange&) = default;
};

// How the adapter drew a frame: where its display began and when the
// registers behind that were written, for the judder and tear report.
struct FrameTrace {
    uint16_t startAddress = 0;           // the start address the frame began at, byte panning included
    uint8_t panning = 0;                 // pixels of pel panning on its first line
    uint8_t offset = 0;                  // the Offset register then: a virtual row is 8 x offset pixels
    uint64_t latchedAt = 0;              // when the start address was taken (the latch point, see Latch)
    uint64_t startWrittenAt = kNever;    // the last write of a start address register before that
    uint64_t panningWrittenAt = kNever;  // the last write of the pel panning before the first line
    // The beam lines during which video memory that the frame displays was
    // written (-1: none, or tear tracking off; see trackTears).
    int tearFirst = -1, tearLast = -1;
    uint64_t linePs = 0;  // the length of its scan lines, in picoseconds
};

// One composed frame: a palette index per pixel, scan line by scan line,
// and the 256 colours (8-bit, after the PEL mask and the DAC) that the
// monitor shows for them. Its size is the display's as the registers make
// it when the frame begins, in pixels and scan lines: 320 x 400 in mode
// 0x13 (its 200 rows each on two lines), 320 x 480 in Mode X, 640 x 480 in
// mode 0x12, 720 x 400 in text mode 0x03 (80 x 25 cells of 9 x 16).
struct Frame {
    int width = 320;
    int height = 400;
    std::vector<uint8_t> pixels;  // width * height, row-major
    // Each row of the picture is on two scan lines: the mode double-scans,
    // or (in a graphics mode) its rows are an even number of lines, as mode
    // 0x13's and Mode X's are. A capture keeps every second line of such a
    // frame.
    bool doubled = true;
    // When the frame began, and when the next one begins, in picoseconds
    // from power-on (beam.h).
    uint64_t startPs = 0, endPs = 0;
    // What a text screen showed of what blinks: bit 0 the cursor (8 frames
    // on, 8 off), bit 1 the blinking characters (16 and 16).
    uint8_t blink = 0;
    // The colours of the first scan line, and of every line when
    // paletteChanges is empty (the palette stood still while the frame was
    // drawn, as it does for a program that writes it only in the retrace).
    std::array<Rgb, 256> palette{};
    std::vector<PaletteChange> paletteChanges;  // in line order
    uint64_t number = 0;                        // the frame's number: frameCount() when it was drawn
    // Shown in a graphics mode: every scan line was drawn in one (a frame of
    // a text mode shows its text screen, which the animations leave out).
    bool graphics = false;
    FrameTrace trace;
    // False for a frame whose picture no one asked for (Hooks::needPicture):
    // it has its number and nothing else (0 x 0, no pixels, no trace).
    bool composed = true;
    // The DAC entries stored since the display of the frame before ended:
    // the program's palette writes in the retrace before this frame and
    // while it was drawn (a bit an entry, set however often it was written,
    // also to the colour it had).
    std::bitset<256> dacWritten;

    // The colours of scan line y.
    std::array<Rgb, 256> paletteAt(int y) const;
};

// Composes a frame from the adapter's present memory and registers, as if
// they had stood still while it was drawn (its start address the one
// written now, whatever the latch). The blinking of a text screen (the
// cursor 8 frames on and 8 off, blinking characters 16 and 16) is that of
// the present frame, or of frame `blinkFrame`.
const Frame& displayFrame();
const Frame& displayFrame(uint64_t blinkFrame);

// When each frame takes its start address (with the byte panning of the
// preset row scan register). The pel panning, the line compare and
// everything else are used as the beam meets them, line by line.
enum class Latch {
    // As it stands when the frame begins, at the end of the vertical retrace
    // before it: after whatever a program writes in the retrace, so both
    // the start address and the pel panning written there show together,
    // the picture the program's own description promises.
    Frame,
    // At the adapter's latch point, the end of the display before the
    // frame, as the VGA does: a start address written in the retrace shows
    // a frame later than a pel panning written with it.
    Vga,
};
void setLatch(Latch latch);  // reset() brings back Latch::Frame
Latch latch();

// Records in each frame's trace the beam lines during which video memory
// that the frame displays was written. Every video-memory write during the
// display then costs a check, so it is off unless asked for; reset() turns
// it off.
void trackTears(bool on);

// ---------------------------------------------------------------------------
// Hooks for whoever runs the machine (the host, tests)
// ---------------------------------------------------------------------------
// Called from interrupt points, in virtual-time order. A hook may throw to
// stop the running program; the exception leaves through the program's call.
struct Hooks {
    // At the start of vertical retrace number `frame` (1 for the first).
    // Key events given to the keyboard here arrive from this moment on.
    std::function<void(uint64_t frame)> retraceStart;
    // When the display of frame `frame` (the picture drawn after retrace
    // number `frame`) has ended, with the frame as the beam drew it, each
    // scan line from the state at the moment it was drawn. Frames are
    // composed only while this is set. The frame is the hook's to keep: it
    // may swap it for a frame of its own, which scan-out draws a later
    // frame over, so that keeping a frame costs no copy.
    std::function<void(Frame&)> frame;
    // Whether frame `frame`'s picture is needed; unset: every frame's. A
    // frame that is not is still handed to `frame` when its display ends,
    // as a bare one (Frame::composed false), and costs scan-out nothing
    // while it is drawn; the frames after it are composed exactly as in a
    // run that composes every one. Asked once a frame, before its first
    // line, at a time that depends on what the program does (even before
    // retraceStart(frame)): the answer must depend on the number alone.
    std::function<bool(uint64_t frame)> needPicture;
    // True when no key will ever arrive again (a finished key script). A
    // program that then waits for a key in getch is stopped (InputExhausted).
    std::function<bool()> inputExhausted;
};
void setHooks(Hooks hooks);
const Hooks& hooks();

// Thrown out of the program when it waits for a key that can never come.
struct InputExhausted {
    uint64_t frame;
};

// ---------------------------------------------------------------------------
// Keyboard (set-1 scan codes)
// ---------------------------------------------------------------------------

struct Key {
    uint8_t make;   // make code 0x01..0x7F
    bool extended;  // sent with the 0xE0 prefix (the grey keys)
    friend bool operator==(Key a, Key b) { return a.make == b.make && a.extended == b.extended; }
};

// A key goes down or up now. The bytes reach port 0x60 one interrupt at a
// time at the keyboard's serial rate; a held key repeats (typematic).
void keyDown(Key k);
void keyUp(Key k);
bool keyboardIdle();  // no byte queued, no key held

// ---------------------------------------------------------------------------
// Console
// ---------------------------------------------------------------------------

// Everything the program printed since the last reset.
const std::string& consoleText();
// Also called with each piece of console output as it is printed.
void setConsoleSink(std::function<void(const char* text, size_t n)> sink);

// ---------------------------------------------------------------------------
// I/O trace: every port access in order, for register-level tests; and for
// a listener (the host's trace file) every interrupt and mode set as well.
// ---------------------------------------------------------------------------

struct IoEvent {
    uint16_t port;
    uint16_t value;
    uint8_t width;  // 1 or 2 (a 16-bit access is one event)
    bool write;
    friend bool operator==(const IoEvent& a, const IoEvent& b) {
        return a.port == b.port && a.value == b.value && a.width == b.width && a.write == b.write;
    }
};

namespace trace {
void start();                 // clears and starts recording
std::vector<IoEvent> stop();  // stops and returns what was recorded
// Whether anything records (the recorder above or a listener). While one
// does, the machine makes every access singly, at its own time, even where
// a fast form could take a run of them at once.
bool active();

// Hears each event as it happens: pc::now() and pc::frameCount() are its
// moment. A port write is heard before it takes effect (the adapter's
// indexes are those it is written under), a read after. A listener must not
// use the machine's bus.
class Listener {
public:
    virtual ~Listener() = default;
    virtual void port(const IoEvent& event) = 0;
    // A hardware interrupt (irq 0 the timer, 1 the keyboard) or a software
    // one (irq -1) with the AX it was called with.
    virtual void interrupt(uint8_t vector, int irq, uint16_t ax) = 0;
    // A BIOS mode set (int 0x10 AH = 0) with the AL it was asked for.
    virtual void modeSet(uint8_t mode) = 0;
};
void listen(Listener* listener);  // null: none; kept across reset()
}  // namespace trace

}  // namespace pc
