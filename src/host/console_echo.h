// The program's console text on the host's standard output. DOS ends a line
// with CR LF; a Linux terminal, file or pipe wants LF, so each CR LF becomes
// LF there (a CR on its own stays). On a terminal, a last line the program
// left without an end gets one when the run ends, so that the shell's
// prompt starts on a line of its own. The machine's text screen, and the
// console text a run returns, keep DOS's bytes.
#pragma once

#include <cstddef>
#include <cstdio>

namespace host {

class ConsoleEcho {
public:
    // terminal: whether out is one (isatty), for end().
    ConsoleEcho(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}
    // Text as the program printed it, in any pieces (a CR LF may be split
    // between two); written and flushed at once.
    void write(const char* text, size_t n);
    // The run has ended: a CR held back is written, and on a terminal a line
    // end after an unended last line.
    void end();

private:
    void put(const char* text, size_t n);

    std::FILE* out_;
    bool terminal_;
    bool pendingCr_ = false;  // the last piece ended in CR: LF may follow
    bool atLineStart_ = true;
};

}  // namespace host
