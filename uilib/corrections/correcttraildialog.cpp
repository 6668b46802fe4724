#include "uilib/corrections/correcttraildialog.h"

#include "baselib/time/timelib.h"
#include "calclib/dataset/dataset.h"
#include "t6flib/coords/tracktexts.h"
#include "t6flib/files/filename.h"
#include "uilib/controls/screenbox.h"
#include "uilib/corrections/trailheadercorrection.h"
#include "uilib/messages/errormessages.h"

#include <boost/make_shared.hpp>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <ctime>

wxBEGIN_EVENT_TABLE(VCorrectTrailDialog, wxDialog)
    EVT_BUTTON(ID_CURRENT_TIME, VCorrectTrailDialog::OnCurrentTime)
    EVT_CHECKBOX(ID_REPLACE_APRINFO, VCorrectTrailDialog::OnReplaceAprinfoToggled)
    EVT_CHECKBOX(ID_RENAME, VCorrectTrailDialog::OnRenameToggled)
    EVT_BUTTON(ID_GENERATE_NAME, VCorrectTrailDialog::OnGenerateName)
    EVT_CHOICE(ID_DIRECTIONS, VCorrectTrailDialog::OnDirectionSelected)
    EVT_CHOICE(ID_STATIONS, VCorrectTrailDialog::OnStationSelected)
    EVT_CHOICE(ID_PARKS, VCorrectTrailDialog::OnParkSelected)
    EVT_BUTTON(ID_APPLY, VCorrectTrailDialog::OnApply)
    EVT_BUTTON(ID_CANCEL, VCorrectTrailDialog::OnCancel)
wxEND_EVENT_TABLE()

namespace {

// The ids of the editable text lines (a line without an id only displays).
constexpr int FIRST_LINE_ID = 2000;
constexpr int LINE_WIDTH = 150;

const wchar_t* const LINE_LABELS[] = {
    L"Номер вагона",      L"Номер дороги",   L"Борт. номер вагона", L"Код вагона ВЕКТОН", L"Производитель вагона",
    L"Модель вагона",     L"Начальник смены", L"Сопровождающие",    L"ID машины",         L"ID проезда",
    L"ID сеанса",         L"Тип проезда",    L"Направление движения"};

wxDateTime ToDateTime(const VTime& time)
{
    if (time.month < 1 || time.month > 12 || time.day < 1)
        return wxDateTime::Now();
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(time.day), static_cast<wxDateTime::Month>(time.month - 1),
                      time.year, static_cast<wxDateTime::wxDateTime_t>(time.hour),
                      static_cast<wxDateTime::wxDateTime_t>(time.minute),
                      static_cast<wxDateTime::wxDateTime_t>(time.second));
}

void FillChoice(wxChoice& list, const std::vector<std::wstring>& entries)
{
    list.Clear();
    for (const std::wstring& entry : entries)
        list.Append(entry);
    if (!entries.empty())
        list.SetSelection(0);
}

std::wstring Shown(const wxChoice* list)
{
    return list ? list->GetStringSelection().ToStdWstring() : std::wstring();
}

} // namespace

