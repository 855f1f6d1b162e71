/// \file
/// The keyboard module: an IRQ 1 handler that keeps a table of held keys.
#pragma once

#include "dos/dos.h"

// Scan codes (set 1) that the scenes test: an index of _KS and _KE, and the
// second code getch gives for an extended key.
constexpr uint8_t KEY_ESC = 0x01;    ///< Escape's scan code.
constexpr uint8_t KEY_UP = 0x48;     ///< Up's scan code (the keypad's and the grey key's alike).
constexpr uint8_t KEY_LEFT = 0x4B;   ///< Left's scan code.
constexpr uint8_t KEY_RIGHT = 0x4D;  ///< Right's scan code.
constexpr uint8_t KEY_DOWN = 0x50;   ///< Down's scan code.

extern dos::SharedTable<128> _KS;  ///< 1 while the key with that scan code is held, 0 after its release
extern dos::SharedTable<128> _KE;  ///< Set to 1 at every press, never cleared
extern dos::FarPtr ptr1;           ///< BIOS keyboard buffer tail word (0000:041C), set by StartKey
extern dos::FarPtr ptr2;           ///< BIOS keyboard buffer head word (0000:041A), set by StartKey
extern dos::Isr OldKeyInt;         ///< The vector 9 handler that StartKey replaced

/// Installs KeyInt on vector 9 and remembers the handler it replaces, once: called again
/// while KeyInt is in place it keeps the first. The key tables are not cleared.
void StartKey();
/// Puts the remembered handler back on vector 9; before any StartKey it leaves the vector
/// as it is. Call it before the scene ends (escape does).
void EndKey();
/// The vector 9 handler: a make code sets its _KS and _KE entries, a break code (0xE0
/// included) clears _KS; then it empties the BIOS buffer and chains to the old handler.
void KeyInt();
