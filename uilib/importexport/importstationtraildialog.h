#pragma once

// The choice of what a measurement file recorded on a station way becomes: the road, station,
// park and way from the database, the name of the new station-way trip file in the output folder
// (made from the station, the way and the current second) and the measurement file to read. Each
// choice fills the boxes below it again; "OK" can be pressed only while a new name is shown and a
// measurement file is chosen. Ends with wxID_OK (5100), after which the caller reads the record,
// or wxID_CANCEL (5101). It writes nothing.

#include "calclib/inm/importstationtrailparams.h"

#include <wx/dialog.h>

#include <string>

class VIBDatabase;
class wxButton;
class wxComboBox;
class wxTextCtrl;

class VImportStationTrailDialog : public wxDialog
{
public:
    enum
    {
        ID_ROAD = 6019,
        ID_STATION = 6020,
        ID_PARK = 6021,
        ID_WAY = 6022,
        ID_BROWSE = 6023,
    };

    // The database stays the caller's. The measurement file is asked for in the browse folder;
    // the new file is named in the output folder.
    VImportStationTrailDialog(wxWindow* parent, VIBDatabase* database, const std::wstring& browseFolder,
                              const std::wstring& outputFolder);

    const VImportStationTrailParams& GetParams() const { return params; }

    wxComboBox* GetRoadBox() const { return road; }
    wxComboBox* GetStationBox() const { return station; }
    wxComboBox* GetParkBox() const { return park; }
    wxComboBox* GetWayBox() const { return way; }
    wxTextCtrl* GetNameText() const { return name; }
    wxTextCtrl* GetSourceText() const { return source; }
    wxButton* GetOkButton() const { return ok; }

private:
    void OnRoadChanged(wxCommandEvent& event);
    void OnStationChanged(wxCommandEvent& event);
    void OnParkChanged(wxCommandEvent& event);
    void OnWayChanged(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void RoadStep();
    void StationStep();
    void ParkStep();
    void WayStep();
    // Clears the boxes from the given one down, the name and the record but its measurement file;
    // disables them and "OK".
    void ClearFrom(wxComboBox* first);
    // Fills the box with the texts; with at least one it is enabled and its first entry chosen.
    static bool Fill(wxComboBox* box, const std::vector<std::wstring>& texts);
    void UpdateOk();

    VImportStationTrailParams params;
    VIBDatabase* database;
    std::wstring browseFolder;
    std::wstring outputFolder;
    wxComboBox* road = nullptr;
    wxComboBox* station = nullptr;
    wxComboBox* park = nullptr;
    wxComboBox* way = nullptr;
    wxTextCtrl* name = nullptr;
    wxTextCtrl* source = nullptr;
    wxButton* ok = nullptr;
};
