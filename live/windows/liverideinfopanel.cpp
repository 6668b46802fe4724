/*
 * Turns the ride's records into the text lines of four value boxes and ties four check boxes to
 * the live settings and the side-track flag. Making texts is kept apart from the windows: the
 * static Make functions fill plain structs, and the Update methods write these to the boxes by
 * line number. The settings and the flag hold the truth about the switches: a click is stored
 * there at once, and CheckFromSettings reads it back in the constructor and after each
 * UpdateMeasured. The layout number is used once, in the constructor, to choose the grid cells.
 */
#include "live/windows/liverideinfopanel.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/pipeline/positionanalyser.h"
#include "live/ride/currentvalues.h"
#include "live/settings/liveconfig.h"
#include "live/settings/sidewayflag.h"
#include "uilib/controls/screenbox.h"

#include <wx/checkbox.h>
#include <wx/gbsizer.h>
#include <wx/statbox.h>

#include <boost/format.hpp>

#include <array>
#include <initializer_list>

namespace
{

// The lines of each value panel, in order.
enum : std::size_t
{
    // The numbers start again at 0 for each box and must follow the order of the labels given to
    // MakeValueBox in the constructor: LINE_SPEED = 2 is the third label of the coordinate box,
    // "скор". Moving a label without its number puts values beside the wrong caption.
    LINE_DIR_WAY = 0,
    LINE_POINT = 1,
    LINE_DISTANCE = 2,
    LINE_KM = 0,
    LINE_M = 1,
    LINE_SPEED = 2,
    LINE_GAUGE_NORM = 0,
    LINE_LEVEL_NORM = 1,
    LINE_SLEEPER = 2,
    LINE_SPEEDS = 0,
    LINE_TEMP_SPEEDS = 1,
    LINE_TEST_RUN_SPEEDS = 2
};

// Where an item sits in the grid of a layout.
struct VCell
{
    int row;
    int column;
    // The spans default to one cell, so {0, 2} in the table below is row 0, column 2, while {0, 0,
    // 1, 2} covers columns 0 and 1.
    int rowSpan = 1;
    int columnSpan = 1;
};

// The cells of the position, coordinate, norms and speeds panels, the print frame and the decoding
// frame, per layout.
struct VArrangement
{
    VCell position, coordinate, norms, speeds, print, decoding;
    int printOrientation;
};

// Indexed by VLayout, so the rows must keep the order of that enum. Cells of one row must not
// overlap, as wxGridBagSizer refuses an item whose place is taken: in the first layout the
// position box covers columns 0 and 1, so the coordinate box starts at column 2. In the last one
// column 6 holds nothing, and the print frame covers 7 and 8.
constexpr std::array<VArrangement, 3> ARRANGEMENTS = {{
    {{0, 0, 1, 2}, {0, 2}, {0, 3}, {0, 4}, {1, 0, 1, 4}, {1, 4}, wxHORIZONTAL},
    {{0, 0, 1, 3}, {1, 0}, {1, 1}, {1, 2}, {2, 0, 1, 2}, {2, 2}, wxVERTICAL},
    {{0, 0, 1, 3}, {0, 3}, {0, 4}, {0, 5}, {0, 7, 1, 2}, {0, 9}, wxVERTICAL},
}};

VScreenBox* MakeValueBox(wxWindow* parent, const wxString& title, std::initializer_list<const wchar_t*> labels,
                         int width)
{
    auto* box = new VScreenBox(parent, title, 1);
    for (const wchar_t* label : labels)
        box->AddTextValue(label, width, wxID_ANY, true);
    return box;
}

// A window or a sizer in its cell, with a border of 1 pixel, filling the cell.
template <class T>
void Place(wxGridBagSizer* grid, T* item, const VCell& cell)
{
    grid->Add(item, wxGBPosition(cell.row, cell.column), wxGBSpan(cell.rowSpan, cell.columnSpan), wxALL | wxEXPAND, 1);
}

std::wstring Fixed(double value, int decimals)
{
    return Utf8ToWString(ClassicFixedText(value, decimals));
}

// Whether one of the categories has a speed.
bool AnySpeedSet(const VSpeeds& speeds, std::initializer_list<VSpeedCategory> categories)
{
    for (const VSpeedCategory category : categories)
        if (speeds.HasSpeed(category))
            return true;
    return false;
}

VLiveConfig& LiveConfig()
{
    return VSingleton<VLiveConfig>::Instance();
}

// Through the settings' own setter, so that the ride thread's print flags follow at once.
void SetPrintSwitch(bool VLivePrintSwitches::*member, bool on)
{
    // The whole struct is read, one member changed and the struct written back, so that the other
    // two switches keep their values.
    VLivePrintSwitches switches = LiveConfig().GetPrinting();
    switches.*member = on;
    LiveConfig().SetPrinting(switches);
}

} // namespace

