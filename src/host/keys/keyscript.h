// Key scripts: timed key presses and releases replayed into the machine's
// keyboard, one event a line:
//
//     # comment
//     FRAME KEY down|up|tap
//
// FRAME counts vertical retraces from power-on (1 is the first; 0 means at
// power-on, before the program starts); an event is given to the keyboard
// at the start of that retrace. "tap" is a press at FRAME and its release
// two frames later. Lines are in time order: a FRAME smaller than the one
// of the line before is an error, so that a typo cannot reorder a script.
// Key names and actions are taken in any case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine.h"

namespace host {

// The largest frame of a script's events (a tap's release included): 2^32
// frames are 710 days of the machine's time, beyond any run; a larger
// number is a typo that would keep a headless run waiting for its script
// for as long.
constexpr uint64_t kMaxScriptFrame = uint64_t(1) << 32;

// Key script files are read up to this size; a larger one is refused.
constexpr size_t kMaxKeyScriptBytes = size_t(4) << 20;

struct KeyEvent {
    uint64_t frame;
    pc::Key key;
    bool down;
    friend bool operator==(const KeyEvent& a, const KeyEvent& b) {
        return a.frame == b.frame && a.key == b.key && a.down == b.down;
    }
};

// Events in the order they are given to the keyboard (by frame; within a
// frame, as the script lists them).
struct KeyScript {
    std::vector<KeyEvent> events;
    uint64_t lastFrame() const { return events.empty() ? 0 : events.back().frame; }
};

// Parses script text. On a bad line returns false with error set to
// "SOURCE:LINE: what is wrong" (for example "keys.txt:3: unknown key 'foo'")
// and leaves out untouched.
bool parseKeyScript(std::string_view text, std::string_view source, KeyScript& out, std::string& error);

// The inline form (--keys-inline): events separated by ';'. Errors count
// events instead of lines ("--keys-inline:2: ...").
bool parseInlineKeyScript(std::string_view text, KeyScript& out, std::string& error);

// Writes events back as script text that parses to the same events (taps
// are written as their press and release).
std::string formatKeyScript(const std::vector<KeyEvent>& events);

}  // namespace host
