// The BIOS: the keyboard handler and type-ahead buffer in the BIOS data
// area, and the video, keyboard and timer services that the run-time layer
// calls.
#include "pc/bios.h"

#include <array>
#include <vector>

#include "pc/bus.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/snapshot_parts.h"
#include "pc/tracepoint.h"
#include "pc/vectors.h"
#include "pc/vga/vga.h"

namespace pc {

namespace {

// BIOS data area
constexpr uint32_t kBdaVideoMode = 0x449;
constexpr uint32_t kBdaColumns = 0x44A;
// The adapter's control byte: bit 7 tells that the last mode set kept
// video memory, which AH=0Fh gives back in bit 7 of the mode.
constexpr uint32_t kBdaVideoControl = 0x487;
constexpr uint8_t kKeptMemory = 0x80;
constexpr uint32_t kBdaKbdFlags = 0x417;
constexpr uint32_t kBdaKbdHead = 0x41A;
constexpr uint32_t kBdaKbdTail = 0x41C;
constexpr uint16_t kKbdBufferStart = 0x1E;  // offsets from 0x400
constexpr uint16_t kKbdBufferEnd = 0x3E;
constexpr uint32_t kBdaTicks = 0x46C;
constexpr uint32_t kBdaKbdBufStartPtr = 0x480;
constexpr uint32_t kBdaKbdBufEndPtr = 0x482;
constexpr uint32_t kBdaCursor = 0x450;  // page 0: column, then row

uint16_t rdw(uint32_t a) { return ramWord(a); }
void wrw(uint32_t a, uint16_t v) { setRamWord(a, v); }

// --- Keyboard handler -------------------------------------------------------------

// Set-1 make code -> ASCII, unshifted and shifted (0: no character).
constexpr char kPlain[0x3A] = {
    0,   27,  '1', '2', '3', '4', '5', '6', '7',  '8', '9', '0',  '-', '=', 8,   9,    // 00-0F
    'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o',  'p', '[', ']',  13,  0,   'a', 's',  // 10-1F
    'd', 'f', 'g', 'h', 'j', 'k', 'l', ';', '\'', '`', 0,   '\\', 'z', 'x', 'c', 'v',  // 20-2F
    'b', 'n', 'm', ',', '.', '/', 0,   '*', 0,    ' '};                                // 30-39
constexpr char kShifted[0x3A] = {0,   27,  '!', '@', '#', '$', '%', '^', '&', '*', '(', ')', '_', '+', 8,
                                 0,   'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', '{', '}', 13,  0,
                                 'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L', ':', '"', '~', 0,   '|', 'Z',
                                 'X', 'C', 'V', 'B', 'N', 'M', '<', '>', '?', 0,   '*', 0,   ' '};

struct KbdState {
    bool prefix = false;   // last byte was 0xE0
    int pendingScan = -1;  // getch: scan code still to return after the 0 of an extended key
};
KbdState kbd;

void pushKey(uint16_t word) {
    uint16_t tail = rdw(kBdaKbdTail);
    uint16_t next = uint16_t(tail + 2 == kKbdBufferEnd ? kKbdBufferStart : tail + 2);
    if (next == rdw(kBdaKbdHead)) return;  // full: the BIOS would beep
    wrw(0x400u + tail, word);
    wrw(kBdaKbdTail, next);
}

// Int 9: read the byte, track shift states, store the key.
void biosKeyboardHandler() {
    uint8_t code = portIn(0x60);
    uint8_t& flags = ram[kBdaKbdFlags];
    bool extended = kbd.prefix;
    kbd.prefix = false;
    if (code == 0xE0 || code == 0xE1) {
        kbd.prefix = true;
    } else {
        bool release = code & 0x80;
        uint8_t make = code & 0x7F;
        uint8_t bit = 0;
        switch (make) {
            case 0x2A:
                bit = 0x02;
                break;  // left shift
            case 0x36:
                bit = 0x01;
                break;  // right shift
            case 0x1D:
                bit = 0x04;
                break;  // ctrl
            case 0x38:
                bit = 0x08;
                break;  // alt
        }
        if (bit && !(extended && bit < 0x04)) {  // E0 2A / E0 36 are fake shifts of the grey keys
            flags = release ? uint8_t(flags & ~bit) : uint8_t(flags | bit);
        } else if (!release && !bit) {
            uint8_t ascii = 0;
            if (!extended && make < sizeof kPlain)
                ascii = uint8_t((flags & 0x03) ? kShifted[make] : kPlain[make]);
            if (!extended && make == 0x37) ascii = '*';
            if (extended && make == 0x1C) ascii = 13;  // keypad enter
            if (extended && make == 0x35) ascii = '/';
            if (ascii && (flags & 0x04) && ascii >= 0x40) ascii &= 0x1F;  // ctrl+letter
            if (flags & 0x08) ascii = 0;
            pushKey(uint16_t(make << 8 | ascii));
        }
    }
    portOut(0x61, 0x80);  // acknowledge the keyboard
    portOut(0x20, 0x20);  // end of interrupt
}

bool bufferEmpty() { return rdw(kBdaKbdHead) == rdw(kBdaKbdTail); }

uint16_t popKey() {
    uint16_t head = rdw(kBdaKbdHead);
    uint16_t word = rdw(0x400u + head);
    wrw(kBdaKbdHead, uint16_t(head + 2 == kKbdBufferEnd ? kKbdBufferStart : head + 2));
    return word;
}

// Waits, in virtual time, until the buffer holds a key.
void waitForKey() {
    for (;;) {
        interruptPoint();
        if (!bufferEmpty()) return;
        const Hooks& h = hooks();
        bool noMoreInput = !h.inputExhausted || h.inputExhausted();
        if (noMoreInput && keyboardIdle()) throw InputExhausted{frameCount()};
        skipTo(nextEventTime());
    }
}

// --- The text screen ------------------------------------------------------------------

// The text modes keep their screen in planes 0 and 1 of video memory, which
// the CPU reaches at 0xB8000 (0xB0000 in mode 0x07): 25 rows of 80 or 40
// cells, a character and an attribute each. The BIOS clears it to grey
// spaces on black when it sets the mode and moves the cursor (the BIOS data
// area's and the CRT controller's) as text is written; it writes the planes
// itself, as the write path would in those modes.
constexpr int kTextRows = 25;
constexpr uint16_t kTextBytes = 0x8000;
constexpr uint8_t kBlank = ' ', kGreyOnBlack = 0x07;

bool textMode() {
    const uint8_t m = vga::currentMode();
    return m <= 0x03 || m == 0x07;
}
int columns() { return vga::currentMode() <= 0x01 ? 40 : 80; }
// The character columns of a graphics mode, as the BIOS data area counts
// them: 8 pixels a character.
uint16_t columnsOfGraphics(uint8_t mode) {
    switch (mode) {
        case 0x04:
        case 0x05:
        case 0x0D:
        case 0x13:
            return 40;
        default:
            return 80;
    }
}

uint16_t cellOffset(int column, int row) { return uint16_t(2 * (row * columns() + column)); }

void setCursor(int column, int row) {
    ram[kBdaCursor] = uint8_t(column);
    ram[kBdaCursor + 1] = uint8_t(row);
    vga::setCursorLocation(uint16_t(row * columns() + column));
}

void blankCell(uint16_t off) {
    vga::setTextByte(off, kBlank);
    vga::setTextByte(uint16_t(off + 1), kGreyOnBlack);
}

void clearTextScreen() {
    vga::fillTextCells(0, kTextBytes / 2, kBlank, kGreyOnBlack);
    setCursor(0, 0);
}

// The BIOS teletype: bell, backspace, line feed and carriage return move
// the cursor, anything else is written at it, keeping the cell's attribute;
// past the last row the screen scrolls up a line.
void teletype(char c, int& column, int& row) {
    switch (c) {
        case '\a':
            break;
        case '\b':
            if (column > 0) --column;
            break;
        case '\n':
            ++row;
            break;
        case '\r':
            column = 0;
            break;
        default:
            vga::setTextByte(cellOffset(column, row), uint8_t(c));
            if (++column == columns()) {
                column = 0;
                ++row;
            }
            break;
    }
    if (row == kTextRows) {
        const uint16_t line = uint16_t(2 * columns());
        for (uint16_t off = 0; off < cellOffset(0, kTextRows - 1); ++off)
            vga::setTextByte(off, vga::textByte(uint16_t(off + line)));
        for (int x = 0; x < columns(); ++x) blankCell(cellOffset(x, kTextRows - 1));
        row = kTextRows - 1;
    }
}

}  // namespace

void biosReset() {
    kbd = KbdState{};
    clearTextScreen();
    setVectorHandler(9, biosKeyboardHandler);
    wrw(kBdaKbdHead, kKbdBufferStart);
    wrw(kBdaKbdTail, kKbdBufferStart);
    wrw(kBdaKbdBufStartPtr, kKbdBufferStart);
    wrw(kBdaKbdBufEndPtr, kKbdBufferEnd);
    ram[kBdaVideoMode] = 0x03;
    wrw(kBdaColumns, 80);
    wrw(kBdaTicks, 0);
    wrw(kBdaTicks + 2, 0);
}

void snapshot::biosPart(Writer& w) {
    w.put(kbd.prefix);
    w.put(int32_t(kbd.pendingScan));
}

void biosTickEvent() {
    uint32_t t = biosTicks();
    wrw(kBdaTicks, uint16_t(t));
    wrw(kBdaTicks + 2, uint16_t(t >> 16));
}

namespace {

void int10(uint16_t& ax, uint16_t& bx) {
    uint8_t ah = uint8_t(ax >> 8), al = uint8_t(ax);
    switch (ah) {
        case 0x00: {
            // Bit 7 of AL asks the mode set to keep video memory.
            charge(kModeSetCostNs);
            if (trace::on) trace::noteModeSet(al);
            vga::setMode(al);
            ram[kBdaVideoMode] = vga::currentMode();
            ram[kBdaVideoControl] = uint8_t((ram[kBdaVideoControl] & ~kKeptMemory) | (al & kKeptMemory));
            if (textMode() && !(al & 0x80)) clearTextScreen();
            wrw(kBdaColumns, textMode() ? uint16_t(columns()) : columnsOfGraphics(vga::currentMode()));
            break;
        }
        case 0x0F:
            ax = uint16_t(rdw(kBdaColumns) << 8 | ram[kBdaVideoMode] | (ram[kBdaVideoControl] & kKeptMemory));
            bx = uint16_t(bx & 0x00FF);
            break;
        default:
            break;
    }
    interruptPoint();
}

void int16(uint16_t& ax, uint16_t& flags) {
    uint8_t ah = uint8_t(ax >> 8);
    switch (ah & 0xEF) {  // 0x10/0x11 behave as 0x00/0x01 here
        case 0x00:
            waitForKey();
            ax = popKey();
            break;
        case 0x01:
            interruptPoint();
            if (bufferEmpty()) {
                flags |= 0x40;  // ZF: no key
            } else {
                flags &= uint16_t(~0x40);
                ax = rdw(0x400u + rdw(kBdaKbdHead));
            }
            break;
        case 0x02:
            ax = uint16_t((ax & 0xFF00) | ram[kBdaKbdFlags]);
            break;
        default:
            break;
    }
}

void int1A(uint16_t& ax, uint16_t& cx, uint16_t& dx) {
    if ((ax >> 8) == 0) {
        interruptPoint();
        uint32_t t = biosTicks();
        cx = uint16_t(t >> 16);
        dx = uint16_t(t);
        ax &= 0xFF00;
    }
}

}  // namespace

void biosInterrupt(int intno, Registers& r) {
    charge(kBiosCallCostNs);
    if (trace::on) trace::noteInterrupt(uint8_t(intno), -1, r.ax);
    switch (intno) {
        case 0x10:
            int10(r.ax, r.bx);
            break;
        case 0x16:
            int16(r.ax, r.flags);
            break;
        case 0x1A:
            int1A(r.ax, r.cx, r.dx);
            break;
        default:
            break;
    }
    r.cflag = 0;
}

// What DOS makes of console output in a text mode: the teletype's, with the
// standard output's line ends (LF as CR LF) and tabs (spaces to the next
// column of eight) when cooked. In a graphics mode the text is not drawn.
void biosWriteText(const char* text, size_t n, bool cooked) {
    if (!textMode()) return;
    int column = ram[kBdaCursor] % columns(), row = ram[kBdaCursor + 1] % kTextRows;
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (cooked && c == '\n') {
            teletype('\r', column, row);
        } else if (cooked && c == '\t') {
            do teletype(' ', column, row);
            while (column % 8);
            continue;
        }
        teletype(c, column, row);
    }
    setCursor(column, row);
}

const char* videoModeName(uint8_t mode) { return vga::modeName(mode); }

int dosGetch() {
    charge(kBiosCallCostNs);
    if (kbd.pendingScan >= 0) {
        int s = kbd.pendingScan;
        kbd.pendingScan = -1;
        return s;
    }
    waitForKey();
    uint16_t word = popKey();
    uint8_t ascii = uint8_t(word), scan = uint8_t(word >> 8);
    if (ascii == 0 || ascii == 0xE0) {
        kbd.pendingScan = scan;
        return 0;
    }
    return ascii;
}

int dosKbhit() {
    charge(kBiosCallCostNs);
    interruptPoint();
    return kbd.pendingScan >= 0 || !bufferEmpty();
}

uint32_t dosClock() {
    charge(kBiosCallCostNs);
    interruptPoint();
    return biosTicks();
}

}  // namespace pc