VLiveRideMeasuredTexts VLiveRideMeasuredTexts::Make(const VLiveCurrentValues& values)
{
    // The mark goes on the kilometre and the metres only: kilometre 12 reads "12*" until the
    // coordinate is corrected, then "12".
    const std::wstring uncorrected = values.coordCorrected ? L"" : L"*";
    VLiveRideMeasuredTexts texts;
    texts.km = std::to_wstring(values.wayCoord.km) + uncorrected;
    texts.m = Fixed(values.wayCoord.m, 0) + uncorrected;
    texts.speed = Fixed(values.speed, 1);
    texts.speeds = values.speeds.ToShortString();
    // A temporary speed set only for some other category leaves the text empty. The empty text
    // matters: UpdateMeasured writes it too, which wipes a restriction that has ended.
    if (AnySpeedSet(values.tempSpeeds, {SPEED_PASSENGER, SPEED_FREIGHT, SPEED_EMPTY_FREIGHT}))
        texts.tempSpeeds = values.tempSpeeds.ToShortString();
    if (IsSpeedSet(values.testRunSpeeds.GetMaxSpeed()))
        texts.testRunSpeeds = values.testRunSpeeds.ToShortString();
    texts.gaugeNorm = Fixed(values.gaugeNorm, 0);
    texts.levelNorm = Fixed(values.levelNorm, 0);
    texts.sleeperType = SleeperTypeText(values.sleeperType);
    return texts;
}

VLiveRidePositionTexts VLiveRidePositionTexts::Make(const VTrackLocation& location)
{
    // The struct is filled by position, so these three must stay in the order of its fields: way,
    // point, distance.
    return {location.dirCode + L"-" + location.wayCode + L" (" + location.dirName + L")", location.pointName,
            location.divisionShortName + L" (" + location.divisionName + L")"};
}

// The check boxes are children of the frames, not of the panel, but command events climb to the
// parent windows until handled, so the table catches them here.
wxBEGIN_EVENT_TABLE(VLiveRideInfoPanel, wxPanel)
    EVT_CHECKBOX(VLiveRideInfoPanel::ID_PRINT_GEOMETRY, VLiveRideInfoPanel::OnPrintGeometry)
    EVT_CHECKBOX(VLiveRideInfoPanel::ID_PRINT_EXTRA, VLiveRideInfoPanel::OnPrintExtra)
    EVT_CHECKBOX(VLiveRideInfoPanel::ID_PRINT_EXTRA2330, VLiveRideInfoPanel::OnPrintExtra2330)
    EVT_CHECKBOX(VLiveRideInfoPanel::ID_SIDEWAY, VLiveRideInfoPanel::OnSideWay)
wxEND_EVENT_TABLE()

VLiveRideInfoPanel::VLiveRideInfoPanel(wxWindow* parent, int layout) : wxPanel(parent, wxID_ANY)
{
    // Checked before any child window is made and before the number is used as an index, where a
    // negative one would become a huge std::size_t.
    if (layout < 0 || layout >= int(ARRANGEMENTS.size()))
        throw RUNTIME_ERROR((boost::format("VLiveRideInfoPanel: неизвестная компоновка %1%") % layout).str());
    const VArrangement& arrangement = ARRANGEMENTS[std::size_t(layout)];

    positionBox = MakeValueBox(this, L"Положение на пути", {L"напр-путь", L"перегон", L"дистанция"}, 400);
    for (const std::size_t line : {LINE_DIR_WAY, LINE_POINT, LINE_DISTANCE})
        positionBox->SetAlignment(line, -1);
    coordinateBox = MakeValueBox(this, L"Координата", {L"км", L"м", L"скор"}, 80);
    normsBox = MakeValueBox(this, L"Нормы в прямых", {L"шк", L"возвыш", L"тип шпал"}, 100);
    speedsBox = MakeValueBox(this, L"Скорости", {L"прк", L"врем", L"обкатка"}, 150);
    for (VScreenBox* box : {positionBox, coordinateBox, normsBox, speedsBox})
        box->FitWindowToSizer();

    // The static box, not the panel, is the parent of the check boxes; GetPrintFrame relies on
    // this to find the frame.
    auto* print = new wxStaticBoxSizer(arrangement.printOrientation, this, L"Печать ленты");
    printGeometry = new wxCheckBox(print->GetStaticBox(), ID_PRINT_GEOMETRY, L"Диаграмма ГРК");
    printExtra = new wxCheckBox(print->GetStaticBox(), ID_PRINT_EXTRA, L"Диаграмма доп. параметров");
    printExtra2330 =
        new wxCheckBox(print->GetStaticBox(), ID_PRINT_EXTRA2330, L"Диаграмма доп. параметров (ИСХ-2330)");
    for (wxCheckBox* box : {printGeometry, printExtra, printExtra2330})
        print->Add(box, 0, wxALL, 2);
    auto* decoding = new wxStaticBoxSizer(wxVERTICAL, this, L"Расшифровка");
    sideway = new wxCheckBox(decoding->GetStaticBox(), ID_SIDEWAY, L"Боковой путь");
    decoding->Add(sideway, 0, wxALL, 2);
    // Must come after all four check boxes are created, since it sets each of them.
    CheckFromSettings();

    auto* grid = new wxGridBagSizer();
    Place(grid, positionBox, arrangement.position);
    Place(grid, coordinateBox, arrangement.coordinate);
    Place(grid, normsBox, arrangement.norms);
    Place(grid, speedsBox, arrangement.speeds);
    Place(grid, print, arrangement.print);
    Place(grid, decoding, arrangement.decoding);
    // The panel takes over the grid, and the grid the two frame sizers, so none of them is deleted
    // by hand.
    SetSizerAndFit(grid);
}

