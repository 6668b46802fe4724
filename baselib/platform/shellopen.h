#pragma once

#include <string>
#include <vector>

// The template that opens a produced file with the desktop's default program.
inline constexpr const wchar_t* DEFAULT_OPEN_COMMAND = L"xdg-open \"%f\"";

// Splits a command template into arguments at blanks; double quotes group blanks into one
// argument and are removed. Every "%f" inside an argument is then replaced by the path, so a
// path is always one argument whatever characters it holds.
std::vector<std::string> BuildCommandArguments(const std::wstring& commandTemplate, const std::wstring& path);

// Starts a program with an argument vector (no shell), without waiting for it; false when it
// cannot be started.
bool StartDetachedProcess(const std::vector<std::string>& arguments);

// Runs a program (arguments[0], a path) with an argument vector (no shell) and waits for its end.
// Its standard output is this program's own; what it writes to its error output is handed back in
// errorOutput. Its exit code, or -1 when it could not be started or was ended by a signal.
int RunProcessToEnd(const std::vector<std::string>& arguments, std::string& errorOutput);

// Opens a file with a command template; when it cannot be started, falls back to the default
// template, and when that fails too throws std::runtime_error
// "Не удалось выполнить команду по умолчанию. %1%".
void OpenWithShell(const std::wstring& commandTemplate, const std::wstring& path);
