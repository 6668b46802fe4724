#pragma once

// The form in which an operator corrects a trip's header: date and time, car and crew, ride
// identities, ride kind and direction of movement, file name, and place with its a-priori
// information. "Сохранить" stores and saves the trip (trailheadercorrection.h) and ends with 5100;
// a trip that cannot be saved keeps the form open. A rename is not done here: the caller renames
// the file to GetResultPath after 5100 when it differs from the trip's path.

#include <boost/shared_ptr.hpp>

#include <wx/dialog.h>

#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;
class VScreenBox;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxDatePickerCtrl;
class wxTextCtrl;
class wxTimePickerCtrl;

class VCorrectTrailDialog : public wxDialog
{
public:
    enum
    {
        ID_CURRENT_TIME = 1000,
        ID_RENAME = 1001,
        ID_GENERATE_NAME = 1002,
        ID_REPLACE_APRINFO = 1003,
        ID_DIRECTIONS = 1004,
        ID_STATIONS = 1005,
        ID_PARKS = 1006,
        ID_APPLY = 5100,
        ID_CANCEL = 5101
    };
    // The lines of the value panel after its text lines.
    static constexpr std::size_t LINE_RIDE_KIND = 11;
    static constexpr std::size_t LINE_MOVE_DIRECTION = 12;

    VCorrectTrailDialog(wxWindow* parent, const VFileName& fileName, const std::shared_ptr<VIBDatabase>& database);
    ~VCorrectTrailDialog() override;

    // The trip's full path; after a save with "Переименовать файл" the new one.
    const std::wstring& GetResultPath() const { return resultPath; }
    bool IsMainWay() const { return mainWay; }

    VScreenBox* GetValues() const { return values; }
    wxDatePickerCtrl* GetDatePicker() const { return datePicker; }
    wxTimePickerCtrl* GetTimePicker() const { return timePicker; }
    wxCheckBox* GetRenameBox() const { return renameBox; }
    wxTextCtrl* GetNameField() const { return nameField; }
    wxButton* GetGenerateButton() const { return generateButton; }
    wxCheckBox* GetReplaceBox() const { return replaceBox; }
    // The place lists: direction and way of a main-way trip; station, park and way of a station one
    // (null for the other kind).
    wxChoice* GetDirectionList() const { return directionList; }
    wxChoice* GetStationList() const { return stationList; }
    wxChoice* GetParkList() const { return parkList; }
    wxChoice* GetWayList() const { return wayList; }

    void FillDirectionWays();
    void FillParks();
    void FillStationWays();

private:
    void OnCurrentTime(wxCommandEvent& event);
    void OnReplaceAprinfoToggled(wxCommandEvent& event);
    void OnRenameToggled(wxCommandEvent& event);
    void OnGenerateName(wxCommandEvent& event);
    void OnDirectionSelected(wxCommandEvent& event);
    void OnStationSelected(wxCommandEvent& event);
    void OnParkSelected(wxCommandEvent& event);
    void OnApply(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    void FillValues();
    void FillDirections();
    void FillStations();
    void EnablePlaceLists(bool enable);

    std::shared_ptr<VIBDatabase> database;
    boost::shared_ptr<VDataSet> dataSet;
    std::wstring resultPath;
    bool mainWay = true;

    wxDatePickerCtrl* datePicker = nullptr;
    wxTimePickerCtrl* timePicker = nullptr;
    VScreenBox* values = nullptr;
    wxCheckBox* renameBox = nullptr;
    wxTextCtrl* nameField = nullptr;
    wxButton* generateButton = nullptr;
    wxCheckBox* replaceBox = nullptr;
    wxChoice* directionList = nullptr;
    wxChoice* stationList = nullptr;
    wxChoice* parkList = nullptr;
    wxChoice* wayList = nullptr;

    wxDECLARE_EVENT_TABLE();
};
