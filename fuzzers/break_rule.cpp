// The --break rule parser on any text.
//
// Input: the text of the rule.
//
// Checks: a rule that parses is one of the four kinds with its fields in
// range (an index only on a port with indexed registers, a range that ends
// where or after it starts, a frame from 1), and is written back as text
// that parses to the same rule and is written back the same again. A rule
// that does not parse leaves the caller's rule alone and gets one short
// message, "--break 'TEXT': ...", free of control characters, quoting at
// most 60 characters of the text.
#include <cstdint>
#include <string>
#include <string_view>

#include "harness.h"
#include "host/debug/breakpoints.h"
#include "host/keys/keyscript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    host::BreakRule sentinel;
    sentinel.kind = host::BreakRule::Kind::Interrupt;
    sentinel.vector = 0x42;
    host::BreakRule rule = sentinel;
    std::string error;
    if (host::parseBreakRule(text, rule, error)) {
        if (!error.empty()) fuzz::fail("a rule that parses with a message");
        using Kind = host::BreakRule::Kind;
        const bool fields =
            (rule.kind == Kind::Port && (rule.index < 0 || host::portHasIndex(rule.port)) && rule.index < 256 &&
             rule.value < 256) ||
            (rule.kind == Kind::Frame && rule.frame >= 1 && rule.frame <= host::kMaxScriptFrame) ||
            (rule.kind == Kind::Vram && rule.first <= rule.last) || rule.kind == Kind::Interrupt;
        if (!fields) fuzz::fail("a rule out of range from %s", fuzz::shown(text).c_str());
        const std::string written = host::formatBreakRule(rule);
        host::BreakRule again;
        std::string why;
        if (!host::parseBreakRule(written, again, why))
            fuzz::fail("a rule written back does not parse: %s", fuzz::shown(why).c_str());
        if (!(again == rule)) fuzz::fail("a rule written back parses to another: %s", fuzz::shown(written).c_str());
        if (host::formatBreakRule(again) != written) fuzz::fail("a rule written back twice differs");
        return 0;
    }
    if (!(rule == sentinel)) fuzz::fail("a refused rule changed the caller's");
    const std::string prefix = "--break '";
    if (error.compare(0, prefix.size(), prefix) != 0 || error.find("': ") == std::string::npos)
        fuzz::fail("a message that does not name the rule: %s", fuzz::shown(error).c_str());
    for (char c : error)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            fuzz::fail("a message with control bytes: %s", fuzz::shown(error).c_str());
    // The quoted text twice at most (the rule, a value of it) and the words.
    if (error.size() > 2 * 4 * 64 + 160) fuzz::fail("a message of %zu bytes", error.size());
    return 0;
}
