/*
 * Works through one flag kept between calls, a CR whose next character has not come yet, so end
 * must follow the last write or a final CR is lost.
 */
#include "host/console_echo.h"

#include <string>

namespace host {

void ConsoleEcho::put(const char* text, size_t n) {
    if (n == 0) return;
    std::fwrite(text, 1, n, out_);
    atLineStart_ = text[n - 1] == '\n';
}

void ConsoleEcho::write(const char* text, size_t n) {
    std::string out;
    out.reserve(n + 1);
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        // CR CR LF comes out as CR LF: the second CR releases the first and is then held itself.
        if (pendingCr_) {
            pendingCr_ = false;
            if (c != '\n') out += '\r';
        }
        if (c == '\r')
            pendingCr_ = true;
        else
            out += c;
    }
    put(out.data(), out.size());
    std::fflush(out_);
}

void ConsoleEcho::end() {
    if (pendingCr_) put("\r", 1);
    pendingCr_ = false;
    if (terminal_ && !atLineStart_) put("\n", 1);
    atLineStart_ = true;
    std::fflush(out_);
}

}  // namespace host
