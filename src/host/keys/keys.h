// The PC keyboard's keys as the host knows them. One table gives each key
// its name in key scripts (and another name scripts accept), its set-1 make
// code, whether it sends the 0xE0 prefix (the grey keys), and the key in its
// place on a host keyboard, as the USB usage that SDL's scancodes are and
// as the name a browser's KeyboardEvent.code gives it: key scripts, the
// window, the web page and --help all read it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pc/machine.h"

namespace host {

struct KeyInfo {
    const char* name;   // what a recorded script writes
    const char* alias;  // another name a script may use, or null
    pc::Key key;
    // The key at the same place on a host keyboard: its USB HID usage
    // (keyboard page), which is its SDL_Scancode, and its KeyboardEvent.code.
    int usage;
    const char* code;
};

// Every key, in the order --help lists them.
std::span<const KeyInfo> keyTable();

// The key a script name stands for ("esc", "right", "kp-up", "f5", "a"), in
// any case; nothing when the name is unknown.
std::optional<pc::Key> keyFromName(std::string_view name);
// The name a script writes for the key; empty when the key has none.
std::string_view keyName(pc::Key key);
// The key at the place of the SDL scancode's key (the position, not the
// layout's letter, as the PC keyboard reports positions too); nothing for
// keys a PC/AT keyboard does not have.
std::optional<pc::Key> keyForSdlScancode(int scancode);
// The same for a browser's KeyboardEvent.code ("ArrowUp", "KeyA", "Numpad8").
std::optional<pc::Key> keyForCode(std::string_view code);

// The names for --help: "esc/escape, ..., a..z, ...", the grey keys apart,
// wrapped at `width` columns after `indent` spaces.
std::string keyNamesHelp(int indent, int width);

}  // namespace host
