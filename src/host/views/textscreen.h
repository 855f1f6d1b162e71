// The text screen of mode 0x03 as the window shows it: the 80 x 25 cells
// at 0xB8000 drawn with the project's 8 x 16 font into 640 x 400 pixels, in
// the colours the attribute controller and the DAC give them, with the
// cursor where the CRT controller puts it; a screen of 40 columns (modes
// 0x00 and 0x01) into 320 x 400, which the window widens as a monitor does.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "host/capture/image.h"
#include "pc/machine.h"

namespace host {

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

struct TextScreen {
    std::array<uint8_t, 2 * kTextColumns * kTextRows> cells{};  // character, attribute
    int columns = kTextColumns;           // shown of each row of kTextColumns cells (1 to 80)
    std::array<uint8_t, 16> colours{};    // the DAC entry of each of the 16 text colours
    bool blink = true;                    // attribute bit 7 blinks (else it brightens the background)
    int cursor = -1;                      // cell of the cursor; -1 when it is off or off the screen
    int cursorFirst = 0, cursorLast = 0;  // its scan lines within the cell
};

// The screen as the machine holds it now.
TextScreen readTextScreen();

// Draws it; `phase` is the frame number, which times the blinking of the
// cursor and of blinking characters (16 frames on, 16 off, as the adapter
// does).
void drawTextScreen(const TextScreen& screen, const std::array<pc::Rgb, 256>& palette, uint64_t phase,
                    RgbImage& out);

// Text in the font at pixel (x, y), clipped to the picture.
void drawString(RgbImage& out, int x, int y, std::string_view text, pc::Rgb fg, pc::Rgb bg);

}  // namespace host
