// The system's one fatal path.
#pragma once

// Removes the keyboard handler, returns to text mode, prints the message as
// it stands and ends the program with status 0.
[[noreturn]] void escape(const char* message);
