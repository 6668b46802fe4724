#include "uilib/messages/messagebox.h"

#include "baselib/core/sourcelocation.h"
#include "baselib/log/log.h"
#include "uilib/app/endsignals.h"
#include "uilib/messages/boxontop.h"

#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>

#include <algorithm>
#include <string_view>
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
    wxGenericMessageDialog dialog(box.parent, WrapBoxText(box.text), box.caption, style);
    if (!box.details.empty())
        dialog.SetExtendedMessage(WrapBoxText(box.details));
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
    const VBoxOnTop onTop(dialog);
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

int SafeBoxAnswer(long style)
{
    if (style & wxNO)
        return wxNO;
    return (style & wxCANCEL) ? wxCANCEL : wxOK;
}

bool AnswerWithoutBox(const std::wstring& text, long style, int& answer)
{
    if (!IsProgramEndRequested())
        return false;
    answer = SafeBoxAnswer(style);
    VLogStream(LOG_LEVEL_INFO) << L"Программа завершается, сообщение не показано: " << text;
    return true;
}

std::wstring WrapBoxText(const std::wstring& text, std::size_t columns)
{
    std::wstring wrapped;
    std::size_t lineStart = 0;
    while (lineStart <= text.size())
    {
        const std::size_t lineEnd = std::min(text.find(L'\n', lineStart), text.size());
        std::wstring_view line(text.data() + lineStart, lineEnd - lineStart);
        while (line.size() > columns)
        {
            // A blank goes with the break; a slash stays at the end of its line.
            const std::size_t blank = line.find_last_of(L' ', columns);
            const std::size_t slash = line.find_last_of(L'/', columns - 1);
            const std::size_t blankEnd = blank == std::wstring_view::npos ? 0 : blank;
            const std::size_t slashEnd = slash == std::wstring_view::npos ? 0 : slash + 1;
            const std::size_t end = std::max(blankEnd, slashEnd) == 0 ? columns : std::max(blankEnd, slashEnd);
            wrapped.append(line.substr(0, end));
            wrapped += L'\n';
            line.remove_prefix(end == blankEnd && blankEnd > slashEnd ? end + 1 : end);
        }
        wrapped.append(line);
        if (lineEnd == text.size())
            break;
        wrapped += L'\n';
        lineStart = lineEnd + 1;
    }
    return wrapped;
}

int ShowMessageBox(VMessageBox box)
{
    if (int answer = 0; AnswerWithoutBox(box.text, box.style, answer))
        return answer;
    const std::wstring text = WithoutSourceLocations(box.text);
    const std::wstring details = WithoutSourceLocations(box.details);
    if (text != box.text || details != box.details)
        VLogStream(LOG_LEVEL_INFO) << L"Сообщение: " << box.text << (box.details.empty() ? L"" : L" ") << box.details;
    box.text = text;
    box.details = details;
    return BoxFunction()(box);
}

int ShowMessageBox(const std::wstring& text, const std::wstring& caption, long style, wxWindow* parent)
{
    return ShowMessageBox(VMessageBox{text, caption, style, parent, {}});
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
