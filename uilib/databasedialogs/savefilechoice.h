#pragma once

// The choice of a file to write, through one replaceable function of the process (a save-file
// dialog that asks before overwriting unless replaced), so that window tests answer it
// themselves. GUI thread only.

#include <functional>
#include <string>

class wxWindow;

struct VSaveFileRequest
{
    wxWindow* parent = nullptr;
    std::wstring title;
    std::wstring folder;
    std::wstring name;
    // A wxWidgets wildcard: "description|pattern".
    std::wstring wildcard;
};

// The chosen path; empty when the user cancelled.
using VSaveFileFunction = std::function<std::wstring(const VSaveFileRequest& request)>;

std::wstring ChooseSaveFile(const VSaveFileRequest& request);
// Replaces the function in force and returns it; an empty function brings back the dialog.
VSaveFileFunction SetSaveFileFunction(VSaveFileFunction function);
