/*
 * Checks how key scripts become lists of key events, and how key names, codes and scancodes map to
 * one another. A script's text is parsed into events ordered by frame, with each tap split into a
 * press and a release two frames later. The parser either fills the script or returns an error
 * that names the source and line and leaves the script as it was. Formatting goes the other way,
 * and its output must parse back to the same events. The key table is checked in both directions,
 * since the parser, the window and the web page look keys up in it.
 */
#include "host/keys/keyscript.h"

#include <gtest/gtest.h>

#include <set>

#include "host/keys/keys.h"

namespace host {
namespace {

constexpr pc::Key kEsc{0x01, false};
// The arrow and the keypad key share the make code 4D and differ in the extended flag alone, so a
// comparison that ignored the flag would confuse them.
constexpr pc::Key kRight{0x4D, true};
constexpr pc::Key kKpRight{0x4D, false};
constexpr pc::Key kA{0x1E, false};
constexpr pc::Key kB{0x30, false};

class KeyScriptTest : public ::testing::Test {
protected:
    void SetUp() override { pc::reset(); }
};

// The script mixes what a hand-written file may hold: blank lines, comments, indents, a CR before
// the line end, a capital letter and a last line without a line end.
TEST_F(KeyScriptTest, ParsesEventsCommentsAndTaps) {
    KeyScript s;
    std::string error;
    ASSERT_TRUE(
        parseKeyScript("# start\n"
                       "\n"
                       "  10 right down   # hold\n"
                       "20 right up\r\n"
                       "20 kp-right tap\n"
                       "21 A down\n"
                       "30 esc tap",
                       "keys.txt", s, error))
        << error;
    // The tap's release at 22 falls after the press at 21.
    std::vector<KeyEvent> want = {{10, kRight, true}, {20, kRight, false},   {20, kKpRight, true},
                                  {21, kA, true},     {22, kKpRight, false}, {30, kEsc, true},
                                  {32, kEsc, false}};
    EXPECT_EQ(s.events, want);
    // The last frame is that of the last event, the release at 32, and not the 30 written on the
    // last line.
    EXPECT_EQ(s.lastFrame(), 32u);
}

TEST_F(KeyScriptTest, ALeadingByteOrderMarkIsSkipped) {
    KeyScript s;
    std::string error;
    // The literal is split after the mark because a hexadecimal escape takes in every hexadecimal
    // digit that follows, and would swallow the "10".
    ASSERT_TRUE(parseKeyScript("\xEF\xBB\xBF" "10 esc tap\r\n", "keys.txt", s, error)) << error;
    EXPECT_EQ(s.events, (std::vector<KeyEvent>{{10, kEsc, true}, {12, kEsc, false}}));
    // Only at the start: elsewhere it is a stray character, and named so.
    EXPECT_FALSE(parseKeyScript("10 esc tap\n\xEF\xBB\xBF" "20 a tap\n", "keys.txt", s, error));
    // Searching backwards from position 0 tests whether the error begins with this text; the rest
    // of it quotes the stray bytes.
    EXPECT_EQ(error.rfind("keys.txt:2: bad frame number", 0), 0u) << error;
}

// The whole message is compared, so a change of wording must be made here too. A well-formed UTF-8
// letter is quoted as it is, while control characters and bytes that are not UTF-8 appear as
// escapes.
TEST_F(KeyScriptTest, ReportsTheLineOfEachKindOfError) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"10 esc tap\n# fine\n12 foo down\n", "keys.txt:3: unknown key 'foo'"},
        {"x esc down", "keys.txt:1: bad frame number 'x'"},
        {"-1 esc down", "keys.txt:1: bad frame number '-1'"},
        {"\n10 esc press", "keys.txt:2: unknown action 'press' (down, up or tap)"},
        {"10 esc", "keys.txt:1: expected 'FRAME KEY down|up|tap', got '10 esc'"},
        {"10 esc down up", "keys.txt:1: expected 'FRAME KEY down|up|tap', got '10 esc down up'"},
        {"20 esc down\n10 esc up", "keys.txt:2: frame 10 comes before frame 20 of an earlier line"},
        {"99999999999999999999999 esc down", "keys.txt:1: bad frame number '99999999999999999999999'"},
        // Frames no run reaches: a typo that would keep a headless run waiting.
        {"99999999999 esc down",
         "keys.txt:1: frame 99999999999 is past the last frame a run can reach (4294967296)"},
        {"18446744073709551615 esc tap",
         "keys.txt:1: frame 18446744073709551615 is past the last frame a run can reach (4294967296)"},
        // A tap's release is an event too: a script written back names it.
        {"4294967295 esc tap",
         "keys.txt:1: a tap at frame 4294967295 is released at frame 4294967297, past the last frame a run "
         "can "
         "reach (4294967296)"},
        // What is quoted back is escaped and cut.
        {"10 \x1b[31mred down", "keys.txt:1: unknown key '\\x1B[31mred'"},
        {"10 caf\xc3\xa9 down", "keys.txt:1: unknown key 'caf\xc3\xa9'"},
        {"10 a\xff\xfe down", "keys.txt:1: unknown key 'a\\xFF\\xFE'"},
        {"10 esc down\tup\x07", "keys.txt:1: expected 'FRAME KEY down|up|tap', got '10 esc down\\tup\\x07'"},
    };
    for (const Case& c : cases) {
        KeyScript s;
        // An event is put in beforehand so that a parser which clears or extends the script before
        // it fails is caught by the size check below.
        s.events.push_back({1, kEsc, true});
        std::string error;
        EXPECT_FALSE(parseKeyScript(c.text, "keys.txt", s, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(s.events.size(), 1u) << "a failed parse leaves the script alone";
    }
}

TEST_F(KeyScriptTest, LongAndNulWordsAreQuotedShort) {
    KeyScript s;
    std::string error;
    // A word of 20 million letters is quoted as its first 60 and three dots, so the error stays
    // short whatever the input.
    const std::string word(20'000'000, 'k');
    EXPECT_FALSE(parseKeyScript("10 " + word + " down", "keys.txt", s, error));
    EXPECT_EQ(error, "keys.txt:1: unknown key '" + std::string(60, 'k') + "...'");
    // The length 11 is given because the text has a NUL inside. Without it the view would end at
    // "10 a" and the line would fail for its missing action instead.
    EXPECT_FALSE(parseKeyScript(std::string_view("10 a\0b down", 11), "keys.txt", s, error));
    EXPECT_EQ(error, "keys.txt:1: unknown key 'a\\x00b'");
}

// A tap at 4294967294 is released at 4294967296, exactly the last frame allowed, so it passes
// where a tap one frame later is refused.
TEST_F(KeyScriptTest, LastReachableFrameAndActionsInAnyCase) {
    KeyScript s;
    std::string error;
    ASSERT_TRUE(
        parseKeyScript("10 esc DOWN\n11 Esc Up\n4294967294 a Tap\n4294967296 b down\n", "keys.txt", s, error))
        << error;
    // At the shared last frame the release of A comes before the press of B: events of one frame
    // keep the order of their lines.
    std::vector<KeyEvent> want = {{10, kEsc, true},
                                  {11, kEsc, false},
                                  {4294967294, kA, true},
                                  {4294967296, kA, false},
                                  {4294967296, kB, true}};
    EXPECT_EQ(s.events, want);
}

TEST_F(KeyScriptTest, InlineFormCountsEvents) {
    KeyScript s;
    std::string error;
    ASSERT_TRUE(parseInlineKeyScript("5 right tap; 40 esc tap", s, error)) << error;
    EXPECT_EQ(s.events.size(), 4u);
    EXPECT_FALSE(parseInlineKeyScript("5 right tap;6 rigth tap", s, error));
    EXPECT_EQ(error, "--keys-inline:2: unknown key 'rigth'");
}

TEST_F(KeyScriptTest, FormattedScriptParsesBack) {
    KeyScript s;
    std::string error;
    // The tap's release at frame 5 falls between the up key's press at 4 and release at 9, so the
    // formatter meets interleaved keys. It also covers frame 0, a keypad name and a key whose name
    // is the same as an action.
    ASSERT_TRUE(parseKeyScript("0 lshift down\n3 kp-5 tap\n4 up down\n9 up up\n12 f12 tap\n", "a", s, error));
    KeyScript back;
    ASSERT_TRUE(parseKeyScript(formatKeyScript(s.events), "b", back, error)) << error;
    // Events are compared and not text, since the events do not record whether a press and release
    // were written as a tap.
    EXPECT_EQ(back.events, s.events);
}

TEST_F(KeyScriptTest, KeyNamesGiveSetOneCodes) {
    struct Case {
        const char* name;
        pc::Key key;
    } cases[] = {
        {"esc", {0x01, false}},    {"enter", {0x1C, false}},   {"space", {0x39, false}},
        {"a", {0x1E, false}},      {"z", {0x2C, false}},       {"0", {0x0B, false}},
        {"9", {0x0A, false}},      {"f1", {0x3B, false}},      {"f10", {0x44, false}},
        {"f11", {0x57, false}},    {"f12", {0x58, false}},     {"up", {0x48, true}},
        {"down", {0x50, true}},    {"left", {0x4B, true}},     {"right", {0x4D, true}},
        {"kp-up", {0x48, false}},  {"kp-down", {0x50, false}}, {"kp-left", {0x4B, false}},
        {"kp-5", {0x4C, false}},   {"tab", {0x0F, false}},     {"backspace", {0x0E, false}},
        {"lshift", {0x2A, false}}, {"rshift", {0x36, false}},  {"lctrl", {0x1D, false}},
        {"lalt", {0x38, false}},   {"ESC", {0x01, false}},
    };
    for (const Case& c : cases) {
        auto k = keyFromName(c.name);
        // The lookup gives an empty result for an unknown name, so it is asserted before the key
        // is read from it.
        ASSERT_TRUE(k) << c.name;
        EXPECT_EQ(*k, c.key) << c.name;
    }
    EXPECT_FALSE(keyFromName("f13"));
    EXPECT_EQ(keyName({0x4D, true}), "right");
    EXPECT_EQ(keyName({0x4D, false}), "kp-right");
}

// The one table behind script names, the window's SDL keys, the web page's
// keys and --help: each name, each set-1 key, each SDL scancode and each
// KeyboardEvent.code stands for one row only.
TEST_F(KeyScriptTest, KeyTableIsOneToOne) {
    // Inserting into a set reports whether the value was new, so a repeated name or code fails at
    // the row that repeats it. Aliases go into the same set as names, which also stops an alias
    // from equalling another row's name.
    std::set<std::string> names;
    std::set<std::pair<uint8_t, bool>> keys;
    std::set<int> scancodes;
    std::set<std::string> codes;
    for (const KeyInfo& k : keyTable()) {
        EXPECT_TRUE(names.insert(k.name).second) << k.name;
        if (k.alias) {
            // An alias leads to the same key as the name, but the way back from key to text gives
            // the name, as checked below.
            EXPECT_TRUE(names.insert(k.alias).second) << k.alias;
            EXPECT_EQ(keyFromName(k.alias), k.key) << k.alias;
        }
        EXPECT_TRUE(keys.insert({k.key.make, k.key.extended}).second) << k.name;
        EXPECT_TRUE(scancodes.insert(k.usage).second) << k.name;
        EXPECT_TRUE(codes.insert(k.code).second) << k.name;
        EXPECT_EQ(keyFromName(k.name), k.key) << k.name;
        EXPECT_EQ(keyName(k.key), k.name);
        EXPECT_EQ(keyForSdlScancode(k.usage), k.key) << k.name;
        EXPECT_EQ(keyForCode(k.code), k.key) << k.name;
    }
    // The help groups letters, digits and function keys into ranges and writes an alias after a
    // slash. The full stop after "ralt" marks the end of the list, so a key added behind it would
    // change this check.
    const std::string help = keyNamesHelp(2, 80);
    for (const char* listed :
         {"esc/escape,", "a..z,", "0..9,", "f1..f12,", "kp-home/kp-7,", "kp-5,", "ralt."})
        EXPECT_NE(help.find(listed), std::string::npos) << listed << "\n" << help;
}

}  // namespace
}  // namespace host
