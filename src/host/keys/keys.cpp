// Set-1 make codes of the PC/AT keyboard. The grey cursor block and the keys
// added with the 101-key layout (right Ctrl and Alt, keypad Enter and slash)
// send 0xE0 before their code; the keypad's own keys do not, which is how a
// program tells "kp-up" from "up".
#include "host/keys/keys.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace host {

namespace {

constexpr KeyInfo key(const char* name, uint8_t make, int usage, const char* code,
                      const char* alias = nullptr) {
    return {name, alias, {make, false}, usage, code};
}
constexpr KeyInfo grey(const char* name, uint8_t make, int usage, const char* code) {
    return {name, nullptr, {make, true}, usage, code};
}

constexpr KeyInfo kKeys[] = {
    key("esc", 0x01, 0x29, "Escape", "escape"),
    key("enter", 0x1C, 0x28, "Enter", "return"),
    key("space", 0x39, 0x2C, "Space"),
    key("tab", 0x0F, 0x2B, "Tab"),
    key("backspace", 0x0E, 0x2A, "Backspace"),
    key("a", 0x1E, 0x04, "KeyA"),
    key("b", 0x30, 0x05, "KeyB"),
    key("c", 0x2E, 0x06, "KeyC"),
    key("d", 0x20, 0x07, "KeyD"),
    key("e", 0x12, 0x08, "KeyE"),
    key("f", 0x21, 0x09, "KeyF"),
    key("g", 0x22, 0x0A, "KeyG"),
    key("h", 0x23, 0x0B, "KeyH"),
    key("i", 0x17, 0x0C, "KeyI"),
    key("j", 0x24, 0x0D, "KeyJ"),
    key("k", 0x25, 0x0E, "KeyK"),
    key("l", 0x26, 0x0F, "KeyL"),
    key("m", 0x32, 0x10, "KeyM"),
    key("n", 0x31, 0x11, "KeyN"),
    key("o", 0x18, 0x12, "KeyO"),
    key("p", 0x19, 0x13, "KeyP"),
    key("q", 0x10, 0x14, "KeyQ"),
    key("r", 0x13, 0x15, "KeyR"),
    key("s", 0x1F, 0x16, "KeyS"),
    key("t", 0x14, 0x17, "KeyT"),
    key("u", 0x16, 0x18, "KeyU"),
    key("v", 0x2F, 0x19, "KeyV"),
    key("w", 0x11, 0x1A, "KeyW"),
    key("x", 0x2D, 0x1B, "KeyX"),
    key("y", 0x15, 0x1C, "KeyY"),
    key("z", 0x2C, 0x1D, "KeyZ"),
    key("0", 0x0B, 0x27, "Digit0"),
    key("1", 0x02, 0x1E, "Digit1"),
    key("2", 0x03, 0x1F, "Digit2"),
    key("3", 0x04, 0x20, "Digit3"),
    key("4", 0x05, 0x21, "Digit4"),
    key("5", 0x06, 0x22, "Digit5"),
    key("6", 0x07, 0x23, "Digit6"),
    key("7", 0x08, 0x24, "Digit7"),
    key("8", 0x09, 0x25, "Digit8"),
    key("9", 0x0A, 0x26, "Digit9"),
    key("f1", 0x3B, 0x3A, "F1"),
    key("f2", 0x3C, 0x3B, "F2"),
    key("f3", 0x3D, 0x3C, "F3"),
    key("f4", 0x3E, 0x3D, "F4"),
    key("f5", 0x3F, 0x3E, "F5"),
    key("f6", 0x40, 0x3F, "F6"),
    key("f7", 0x41, 0x40, "F7"),
    key("f8", 0x42, 0x41, "F8"),
    key("f9", 0x43, 0x42, "F9"),
    key("f10", 0x44, 0x43, "F10"),
    key("f11", 0x57, 0x44, "F11"),
    key("f12", 0x58, 0x45, "F12"),
    key("lshift", 0x2A, 0xE1, "ShiftLeft", "shift"),
    key("rshift", 0x36, 0xE5, "ShiftRight"),
    key("lctrl", 0x1D, 0xE0, "ControlLeft", "ctrl"),
    key("lalt", 0x38, 0xE2, "AltLeft", "alt"),
    key("capslock", 0x3A, 0x39, "CapsLock"),
    key("numlock", 0x45, 0x53, "NumLock"),
    key("scrolllock", 0x46, 0x47, "ScrollLock"),
    key("minus", 0x0C, 0x2D, "Minus"),
    key("equals", 0x0D, 0x2E, "Equal"),
    key("lbracket", 0x1A, 0x2F, "BracketLeft"),
    key("rbracket", 0x1B, 0x30, "BracketRight"),
    key("semicolon", 0x27, 0x33, "Semicolon"),
    key("quote", 0x28, 0x34, "Quote"),
    key("backquote", 0x29, 0x35, "Backquote"),
    key("backslash", 0x2B, 0x31, "Backslash"),
    key("comma", 0x33, 0x36, "Comma"),
    key("period", 0x34, 0x37, "Period"),
    key("slash", 0x35, 0x38, "Slash"),
    // The keypad: its cursor names are written back, its digits accepted.
    key("kp-home", 0x47, 0x5F, "Numpad7", "kp-7"),
    key("kp-up", 0x48, 0x60, "Numpad8", "kp-8"),
    key("kp-pgup", 0x49, 0x61, "Numpad9", "kp-9"),
    key("kp-left", 0x4B, 0x5C, "Numpad4", "kp-4"),
    key("kp-5", 0x4C, 0x5D, "Numpad5"),
    key("kp-right", 0x4D, 0x5E, "Numpad6", "kp-6"),
    key("kp-end", 0x4F, 0x59, "Numpad1", "kp-1"),
    key("kp-down", 0x50, 0x5A, "Numpad2", "kp-2"),
    key("kp-pgdn", 0x51, 0x5B, "Numpad3", "kp-3"),
    key("kp-ins", 0x52, 0x62, "Numpad0", "kp-0"),
    key("kp-del", 0x53, 0x63, "NumpadDecimal", "kp-period"),
    key("kp-plus", 0x4E, 0x57, "NumpadAdd"),
    key("kp-minus", 0x4A, 0x56, "NumpadSubtract"),
    key("kp-star", 0x37, 0x55, "NumpadMultiply"),
    // The grey keys.
    grey("up", 0x48, 0x52, "ArrowUp"),
    grey("down", 0x50, 0x51, "ArrowDown"),
    grey("left", 0x4B, 0x50, "ArrowLeft"),
    grey("right", 0x4D, 0x4F, "ArrowRight"),
    grey("home", 0x47, 0x4A, "Home"),
    grey("end", 0x4F, 0x4D, "End"),
    grey("pgup", 0x49, 0x4B, "PageUp"),
    grey("pgdn", 0x51, 0x4E, "PageDown"),
    grey("insert", 0x52, 0x49, "Insert"),
    grey("delete", 0x53, 0x4C, "Delete"),
    grey("kp-enter", 0x1C, 0x58, "NumpadEnter"),
    grey("kp-slash", 0x35, 0x54, "NumpadDivide"),
    grey("rctrl", 0x1D, 0xE4, "ControlRight"),
    grey("ralt", 0x38, 0xE6, "AltRight"),
};

bool sameName(std::string_view name, const char* known) {
    if (!known || name.size() != std::strlen(known)) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != known[i]) return false;
    return true;
}

