#pragma once

// A logout or a shutdown ends a program with SIGTERM, SIGINT or SIGHUP: every program then ends as
// its "Выход" does, through the event loop. The running command is asked to stop at its next
// safe point, no box waits for a person once the end is asked for (each question takes its safe
// answer, see ShowMessageBox), and the main window is closed with force from the main loop, so that
// its settings are saved and the database detached; the program's exit code is 0. GUI thread only.

// Installs the handlers of the three signals through the toolkit: the signal only records itself
// and the event loop then calls RequestProgramEnd. Called again once the database client is
// loaded, which puts handlers of its own in place that would keep the program running.
void HandleEndSignals();
// HandleEndSignals again after an attachment, where a program installed them before; nothing in
// a process that never did (a test of a dialog keeps the signals' default handling).
void RenewEndSignals();

// Asks the program to end: every progress window answers stopped and every modal dialog ends as
// cancelled, also those that the ending command still opens; once the main loop runs again on its
// own (no dialog's loop, no yield of a progress window), the top window is closed with force.
void RequestProgramEnd();

// Whether the end was asked for: a question then takes its safe answer without a box, and a
// window whose closing would wait for a person (a running ride) ends its work as its command would.
bool IsProgramEndRequested();
