#pragma once

// The ride page of the live main frame: where the car is (way, span or station, track distance,
// kilometre, metres and speed), the norms on straight track and the set, temporary and running-in
// speeds, with the switches of the tapes printed during the ride and of the side-track decoding.
// The main frame feeds it from its timer with copies of the ride control's records.

#include <wx/panel.h>

#include <string>

class VScreenBox;
class wxCheckBox;
class wxCommandEvent;
struct VLiveCurrentValues;
struct VTrackLocation;

// The texts of the measured lines, in the order of the panel's lines.
struct VLiveRideMeasuredTexts
{
    std::wstring km;
    std::wstring m;
    std::wstring speed;
    std::wstring speeds;
    std::wstring tempSpeeds;
    std::wstring testRunSpeeds;
    std::wstring gaugeNorm;
    std::wstring levelNorm;
    std::wstring sleeperType;

    // "*" after the kilometre and the metres while the coordinate is not corrected; the temporary
    // speeds only when one of the passenger and freight categories (0 to 2) has one, the running-in
    // speeds when any category has one, otherwise empty.
    static VLiveRideMeasuredTexts Make(const VLiveCurrentValues& values);
};

// The texts of the position lines.
struct VLiveRidePositionTexts
{
    // "<direction>-<way> (<direction name>)".
    std::wstring dirWay;
    std::wstring point;
    // "<distance code> (<distance name>)".
    std::wstring distance;

    static VLiveRidePositionTexts Make(const VTrackLocation& location);
};

class VLiveRideInfoPanel : public wxPanel
{
public:
    // The main frame's layouts: two rows for a 1280-pixel screen, three rows, one row for 1920.
    enum VLayout
    {
        LAYOUT_COMPACT = 0,
        LAYOUT_STANDARD = 1,
        LAYOUT_WIDE = 2
    };

    static constexpr wxWindowID ID_PRINT_GEOMETRY = 119;
    static constexpr wxWindowID ID_PRINT_EXTRA = 120;
    static constexpr wxWindowID ID_PRINT_EXTRA2330 = 121;
    static constexpr wxWindowID ID_SIDEWAY = 123;

    // The boxes start from the live settings and the side-track flag. A layout other than 0 to 2
    // is an internal error.
    VLiveRideInfoPanel(wxWindow* parent, int layout);

    // Also re-checks the print boxes from the live settings and "Боковой путь" from the flag, so
    // that they follow changes made elsewhere (the start-ride dialog).
    void UpdateMeasured(const VLiveCurrentValues& values);
    void UpdatePosition(const VTrackLocation& location);
    // Empties every line of the value panels.
    void Clear();
    // Disabling also unchecks "Боковой путь"; the side-track flag stays as it is.
    void EnableControls(bool enable);

    VScreenBox* GetPositionBox() const { return positionBox; }
    VScreenBox* GetCoordinateBox() const { return coordinateBox; }
    VScreenBox* GetNormsBox() const { return normsBox; }
    VScreenBox* GetSpeedsBox() const { return speedsBox; }
    wxCheckBox* GetCheckBox(wxWindowID id) const;
    // The frames "Печать ленты" and "Расшифровка".
    wxWindow* GetPrintFrame() const;
    wxWindow* GetDecodingFrame() const;

private:
    void OnPrintGeometry(wxCommandEvent& event);
    void OnPrintExtra(wxCommandEvent& event);
    void OnPrintExtra2330(wxCommandEvent& event);
    void OnSideWay(wxCommandEvent& event);

    // The boxes as the settings and the flag have them.
    void CheckFromSettings();

    VScreenBox* positionBox = nullptr;
    VScreenBox* coordinateBox = nullptr;
    VScreenBox* normsBox = nullptr;
    VScreenBox* speedsBox = nullptr;
    wxCheckBox* printGeometry = nullptr;
    wxCheckBox* printExtra = nullptr;
    wxCheckBox* printExtra2330 = nullptr;
    wxCheckBox* sideway = nullptr;

    wxDECLARE_EVENT_TABLE();
};
