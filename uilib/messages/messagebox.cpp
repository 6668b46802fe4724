#include "uilib/messages/messagebox.h"

#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>

#include <utility>

namespace {

// The toolkit's own dialog rather than the desktop's: a desktop box runs a loop of its own that
// EndModal cannot end, so a program asked to end by a signal would wait for the user's answer.
int ShowWxMessageBox(const VMessageBox& box)
{
    long style = box.style;
    // As wxMessageBox: a box without an icon of its own gets the question or the information one.
    if (!(style & wxICON_NONE) && !(style & wxICON_MASK))
        style |= (style & wxYES) ? wxICON_QUESTION : wxICON_INFORMATION;
    wxGenericMessageDialog dialog(box.parent, box.text, box.caption, style);
    // The toolkit's stock labels follow its own translations, which are not installed: the
    // buttons say what the rest of the program says, under any locale.
    if (style & wxYES_NO)
    {
        if (style & wxCANCEL)
            dialog.SetYesNoCancelLabels(L"Да", L"Нет", L"Отмена");
        else
            dialog.SetYesNoLabels(L"Да", L"Нет");
    }
    else if (style & wxCANCEL)
        dialog.SetOKCancelLabels(L"OK", L"Отмена");
    else
        dialog.SetOKLabel(L"OK");
    return MessageBoxCode(dialog.ShowModal());
}

VMessageBoxFunction& BoxFunction()
{
    static VMessageBoxFunction function = ShowWxMessageBox;
    return function;
}

} // namespace

int MessageBoxCode(int identifier)
{
    switch (identifier)
    {
    case wxID_YES:
        return wxYES;
    case wxID_NO:
        return wxNO;
    case wxID_OK:
        return wxOK;
    default:
        return wxCANCEL;
    }
}

std::wstring DefaultMessageCaption()
{
    return wxString(wxMessageBoxCaptionStr).ToStdWstring();
}

int ShowMessageBox(const std::wstring& text, const std::wstring& caption, long style, wxWindow* parent)
{
    return BoxFunction()(VMessageBox{text, caption, style, parent});
}

VMessageBoxFunction SetMessageBoxFunction(VMessageBoxFunction function)
{
    VMessageBoxFunction previous = std::move(BoxFunction());
    BoxFunction() = function ? std::move(function) : VMessageBoxFunction(ShowWxMessageBox);
    return previous;
}

bool AskYesNo(const std::wstring& question, wxWindow* parent)
{
    return ShowMessageBox(question, L"Внимание", wxYES_NO | wxICON_QUESTION, parent) == wxYES;
}
