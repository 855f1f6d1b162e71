#include "host/keys/quote.h"

#include <cstdint>
#include <cstdio>

namespace host {

namespace {

// The length of the UTF-8 sequence that starts text[i], or 0 when the bytes
// there are not one (overlong forms, surrogates and code points past
// U+10FFFF included).
size_t utf8Length(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t b = byte(i);
    size_t n;
    uint32_t cp;
    if (b >= 0xC2 && b <= 0xDF)
        n = 2, cp = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF)
        n = 3, cp = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF4)
        n = 4, cp = b & 0x07;
    else
        return 0;
    if (i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (byte(i + k) & 0x3F);
    }
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    return n;
}

std::string hexByte(uint8_t b) {
    char buf[5];
    std::snprintf(buf, sizeof buf, "\\x%02X", b);
    return buf;
}

}  // namespace

std::string printable(std::string_view text, size_t limit) {
    std::string out;
    size_t shown = 0, i = 0;
    while (i < text.size()) {
        // What stands for the next character: the character itself (one
        // shown), or an escape (as many shown as it has).
        const uint8_t b = static_cast<uint8_t>(text[i]);
        std::string escape;
        size_t used = b < 0x80 ? 1 : utf8Length(text, i);
        if (b == '\n')
            escape = "\\n";
        else if (b == '\r')
            escape = "\\r";
        else if (b == '\t')
            escape = "\\t";
        else if (b == '\\')
            escape = "\\\\";
        else if (b < 0x20 || b == 0x7F)
            escape = hexByte(b);
        else if (used == 0) {  // not UTF-8
            escape = hexByte(b);
            used = 1;
        } else if (used == 2 && b == 0xC2 && static_cast<uint8_t>(text[i + 1]) < 0xA0)
            escape =
                hexByte(b) + hexByte(static_cast<uint8_t>(text[i + 1]));  // U+0080-U+009F: the C1 controls
        const size_t width = escape.empty() ? 1 : escape.size();
        if (shown + width > limit) return out + "...";
        out += escape.empty() ? std::string(text.substr(i, used)) : escape;
        shown += width;
        i += used;
    }
    return out;
}

// Appended rather than concatenated: GCC 12 reports a false overlap in
// "'" + std::string&& when the code is compiled whole (fat LTO objects).
std::string quote(std::string_view text, size_t limit) {
    std::string out = "'";
    out += printable(text, limit);
    out += '\'';
    return out;
}

}  // namespace host
