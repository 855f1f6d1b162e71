// Text from the user (a key-script line, a scene name, an argument) shown in
// a message: at most a few dozen characters, and nothing that a terminal
// would take as a control.
//
//   error = "unknown key " + host::quote(word);   // unknown key 'foo'
//
// Control bytes become \n, \r, \t or \xNN, bytes that are not UTF-8 \xNN,
// and text past the limit is cut with "...". The limit counts the
// characters shown, an escape as the characters it takes, so that a
// message stays short whatever the text holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

constexpr size_t kQuoteLimit = 60;

// The text escaped and cut as above, without quotes.
std::string printable(std::string_view text, size_t limit = kQuoteLimit);

// printable(text, limit) in single quotes.
std::string quote(std::string_view text, size_t limit = kQuoteLimit);

// A path in a message, quoted so: cut only past any length a user types,
// so that a message names the file in full and stays a line long.
constexpr size_t kPathQuoteLimit = 200;
inline std::string quotePath(std::string_view path) { return quote(path, kPathQuoteLimit); }

}  // namespace host
