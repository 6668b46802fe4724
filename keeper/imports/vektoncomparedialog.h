#pragma once

// The chooser of a comparison of the database with a ВЕКТОН package: the kinds of data (the
// comparator's entities, all checked at first) and a way choice. "Сравнить" with an entity checked
// ends it with wxID_OK, "Отмена" and closing with wxID_CANCEL; the caller then runs the comparison
// on the dialog's context and destroys the dialog, which deletes the comparator.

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
                         const VComparisonRegistration& registration = {});

    VVektonCompareContext& GetContext() { return context; }
    // The ids of the checked entities (the list shows the entities in id order).
    std::set<std::int32_t> GetCheckedEntities() const;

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
