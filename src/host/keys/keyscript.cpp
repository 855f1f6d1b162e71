#include "host/keys/keyscript.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "host/keys/keys.h"
#include "host/keys/quote.h"

namespace host {

namespace {

constexpr uint64_t kTapFrames = 2;

std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool parseFrame(std::string_view word, uint64_t& frame) {
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), frame);
    return ec == std::errc() && end == word.data() + word.size();
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Parses one event line (comment already removed). Returns an empty string
// or what is wrong with it.
std::string parseEvent(std::string_view line, uint64_t previousFrame, std::vector<KeyEvent>& events) {
    std::vector<std::string_view> w = splitWords(line);
    if (w.empty()) return {};
    if (w.size() != 3) return "expected 'FRAME KEY down|up|tap', got " + quote(line);
    uint64_t frame = 0;
    if (!parseFrame(w[0], frame)) return "bad frame number " + quote(w[0]);
    if (frame > kMaxScriptFrame)
        return "frame " + std::to_string(frame) + " is past the last frame a run can reach (" +
               std::to_string(kMaxScriptFrame) + ")";
    if (frame < previousFrame)
        return "frame " + std::to_string(frame) + " comes before frame " + std::to_string(previousFrame) +
               " of an earlier line";
    std::optional<pc::Key> key = keyFromName(w[1]);
    if (!key) return "unknown key " + quote(w[1]);
    if (equalsIgnoringCase(w[2], "down")) {
        events.push_back({frame, *key, true});
    } else if (equalsIgnoringCase(w[2], "up")) {
        events.push_back({frame, *key, false});
    } else if (equalsIgnoringCase(w[2], "tap")) {
        // Its release is an event of the script too, and written back as one.
        if (frame + kTapFrames > kMaxScriptFrame)
            return "a tap at frame " + std::to_string(frame) + " is released at frame " +
                   std::to_string(frame + kTapFrames) + ", past the last frame a run can reach (" +
                   std::to_string(kMaxScriptFrame) + ")";
        events.push_back({frame, *key, true});
        events.push_back({frame + kTapFrames, *key, false});
    } else {
        return "unknown action " + quote(w[2]) + " (down, up or tap)";
    }
    return {};
}

// Splits text at sep and parses each piece as one line, numbered from 1.
bool parsePieces(std::string_view text, char sep, std::string_view source, KeyScript& out,
                 std::string& error) {
    std::vector<KeyEvent> events;
    uint64_t previous = 0;
    size_t number = 0;
    // Editors that save "UTF-8 with BOM" put U+FEFF first: not a character
    // of the script, and invisible in a message quoting the line.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    size_t pos = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    while (pos <= text.size()) {
        size_t end = text.find(sep, pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        ++number;
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        size_t before = events.size();
        std::string problem = parseEvent(line, previous, events);
        if (!problem.empty()) {
            error = printable(source, kPathQuoteLimit) + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
        if (events.size() > before) previous = events[before].frame;
        pos = end + 1;
    }
    // The releases of taps may fall after later lines' events.
    std::stable_sort(events.begin(), events.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
    out.events = std::move(events);
    return true;
}

}  // namespace

bool parseKeyScript(std::string_view text, std::string_view source, KeyScript& out, std::string& error) {
    return parsePieces(text, '\n', source, out, error);
}

bool parseInlineKeyScript(std::string_view text, KeyScript& out, std::string& error) {
    return parsePieces(text, ';', "--keys-inline", out, error);
}

std::string formatKeyScript(const std::vector<KeyEvent>& events) {
    std::string text = "# FRAME KEY down|up (frames count vertical retraces from power-on)\n";
    for (const KeyEvent& e : events) {
        std::string_view name = keyName(e.key);
        if (name.empty()) continue;  // a key no script can name
        text += std::to_string(e.frame) + " " + std::string(name) + (e.down ? " down\n" : " up\n");
    }
    return text;
}

}  // namespace host
