// Set-1 make codes of the PC/AT keyboard. The grey cursor block and the keys
// added with the 101-key layout (right Ctrl and Alt, keypad Enter and slash)
// send 0xE0 before their code; the keypad's own arrows do not, which is how
// a program tells "kp-up" from "up".
#include "host/keynames.h"

#include <cctype>
#include <string>

namespace host {

namespace {

struct KeyNameEntry {
    const char* name;
    pc::Key key;
};

// The first name listed for a key is the one written back.
constexpr KeyNameEntry kKeys[] = {
    {"esc", {0x01, false}},
    {"escape", {0x01, false}},
    {"1", {0x02, false}},
    {"2", {0x03, false}},
    {"3", {0x04, false}},
    {"4", {0x05, false}},
    {"5", {0x06, false}},
    {"6", {0x07, false}},
    {"7", {0x08, false}},
    {"8", {0x09, false}},
    {"9", {0x0A, false}},
    {"0", {0x0B, false}},
    {"minus", {0x0C, false}},
    {"equals", {0x0D, false}},
    {"backspace", {0x0E, false}},
    {"tab", {0x0F, false}},
    {"q", {0x10, false}},
    {"w", {0x11, false}},
    {"e", {0x12, false}},
    {"r", {0x13, false}},
    {"t", {0x14, false}},
    {"y", {0x15, false}},
    {"u", {0x16, false}},
    {"i", {0x17, false}},
    {"o", {0x18, false}},
    {"p", {0x19, false}},
    {"lbracket", {0x1A, false}},
    {"rbracket", {0x1B, false}},
    {"enter", {0x1C, false}},
    {"return", {0x1C, false}},
    {"lctrl", {0x1D, false}},
    {"ctrl", {0x1D, false}},
    {"a", {0x1E, false}},
    {"s", {0x1F, false}},
    {"d", {0x20, false}},
    {"f", {0x21, false}},
    {"g", {0x22, false}},
    {"h", {0x23, false}},
    {"j", {0x24, false}},
    {"k", {0x25, false}},
    {"l", {0x26, false}},
    {"semicolon", {0x27, false}},
    {"quote", {0x28, false}},
    {"backquote", {0x29, false}},
    {"lshift", {0x2A, false}},
    {"shift", {0x2A, false}},
    {"backslash", {0x2B, false}},
    {"z", {0x2C, false}},
    {"x", {0x2D, false}},
    {"c", {0x2E, false}},
    {"v", {0x2F, false}},
    {"b", {0x30, false}},
    {"n", {0x31, false}},
    {"m", {0x32, false}},
    {"comma", {0x33, false}},
    {"period", {0x34, false}},
    {"slash", {0x35, false}},
    {"rshift", {0x36, false}},
    {"kp-star", {0x37, false}},
    {"lalt", {0x38, false}},
    {"alt", {0x38, false}},
    {"space", {0x39, false}},
    {"capslock", {0x3A, false}},
    {"f1", {0x3B, false}},
    {"f2", {0x3C, false}},
    {"f3", {0x3D, false}},
    {"f4", {0x3E, false}},
    {"f5", {0x3F, false}},
    {"f6", {0x40, false}},
    {"f7", {0x41, false}},
    {"f8", {0x42, false}},
    {"f9", {0x43, false}},
    {"f10", {0x44, false}},
    {"numlock", {0x45, false}},
    {"scrolllock", {0x46, false}},
    {"kp-home", {0x47, false}},
    {"kp-7", {0x47, false}},
    {"kp-up", {0x48, false}},
    {"kp-8", {0x48, false}},
    {"kp-pgup", {0x49, false}},
    {"kp-9", {0x49, false}},
    {"kp-minus", {0x4A, false}},
    {"kp-left", {0x4B, false}},
    {"kp-4", {0x4B, false}},
    {"kp-5", {0x4C, false}},
    {"kp-right", {0x4D, false}},
    {"kp-6", {0x4D, false}},
    {"kp-plus", {0x4E, false}},
    {"kp-end", {0x4F, false}},
    {"kp-1", {0x4F, false}},
    {"kp-down", {0x50, false}},
    {"kp-2", {0x50, false}},
    {"kp-pgdn", {0x51, false}},
    {"kp-3", {0x51, false}},
    {"kp-ins", {0x52, false}},
    {"kp-0", {0x52, false}},
    {"kp-del", {0x53, false}},
    {"kp-period", {0x53, false}},
    {"f11", {0x57, false}},
    {"f12", {0x58, false}},
    // The grey keys.
    {"kp-enter", {0x1C, true}},
    {"rctrl", {0x1D, true}},
    {"kp-slash", {0x35, true}},
    {"ralt", {0x38, true}},
    {"home", {0x47, true}},
    {"up", {0x48, true}},
    {"pgup", {0x49, true}},
    {"left", {0x4B, true}},
    {"right", {0x4D, true}},
    {"end", {0x4F, true}},
    {"down", {0x50, true}},
    {"pgdn", {0x51, true}},
    {"insert", {0x52, true}},
    {"delete", {0x53, true}},
};

}  // namespace

std::optional<pc::Key> keyFromName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const KeyNameEntry& e : kKeys)
        if (lower == e.name) return e.key;
    return std::nullopt;
}

std::string_view keyName(pc::Key key) {
    for (const KeyNameEntry& e : kKeys)
        if (e.key == key) return e.name;
    return {};
}

}  // namespace host
