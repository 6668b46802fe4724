/*
 * Puts a question with an optional check box and detailed text through one replaceable function
 * held in a static. ShowRichMessageBox first lets AnswerWithoutBox settle the question, then
 * strips source locations from a copy and hands that copy to the function in force. The default
 * one builds a wxRichMessageDialog and turns its end identifier into a button code.
 */
#include "uilib/messages/richmessagebox.h"

#include "baselib/core/sourcelocation.h"
#include "baselib/log/log.h"
#include "uilib/messages/boxontop.h"
#include "uilib/messages/messagebox.h"

#include <wx/richmsgdlg.h>

#include <utility>

namespace {

VRichAnswer ShowWxRichMessageDialog(const VRichMessageBox& box)
{
    wxRichMessageDialog dialog(box.parent, WrapBoxText(box.text), box.caption, box.style);
    if (!box.checkBoxText.empty())
        dialog.ShowCheckBox(box.checkBoxText, box.checked);
    if (!box.detailedText.empty())
        dialog.ShowDetailedText(WrapBoxText(box.detailedText));
    const auto label = [](const std::wstring& text, wxStandardID standard) {
        return text.empty() ? wxMessageDialog::ButtonLabel(standard) : wxMessageDialog::ButtonLabel(text);
    };
    // Without wxCANCEL in the style there is no Cancel button to name, so a cancelLabel given is
    // ignored.
    if ((box.style & wxCANCEL) != 0)
        dialog.SetYesNoCancelLabels(label(box.yesLabel, wxID_YES), label(box.noLabel, wxID_NO),
                                    label(box.cancelLabel, wxID_CANCEL));
    else
        dialog.SetYesNoLabels(label(box.yesLabel, wxID_YES), label(box.noLabel, wxID_NO));
    const VBoxOnTop onTop(dialog);
    const int identifier = dialog.ShowModal();
    return {MessageBoxCode(identifier), dialog.IsCheckBoxChecked()};
}

VRichMessageBoxFunction& BoxFunction()
{
    static VRichMessageBoxFunction function = ShowWxRichMessageDialog;
    return function;
}

} // namespace

VRichAnswer ShowRichMessageBox(const VRichMessageBox& box)
{
    if (int answer = 0; AnswerWithoutBox(box.text, box.style, answer))
        return {answer, box.checked};
    VRichMessageBox shown = box;
    shown.text = WithoutSourceLocations(box.text);
    shown.detailedText = WithoutSourceLocations(box.detailedText);
    // A difference means that something was stripped; the log then takes the unstripped words,
    // which the box no longer shows.
    if (shown.text != box.text || shown.detailedText != box.detailedText)
        VLogStream(LOG_LEVEL_INFO) << L"Сообщение: " << box.text << L" " << box.detailedText;
    return BoxFunction()(shown);
}

VRichMessageBoxFunction SetRichMessageBoxFunction(VRichMessageBoxFunction function)
{
    VRichMessageBoxFunction previous = std::move(BoxFunction());
    // An empty std::function would throw when called, so the default takes its place and
    // BoxFunction() stays callable.
    BoxFunction() = function ? std::move(function) : VRichMessageBoxFunction(ShowWxRichMessageDialog);
    return previous;
}
