/*
 * Offers the comparator's entities and the ways in a modal dialog, then carries out the chosen
 * comparison. The constructor loads the ways before it fills the way box; OnCompare stores the way
 * choice in the context and closes the dialog. RunComparison is called afterwards on the same
 * dialog, because it reads the check marks from the list. It starts the workers, waits for them
 * and shows the failures before the result.
 */
#include "keeper/imports/vektoncomparedialog.h"

#include "baselib/theme/windowtheme.h"
#include "keeper/imports/comparisonresult.h"
#include "keeper/imports/comparisonwait.h"
#include "keeper/imports/vektoncomparator.h"
#include "uilib/databasedialogs/failurebox.h"
#include "uilib/messages/messagebox.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include <utility>
#include <vector>

wxBEGIN_EVENT_TABLE(VCompareVEKTONDialog, wxDialog)
    EVT_BUTTON(wxID_OK, VCompareVEKTONDialog::OnCompare)
wxEND_EVENT_TABLE()

VCompareVEKTONDialog::VCompareVEKTONDialog(wxWindow* parent, std::shared_ptr<VIBDatabase> database,
                                           std::shared_ptr<VIBTransaction> transaction,
                                           const std::wstring& dataFolder,
                                           const VComparisonRegistration& registration)
    : wxDialog(parent, wxID_ANY, L"Сравнение БД ТОРВ-6 с БПД ВЕКТОН", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      context(std::move(database), std::move(transaction), dataFolder, registration)
{
    auto* cancel = new wxButton(this, wxID_CANCEL, L"Отмена", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    auto* compare = new wxButton(this, wxID_OK, L"Сравнить", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    // As high as its entities need: a list of one row had no room for its scroll bar.
    entityList = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxSize(280, -1));
    // Append returns the new row, which is checked at once. The rows follow the map's id order and
    // GetCheckedEntities relies on that, so sorting the list would break the match.
    for (const auto& [id, title] : context.comparator->GetEntities())
        entityList->Check(entityList->Append(title));

    // The failure is shown here and the constructor goes on: the way box below is then built from
    // the pairs read so far.
    RunShowingFailure([this] { context.LoadWays(); }, nullptr);
    wxArrayString choices;
    for (const std::wstring& text : WayChoiceTexts(context.ways.pairs))
        choices.Add(text);
    wayBox = new wxComboBox(this, wxID_ANY, choices[0], wxDefaultPosition, wxDefaultSize, choices, wxCB_READONLY);
    wayBox->SetSelection(0);

    layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(entityList, 1, wxEXPAND | wxALL, 10);
    layout->Add(wayBox, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);
    buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(compare, 1);
    buttons->AddSpacer(10);
    buttons->Add(cancel);
    layout->Add(buttons, 0, wxEXPAND);
    SetSizerAndFit(layout);
    Centre(wxBOTH);
    ApplyWindowTheme(this);
}

std::set<std::int32_t> VCompareVEKTONDialog::GetCheckedEntities() const
{
    std::set<std::int32_t> checked;
    unsigned int item = 0;
    // The row number advances with every entity, checked or not. With ids 3, 7 and 9 and rows 0
    // and 2 checked, the result is 3 and 9.
    for (const auto& entity : context.comparator->GetEntities())
        if (entityList->IsChecked(item++))
            checked.insert(entity.first);
    return checked;
}

void VCompareVEKTONDialog::OnCompare(wxCommandEvent&)
{
    wxArrayInt checked;
    // With nothing checked the dialog stays open, as EndModal is not reached.
    if (entityList->GetCheckedItems(checked) == 0)
    {
        ShowMessageBox(L"Необходимо выбрать типы данных для сравнения.",
                       MESSAGE_CAPTION, wxOK, this);
        return;
    }
    context.ChooseWay(wayBox->GetSelection());
    // RunComparison adds to this set, so ids of an earlier choice have to go here.
    context.chosenEntities.clear();
    EndModal(wxID_OK);
}

void VCompareVEKTONDialog::RunComparison()
{
    const std::set<std::int32_t> checked = GetCheckedEntities();
    context.chosenEntities.insert(checked.begin(), checked.end());
    // Nothing chosen: nothing is compared and no page is shown.
    if (context.chosenEntities.empty())
        return;
    VVEKTON_Comparator& comparator = *context.comparator;
    context.workerCount = comparator.Start(context.chosenEntities);
    // The failures and the result are read after this returns, when the workers have ended and add
    // nothing more.
    WaitForComparison(comparator, this);
    // A comparison that could not be done leaves its kilometres out: the page alone would say
    // that they agree.
    const std::vector<std::wstring> failures = comparator.GetFailures();
    if (!failures.empty())
    {
        std::wstring text = L"Сравнение выполнено не полностью:";
        for (const std::wstring& failure : failures)
            text += L"\n" + failure;
        ShowMessageBox(text, L"Ошибка", wxOK | wxICON_ERROR, this);
    }
    ShowComparisonResult(this, comparator.GetResultXml());
}
