/*
 * Leads the user through a chain of road, station, park and way boxes and a measurement file, and
 * collects the result in the shared params. Each step clears what lies below it, reads the next
 * list, selects its first item and runs the next step, so one change at the top carries down to
 * the way. WayStep ends the chain by filling params and deriving the target name. A failed or
 * empty lookup stops the chain there, with the lower boxes and OK left disabled.
 */
#include "uilib/importexport/importstationtraildialog.h"

#include "baselib/theme/windowtheme.h"
#include "uilib/databasedialogs/failurebox.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/importexport/stationwaylookups.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <vector>

VImportStationTrailDialog::VImportStationTrailDialog(wxWindow* parent, VIBDatabase* database,
                                                     const std::wstring& browseFolder,
                                                     const std::wstring& outputFolder)
    : wxDialog(parent, wxID_ANY, L"Новый файл станционного проезда", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      database(database), browseFolder(browseFolder), outputFolder(outputFolder)
{
    auto* wayBox = new wxStaticBoxSizer(wxVERTICAL, this, L" Дорога, станция, парк, путь ");
    wxWindow* wayParent = wayBox->GetStaticBox();
    // The id ties each box to its change handler below. The boxes are children of the static box,
    // as the text control beside them is.
    const auto combo = [&](int id) {
        return new wxComboBox(wayParent, id, wxEmptyString, wxDefaultPosition, wxSize(150, -1), 0, nullptr,
                              wxCB_READONLY);
    };
    road = combo(ID_ROAD);
    station = combo(ID_STATION);
    park = combo(ID_PARK);
    way = combo(ID_WAY);
    auto* combos = new wxFlexGridSizer(4, 5, 5);
    // Columns 1 to 3 share the extra width; column 0, the road, keeps its size.
    for (int column = 1; column < 4; ++column)
        combos->AddGrowableCol(column);
    for (wxComboBox* box : {road, station, park, way})
        combos->Add(box, 0, wxEXPAND);
    name = new wxTextCtrl(wayParent, wxID_ANY);
    wayBox->Add(combos, 0, wxEXPAND | wxALL, 5);
    wayBox->Add(name, 0, wxEXPAND | wxALL, 5);

    auto* sourceBox = new wxStaticBoxSizer(wxVERTICAL, this, L" Файл измерений ");
    wxWindow* sourceParent = sourceBox->GetStaticBox();
    source = new wxTextCtrl(sourceParent, wxID_ANY);
    auto* sourceRow = new wxFlexGridSizer(2, 5, 5);
    sourceRow->AddGrowableCol(0);
    sourceRow->Add(source, 0, wxEXPAND);
    sourceRow->Add(new wxButton(sourceParent, ID_BROWSE, L"...", wxDefaultPosition, wxSize(40, -1)));
    sourceBox->Add(sourceRow, 1, wxEXPAND | wxALL, 5);

    ok = new wxButton(this, wxID_OK, L"OK");
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 0, wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(wayBox, 0, wxEXPAND | wxALL, 5);
    sizer->Add(sourceBox, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);
    sizer->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizer(sizer);

    // Everything starts disabled. Fill enables a combo box once it has items and UpdateOk enables
    // OK; nothing below enables the two text controls, so their text is set by WayStep and
    // OnBrowse and not typed.
    for (wxWindow* control : std::vector<wxWindow*>{road, station, park, way, name, source, ok})
        control->Disable();
    params.Clear();
    params.ResetSourceFolder();

    Bind(wxEVT_COMBOBOX, &VImportStationTrailDialog::OnRoadChanged, this, ID_ROAD);
    Bind(wxEVT_COMBOBOX, &VImportStationTrailDialog::OnStationChanged, this, ID_STATION);
    Bind(wxEVT_COMBOBOX, &VImportStationTrailDialog::OnParkChanged, this, ID_PARK);
    Bind(wxEVT_COMBOBOX, &VImportStationTrailDialog::OnWayChanged, this, ID_WAY);
    Bind(wxEVT_BUTTON, &VImportStationTrailDialog::OnBrowse, this, ID_BROWSE);

    std::vector<std::wstring> roads;
    // Fill runs only when the read succeeded, and the chain goes on only when there is at least
    // one road.
    if (RunShowingFailure([&] { roads = ReadCascadeRoads(*database); }, this) && Fill(road, roads))
        RoadStep();

    ApplyWindowTheme(this);
    Fit();
    Centre(wxBOTH);
}

// Appends without clearing, so a box being refilled must go through ClearFrom first. The result
// tells the caller whether there is a selected item for the next step to work with; an empty list
// leaves the box as it was.
bool VImportStationTrailDialog::Fill(wxComboBox* box, const std::vector<std::wstring>& texts)
{
    for (const std::wstring& text : texts)
        box->Append(text);
    if (texts.empty())
        return false;
    box->Enable();
    box->SetSelection(0);
    return true;
}

// Empties and disables the given box and those after it in the chain. ClearFrom(park) passes over
// station, then clears park and way, because the flag stays set once the box is met. A null
// argument matches none of them. In every case OK, the name and params are reset, since they
// belong to the way chosen before.
void VImportStationTrailDialog::ClearFrom(wxComboBox* first)
{
    bool below = false;
    for (wxComboBox* box : {station, park, way})
    {
        below = below || box == first;
        if (below)
        {
            box->Clear();
            box->Disable();
        }
    }
    ok->Disable();
    name->Clear();
    params.Clear();
}

// The step calls the next one directly because selecting the first item from code raises no change
// event. The same holds for the steps below.
void VImportStationTrailDialog::RoadStep()
{
    ClearFrom(station);
    std::vector<std::wstring> stations;
    if (RunShowingFailure([&] { stations = ReadCascadeStations(*database, road->GetValue().ToStdWstring()); },
                          this) &&
        Fill(station, stations))
        StationStep();
}

void VImportStationTrailDialog::StationStep()
{
    ClearFrom(park);
    std::vector<std::wstring> parks;
    if (RunShowingFailure([&] { parks = ReadCascadeParks(*database, station->GetValue().ToStdWstring()); }, this) &&
        Fill(park, parks))
        ParkStep();
}

void VImportStationTrailDialog::ParkStep()
{
    ClearFrom(way);
    std::vector<std::wstring> ways;
    if (RunShowingFailure(
            [&] {
                // Ways are looked up by station and park together, so both boxes must already hold
                // their selections.
                ways = ReadCascadeWays(*database, station->GetValue().ToStdWstring(), park->GetValue().ToStdWstring());
            },
            this) &&
        Fill(way, ways))
        WayStep();
}

void VImportStationTrailDialog::WayStep()
{
    // Null keeps all the boxes, including the way just chosen, and resets only the results of the
    // previous way.
    ClearFrom(nullptr);
    // Stays false when the lookup fails as well as when it finds nothing, so the result of
    // RunShowingFailure need not be checked.
    bool found = false;
    RunShowingFailure(
        [&] {
            found = FillCascadeWay(*database, road->GetValue().ToStdWstring(), station->GetValue().ToStdWstring(),
                                   park->GetValue().ToStdWstring(), way->GetValue().ToStdWstring(), params);
        },
        this);
    if (!found)
        return;
    // Must follow the lookup, which fills params for the chosen way; the name shown is taken from
    // the target made here.
    params.MakeTargetName(outputFolder);
    name->ChangeValue(params.TargetFile.GetName());
    // Needed here because ClearFrom disabled OK: a measurement file chosen earlier lets it be
    // enabled again at once.
    UpdateOk();
}

void VImportStationTrailDialog::UpdateOk()
{
    // Either text may arrive first, so both WayStep and OnBrowse call this. A name without a file,
    // or a file without a name, keeps OK disabled.
    ok->Enable(!name->GetValue().empty() && !source->GetValue().empty());
}

void VImportStationTrailDialog::OnRoadChanged(wxCommandEvent&)
{
    RoadStep();
}

void VImportStationTrailDialog::OnStationChanged(wxCommandEvent&)
{
    StationStep();
}

void VImportStationTrailDialog::OnParkChanged(wxCommandEvent&)
{
    ParkStep();
}

void VImportStationTrailDialog::OnWayChanged(wxCommandEvent&)
{
    WayStep();
}

void VImportStationTrailDialog::OnBrowse(wxCommandEvent&)
{
    // wxFD_CHANGE_DIR moves the working directory of the whole process to the chosen file's
    // folder, which affects relative paths used afterwards.
    const std::optional<VChosenFile> chosen = ChooseFile(
        {L"Открыть", browseFolder, L"", L"Файлы INM (*.inm)|*.inm", wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR,
         this});
    // Cancelling the file choice keeps the file chosen before. Otherwise the path goes both to the
    // text control, which UpdateOk tests, and to params, which carries it as the source.
    if (chosen)
    {
        source->ChangeValue(chosen->path);
        params.SourceFile.SetPath(chosen->path);
    }
    UpdateOk();
}
