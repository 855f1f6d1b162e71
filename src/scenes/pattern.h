/// \file
/// The test pattern: a diagnostic scene of this project's own.
#pragma once

/// A wide test pattern panned every retrace under a status bar held still by
/// the split screen; arrow keys steer, Escape ends it. Returns in text mode
/// after printing how many frames it showed and where the view stopped.
void TestPattern();
