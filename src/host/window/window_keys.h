// The window's own keys: one table gives each its SDL key and modifiers,
// what it does, and the words --help and the README show for it. These keys
// never reach the program.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace host {

enum class WindowAction {
    SavePng,     // a PNG of the picture
    ToggleRecording,  // start, and again stop, recording an animation (WebP or GIF)
    CycleView,   // the picture, the video memory view, its planes, the picture again
    Pause,       // stop and go on
    Step,        // one frame, then stop
    Faster,      // twice the speed
    Slower,      // half the speed
    Fullscreen,  // in and out of fullscreen
    SaveState,   // the machine's state to a file
    LoadState,   // the last state saved (or the one the run began from)
    Rewind,      // while held: time runs backwards
    Help,        // the window's and the scene's keys over the picture, and again away
};

struct WindowKey {
    WindowAction action;
    int sdlScancode;
    bool ctrl, alt;       // with Ctrl (either), with Alt (either)
    const char* keys;     // as a user types it: "Ctrl+F5"; empty for another binding of the one above
    const char* meaning;  // what it does
};

std::span<const WindowKey> windowKeyTable();

// The action of a key pressed with the given SDL modifiers (SDL_Keymod), if
// it is one of the window's.
std::optional<WindowAction> windowActionFor(int sdlScancode, int sdlModifiers);

// The keys and what they do, one a line after `indent` spaces, for --help.
std::string windowKeysHelp(int indent);

}  // namespace host
