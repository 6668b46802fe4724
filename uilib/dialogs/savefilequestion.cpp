/*
 * Passes save questions to one process-wide function, which starts as the toolkit's file dialog
 * and can be swapped. The function's answer is returned unchanged, and nothing is remembered
 * between questions.
 */
#include "uilib/dialogs/savefilequestion.h"

#include "baselib/theme/windowtheme.h"

#include <wx/filedlg.h>

#include <utility>

namespace
{
std::optional<std::wstring> AskWithFileDialog(const VSaveFileQuestion& question)
{
    wxFileDialog dialog(question.parent, wxString(question.caption), wxString(question.folder), wxString(question.name),
                        wxString(question.wildcard), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    ApplyWindowTheme(&dialog);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetPath().ToStdWstring();
}

VSaveFileFunction& CurrentFunction()
{
    static VSaveFileFunction function = AskWithFileDialog;
    return function;
}
}

std::optional<std::wstring> AskSaveFile(const VSaveFileQuestion& question)
{
    return CurrentFunction()(question);
}

VSaveFileFunction SetSaveFileFunction(VSaveFileFunction function)
{
    VSaveFileFunction before = std::move(CurrentFunction());
    // The old function was moved out above, so a value is assigned in either case; an empty one
    // would throw at the next question.
    CurrentFunction() = function ? std::move(function) : VSaveFileFunction(AskWithFileDialog);
    return before;
}
