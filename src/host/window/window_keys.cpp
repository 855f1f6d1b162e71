/*
 * Finds the window action for a key press and builds the help text, both from one constant table,
 * so a row added there is matched and listed with no other change here. The functions keep no
 * state of their own and can be called in any order.
 */
#include "host/window/window_keys.h"

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

namespace host {

namespace {

// The help lists the rows in this order. A row with empty texts is matched like the others but
// gets no line.
constexpr WindowKey kKeys[] = {
    {WindowAction::Help, SDL_SCANCODE_F1, false, false, "F1", "these keys and the scene's, and again away"},
    {WindowAction::SavePng, SDL_SCANCODE_F5, true, false, "Ctrl+F5", "save the picture as vgademo-NNNN.png"},
    {WindowAction::ToggleRecording, SDL_SCANCODE_F6, true, false, "Ctrl+F6",
     "start, and again stop, recording vgademo-NNNN.webp (or .gif, --capture-format)"},
    {WindowAction::CycleView, SDL_SCANCODE_F12, false, false, "F12",
     "video memory, its planes side by side, the frame's events, the palette, the picture"},
    {WindowAction::SaveState, SDL_SCANCODE_F7, true, false, "Ctrl+F7",
     "save the machine's state as vgademo-NNNN.state"},
    {WindowAction::LoadState, SDL_SCANCODE_F8, true, false, "Ctrl+F8",
     "load the state saved last (or the one --state named)"},
    {WindowAction::Rewind, SDL_SCANCODE_BACKSPACE, true, false, "Ctrl+Backspace",
     "held: time runs backwards, up to 30 s; released: on from there"},
    {WindowAction::Pause, SDL_SCANCODE_PAUSE, false, false, "Pause or Ctrl+P", "pause, and again go on"},
    {WindowAction::Pause, SDL_SCANCODE_P, true, false, "", ""},
    {WindowAction::Step, SDL_SCANCODE_PERIOD, true, false, "Ctrl+.", "paused: one frame further"},
    {WindowAction::Faster, SDL_SCANCODE_EQUALS, true, false, "Ctrl+Plus", "twice the speed (up to 8x)"},
    {WindowAction::Faster, SDL_SCANCODE_KP_PLUS, true, false, "", ""},
    {WindowAction::Slower, SDL_SCANCODE_MINUS, true, false, "Ctrl+Minus", "half the speed (down to 1/8x)"},
    {WindowAction::Slower, SDL_SCANCODE_KP_MINUS, true, false, "", ""},
    {WindowAction::Fullscreen, SDL_SCANCODE_RETURN, false, true, "Alt+Enter", "fullscreen, and back"},
};

}  // namespace

// The span refers to static storage, so it stays valid for the whole run.
std::span<const WindowKey> windowKeyTable() { return kKeys; }

std::optional<WindowAction> windowActionFor(int scancode, int modifiers) {
    // Shift and the lock keys are ignored: Ctrl+Shift+= still gives Faster.
    const bool ctrl = modifiers & KMOD_CTRL, alt = modifiers & KMOD_ALT;
    // Ctrl and Alt must match exactly, held or not: plain F5 and Ctrl+Alt+F5 both find nothing.
    for (const WindowKey& k : kKeys)
        if (k.sdlScancode == scancode && k.ctrl == ctrl && k.alt == alt) return k.action;
    return std::nullopt;
}

// indent must not be negative, since it is converted to size_t.
std::string windowKeysHelp(int indent) {
    std::string text;
    for (const WindowKey& k : kKeys) {
        if (!*k.keys) continue;
        std::string line = std::string(size_t(indent), ' ') + k.keys;
        // Pads to a common column: with indent 2, each meaning starts after 19 characters. resize
        // would also cut a key name longer than 17; "Pause or Ctrl+P" takes 15.
        line.resize(size_t(indent) + 17, ' ');
        text += line + k.meaning + "\n";
    }
    return text;
}

}  // namespace host
