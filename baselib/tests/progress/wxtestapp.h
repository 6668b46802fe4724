#pragma once

// Starts the one wxWidgets application of the test process on first use; window tests call it
// from their SetUp, so the other tests of the executable need no display. Fails the calling
// test when no X display is there (run the window tests under xvfb-run).
void EnsureWxTestApp();
