/// \file
/// The wave line-scroll scene: the rows of a picture shifted sideways along a
/// sine curve that runs down the screen.
#pragma once

#include <cstdint>

#include "dos/dos.h"

/// Sideways shifts in pixels, room for 361; SetLineTable fills entries 0 to 40.
extern dos::FarArray<int16_t, 361> LineTable;
/// Entries the scene cycles through (40: entry 40 is never read).
extern uint16_t N;

/// Fills LineTable with 4.2 sin(a), truncated, for a = 0, 8.8, .., 352 degrees (41 entries,
/// the angle in single precision, pi as 3.141592) and sets N to 40.
void SetLineTable();
/// The scene: "screen00.pcx" on the chained screen, rows 1 to 149 shifted along the table, the
/// wave a row further down every three retraces, until Escape is seen held; returns in text mode.
void LineScr();
