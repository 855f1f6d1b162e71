// The keyboard module: an IRQ 1 handler that keeps a table of held keys.
#pragma once

#include "dos/dos.h"

extern dos::SharedTable<128> _KS;  // 1 while the key with that scan code is held
extern dos::SharedTable<128> _KE;  // set to 1 at every press, never cleared
extern dos::FarPtr ptr1;           // BIOS keyboard buffer tail word (0000:041C)
extern dos::FarPtr ptr2;           // BIOS keyboard buffer head word (0000:041A)
extern dos::Isr OldKeyInt;         // the vector 9 handler that StartKey replaced

void StartKey();
void EndKey();
void KeyInt();
