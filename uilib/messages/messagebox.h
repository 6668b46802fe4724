#pragma once

// Every question and message box of the windows goes through ShowMessageBox, so that the one box
// function of the process can be replaced: window tests answer the boxes themselves instead of
// waiting for a user. GUI thread only.

#include <functional>
#include <string>

class wxWindow;

// A box as it is asked for: the text, the caption, wxWidgets message-box style bits (buttons
// wxOK, wxYES_NO, wxCANCEL and one icon) and the window it stands over (may be none).
struct VMessageBox
{
    std::wstring text;
    std::wstring caption;
    long style = 0;
    wxWindow* parent = nullptr;
};

// Shows the box and returns the button pressed: wxOK, wxYES, wxNO or wxCANCEL.
using VMessageBoxFunction = std::function<int(const VMessageBox& box)>;

// The box's answer (wxYES, wxNO, wxOK or wxCANCEL) for the button identifier a dialog ended with
// (wxID_YES …); any other identifier, a closed or ended dialog, is wxCANCEL.
int MessageBoxCode(int identifier);

// The caption the toolkit gives a message box that names none, in the user's language.
std::wstring DefaultMessageCaption();

// A modal box through the box function in force (the toolkit's message dialog unless replaced).
int ShowMessageBox(const std::wstring& text, const std::wstring& caption, long style, wxWindow* parent);
// Replaces the box function of the process and returns the one in force before; an empty
// function brings back the toolkit's message dialog.
VMessageBoxFunction SetMessageBoxFunction(VMessageBoxFunction function);

// The question with the caption "Внимание", the buttons Yes and No and the question icon; true
// only for Yes.
bool AskYesNo(const std::wstring& question, wxWindow* parent);
