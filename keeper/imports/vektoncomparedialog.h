#pragma once

// The chooser of a comparison of the database with a ВЕКТОН package: the kinds of data (the
// comparator's entities, all checked at first) and a way choice. "Сравнить" with an entity checked
// ends it with wxID_OK, "Отмена" and closing with wxID_CANCEL; the caller then runs the comparison
// (RunComparison) and destroys the dialog, which deletes the comparator.

#include "keeper/imports/nstkmcomparison.h"
#include "keeper/imports/vektoncomparecontext.h"

#include <wx/dialog.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class wxBoxSizer;
class wxCheckListBox;
class wxComboBox;

class VCompareVEKTONDialog : public wxDialog
{
public:
    // Reads the ways of the package and the database; a database failure is shown and the dialog
    // opens with what was read.
    VCompareVEKTONDialog(wxWindow* parent, std::shared_ptr<VIBDatabase> database,
                         std::shared_ptr<VIBTransaction> transaction, const std::wstring& dataFolder,
                         const VComparisonRegistration& registration = RegisterVektonComparisons);

    VVektonCompareContext& GetContext() { return context; }
    // The ids of the checked entities (the list shows the entities in id order).
    std::set<std::int32_t> GetCheckedEntities() const;

    // After "Сравнить": adds the checked entities to the context's chosen ones and compares them,
    // the program's events handled behind the wait window until the workers end, then shows the
    // comparisons that failed in an error box and the result over the dialog
    // (ShowComparisonResult). With no entity chosen it returns at once and shows nothing. An
    // error of the comparator's start passes to the caller.
    void RunComparison();

    wxCheckListBox* GetEntityList() const { return entityList; }
    wxComboBox* GetWayBox() const { return wayBox; }

private:
    void OnCompare(wxCommandEvent& event);

    VVektonCompareContext context;
    wxCheckListBox* entityList = nullptr;
    wxComboBox* wayBox = nullptr;
    wxBoxSizer* layout = nullptr;
    wxBoxSizer* buttons = nullptr;

    wxDECLARE_EVENT_TABLE();
};
