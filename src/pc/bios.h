// The BIOS and the DOS services the run-time layer calls, each with the
// cost of its call: video, keyboard and timer interrupts, the keyboard
// buffer, the tick count and console output.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// The registers a software interrupt takes and gives back.
struct Registers {
    uint16_t ax, bx, cx, dx, si, di, cflag, flags;
};

// int 0x10 (AH = 0 set mode, keeping video memory when AL bit 7 is set;
// AH = 0x0F get mode), int 0x16 (AH = 0 read a key, 1 key status, 2 shift
// flags), int 0x1A (AH = 0 tick count); other numbers do nothing.
void biosInterrupt(int intno, Registers& r);

int dosGetch();       // waits for a key; an extended key gives 0, then its scan code
int dosKbhit();       // whether dosGetch would return at once
uint32_t dosClock();  // the BIOS tick count, after an interrupt point
// Console output: to the host's console as it stands, and onto the text
// screen the way DOS's standard output (cooked: LF as CR LF, tabs expanded)
// or the direct console writes (raw) put it there.
void dosWrite(const char* text, size_t n, bool cooked = true);

// What a video mode the BIOS sets shows ("640 x 480 x 16", "80 x 25
// text"); null for a number it does not offer, which it sets as mode 0x03.
const char* videoModeName(uint8_t mode);

// For the machine's own units.
void biosReset();
uint32_t biosTicks();
void biosTickEvent();
void consoleReset();
void biosWriteText(const char* text, size_t n, bool cooked);

}  // namespace pc
