#include "host/console_echo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

// What the echo writes for the pieces, onto a terminal or not.
std::string echoed(const std::vector<std::string>& pieces, bool terminal) {
    std::FILE* f = std::tmpfile();
    ConsoleEcho echo(f, terminal);
    for (const std::string& p : pieces) echo.write(p.data(), p.size());
    echo.end();
    std::string out(size_t(std::ftell(f)), '\0');
    std::rewind(f);
    out.resize(std::fread(out.data(), 1, out.size(), f));
    std::fclose(f);
    return out;
}

TEST(ConsoleEcho, DosLineEndsBecomeLinuxOnes) {
    struct Case {
        std::vector<std::string> pieces;
        std::string pipe, terminal;
    } cases[] = {
        {{"a\r\nb\r\n"}, "a\nb\n", "a\nb\n"},
        {{"a\r", "\nb"}, "a\nb", "a\nb\n"},  // a CR LF split between two pieces
        {{"50%\r60%\r\n"}, "50%\r60%\n", "50%\r60%\n"},  // a CR on its own stays
        {{"T1= 17, T2= 17"}, "T1= 17, T2= 17", "T1= 17, T2= 17\n"},
        {{"x\r"}, "x\r", "x\r\n"},
        {{"\n\n"}, "\n\n", "\n\n"},
        {{}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pipe);
        EXPECT_EQ(echoed(c.pieces, false), c.pipe);
        EXPECT_EQ(echoed(c.pieces, true), c.terminal);
    }
}

}  // namespace
}  // namespace host
