#pragma once

// Start-up rule of every program: the C run-time locale of all categories comes from the
// user's environment, then the numeric category goes back to "C" so that numbers are written
// with a point. The global C++ locale stays the classic one.
void SetProgramLocale();
