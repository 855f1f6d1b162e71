#include "host/keys/quote.h"

#include <gtest/gtest.h>

namespace host {
namespace {

std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(Quote, EscapesControlsAndBadUtf8AndCutsLongText) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain", "'plain'"},
        {"", "''"},
        {"a\nb\rc\td", "'a\\nb\\rc\\td'"},
        {std::string("nul\0here", 8), "'nul\\x00here'"},
        {"\x1b[2J\x7f", "'\\x1B[2J\\x7F'"},
        {"back\\slash", "'back\\\\slash'"},
        {"gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x98\x80",
         "'gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x98\x80'"},
        {"\xc2\x9b"
         "1m",
         "'\\xC2\\x9B1m'"},                                         // C1 control (CSI)
        {"\xff\xc3", "'\\xFF\\xC3'"},                               // invalid, cut short
        {"\xc0\xaf \xed\xa0\x80", "'\\xC0\\xAF \\xED\\xA0\\x80'"},  // overlong, surrogate
        {std::string(60, 'x'), "'" + std::string(60, 'x') + "'"},
        {std::string(61, 'x'), "'" + std::string(60, 'x') + "...'"},
        {std::string(59, 'x') + "\xe2\x82\xac\xe2\x82\xac", "'" + std::string(59, 'x') + "\xe2\x82\xac...'"},
        // The limit counts what is shown: an escape takes its characters.
        {std::string(20, '\x01'), "'" + repeated("\\x01", 15) + "...'"},
        {repeated("\xc2\x85", 10), "'" + repeated("\\xC2\\x85", 7) + "...'"},
        {std::string(57, 'x') + "\t\t", "'" + std::string(57, 'x') + "\\t...'"},
    };
    for (const auto& c : cases) EXPECT_EQ(quote(c.in), c.out) << c.out;
    EXPECT_EQ(printable("abcdef", 3), "abc...");
}

}  // namespace
}  // namespace host
