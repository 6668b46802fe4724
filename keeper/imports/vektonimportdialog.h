#pragma once

// The dialog "Импорт из ВЕКТОН": which kinds of data of a ВЕКТОН package to import, which
// directions and ways, the default kilometre length, and whether the run is a full load
// ("XML-FULL") or an update ("XML-UPDATE"). It ends with wxID_OPEN once a load was chosen with at
// least one kind of data, else with wxID_CANCEL; its choices are then in the context, on which
// the import runs while the dialog lives. The roads the run may create are read from the
// program's list (ReadVektonRoadNames).

#include "keeper/imports/vektonimportcontext.h"
#include "keeper/vekton/vektonrun.h"
#include "t6flib/coords/waycoord.h"

#include <wx/dialog.h>

#include <cstdint>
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

    // The import on the choices made (RunVektonImport over the context); once per dialog, after
    // it ended with wxID_OPEN.
    VVektonRunOutcome RunImport(const VVektonRunUser& user);

    // The steps' services over the context (keeper/vekton): the way lookup, the stored version of
    // a road's kind of data and the middle of a station way.
    bool AdmWayProcessing(std::wstring& wayId, const std::wstring& direction, const std::wstring& way,
                          VIBTransaction& transaction);
    std::wstring GetVektonVersion(std::wstring& version, VIBTransaction& transaction, const std::wstring& roadCode,
                                  const std::wstring& entity) const;
    VWayCoord GetMiddleWayCoord(VWayCoord& result, VIBTransaction& transaction, std::int32_t length,
                                const std::wstring& direction, const std::wstring& way, const VWayCoord& start,
                                const VWayCoord& end);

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
