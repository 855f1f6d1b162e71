// Names of keyboard keys as key scripts write them, and their set-1 codes.
#pragma once

#include <optional>
#include <string_view>

#include "pc/machine.h"

namespace host {

// The key a script name stands for ("esc", "right", "kp-up", "f5", "a"),
// case-insensitive; nothing when the name is unknown.
std::optional<pc::Key> keyFromName(std::string_view name);

// The name a script writes for the key; empty when the key has none.
std::string_view keyName(pc::Key key);

}  // namespace host
