#include "uilib/messages/messagebox.h"

#include <wx/msgdlg.h>

#include <utility>

namespace {

int ShowWxMessageBox(const VMessageBox& box)
{
    return wxMessageBox(box.text, box.caption, box.style, box.parent);
}

VMessageBoxFunction& BoxFunction()
{
    static VMessageBoxFunction function = ShowWxMessageBox;
    return function;
}

} // namespace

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
