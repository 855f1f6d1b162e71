// Set-1 make codes of the PC/AT keyboard. The grey cursor block and the keys
// added with the 101-key layout (right Ctrl and Alt, keypad Enter and slash)
// send 0xE0 before their code; the keypad's own keys do not, which is how a
// program tells "kp-up" from "up".
#include "host/keys/keys.h"

#include <SDL2/SDL_scancode.h>

#include <cctype>
#include <cstring>
#include <vector>

namespace host {

namespace {

constexpr KeyInfo key(const char* name, uint8_t make, SDL_Scancode sc, const char* alias = nullptr) {
    return {name, alias, {make, false}, sc};
}
constexpr KeyInfo grey(const char* name, uint8_t make, SDL_Scancode sc) {
    return {name, nullptr, {make, true}, sc};
}

constexpr KeyInfo kKeys[] = {
    key("esc", 0x01, SDL_SCANCODE_ESCAPE, "escape"),
    key("enter", 0x1C, SDL_SCANCODE_RETURN, "return"),
    key("space", 0x39, SDL_SCANCODE_SPACE),
    key("tab", 0x0F, SDL_SCANCODE_TAB),
    key("backspace", 0x0E, SDL_SCANCODE_BACKSPACE),
    key("a", 0x1E, SDL_SCANCODE_A),
    key("b", 0x30, SDL_SCANCODE_B),
    key("c", 0x2E, SDL_SCANCODE_C),
    key("d", 0x20, SDL_SCANCODE_D),
    key("e", 0x12, SDL_SCANCODE_E),
    key("f", 0x21, SDL_SCANCODE_F),
    key("g", 0x22, SDL_SCANCODE_G),
    key("h", 0x23, SDL_SCANCODE_H),
    key("i", 0x17, SDL_SCANCODE_I),
    key("j", 0x24, SDL_SCANCODE_J),
    key("k", 0x25, SDL_SCANCODE_K),
    key("l", 0x26, SDL_SCANCODE_L),
    key("m", 0x32, SDL_SCANCODE_M),
    key("n", 0x31, SDL_SCANCODE_N),
    key("o", 0x18, SDL_SCANCODE_O),
    key("p", 0x19, SDL_SCANCODE_P),
    key("q", 0x10, SDL_SCANCODE_Q),
    key("r", 0x13, SDL_SCANCODE_R),
    key("s", 0x1F, SDL_SCANCODE_S),
    key("t", 0x14, SDL_SCANCODE_T),
    key("u", 0x16, SDL_SCANCODE_U),
    key("v", 0x2F, SDL_SCANCODE_V),
    key("w", 0x11, SDL_SCANCODE_W),
    key("x", 0x2D, SDL_SCANCODE_X),
    key("y", 0x15, SDL_SCANCODE_Y),
    key("z", 0x2C, SDL_SCANCODE_Z),
    key("0", 0x0B, SDL_SCANCODE_0),
    key("1", 0x02, SDL_SCANCODE_1),
    key("2", 0x03, SDL_SCANCODE_2),
    key("3", 0x04, SDL_SCANCODE_3),
    key("4", 0x05, SDL_SCANCODE_4),
    key("5", 0x06, SDL_SCANCODE_5),
    key("6", 0x07, SDL_SCANCODE_6),
    key("7", 0x08, SDL_SCANCODE_7),
    key("8", 0x09, SDL_SCANCODE_8),
    key("9", 0x0A, SDL_SCANCODE_9),
    key("f1", 0x3B, SDL_SCANCODE_F1),
    key("f2", 0x3C, SDL_SCANCODE_F2),
    key("f3", 0x3D, SDL_SCANCODE_F3),
    key("f4", 0x3E, SDL_SCANCODE_F4),
    key("f5", 0x3F, SDL_SCANCODE_F5),
    key("f6", 0x40, SDL_SCANCODE_F6),
    key("f7", 0x41, SDL_SCANCODE_F7),
    key("f8", 0x42, SDL_SCANCODE_F8),
    key("f9", 0x43, SDL_SCANCODE_F9),
    key("f10", 0x44, SDL_SCANCODE_F10),
    key("f11", 0x57, SDL_SCANCODE_F11),
    key("f12", 0x58, SDL_SCANCODE_F12),
    key("lshift", 0x2A, SDL_SCANCODE_LSHIFT, "shift"),
    key("rshift", 0x36, SDL_SCANCODE_RSHIFT),
    key("lctrl", 0x1D, SDL_SCANCODE_LCTRL, "ctrl"),
    key("lalt", 0x38, SDL_SCANCODE_LALT, "alt"),
    key("capslock", 0x3A, SDL_SCANCODE_CAPSLOCK),
    key("numlock", 0x45, SDL_SCANCODE_NUMLOCKCLEAR),
    key("scrolllock", 0x46, SDL_SCANCODE_SCROLLLOCK),
    key("minus", 0x0C, SDL_SCANCODE_MINUS),
    key("equals", 0x0D, SDL_SCANCODE_EQUALS),
    key("lbracket", 0x1A, SDL_SCANCODE_LEFTBRACKET),
    key("rbracket", 0x1B, SDL_SCANCODE_RIGHTBRACKET),
    key("semicolon", 0x27, SDL_SCANCODE_SEMICOLON),
    key("quote", 0x28, SDL_SCANCODE_APOSTROPHE),
    key("backquote", 0x29, SDL_SCANCODE_GRAVE),
    key("backslash", 0x2B, SDL_SCANCODE_BACKSLASH),
    key("comma", 0x33, SDL_SCANCODE_COMMA),
    key("period", 0x34, SDL_SCANCODE_PERIOD),
    key("slash", 0x35, SDL_SCANCODE_SLASH),
    // The keypad: its cursor names are written back, its digits accepted.
    key("kp-home", 0x47, SDL_SCANCODE_KP_7, "kp-7"),
    key("kp-up", 0x48, SDL_SCANCODE_KP_8, "kp-8"),
    key("kp-pgup", 0x49, SDL_SCANCODE_KP_9, "kp-9"),
    key("kp-left", 0x4B, SDL_SCANCODE_KP_4, "kp-4"),
    key("kp-5", 0x4C, SDL_SCANCODE_KP_5),
    key("kp-right", 0x4D, SDL_SCANCODE_KP_6, "kp-6"),
    key("kp-end", 0x4F, SDL_SCANCODE_KP_1, "kp-1"),
    key("kp-down", 0x50, SDL_SCANCODE_KP_2, "kp-2"),
    key("kp-pgdn", 0x51, SDL_SCANCODE_KP_3, "kp-3"),
    key("kp-ins", 0x52, SDL_SCANCODE_KP_0, "kp-0"),
    key("kp-del", 0x53, SDL_SCANCODE_KP_PERIOD, "kp-period"),
    key("kp-plus", 0x4E, SDL_SCANCODE_KP_PLUS),
    key("kp-minus", 0x4A, SDL_SCANCODE_KP_MINUS),
    key("kp-star", 0x37, SDL_SCANCODE_KP_MULTIPLY),
    // The grey keys.
    grey("up", 0x48, SDL_SCANCODE_UP),
    grey("down", 0x50, SDL_SCANCODE_DOWN),
    grey("left", 0x4B, SDL_SCANCODE_LEFT),
    grey("right", 0x4D, SDL_SCANCODE_RIGHT),
    grey("home", 0x47, SDL_SCANCODE_HOME),
    grey("end", 0x4F, SDL_SCANCODE_END),
    grey("pgup", 0x49, SDL_SCANCODE_PAGEUP),
    grey("pgdn", 0x51, SDL_SCANCODE_PAGEDOWN),
    grey("insert", 0x52, SDL_SCANCODE_INSERT),
    grey("delete", 0x53, SDL_SCANCODE_DELETE),
    grey("kp-enter", 0x1C, SDL_SCANCODE_KP_ENTER),
    grey("kp-slash", 0x35, SDL_SCANCODE_KP_DIVIDE),
    grey("rctrl", 0x1D, SDL_SCANCODE_RCTRL),
    grey("ralt", 0x38, SDL_SCANCODE_RALT),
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
        if (k.sdlScancode == scancode) return k.key;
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