// A name that ends in a number or is a single letter continues a run of
// names with the same beginning ("a", "b"; "f1", "f2").
struct NameParts {
    std::string_view prefix;
    int ordinal = -1;  // -1: the name is no part of any run
};
NameParts split(std::string_view name) {
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) return {"", name[0]};
    size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
    if (digits == name.size()) return {name, -1};
    return {name.substr(0, digits), std::stoi(std::string(name.substr(digits)))};
}

// The entries of one group, runs of three or more written as "first..last".
std::vector<std::string> listNames(bool grey) {
    std::vector<std::string> out;
    std::vector<const KeyInfo*> keys;
    for (const KeyInfo& k : kKeys)
        if (k.key.extended == grey) keys.push_back(&k);
    for (size_t i = 0; i < keys.size();) {
        NameParts first = split(keys[i]->name);
        size_t j = i + 1;
        if (first.ordinal >= 0 && !keys[i]->alias)
            while (j < keys.size() && !keys[j]->alias) {
                NameParts next = split(keys[j]->name);
                if (next.prefix != first.prefix || next.ordinal != first.ordinal + int(j - i)) break;
                ++j;
            }
        if (j - i >= 3) {
            out.push_back(std::string(keys[i]->name) + ".." + keys[j - 1]->name);
            i = j;
            continue;
        }
        out.push_back(std::string(keys[i]->name) + (keys[i]->alias ? std::string("/") + keys[i]->alias : ""));
        ++i;
    }
    return out;
}

}  // namespace

std::span<const KeyInfo> keyTable() { return kKeys; }

std::optional<pc::Key> keyFromName(std::string_view name) {
    for (const KeyInfo& k : kKeys)
        if (sameName(name, k.name) || sameName(name, k.alias)) return k.key;
    return std::nullopt;
}

std::string_view keyName(pc::Key key) {
    for (const KeyInfo& k : kKeys)
        if (k.key == key) return k.name;
    return {};
}

std::optional<pc::Key> keyForSdlScancode(int scancode) {
    for (const KeyInfo& k : kKeys)
        if (k.usage == scancode) return k.key;
    return std::nullopt;
}

std::optional<pc::Key> keyForCode(std::string_view code) {
    for (const KeyInfo& k : kKeys)
        if (code == k.code) return k.key;
    return std::nullopt;
}

std::string keyNamesHelp(int indent, int width) {
    std::vector<std::string> words;
    auto addGroup = [&](bool grey, const char* end) {
        std::vector<std::string> names = listNames(grey);
        for (size_t i = 0; i < names.size(); ++i)
            words.push_back(names[i] + (i + 1 < names.size() ? "," : end));
    };
    addGroup(false, ";");
    for (const char* w : {"the", "grey", "keys,", "sent", "with", "0xE0", "first:"}) words.push_back(w);
    addGroup(true, ".");

    std::string text, line;
    for (const std::string& w : words) {
        if (!line.empty() && indent + line.size() + 1 + w.size() > size_t(width)) {
            text += std::string(size_t(indent), ' ') + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + w;
    }
    return text + std::string(size_t(indent), ' ') + line + "\n";
}

}  // namespace host
