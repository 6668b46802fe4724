#pragma once

// Every "save as" question of the windows goes through AskSaveFile, so that the one function of
// the process can be replaced: window tests give the path themselves instead of waiting for a
// user. GUI thread only.

#include <functional>
#include <optional>
#include <string>

class wxWindow;

// The question as it is asked: the dialog's caption, the starting folder, the proposed file
// name, the filter ("Файлы html(*.html)|*.html") and the window it stands over (may be none).
// The dialog asks before an existing file is overwritten.
struct VSaveFileQuestion
{
    std::wstring caption;
    std::wstring folder;
    std::wstring name;
    std::wstring wildcard;
    wxWindow* parent = nullptr;
};

// The chosen path; nothing when the user cancelled.
using VSaveFileFunction = std::function<std::optional<std::wstring>(const VSaveFileQuestion& question)>;

// Asks through the function in force (a wxFileDialog unless replaced).
std::optional<std::wstring> AskSaveFile(const VSaveFileQuestion& question);
// Replaces the function of the process and returns the one in force before; an empty function
// brings back the file dialog.
VSaveFileFunction SetSaveFileFunction(VSaveFileFunction function);
