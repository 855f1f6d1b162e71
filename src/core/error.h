/// \file
/// The system's one fatal path.
#pragma once

/// Removes the keyboard handler (EndKey), returns to text mode, prints the message as
/// it stands (no line end added) and ends the program with status 0. Does not return.
[[noreturn]] void escape(const char* message);
/// escape for a failure (the picture loaders that cannot open or do not
/// accept their file): the same steps and status, and the host learns that
/// the program failed, which it cannot tell from escape alone, since the pan
/// scene ends with its farewell through escape too.
[[noreturn]] void escapeFailure(const char* message);
