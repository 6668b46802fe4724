#pragma once

// Questions that need more than a message box: a check box under the text, a detailed text the
// user may unfold, and buttons of their own labels. Like the message boxes they go through one
// replaceable function of the process, so that window tests answer them instead of a user.
// GUI thread only.

#include <functional>
#include <string>

class wxWindow;

// A question as it is asked for: text, caption and wxWidgets message-box style bits (buttons
// wxYES_NO, wxCANCEL and one icon) over the parent (may be none); a check box when its text is
// not empty, shown checked or not; a detailed text when not empty; labels of Yes, No and Cancel,
// each the standard one when empty.
struct VRichMessageBox
{
    std::wstring text;
    std::wstring caption;
    long style = 0;
    wxWindow* parent = nullptr;
    std::wstring checkBoxText;
    bool checked = false;
    std::wstring detailedText;
    std::wstring yesLabel;
    std::wstring noLabel;
    std::wstring cancelLabel;
};

// The button pressed (wxYES, wxNO, wxCANCEL or wxOK; closing the box counts as wxCANCEL, or wxOK
// without a Cancel button) and the check box as it was left.
struct VRichAnswer
{
    int button = 0;
    bool checked = false;
};

using VRichMessageBoxFunction = std::function<VRichAnswer(const VRichMessageBox& box)>;

// A modal question through the function in force (wxRichMessageDialog unless replaced); once the
// program is asked to end, answered without a box as AnswerWithoutBox says, the check box as given.
VRichAnswer ShowRichMessageBox(const VRichMessageBox& box);
// Replaces the function of the process and returns the one in force before; an empty function
// brings back wxRichMessageDialog.
VRichMessageBoxFunction SetRichMessageBoxFunction(VRichMessageBoxFunction function);