VCorrectTrailDialog::VCorrectTrailDialog(wxWindow* parent, const VFileName& fileName,
                                         const std::shared_ptr<VIBDatabase>& database)
    : wxDialog(parent, wxID_ANY, L"Коррекция информации о поездке", wxDefaultPosition, wxSize(350, 400)),
      database(database), dataSet(boost::make_shared<VDataSet>()), resultPath(fileName.GetPath()),
      mainWay(fileName.IsT6F())
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    auto* timeBox = new wxStaticBoxSizer(wxVERTICAL, this, L"Дата/время поездки");
    datePicker = new wxDatePickerCtrl(timeBox->GetStaticBox(), wxID_ANY, wxDefaultDateTime, wxDefaultPosition,
                                      wxDefaultSize, wxDP_DROPDOWN);
    timePicker = new wxTimePickerCtrl(timeBox->GetStaticBox(), wxID_ANY);
    timeBox->Add(datePicker, 0, wxEXPAND | wxALL, 3);
    timeBox->Add(timePicker, 0, wxEXPAND | wxALL, 3);
    timeBox->Add(new wxButton(timeBox->GetStaticBox(), ID_CURRENT_TIME, L"Текущие"), 0, wxALL, 3);
    upper->Add(timeBox, 0, wxALL, 5);
    values = new VScreenBox(this, L"Формальные параметры", 1);
    for (std::size_t line = 0; line < TRAIL_HEADER_TEXT_LINES; ++line)
        values->AddTextValue(LINE_LABELS[line], LINE_WIDTH, FIRST_LINE_ID + static_cast<int>(line), false);
    for (std::size_t line : {LINE_RIDE_KIND, LINE_MOVE_DIRECTION})
        values->AddChoiceValue(LINE_LABELS[line], LINE_WIDTH, FIRST_LINE_ID + static_cast<int>(line), false);
    values->FitWindowToSizer();
    upper->Add(values, 1, wxEXPAND | wxALL, 5);
    top->Add(upper, 0, wxEXPAND);

    auto* otherBox = new wxStaticBoxSizer(wxVERTICAL, this, L"Прочее");
    wxWindow* other = otherBox->GetStaticBox();
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    renameBox = new wxCheckBox(other, ID_RENAME, L"Переименовать файл");
    nameField = new wxTextCtrl(other, wxID_ANY, fileName.GetName());
    generateButton = new wxButton(other, ID_GENERATE_NAME, L"Сгенерировать");
    nameRow->Add(renameBox, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    nameRow->Add(nameField, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    nameRow->Add(generateButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    otherBox->Add(nameRow, 0, wxEXPAND);
    auto* placeRow = new wxBoxSizer(wxHORIZONTAL);
    replaceBox = new wxCheckBox(other, ID_REPLACE_APRINFO,
                                mainWay ? L"Заменить априорную информацию" : L"Замена информации о станции");
    placeRow->Add(replaceBox, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    if (mainWay)
    {
        directionList = new wxChoice(other, ID_DIRECTIONS);
        placeRow->Add(directionList, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    }
    else
    {
        stationList = new wxChoice(other, ID_STATIONS);
        parkList = new wxChoice(other, ID_PARKS);
        placeRow->Add(stationList, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        placeRow->Add(parkList, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    }
    wayList = new wxChoice(other, wxID_ANY);
    placeRow->Add(wayList, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    otherBox->Add(placeRow, 0, wxEXPAND);
    top->Add(otherBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_APPLY, L"Сохранить"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, ID_CANCEL, L"Отмена"), 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_RIGHT);

    nameField->Disable();
    generateButton->Disable();

    // A file that does not open shows what the empty data set answers; its save then fails.
    dataSet->Open(fileName, 1);
    const wxDateTime tripTime = ToDateTime(dataSet->GetHeader().GetTripDate());
    datePicker->SetValue(tripTime);
    timePicker->SetValue(tripTime);
    FillValues();
    if (mainWay)
        FillDirections();
    else
        FillStations();
    EnablePlaceLists(false);

    SetSizerAndFit(top);
    Centre(wxBOTH);
}

VCorrectTrailDialog::~VCorrectTrailDialog() = default;

void VCorrectTrailDialog::FillValues()
{
    const VTrailHeaderTexts texts = ReadTrailHeaderTexts(*dataSet);
    for (std::size_t line = 0; line < TRAIL_HEADER_TEXT_LINES; ++line)
        values->SetValue(line, texts[line]);
    if (mainWay)
    {
        wxArrayString kinds;
        for (int kind = 0; kind <= 4; ++kind)
            kinds.Add(RideKindName(kind));
        const int kind = dataSet->GetTrailType();
        values->SetChoices(LINE_RIDE_KIND, kinds, kind >= 0 && kind <= 4 ? kind : -1);
    }
    wxArrayString directions;
    directions.Add(DirectionName(1));
    directions.Add(DirectionName(-1));
    values->SetChoices(LINE_MOVE_DIRECTION, directions, dataSet->GetMoveDirection() >= 1 ? 0 : 1);
}

void VCorrectTrailDialog::FillDirections()
{
    if (database)
    {
        const std::vector<std::wstring> entries = ReadDirectionEntries(*database, this);
        FillChoice(*directionList, entries);
        const int found = FindEntryContaining(entries, dataSet->GetDirCode());
        if (found >= 0)
            directionList->SetSelection(found);
    }
    FillDirectionWays();
    wayList->SetStringSelection(dataSet->GetWayCode());
}

void VCorrectTrailDialog::FillStations()
{
    if (database)
    {
        const std::vector<std::wstring> entries = ReadStationEntries(*database, this);
        FillChoice(*stationList, entries);
        const int found = FindEntryContaining(entries, dataSet->GetStationCode());
        if (found >= 0)
            stationList->SetSelection(found);
    }
    FillParks();
    // The station trip's header keeps the park in its stage name.
    parkList->SetStringSelection(dataSet->GetPeregon());
    FillStationWays();
    wayList->SetStringSelection(dataSet->GetWayCode());
}

void VCorrectTrailDialog::FillDirectionWays()
{
    wayList->Clear();
    if (database && directionList)
        FillChoice(*wayList, ReadDirectionWays(*database, PlaceEntryCode(Shown(directionList)), this));
}

void VCorrectTrailDialog::FillParks()
{
    parkList->Clear();
    if (database && stationList)
        FillChoice(*parkList, ReadStationParks(*database, PlaceEntryCode(Shown(stationList)), this));
}

void VCorrectTrailDialog::FillStationWays()
{
    wayList->Clear();
    if (database && stationList)
        FillChoice(*wayList, ReadStationWays(*database, PlaceEntryCode(Shown(stationList)), Shown(parkList), this));
}

void VCorrectTrailDialog::EnablePlaceLists(bool enable)
{
    for (wxChoice* list : {directionList, stationList, parkList, wayList})
    {
        if (list)
            list->Enable(enable);
    }
}

void VCorrectTrailDialog::OnCurrentTime(wxCommandEvent&)
{
    const wxDateTime now = wxDateTime::Now();
    datePicker->SetValue(now);
    timePicker->SetValue(now);
}

void VCorrectTrailDialog::OnReplaceAprinfoToggled(wxCommandEvent&)
{
    EnablePlaceLists(replaceBox->IsChecked());
}

void VCorrectTrailDialog::OnRenameToggled(wxCommandEvent&)
{
    nameField->Enable(renameBox->IsChecked());
    generateButton->Enable(renameBox->IsChecked());
}

void VCorrectTrailDialog::OnGenerateName(wxCommandEvent&)
{
    const std::time_t now = std::time(nullptr);
    if (mainWay)
        nameField->SetValue(MainWayTripName(Shown(directionList), Shown(wayList), static_cast<std::int32_t>(now)));
    else
        nameField->SetValue(StationWayTripName(dataSet->GetStationCode(), dataSet->GetWayCode(), now));
}

void VCorrectTrailDialog::OnDirectionSelected(wxCommandEvent&)
{
    FillDirectionWays();
}

void VCorrectTrailDialog::OnStationSelected(wxCommandEvent&)
{
    FillParks();
    FillStationWays();
}

void VCorrectTrailDialog::OnParkSelected(wxCommandEvent&)
{
    FillStationWays();
}

void VCorrectTrailDialog::OnApply(wxCommandEvent&)
{
    VTrailHeaderEdit edit;
    for (std::size_t line = 0; line < TRAIL_HEADER_TEXT_LINES; ++line)
        edit.texts[line] = values->GetText(line).ToStdWstring();
    int hour = 0;
    int minute = 0;
    int second = 0;
    timePicker->GetTime(&hour, &minute, &second);
    const wxDateTime time(datePicker->GetValue().GetDateOnly());
    edit.tripTime = ParseTime(time.FormatISODate().ToStdString() + " " +
                              wxString::Format("%02d:%02d:%02d", hour, minute, second).ToStdString());
    edit.rideKind = mainWay ? values->GetChoice(LINE_RIDE_KIND) : -1;
    edit.moveDirection = values->GetChoice(LINE_MOVE_DIRECTION) == 0 ? 1 : -1;
    edit.rename = renameBox->IsChecked();
    edit.newName = nameField->GetValue().ToStdWstring();
    edit.replacePlace = replaceBox->IsChecked();
    edit.directionEntry = Shown(directionList);
    edit.stationEntry = Shown(stationList);
    edit.parkName = Shown(parkList);
    edit.wayCode = Shown(wayList);
    const VTrailHeaderApplyResult result = ApplyTrailHeaderEdit(*dataSet, edit, database, this);
    if (!result.saved)
    {
        ShowErrorMessage(result.error, this);
        return;
    }
    resultPath = result.resultPath;
    EndModal(ID_APPLY);
}

void VCorrectTrailDialog::OnCancel(wxCommandEvent&)
{
    EndModal(ID_CANCEL);
}
