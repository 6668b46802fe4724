#pragma once

// The dialog "Импорт из ВЕКТОН": which kinds of data of a ВЕКТОН package to import, which
// directions and ways, the default kilometre length, and whether the run is a full load
// ("XML-FULL") or an update ("XML-UPDATE"). It ends with wxID_OPEN once a load was chosen with at
// least one kind of data, else with wxID_CANCEL; its choices are then in the context, on which
// the import runs while the dialog lives.

#include "keeper/imports/vektonimportcontext.h"

#include <wx/dialog.h>

#include <memory>
#include <string>

class VIBDatabase;
class wxCheckBox;
class wxCheckListBox;
class wxComboBox;

class VImportFromVEKTONDialog : public wxDialog
{
public:
    VImportFromVEKTONDialog(wxWindow* parent, std::shared_ptr<VIBDatabase> database,
                            std::shared_ptr<VIBTransaction> transaction, const std::wstring& dataFolder,
                            const std::wstring& sourceName);

    VVektonImportContext& GetContext() { return context; }

    wxCheckListBox* GetEntityList() const { return entityList; }
    wxCheckBox* GetIgnoreDatesBox() const { return ignoreDatesBox; }
    wxComboBox* GetKmLengthBox() const { return kmLengthBox; }
    wxComboBox* GetWayBox() const { return wayBox; }

private:
    void OnXmlFull(wxCommandEvent& event);
    void OnXmlUpdate(wxCommandEvent& event);
    void OnInvertSelection(wxCommandEvent& event);
    void OnIgnoreDates(wxCommandEvent& event);

    // Takes the choices into the context and ends the dialog, unless no kind of data is checked.
    void Start(bool update);

    VVektonImportContext context;
    wxCheckListBox* entityList = nullptr;
    wxCheckBox* ignoreDatesBox = nullptr;
    wxComboBox* kmLengthBox = nullptr;
    wxComboBox* wayBox = nullptr;
};
