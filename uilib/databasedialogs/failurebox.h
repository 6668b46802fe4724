#pragma once

// The last step of the dialogs' handlers: a failure is shown instead of leaving the handler,
// where it would end the program.

#include <functional>

class wxWindow;

// Runs the action; true when it finished. A VException or a standard exception is shown in the
// error box over the parent (ShowVExceptionMessage, ShowStdExceptionMessage) and gives false.
bool RunShowingFailure(const std::function<void()>& action, wxWindow* parent);