void VLiveRideInfoPanel::UpdateMeasured(const VLiveCurrentValues& values)
{
    const VLiveRideMeasuredTexts texts = VLiveRideMeasuredTexts::Make(values);
    coordinateBox->SetValue(LINE_KM, texts.km);
    coordinateBox->SetValue(LINE_M, texts.m);
    coordinateBox->SetValue(LINE_SPEED, texts.speed);
    speedsBox->SetValue(LINE_SPEEDS, texts.speeds);
    speedsBox->SetValue(LINE_TEMP_SPEEDS, texts.tempSpeeds);
    speedsBox->SetValue(LINE_TEST_RUN_SPEEDS, texts.testRunSpeeds);
    normsBox->SetValue(LINE_GAUGE_NORM, texts.gaugeNorm);
    normsBox->SetValue(LINE_LEVEL_NORM, texts.levelNorm);
    normsBox->SetValue(LINE_SLEEPER, texts.sleeperType);
    // Does not undo a user's click, because the handlers have already stored it by the time the
    // next update runs.
    CheckFromSettings();
}

void VLiveRideInfoPanel::UpdatePosition(const VTrackLocation& location)
{
    const VLiveRidePositionTexts texts = VLiveRidePositionTexts::Make(location);
    positionBox->SetValue(LINE_DIR_WAY, texts.dirWay);
    positionBox->SetValue(LINE_POINT, texts.point);
    positionBox->SetValue(LINE_DISTANCE, texts.distance);
}

void VLiveRideInfoPanel::Clear()
{
    // Goes by each box's own line count, so a line added to a box is emptied as well. The check
    // boxes are left alone.
    for (VScreenBox* box : {positionBox, coordinateBox, normsBox, speedsBox})
        for (std::size_t line = 0; line < box->GetCount(); ++line)
            box->SetValue(line, wxEmptyString);
}

void VLiveRideInfoPanel::EnableControls(bool enable)
{
    for (wxCheckBox* box : {printGeometry, printExtra, printExtra2330, sideway})
        box->Enable(enable);
    // SetValue sends no check box event, so OnSideWay does not run and only the tick goes. The
    // next CheckFromSettings shows the flag's state again.
    if (!enable)
        sideway->SetValue(false);
}

wxCheckBox* VLiveRideInfoPanel::GetCheckBox(wxWindowID id) const
{
    for (wxCheckBox* box : {printGeometry, printExtra, printExtra2330, sideway})
        if (box->GetId() == id)
            return box;
    // An id that belongs to none of the four gives null, which the caller has to check.
    return nullptr;
}

wxWindow* VLiveRideInfoPanel::GetPrintFrame() const
{
    return printGeometry->GetParent();
}

wxWindow* VLiveRideInfoPanel::GetDecodingFrame() const
{
    return sideway->GetParent();
}

void VLiveRideInfoPanel::CheckFromSettings()
{
    // Setting the boxes here raises no events, so reading the settings never writes them back. Any
    // flag value other than 0 counts as a side track.
    const VLivePrintSwitches switches = LiveConfig().GetPrinting();
    printGeometry->SetValue(switches.geometry);
    printExtra->SetValue(switches.extra);
    printExtra2330->SetValue(switches.extra2330);
    sideway->SetValue(GetSidewayFlag() != 0);
}

void VLiveRideInfoPanel::OnPrintGeometry(wxCommandEvent& event)
{
    SetPrintSwitch(&VLivePrintSwitches::geometry, event.IsChecked());
}

void VLiveRideInfoPanel::OnPrintExtra(wxCommandEvent& event)
{
    SetPrintSwitch(&VLivePrintSwitches::extra, event.IsChecked());
}

void VLiveRideInfoPanel::OnPrintExtra2330(wxCommandEvent& event)
{
    SetPrintSwitch(&VLivePrintSwitches::extra2330, event.IsChecked());
}

void VLiveRideInfoPanel::OnSideWay(wxCommandEvent& event)
{
    SetSidewayFlag(event.IsChecked() ? 1 : 0);
}
