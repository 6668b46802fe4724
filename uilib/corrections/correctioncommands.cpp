#include "uilib/corrections/correctioncommands.h"

#include "baselib/log/log.h"
#include "calclib/oversteps/overstepanalysislist.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <boost/make_shared.hpp>

#include <wx/defs.h>

#include <algorithm>

int CorrectionChoiceCode(int selection)
{
    return selection >= 0 && selection <= 3 ? selection + 1 : 0;
}

std::wstring SingleOpDialogTitle(int kind)
{
    return L"Корректировка отступлений :: " + CorrectionKindText(kind);
}

std::wstring SingleOpLogLine(const VOverstepAnalysis& overstep)
{
    return overstep.GetDescription() + L" [" + overstep.GetCorrectionReasonText() + L"/" +
           overstep.GetCorrectionPointText() + L"]";
}

VOverstepCorrections::VOverstepCorrections(VOverstepAnalysisList& list) : list(list), snapshot(list.GetEntries())
{
}

void VOverstepCorrections::Run(int command, const std::vector<std::uint64_t>& selected, wxWindow* parent)
{
    if (command == COMMAND_INSERT)
    {
        Insert();
        return;
    }
    if (selected.empty())
    {
        ShowErrorMessage(L"Отступление не выбрано", parent);
        return;
    }
    const std::set<std::uint64_t> hashes(selected.begin(), selected.end());
    switch (command)
    {
    case COMMAND_DELETE:
    case COMMAND_SET_SWITCH:
    case COMMAND_CLEAR_SWITCH:
        Correct(command - 110, selected.front(), hashes);
        break;
    case COMMAND_CHANGE:
        Change(selected.front());
        break;
    case COMMAND_CLEAR:
        Clear(hashes, parent);
        break;
    default:
        break;
    }
}

void VOverstepCorrections::Correct(int kind, std::uint64_t first, const std::set<std::uint64_t>& hashes)
{
    const std::vector<VOverstepAnalysisList::VEntry> group = list.FindByHash(first);
    if (group.empty() || !reasonDialog)
        return;
    const VReasonAnswer answer = reasonDialog(group.front(), kind);
    if (!answer.ok)
        return;
    const int reason = CorrectionChoiceCode(answer.reasonSelection);
    const int point = CorrectionChoiceCode(answer.pointSelection);
    for (const std::uint64_t hash : hashes)
    {
        std::wstring message;
        const std::wstring error = list.ApplyCorrection(hash, message, kind, reason, point);
        if (!error.empty())
            VLogStream(LOG_LEVEL_ERROR) << error;
        if (!message.empty())
        {
            changeLog.push_back(message);
            VLogStream(LOG_LEVEL_INFO) << message;
        }
    }
}

void VOverstepCorrections::Insert()
{
    if (!editor)
        return;
    const VEditorAnswer answer = editor(nullptr, 2);
    if (!answer.ok || !answer.overstep)
        return;
    list.Add(answer.overstep);
    list.Sort();
    changeLog.push_back(answer.overstep->GetCorrectionText());
}

void VOverstepCorrections::Change(std::uint64_t first)
{
    const std::vector<VOverstepAnalysisList::VEntry> group = list.FindByHash(first);
    if (group.empty() || !editor)
        return;
    // The member whose place the edited copy takes; none when the copy joins the list.
    VOverstepAnalysisList::VEntry member;
    VOverstepAnalysisList::VEntry original;
    int kind = 3;
    if (group.size() >= 2)
    {
        const auto copy = std::find_if(group.begin(), group.end(),
                                       [](const VOverstepAnalysisList::VEntry& entry) { return entry->GetNumberInRow() != -1; });
        member = copy != group.end() ? *copy : group.front();
    }
    else if (group.front()->GetCorrectionKind() == 2)
    {
        member = group.front();
        kind = 2;
    }
    else
        original = group.front();
    const VOverstepAnalysisList::VEntry edited =
        boost::make_shared<VOverstepAnalysis>(member ? *member : *original);
    const VEditorAnswer answer = editor(edited, kind);
    if (!answer.ok || !answer.overstep)
        return;
    const VOverstepAnalysisList::VEntry& result = answer.overstep;
    result->SetNumberInRow(0);
    result->SetCorrection(kind, CorrectionChoiceCode(answer.reasonSelection), CorrectionChoiceCode(answer.pointSelection));
    result->SetEdited();
    result->SetModified();
    if (member)
        list.Replace(member, result);
    else
    {
        original->SetNumberInRow(-1);
        list.Add(result);
        list.Sort();
    }
    changeLog.push_back(result->GetCorrectionText());
}

void VOverstepCorrections::Clear(const std::set<std::uint64_t>& hashes, wxWindow* parent)
{
    if (ShowMessageBox(L"Удалить корректировку выделенных отступлений?", L"Вопрос", wxYES_NO | wxICON_QUESTION,
                       parent) != wxYES)
        return;
    std::vector<std::wstring> messages;
    for (const std::uint64_t hash : hashes)
    {
        std::wstring message;
        list.RemoveCorrection(hash, message);
        if (!message.empty())
            messages.push_back(message);
    }
    changeLog.insert(changeLog.end(), messages.begin(), messages.end());
    for (const std::wstring& message : messages)
        VLogStream(LOG_LEVEL_DEBUG) << L"Корректировка удалена: " << message;
}

bool VOverstepCorrections::IsChanged() const
{
    const std::vector<VOverstepAnalysisList::VEntry>& entries = list.GetEntries();
    if (entries.size() != snapshot.size() || !changeLog.empty())
        return true;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i] != snapshot[i] || entries[i]->IsModified())
            return true;
    }
    return false;
}
