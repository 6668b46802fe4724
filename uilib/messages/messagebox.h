#pragma once

// Every question and message box of the windows goes through ShowMessageBox, so that the one box
// function of the process can be replaced: window tests answer the boxes themselves instead of
// waiting for a user. GUI thread only.

#include <cstddef>
#include <functional>
#include <string>

class wxWindow;

// The caption of a plain message: the toolkit's own ("Message") is not translated.
inline constexpr const wchar_t* MESSAGE_CAPTION = L"Сообщение";

// A box as it is asked for: the text, the caption, wxWidgets message-box style bits (buttons
// wxOK, wxYES_NO, wxCANCEL and one icon), the window it stands over (may be none) and the details
// under the text (an engine's or a library's own words; may be none).
struct VMessageBox
{
    std::wstring text;
    std::wstring caption;
    long style = 0;
    wxWindow* parent = nullptr;
    std::wstring details;
};

// The widest line of a box's text in characters: a box never grows wider than the screen.
inline constexpr std::size_t BOX_TEXT_COLUMNS = 90;

// The text with every line longer than the columns broken at its last blank or slash before
// them, a longer run without either broken at the columns.
std::wstring WrapBoxText(const std::wstring& text, std::size_t columns = BOX_TEXT_COLUMNS);

// Shows the box and returns the button pressed: wxOK, wxYES, wxNO or wxCANCEL.
using VMessageBoxFunction = std::function<int(const VMessageBox& box)>;

// The box's answer (wxYES, wxNO, wxOK or wxCANCEL) for the button identifier a dialog ended with
// (wxID_YES …); any other identifier, a closed or ended dialog, is wxCANCEL.
int MessageBoxCode(int identifier);

// The answer that a box takes once the program is asked to end: No where the box has it (a log is
// not saved, changes are not kept), else Cancel, else OK.
int SafeBoxAnswer(long style);
// Once the end is asked for (IsProgramEndRequested), the box is not shown: its text goes to the
// log, answer becomes SafeBoxAnswer and the result is true; false otherwise.
bool AnswerWithoutBox(const std::wstring& text, long style, int& answer);

// A modal box through the box function in force (the toolkit's message dialog unless replaced);
// once the program is asked to end, only logged and answered as AnswerWithoutBox says. Source
// locations in the text or the details are never shown (WithoutSourceLocations): the whole text
// goes to the log instead. The toolkit's dialog wraps the text and the details (WrapBoxText).
int ShowMessageBox(VMessageBox box);
int ShowMessageBox(const std::wstring& text, const std::wstring& caption, long style, wxWindow* parent);
// Replaces the box function of the process and returns the one in force before; an empty
// function brings back the toolkit's message dialog.
VMessageBoxFunction SetMessageBoxFunction(VMessageBoxFunction function);

// The question with the caption "Внимание", the buttons Yes and No and the question icon; true
// only for Yes.
bool AskYesNo(const std::wstring& question, wxWindow* parent);
