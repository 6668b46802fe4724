#pragma once

// The dialog "Импорт из БПД РМНК": which kinds of data of an РМН-К package to import, whether the
// package's directions and ways and the ways' data are cleared first (each asked to be sure of
// when checked), which ways and the default kilometre length. It ends with RMNK_IMPORT_ID when
// a kind of data is checked, else with wxID_CANCEL; RunImport then runs the import on its choices
// while the dialog lives.

#include "keeper/imports/vektonways.h"
#include "keeper/rmnk/rmnkcontext.h"
#include "keeper/rmnk/rmnkrun.h"

#include <wx/dialog.h>

#include <memory>
#include <string>
#include <vector>

class VIBDatabase;
class wxCheckBox;
class wxCheckListBox;
class wxComboBox;

// The button "Импорт" and the code the dialog ends with on it.
inline constexpr int RMNK_IMPORT_ID = 5000;

class VImportFromBPDRMNK : public wxDialog
{
public:
    // Reads the default kilometre length (a failure shown, "1000" kept) and the package's ways.
    VImportFromBPDRMNK(wxWindow* parent, std::shared_ptr<VIBDatabase> database, const std::wstring& packageFolder);

    // The import on the dialog's choices in transactions of its own (RunRmnkImport).
    VRmnkRunOutcome RunImport(const VRmnkRunUser& user);

    VRmnkImportContext& GetContext() { return context; }
    const std::vector<VWayPair>& GetWayList() const { return wayList; }
    // The choices as the run takes them.
    VRmnkRunChoices GetChoices() const;

    wxCheckListBox* GetEntityList() const { return entityList; }
    wxCheckBox* GetClearWaysBox() const { return clearWaysBox; }
    wxCheckBox* GetClearDataBox() const { return clearDataBox; }
    wxComboBox* GetKmLengthBox() const { return kmLengthBox; }
    wxComboBox* GetWayBox() const { return wayBox; }

private:
    void OnImport(wxCommandEvent& event);
    void OnInvertSelection(wxCommandEvent& event);
    // A clearing box checked stays checked only when the user confirms.
    void OnClearing(wxCommandEvent& event);

    VIBTransaction importTransaction;
    VIBTransaction journalTransaction;
    VRmnkImportContext context;
    std::vector<VWayPair> wayList;
    std::wstring storedKmLength;
    wxCheckListBox* entityList = nullptr;
    wxCheckBox* clearWaysBox = nullptr;
    wxCheckBox* clearDataBox = nullptr;
    wxComboBox* kmLengthBox = nullptr;
    wxComboBox* wayBox = nullptr;
};
