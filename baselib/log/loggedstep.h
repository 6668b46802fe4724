#pragma once

#include <functional>

// Runs one step of a sequence that goes on whatever the step fails with: a failure of the
// system's own or a standard one goes to the process log as an error, "<step>: <its text>".
void RunLoggingFailure(const wchar_t* step, const std::function<void()>& action);
