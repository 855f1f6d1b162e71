// The VGA adapter: what the rest of the machine calls, and what tests read.
//
// The adapter owns video memory (four 64 KiB planes and the latches), its
// registers, the DAC and scan-out. Memory at 0xA0000-0xAFFFF and the ports
// 0x3C0-0x3CF and 0x3D4/0x3D5/0x3DA are routed here by the machine.
#pragma once

#include <cstdint>

#include "pc/beam.h"
#include "pc/checkpoint.h"
#include "pc/machine.h"

namespace pc::vga {

void reset();  // power-on state: mode 0x03 registers, memory cleared

// CPU access to the graphics window, offset from 0xA0000. A read loads the
// latches and returns what the read mode makes of them; a write goes through
// the write mode into the planes that the map mask and the addressing enable.
// (The machine's CPU accesses use the inline forms of access.h.)
uint8_t read(uint16_t off);
void write(uint16_t off, uint8_t value);
// What read(off) would return, the latches left as they are.
uint8_t peek(uint16_t off);
// The BIOS's own accesses to a text screen: byte `off` of the window as
// the text modes' odd/even addressing places it (the even offsets in plane
// 0, the character codes; the odd ones in plane 1, their attributes, both
// at the even address), past the write path and the latches, costing
// nothing. A write lets scan-out catch up first.
uint8_t textByte(uint16_t off);
void setTextByte(uint16_t off, uint8_t value);
// The same for `cells` cells from the even offset off on (not past 64 KiB):
// each its character and attribute.
void fillTextCells(uint16_t off, uint32_t cells, uint8_t character, uint8_t attribute);

// String forms: exactly what count single reads and writes in ascending
// order would do (offsets wrap at 64 KiB), with fast paths for the common
// register states.
void fill(uint16_t off, uint8_t value, uint32_t count);
void copy(uint16_t dst, uint16_t src, uint32_t count);  // each byte: read src, write dst
// The same, always through the general per-byte path (reference for tests).
void fillReference(uint16_t off, uint8_t value, uint32_t count);
void copyReference(uint16_t dst, uint16_t src, uint32_t count);
uint8_t readReference(uint16_t off);
// Between video memory and a host buffer (a block move to or from RAM): what
// count single writes or reads in ascending order do.
void writeBlock(uint16_t off, const uint8_t* src, uint32_t count);
void readBlock(uint8_t* dst, uint16_t off, uint32_t count);

bool ownsPort(uint16_t port);
bool ownsPortPair(uint16_t port);  // port and port + 1
uint8_t in(uint16_t port);
void out(uint16_t port, uint8_t value);
// A 16-bit write to two adapter ports: what out(port, low byte) and then
// out(port + 1, high byte) do.
void outWord(uint16_t port, uint16_t value);
void outBlock(uint16_t port, const uint8_t* values, uint32_t count);  // count out()s in a row

// Input status 1 (port 0x3DA) at virtual time t, without side effects.
uint8_t status(uint64_t t);
// The first time after t at which status() changes.
uint64_t nextStatusChange(uint64_t t);
// The first time after t at which status() & mask changes (UINT64_MAX when
// no bit of the mask ever does).
uint64_t nextStatusChange(uint64_t t, uint8_t mask);

// BIOS int 0x10 AH=0: loads the standard register set and default DAC palette
// of the mode (modes.cpp lists them; others are treated as 0x03), clears
// video memory unless bit 7 asks to keep it, and in a text mode loads the
// font into plane 2.
void setMode(uint8_t mode);
uint8_t currentMode();
// What the mode shows ("640 x 480 x 16", "80 x 25 text"); null for a mode
// number the BIOS does not offer (bit 7 ignored).
const char* modeName(uint8_t mode);
// The BIOS moving the text cursor: CRTC 0x0E/0x0F.
void setCursorLocation(uint16_t location);

// Scan-out: fills frame with what the monitor would show if memory and the
// registers stood as they are now, its blinking text as in frame
// `blinkFrame`.
void compose(Frame& frame, uint64_t blinkFrame);
// The same with every line fetched address by address (reference for tests).
void composeReference(Frame& frame, uint64_t blinkFrame);

// The adapter's part of the machine's checkpoint (machine.h): registers,
// derived paths, latches and video memory.
void saveCheckpoint();
void restoreCheckpoint();
// Scan-out's frame in progress, once the clock is back (scanout.cpp): as it
// was, when frames are composed now as then; hooks and the latch and tear
// settings stay as they are.
void saveBeamCheckpoint();
void restoreBeamCheckpoint();
std::optional<checkpoint::Difference> firstDifference(const std::vector<checkpoint::Span>& allowed);
void forEachDifference(const std::function<void(const checkpoint::Difference&)>& fn);

// --- Scan-out following the beam (scanout.cpp; beam.h gives the rule) -------
// Starts or stops composing each frame as the beam draws it (from time t).
// While stopped, clk.catchUpAt never comes.
inline void follow(bool on, uint64_t t) { beam::follow(on, t); }
// Composes every line the beam has begun by t, and takes the end of the
// display where it has passed; sets clk.catchUpAt to the next moment.
inline void catchUp(uint64_t t) { beam::catchUp(t); }
// The moments of a followed frame, as the beam unit hands them over: before
// the first line of frame `frame`, lines [from, to) of it, the end of its
// display (skipped: no one needed its picture, and none was drawn), the end
// of the retrace after it; and the start of following.
void frameBegins(uint64_t frame);
void linesDue(int from, int to);
void displayEnds(uint64_t frame, bool skipped);
void retraceEnds();
void followingStarts();
// Before a CPU write at off at time t (called once t >= clk.catchUpAt).
void beforeVideoWrite(uint64_t t, uint16_t off);
// Whether count CPU writes into video memory from off, the last of them at
// time `until`, may all be made now without scan-out catching up: nothing
// is due before then, or (while tears are not tracked) none of them reaches
// the memory of a line that the beam will have begun by then and scan-out
// not yet composed (a page not shown, the rows below the beam); beam.h
// gives the rule.
bool writesNeedNoCatchUp(uint16_t off, uint32_t count, uint64_t until);
// A block write of count bytes from off, each costing `cost` ns, the first
// at now + cost: how many of them to make together, before scan-out must
// catch up again (at least one; it catches up first where the first needs
// it).
uint32_t videoWriteRun(uint16_t off, uint32_t count, uint64_t cost);
// The last frame whose display has ended.
Frame& shownFrame();
void setLatch(Latch latch);
Latch latch();
void trackTears(bool on);
void resetBeam();  // power-on: frame 0 of the beam, Latch::Frame, no tear tracking

// --- Inspection for tests, by the unit that answers ---------------------------
// seq.cpp, gc.cpp, crtc.cpp: the index and the registers as read back
uint8_t seqIndex();
uint8_t seq(uint8_t index);
uint8_t gcIndex();
uint8_t gc(uint8_t index);
uint8_t crtcIndex();
uint8_t crtc(uint8_t index);
// attr.cpp
uint8_t attrIndex();  // with the palette address source bit
uint8_t attr(uint8_t index);
bool attrExpectsData();  // the attribute flip-flop is in its data state
// ports.cpp
uint8_t misc();
// dac.cpp
struct DacEntry {
    uint8_t r, g, b;  // 6-bit
    friend bool operator==(DacEntry a, DacEntry b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
};
uint8_t pelMask();
DacEntry dac(uint8_t index);
uint8_t dacWriteIndex();  // the PEL address register, which serves reads too, as 0x3C8 reads it
// memory.cpp
uint8_t planeByte(int plane, uint16_t off);
void setPlaneByte(int plane, uint16_t off, uint8_t value);  // test set-up, bypasses the write path
uint8_t latch(int plane);

}  // namespace pc::vga
