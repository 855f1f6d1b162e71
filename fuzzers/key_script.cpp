// The key-script parser, file form and inline form, on any text.
//
// Input: a selector byte (bit 0: the inline form, ';' between events),
// then the text.
//
// Checks: a script that parses has its events in frame order, each with a
// key that has a name, and formats back to text that parses to the same
// events. A script that does not parse leaves the caller's script alone
// and gets one short message, "SOURCE:N: ...", free of control characters
// and broken UTF-8, where N is the first bad line: the text up to line N
// gives the same message.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "harness.h"
#include "host/keys/keys.h"
#include "host/keys/keyscript.h"

namespace {

constexpr std::string_view kSource = "keys.txt";
// Characters shown: the longest fixed text, two frame numbers or 60 quoted
// characters, a source and a line number.
constexpr size_t kMessageLimit = 140;

bool parse(bool inlineForm, std::string_view text, host::KeyScript& out, std::string& error) {
    return inlineForm ? host::parseInlineKeyScript(text, out, error)
                      : host::parseKeyScript(text, kSource, out, error);
}

// Valid UTF-8 with no C0 or C1 control and no DEL.
bool printable(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
        const unsigned char c = b(i);
        if (c < 0x20 || c == 0x7F) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (n == 0 || c > 0xF4 || i + n > s.size()) return false;
        uint32_t cp = c & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            if ((b(i + k) & 0xC0) != 0x80) return false;
            cp = cp << 6 | (b(i + k) & 0x3F);
        }
        if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || (cp >= 0xD800 && cp <= 0xDFFF) ||
            cp > 0x10FFFF || (cp >= 0x80 && cp < 0xA0))
            return false;
        i += n;
    }
    return true;
}

void checkParsed(bool inlineForm, const host::KeyScript& script) {
    uint64_t last = 0;
    for (const host::KeyEvent& e : script.events) {
        if (e.frame < last)
            fuzz::fail("events out of frame order: %llu after %llu", (unsigned long long)e.frame,
                       (unsigned long long)last);
        last = e.frame;
        if (host::keyName(e.key).empty())
            fuzz::fail("an event with a key that has no name (0x%02X)", e.key.make);
    }
    const std::string text = host::formatKeyScript(script.events);
    host::KeyScript again;
    std::string error;
    if (!host::parseKeyScript(text, kSource, again, error))
        fuzz::fail("%s script formatted back does not parse: %s", inlineForm ? "an inline" : "a",
                   fuzz::shown(error).c_str());
    if (!(again.events == script.events)) fuzz::fail("a script formatted back parses to other events");
}

void checkRefused(bool inlineForm, std::string_view text, const std::string& error) {
    const std::string source = inlineForm ? "--keys-inline" : std::string(kSource);
    if (!printable(error)) fuzz::fail("a message with control bytes: %s", fuzz::shown(error).c_str());
    const auto characters =
        std::count_if(error.begin(), error.end(), [](char c) { return (c & 0xC0) != 0x80; });
    if (size_t(characters) > kMessageLimit)
        fuzz::fail("a message of %zu characters: %s", size_t(characters), fuzz::shown(error).c_str());
    size_t at = source.size() + 1, digits = 0;
    while (at + digits < error.size() && error[at + digits] >= '0' && error[at + digits] <= '9') ++digits;
    if (error.compare(0, source.size() + 1, source + ":") != 0 || digits == 0 || digits > 9 ||
        error.compare(at + digits, 2, ": ") != 0 || error.size() == at + digits + 2)
        fuzz::fail("a message that names no line: %s", fuzz::shown(error).c_str());
    const size_t line = std::stoul(error.substr(at, digits));
    // The text up to line `line` gives the same message: since a parse stops
    // at the first bad line, the lines before it are good.
    const char sep = inlineForm ? ';' : '\n';
    size_t end = 0;
    for (size_t k = 0; k < line; ++k) {
        if (end > text.size())
            fuzz::fail("a message that names line %zu of fewer: %s", line, fuzz::shown(error).c_str());
        const size_t next = text.find(sep, end);
        end = next == std::string_view::npos ? text.size() + 1 : next + 1;
    }
    host::KeyScript script;
    std::string again;
    if (parse(inlineForm, text.substr(0, end - 1), script, again) || again != error)
        fuzz::fail("line %zu with those before it does not give the message: %s", line,
                   fuzz::shown(error).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const bool inlineForm = in.byte() & 1;
    const std::string_view text(reinterpret_cast<const char*>(in.data()), in.size());
    const host::KeyEvent sentinel{7, {0x01, false}, true};
    host::KeyScript script;
    script.events = {sentinel};
    std::string error;
    if (parse(inlineForm, text, script, error)) {
        if (!error.empty()) fuzz::fail("a script that parses with a message");
        checkParsed(inlineForm, script);
        return 0;
    }
    if (!(script.events == std::vector<host::KeyEvent>{sentinel}))
        fuzz::fail("a refused script changed the caller's");
    checkRefused(inlineForm, text, error);
    return 0;
}
