#include "host/sdl_keys.h"

namespace host {

std::optional<pc::Key> pcKeyForScancode(SDL_Scancode sc) {
    // Letters: SDL numbers them alphabetically, set 1 by their row.
    static constexpr uint8_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                             0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                             0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return pc::Key{kLetters[sc - SDL_SCANCODE_A], false};
    // 1..9 then 0 are consecutive in both.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0)
        return pc::Key{uint8_t(0x02 + (sc - SDL_SCANCODE_1)), false};
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10)
        return pc::Key{uint8_t(0x3B + (sc - SDL_SCANCODE_F1)), false};
    switch (sc) {
        case SDL_SCANCODE_ESCAPE:
            return pc::Key{0x01, false};
        case SDL_SCANCODE_MINUS:
            return pc::Key{0x0C, false};
        case SDL_SCANCODE_EQUALS:
            return pc::Key{0x0D, false};
        case SDL_SCANCODE_BACKSPACE:
            return pc::Key{0x0E, false};
        case SDL_SCANCODE_TAB:
            return pc::Key{0x0F, false};
        case SDL_SCANCODE_LEFTBRACKET:
            return pc::Key{0x1A, false};
        case SDL_SCANCODE_RIGHTBRACKET:
            return pc::Key{0x1B, false};
        case SDL_SCANCODE_RETURN:
            return pc::Key{0x1C, false};
        case SDL_SCANCODE_LCTRL:
            return pc::Key{0x1D, false};
        case SDL_SCANCODE_SEMICOLON:
            return pc::Key{0x27, false};
        case SDL_SCANCODE_APOSTROPHE:
            return pc::Key{0x28, false};
        case SDL_SCANCODE_GRAVE:
            return pc::Key{0x29, false};
        case SDL_SCANCODE_LSHIFT:
            return pc::Key{0x2A, false};
        case SDL_SCANCODE_BACKSLASH:
            return pc::Key{0x2B, false};
        case SDL_SCANCODE_COMMA:
            return pc::Key{0x33, false};
        case SDL_SCANCODE_PERIOD:
            return pc::Key{0x34, false};
        case SDL_SCANCODE_SLASH:
            return pc::Key{0x35, false};
        case SDL_SCANCODE_RSHIFT:
            return pc::Key{0x36, false};
        case SDL_SCANCODE_KP_MULTIPLY:
            return pc::Key{0x37, false};
        case SDL_SCANCODE_LALT:
            return pc::Key{0x38, false};
        case SDL_SCANCODE_SPACE:
            return pc::Key{0x39, false};
        case SDL_SCANCODE_CAPSLOCK:
            return pc::Key{0x3A, false};
        case SDL_SCANCODE_NUMLOCKCLEAR:
            return pc::Key{0x45, false};
        case SDL_SCANCODE_SCROLLLOCK:
            return pc::Key{0x46, false};
        case SDL_SCANCODE_KP_7:
            return pc::Key{0x47, false};
        case SDL_SCANCODE_KP_8:
            return pc::Key{0x48, false};
        case SDL_SCANCODE_KP_9:
            return pc::Key{0x49, false};
        case SDL_SCANCODE_KP_MINUS:
            return pc::Key{0x4A, false};
        case SDL_SCANCODE_KP_4:
            return pc::Key{0x4B, false};
        case SDL_SCANCODE_KP_5:
            return pc::Key{0x4C, false};
        case SDL_SCANCODE_KP_6:
            return pc::Key{0x4D, false};
        case SDL_SCANCODE_KP_PLUS:
            return pc::Key{0x4E, false};
        case SDL_SCANCODE_KP_1:
            return pc::Key{0x4F, false};
        case SDL_SCANCODE_KP_2:
            return pc::Key{0x50, false};
        case SDL_SCANCODE_KP_3:
            return pc::Key{0x51, false};
        case SDL_SCANCODE_KP_0:
            return pc::Key{0x52, false};
        case SDL_SCANCODE_KP_PERIOD:
            return pc::Key{0x53, false};
        case SDL_SCANCODE_F11:
            return pc::Key{0x57, false};
        case SDL_SCANCODE_F12:
            return pc::Key{0x58, false};
        // The grey keys.
        case SDL_SCANCODE_KP_ENTER:
            return pc::Key{0x1C, true};
        case SDL_SCANCODE_RCTRL:
            return pc::Key{0x1D, true};
        case SDL_SCANCODE_KP_DIVIDE:
            return pc::Key{0x35, true};
        case SDL_SCANCODE_RALT:
            return pc::Key{0x38, true};
        case SDL_SCANCODE_HOME:
            return pc::Key{0x47, true};
        case SDL_SCANCODE_UP:
            return pc::Key{0x48, true};
        case SDL_SCANCODE_PAGEUP:
            return pc::Key{0x49, true};
        case SDL_SCANCODE_LEFT:
            return pc::Key{0x4B, true};
        case SDL_SCANCODE_RIGHT:
            return pc::Key{0x4D, true};
        case SDL_SCANCODE_END:
            return pc::Key{0x4F, true};
        case SDL_SCANCODE_DOWN:
            return pc::Key{0x50, true};
        case SDL_SCANCODE_PAGEDOWN:
            return pc::Key{0x51, true};
        case SDL_SCANCODE_INSERT:
            return pc::Key{0x52, true};
        case SDL_SCANCODE_DELETE:
            return pc::Key{0x53, true};
        default:
            return std::nullopt;
    }
}

}  // namespace host
