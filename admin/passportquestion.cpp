/*
 * Puts the question in a three-button box and turns the button pressed into an answer; whatever is
 * neither yes nor no means stop.
 */
#include "admin/passportquestion.h"

#include "uilib/messages/richmessagebox.h"

#include <wx/defs.h>

VPassportReply AskPassportQuestion(const std::wstring& details, bool offerRemember, wxWindow* parent)
{
    VRichMessageBox question;
    question.text = L"Паспортные данные содержат ошибки.\nОценка участка может быть некорректной.";
    question.caption = L"Внимание!";
    question.style = wxYES_NO | wxCANCEL | wxICON_EXCLAMATION;
    question.parent = parent;
    if (offerRemember)
    {
        question.checkBoxText = L"Больше не спрашивать.";
        question.checked = true;
    }
    question.detailedText = details;
    question.yesLabel = L"Продолжить";
    question.noLabel = L"Пропустить";
    question.cancelLabel = L"Прервать";
    const VRichAnswer reply = ShowRichMessageBox(question);
    // Counts only when the check box was offered, whatever the box reports otherwise.
    const bool remember = offerRemember && reply.checked;
    if (reply.button == wxYES)
        return {VPassportAnswer::CONTINUE, remember};
    if (reply.button == wxNO)
        return {VPassportAnswer::SKIP, remember};
    // A stop is never remembered, even when the check box is on.
    return {VPassportAnswer::STOP, false};
}
