/*
 * Runs the dialog in which the operator chooses a way or builds a route, picks the data source and
 * sets up the ride. The constructor builds the controls; ShowModal then loads the way list, fills
 * the trees and initial values and runs the modal loop. Handlers change the controls, the section
 * or the shared ride description and then call UpdateState, which recomputes what is enabled and
 * the status text. After OK the controls are read into one confirmation and applied to the ride,
 * the configuration and the options; a cancel applies none of it.
 */
#include "live/livestartride/startridedialog.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "baselib/theme/windowtheme.h"
#include "calclib/options/detectoptions.h"
#include "dblib/connection/database.h"
#include "live/livestartride/aprinfocheck.h"
#include "live/livestartride/routemch.h"
#include "live/livestartride/routetree.h"
#include "live/livestartride/userpointdialog.h"
#include "live/livestartride/waylist.h"
#include "live/receiver/inmreplay.h"
#include "live/settings/liveconfig.h"
#include "live/settings/sidewayflag.h"
#include "t6flib/coords/tracktexts.h"
#include "t6flib/files/programfolders.h"
#include "uilib/controls/screenbox.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/treectrl.h>
#include <wx/utils.h>
#include <wx/wrapsizer.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr int TREE_STYLE = wxTR_HIDE_ROOT | wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE;
// Above this display height the route page's trees ask for 300 pixels at least, otherwise for 60.
constexpr int TALL_DISPLAY = 1000;
constexpr int TALL_ROUTE_TREE = 300;
constexpr int SMALL_TREE = 60;
constexpr int SMALL_PAGE = 100;
constexpr int START_FIELD_WIDTH = 60;
constexpr int INM_FIELD_WIDTH = 150;
constexpr int TEXT_WIDTH = 200;
// Positions 0 to 4 of the ride kind box; the position chosen is stored as the kind itself.
constexpr int RIDE_KINDS = 5;
// The order is shared by the check boxes, the values array in BuildDataPage and the startObjects
// array of the confirmation, and a position in it is what ChrouteButton stores. Moving a text
// without the others would tie it to a different setting.
const wchar_t* const START_OBJECTS[] = {L"км столб", L"станция", L"стрелка", L"пикет", L"мост"};

// Row numbers of inmPanel. They follow the order in which BuildDataPage adds the labels, so both
// must change together.
enum VInmLine
{
    INM_START = 0,
    INM_END,
    INM_LENGTH,
    INM_STEP,
    INM_VERSION,
    INM_DATE,
};

// The one configuration object of the program. A value assigned here is seen at once by its other
// users, and reaches storage with Save.
VLiveConfig& Config()
{
    return VSingleton<VLiveConfig>::Instance();
}

VDetectOptions& Options()
{
    return VSingleton<VDetectOptions>::Instance();
}

wxArrayString Texts(std::initializer_list<const wchar_t*> texts)
{
    wxArrayString array;
    for (const wchar_t* text : texts)
        array.Add(text);
    return array;
}

wxArrayString AllowedValues(const VOption& option)
{
    wxArrayString array;
    for (std::size_t i = 0; i < option.GetAllowedValueCount(); ++i)
        array.Add(option.GetAllowedValue(i));
    return array;
}

// A radio box cannot show a position it does not have: the first one stands for it.
int RadioPosition(const wxRadioBox& radio, std::size_t position)
{
    // A stored position may lie outside the box: with three items, 2 stays 2 and 7 becomes 0.
    return position < radio.GetCount() ? static_cast<int>(position) : 0;
}

int RadioPosition(const wxRadioBox& radio, int position)
{
    return position < 0 ? 0 : RadioPosition(radio, static_cast<std::size_t>(position));
}

wxRadioBox* NewRadio(wxWindow* parent, wxWindowID id, const wxString& label, const wxArrayString& items,
                     int columns = 1)
{
    return new wxRadioBox(parent, id, label, wxDefaultPosition, wxDefaultSize, items, columns, wxRA_SPECIFY_COLS);
}

// A page of the settings notebook, which scrolls when the dialog is lower than its controls.
wxScrolledWindow* NewSettingsPage(wxWindow* parent)
{
    auto* page = new wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    // A horizontal rate of 0 turns sideways scrolling off, which is why the constructor must give
    // the pages their full width.
    page->SetScrollRate(0, 10);
    return page;
}

// Trees as low as this leave room for the rest of the dialog on a small display.
void LetShrink(wxWindow* window)
{
    // The width of -1 leaves the minimum width to the toolkit; only the height is held down.
    window->SetMinSize(wxSize(-1, SMALL_TREE));
}

wxString Fixed(double value, int decimals)
{
    return ClassicFixedText(value, decimals);
}

} // namespace

// The way list is used through the caller's reference: ShowModal may refill it, so it must outlive
// the dialog. An unscheduled ride has no route page, whatever BuildRoutes says. The ride
// description is created here and filled from then on by the handlers.
VLiveStartRideDialog::VLiveStartRideDialog(wxWindow* parent, std::shared_ptr<VIBDatabase> database,
                                           std::vector<VDirWayEntry>& ways, bool unscheduled, wxSize display)
    : wxDialog(parent, wxID_ANY, unscheduled ? L"Внеочередной съезд" : L"Выбор маршрута", wxDefaultPosition,
               wxSize(1000, 800), wxDEFAULT_DIALOG_STYLE),
      database(std::move(database)),
      ways(ways),
      unscheduled(unscheduled),
      buildRoutes(Config().BuildRoutes.value && !unscheduled),
      clock(VTime::CurrentTime()),
      ride(std::make_shared<VLiveRideDescr>()),
      clockTimer(std::make_unique<wxTimer>(this, ID_CLOCK))
{
    // Without a given size the first display is measured. The size decides the height of the route
    // trees and caps the dialog below.
    if (display == wxDefaultSize)
        display = wxDisplay(0u).GetGeometry().GetSize();

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    BuildWayColumn(left, display.GetHeight());
    columns->Add(left, 1, wxEXPAND | wxALL, 5);

    auto* settingsBook = new wxNotebook(this, ID_SETTINGS_BOOK);
    auto* dataPage = NewSettingsPage(settingsBook);
    BuildDataPage(dataPage);
    settingsBook->AddPage(dataPage, L"Настройки данных");
    auto* ridePage = NewSettingsPage(settingsBook);
    BuildRidePage(ridePage);
    settingsBook->AddPage(ridePage, L"Настройки проезда");
    columns->Add(settingsBook, 0, wxEXPAND | wxALL, 5);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(columns, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    okButton = new wxButton(this, wxID_OK, L"OK");
    buttons->Add(okButton, 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
    statusBar = new wxStatusBar(this, wxID_ANY, 0);
    statusBar->SetFieldsCount(1);
    top->Add(statusBar, 0, wxEXPAND);
    // On a display lower or narrower than the dialog the settings pages scroll and the trees
    // shrink, so that OK stays on the screen.
    SetSizer(top);
    // The wider page sets the width of both, with room for a vertical scroll bar so that the bar
    // does not cover controls.
    const int pageWidth =
        std::max(dataPage->GetSizer()->GetMinSize().GetWidth(), ridePage->GetSizer()->GetMinSize().GetWidth()) +
        wxSystemSettings::GetMetric(wxSYS_VSCROLL_X);
    // At first both pages ask for their full height, so that GetBestSize below gives the size at
    // which nothing has to scroll. The loop after it lowers the minimum to SMALL_PAGE; done
    // earlier, the dialog would open too low.
    for (wxWindow* page : {dataPage, ridePage})
        page->SetMinSize(wxSize(pageWidth, page->GetSizer()->GetMinSize().GetHeight()));
    const wxSize best = GetBestSize();
    // A page laid out before its first size event (the hidden one) would otherwise squeeze its
    // framed boxes into its own small size, below the height of their captions.
    for (wxScrolledWindow* page : {dataPage, ridePage})
    {
        page->SetMinSize(wxSize(pageWidth, SMALL_PAGE));
        page->FitInside();
    }
    // A best size of 900 x 1100 on a display of 1024 x 768 gives 900 x 768.
    SetSize(wxSize(std::min(best.GetWidth(), display.GetWidth()), std::min(best.GetHeight(), display.GetHeight())));
    ApplyWindowTheme(this);
    Centre();

    Bind(wxEVT_BUTTON, &VLiveStartRideDialog::OnFind, this, ID_FIND);
    Bind(wxEVT_RADIOBOX, &VLiveStartRideDialog::OnDataSourceChanged, this, ID_DATA_SOURCE);
    Bind(wxEVT_BUTTON, &VLiveStartRideDialog::OnChooseInmFile, this, ID_INM_SEARCH);
    Bind(wxEVT_TEXT, &VLiveStartRideDialog::OnSettingChanged, this, ID_KM);
    Bind(wxEVT_TEXT, &VLiveStartRideDialog::OnSettingChanged, this, ID_M);
    Bind(wxEVT_CHECKBOX, &VLiveStartRideDialog::OnSettingChanged, this, ID_SENSOR_COORD);
    // This box was made with wxID_ANY, so its event is bound on the control instead of by a number
    // on the dialog.
    kmChangeRadio->Bind(wxEVT_RADIOBOX, &VLiveStartRideDialog::OnSettingChanged, this);
    Bind(wxEVT_TREE_SEL_CHANGED, &VLiveStartRideDialog::OnWaySelected, this, ID_MAIN_TREE);
    Bind(wxEVT_TREE_SEL_CHANGED, &VLiveStartRideDialog::OnWaySelected, this, ID_STATION_TREE);
    Bind(wxEVT_TREE_ITEM_ACTIVATED, &VLiveStartRideDialog::OnRouteItemActivated, this, ID_ROUTE_SOURCE_TREE);
    Bind(wxEVT_BUTTON, &VLiveStartRideDialog::OnRemoveFirst, this, ID_REMOVE_FIRST);
    Bind(wxEVT_BUTTON, &VLiveStartRideDialog::OnRemoveLast, this, ID_REMOVE_LAST);
    Bind(wxEVT_BUTTON, &VLiveStartRideDialog::OnReversePoints, this, ID_REVERSE_POINTS);
    Bind(wxEVT_BUTTON, &VLiveStartRideDialog::OnLoadRoute, this, ID_LOAD_ROUTE);
    Bind(wxEVT_BUTTON, &VLiveStartRideDialog::OnSaveRoute, this, ID_SAVE_ROUTE);
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &VLiveStartRideDialog::OnPageChanged, this, ID_WAY_BOOK);
    Bind(wxEVT_TIMER, &VLiveStartRideDialog::OnClockTimer, this, ID_CLOCK);
    Bind(wxEVT_BUTTON, &VLiveStartRideDialog::OnCheckAprinfo, this, ID_CHECK);
    Bind(wxEVT_BUTTON, &VLiveStartRideDialog::OnOk, this, wxID_OK);
}

// Saves on every way out, a cancel included. What the handlers put into the configuration during
// the dialog, such as the last search text and the folders of the INM and MCH files, is therefore
// kept even when no ride is started.
VLiveStartRideDialog::~VLiveStartRideDialog()
{
    VLiveConfig& config = Config();
    config.StartRideWinWidth.value = GetSize().GetWidth();
    config.StartRideWinHeight.value = GetSize().GetHeight();
    // The timer sends its events to this dialog, so it is stopped and destroyed before the window
    // goes.
    clockTimer->Stop();
    clockTimer.reset();
    config.Save();
}

void VLiveStartRideDialog::BuildWayColumn(wxSizer* sizer, int displayHeight)
{
    auto* search = new wxStaticBoxSizer(wxHORIZONTAL, this, L"Поиск");
    wxWindow* searchBox = search->GetStaticBox();
    searchText = new wxComboBox(searchBox, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(150, -1));
    findButton = new wxButton(searchBox, ID_FIND, L"Найти");
    checkButton = new wxButton(searchBox, ID_CHECK, L"Проверка");
    checkButton->SetToolTip(L"Проверка априорных данных");
    search->Add(searchText, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    search->Add(findButton, 0, wxALL, 3);
    search->Add(checkButton, 0, wxALL, 3);
    sizer->Add(search, 0, wxEXPAND | wxBOTTOM, 5);

    // The page order is relied on elsewhere by number: 0 main ways, 1 station ways, 2 the route
    // page. OnFind and OnPageChanged must change with it.
    wayBook = new wxNotebook(this, ID_WAY_BOOK);
    mainTree = new wxTreeCtrl(wayBook, ID_MAIN_TREE, wxDefaultPosition, wxDefaultSize, TREE_STYLE);
    // The root is hidden by TREE_STYLE but must exist: the ways are appended as its children.
    mainTree->AddRoot(wxEmptyString);
    LetShrink(mainTree);
    wayBook->AddPage(mainTree, L"Главные пути");
    stationTree = new wxTreeCtrl(wayBook, ID_STATION_TREE, wxDefaultPosition, wxDefaultSize, TREE_STYLE);
    stationTree->AddRoot(wxEmptyString);
    LetShrink(stationTree);
    wayBook->AddPage(stationTree, L"Станционные пути");
    // Without route building the page and its trees are not created, so code that uses routeTree
    // or routeSourceTree tests the pointer first.
    if (buildRoutes)
        wayBook->AddPage(BuildRoutePage(wayBook, displayHeight), L"Поездка по маршруту");
    sizer->Add(wayBook, 1, wxEXPAND | wxBOTTOM, 5);

    sensorCoord = new wxCheckBox(this, ID_SENSOR_COORD, unscheduled ? L"Продолжить координату" : L"Координата от ПЭВМ-1");
    sizer->Add(sensorCoord, 0, wxALL, 3);
    confirmCoord = new wxCheckBox(this, wxID_ANY, L"Корректировать координату по метке оператора");
    sizer->Add(confirmCoord, 0, wxALL, 3);

    auto* start = new wxBoxSizer(wxHORIZONTAL);
    startPanel = new VScreenBox(this, L"Точка привязки", 2);
    // Row 0 is the kilometre and row 1 the metres, as ReadChoices and ShowInmInfo address them.
    // Their text events lead to UpdateState, so every edit is judged again.
    startPanel->AddTextValue(L"км", START_FIELD_WIDTH, ID_KM, false);
    startPanel->AddTextValue(L"м", START_FIELD_WIDTH, ID_M, false);
    startPanel->FitWindowToSizer();
    start->Add(startPanel, 0, wxEXPAND | wxRIGHT, 5);
    // The positions serve directly as WAY_POINT_BINDING_SECTION_START and
    // WAY_POINT_BINDING_OPERATOR_MARK: SetInitialValues selects by these constants and
    // ReadConfirmation passes the position on as the binding.
    bindingRadio = NewRadio(this, wxID_ANY, L"Привязка координат", Texts({L"начало участка", L"метка оператора"}));
    start->Add(bindingRadio, 0, wxEXPAND | wxRIGHT, 5);
    // Position 1 is read as decreasing kilometres in ReadChoices and set by ShowInmInfo for a file
    // that runs down.
    kmChangeRadio = NewRadio(this, wxID_ANY, L"Изменение километража", Texts({L"нарастание", L"убывание"}));
    start->Add(kmChangeRadio, 0, wxEXPAND);
    sizer->Add(start, 0, wxEXPAND | wxTOP, 3);
}

wxWindow* VLiveStartRideDialog::BuildRoutePage(wxWindow* parent, int displayHeight)
{
    auto* page = new wxPanel(parent);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    routeSourceTree = new wxTreeCtrl(page, ID_ROUTE_SOURCE_TREE, wxDefaultPosition, wxDefaultSize, TREE_STYLE);
    routeSourceTree->AddRoot(wxEmptyString);
    sizer->Add(routeSourceTree, 1, wxEXPAND);

    auto* buttons = new wxWrapSizer(wxHORIZONTAL);
    removeFirstButton = new wxButton(page, ID_REMOVE_FIRST, L"Удалить с начала");
    removeLastButton = new wxButton(page, ID_REMOVE_LAST, L"Удалить с конца");
    reverseButton = new wxButton(page, ID_REVERSE_POINTS, L"Перевернуть точки");
    // Loading is possible whatever the route looks like, so UpdateState does not touch this button
    // and no member keeps it.
    auto* loadButton = new wxButton(page, ID_LOAD_ROUTE, L"Загрузить");
    saveButton = new wxButton(page, ID_SAVE_ROUTE, L"Сохранить");
    for (wxButton* button : {removeFirstButton, removeLastButton, reverseButton, loadButton, saveButton})
        buttons->Add(button, 0, wxALL, 2);
    sizer->Add(buttons, 0, wxEXPAND);

    routeTree = new wxTreeCtrl(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, TREE_STYLE);
    routeTree->AddRoot(L"_");
    sizer->Add(routeTree, 1, wxEXPAND);
    for (wxTreeCtrl* tree : {routeSourceTree, routeTree})
    {
        const int height = displayHeight > TALL_DISPLAY ? TALL_ROUTE_TREE : SMALL_TREE;
        tree->SetMinSize(wxSize(-1, height));
        // The page is shown first when its tab is chosen, before its first layout: the trees
        // come at this size then, not at the toolkit's 10 x 10, which leaves no room for their
        // scroll bars.
        tree->SetSize(wxSize(buttons->GetMinSize().GetWidth(), height));
    }
    page->SetSizer(sizer);
    return page;
}

void VLiveStartRideDialog::BuildDataPage(wxWindow* page)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The position chosen goes into ride->dataSource unchanged, so the order must agree with the
    // LIVE_SOURCE values.
    dataSourceRadio = NewRadio(page, ID_DATA_SOURCE, L"Источник данных",
                               Texts({L"Сеть", L"Файл INM (Быстрый перегон)", L"Файл INM (Имитация поездки)"}));
    sizer->Add(dataSourceRadio, 0, wxEXPAND | wxALL, 3);

    auto* file = new wxStaticBoxSizer(wxVERTICAL, page, L"Выбор файла");
    wxWindow* fileBox = file->GetStaticBox();
    auto* name = new wxBoxSizer(wxHORIZONTAL);
    inmName = new wxTextCtrl(fileBox, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(TEXT_WIDTH, -1),
                             wxTE_READONLY);
    inmSearch = new wxButton(fileBox, ID_INM_SEARCH, L"Поиск");
    name->Add(inmName, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    name->Add(inmSearch, 0);
    file->Add(name, 0, wxEXPAND | wxALL, 3);
    inmPanel = new VScreenBox(fileBox, wxEmptyString, 1);
    for (const wchar_t* label : {L"начало, м", L"конец, м", L"длина, км", L"шаг, см", L"версия", L"дата поездки"})
        inmPanel->AddTextValue(label, INM_FIELD_WIDTH, wxID_ANY, false);
    inmPanel->FitWindowToSizer();
    // The rows only display what was read from the file; the operator cannot edit them.
    inmPanel->EnableAll(false);
    file->Add(inmPanel, 0, wxEXPAND);
    sizer->Add(file, 0, wxEXPAND | wxALL, 3);

    VLiveConfig& config = Config();
    // One of two controls is built: the choice of the exit point button for an unscheduled ride,
    // the start object boxes for an ordinary one. The other stays absent, which ReadConfirmation
    // allows for by testing chrouteRadio and looping over startObjects.
    if (unscheduled)
    {
        chrouteRadio = NewRadio(page, wxID_ANY, L" Кнопка точки съезда ",
                                Texts({START_OBJECTS[0], START_OBJECTS[1], START_OBJECTS[2], START_OBJECTS[3],
                                       START_OBJECTS[4]}));
        chrouteRadio->SetSelection(RadioPosition(*chrouteRadio, config.ChrouteButton.value));
        sizer->Add(chrouteRadio, 0, wxEXPAND | wxALL, 3);
    }
    else
    {
        auto* binding = new wxStaticBoxSizer(wxHORIZONTAL, page, L" Привязка координат ");
        const bool values[] = {config.StartKMS.value, config.StartStation.value, config.StartSwitch.value,
                               config.StartPicket.value, config.StartBridge.value};
        for (std::size_t i = 0; i < std::size(START_OBJECTS); ++i)
        {
            auto* check = new wxCheckBox(binding->GetStaticBox(), wxID_ANY, START_OBJECTS[i]);
            check->SetValue(values[i]);
            binding->Add(check, 0, wxALL, 3);
            startObjects.push_back(check);
        }
        sizer->Add(binding, 0, wxEXPAND | wxALL, 3);
    }

    auto* decoding = new wxStaticBoxSizer(wxHORIZONTAL, page, L" Расшифровка ");
    sideway = new wxCheckBox(decoding->GetStaticBox(), ID_SIDEWAY, L"Боковой путь");
    sideway->SetValue(GetSidewayFlag() != 0);
    decoding->Add(sideway, 0, wxALL, 3);
    sizer->Add(decoding, 0, wxEXPAND | wxALL, 3);

    wxArrayString kinds;
    for (int kind = 0; kind < RIDE_KINDS; ++kind)
        kinds.Add(RideKindName(kind));
    rideKindRadio = NewRadio(page, wxID_ANY, L" Тип проезда ", kinds, 3);
    rideKindRadio->SetSelection(RadioPosition(*rideKindRadio, config.TypeOfTrail.value));
    // An unscheduled ride shows the stored kind without letting it be changed; ReadConfirmation
    // still reads it.
    rideKindRadio->Enable(!unscheduled);
    sizer->Add(rideKindRadio, 0, wxEXPAND | wxALL, 3);

    auto* print = new wxStaticBoxSizer(wxVERTICAL, page, L" Печать ленты ");
    printGeometry = new wxCheckBox(print->GetStaticBox(), wxID_ANY, L"Диаграмма ГРК");
    printExtra = new wxCheckBox(print->GetStaticBox(), wxID_ANY, L"Диаграмма доп. параметров");
    printExtra2330 = new wxCheckBox(print->GetStaticBox(), wxID_ANY, L"Диаграмма доп. параметров (ИСХ-2330)");
    for (wxCheckBox* check : {printGeometry, printExtra, printExtra2330})
        print->Add(check, 0, wxALL, 2);
    sizer->Add(print, 0, wxEXPAND | wxALL, 3);
    page->SetSizer(sizer);
}

void VLiveStartRideDialog::BuildRidePage(wxWindow* page)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The items are the allowed values of the option in their own order, so a position in the box
    // equals the option's value index, both here and in the confirmation. The instruction box
    // below works the same way.
    const VOption& passport = Options().GetOption(L"PASSPORT");
    passportRadio = NewRadio(page, wxID_ANY, L" Нулевая линия ", AllowedValues(passport), 2);
    passportRadio->SetSelection(RadioPosition(*passportRadio, passport.GetValueIndex()));
    sizer->Add(passportRadio, 0, wxEXPAND | wxALL, 3);
    const VOption& instruction = Options().GetOption(L"INSTRUCTION");
    instructionRadio = NewRadio(page, wxID_ANY, L" Инструкция ", AllowedValues(instruction));
    instructionRadio->SetSelection(RadioPosition(*instructionRadio, instruction.GetValueIndex()));
    sizer->Add(instructionRadio, 0, wxEXPAND | wxALL, 3);

    auto* chief = new wxStaticBoxSizer(wxVERTICAL, page, L" Начальник смены ");
    chiefText = new wxTextCtrl(chief->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition,
                               wxSize(TEXT_WIDTH, -1));
    chief->Add(chiefText, 0, wxEXPAND | wxALL, 3);
    sizer->Add(chief, 0, wxEXPAND | wxALL, 3);
    auto* accompanied = new wxStaticBoxSizer(wxVERTICAL, page, L" Вагон сопровождали ");
    accompaniedText = new wxTextCtrl(accompanied->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition,
                                     wxSize(TEXT_WIDTH, -1));
    accompanied->Add(accompaniedText, 0, wxEXPAND | wxALL, 3);
    sizer->Add(accompanied, 0, wxEXPAND | wxALL, 3);
    page->SetSizer(sizer);
}

// Prepares everything before the modal loop: the way list, the trees, the initial values and the
// first state. A missing connection or a failed load returns wxID_CANCEL without showing the
// dialog. The trees are appended to and not cleared, so one dialog object is meant for one call.
int VLiveStartRideDialog::ShowModal()
{
    VLiveConfig& config = Config();
    // An ordinary ride reads the list anew. An unscheduled one goes on with the list the caller
    // holds, and needs the database only when that list is empty.
    if (!unscheduled)
        ways.clear();
    // Said before the progress window opens, so that none stands behind the box.
    if (ways.empty() && (!database || !database->IsConnected()))
    {
        ShowErrorMessage(L"Отсутствует соединение с базой данных", this);
        return wxID_CANCEL;
    }
    {
        // The block around this pointer ends before the dialog is shown, so the progress window is
        // gone by then, also when loading returns early.
        const std::unique_ptr<VProgressInterface> progress = NewProgressWindow(1, L"Загрузка списка объектов", false);
        if (ways.empty())
        {
            if (!LoadObjects(*database, ways, config.BuildRoutes.value, VTime::CurrentTime(), progress.get()))
                return wxID_CANCEL;
        }
        wxMilliSleep(1);
        progress->SetMessage(0, L"Обновление объектов");
        progress->SetPosition(0, 0);
        // The number in the message counts ways and points together, 3 ways with 40 points giving
        // 43, while the bar moves once per way.
        std::size_t count = ways.size();
        for (const VDirWayEntry& entry : ways)
            count += entry.points.size();
        progress->SetMessage(0, (L"Обновление объектов [" + std::to_wstring(count) + L"]").c_str());
        progress->SetRange(0, static_cast<int>(ways.size()));
        progress->Update();
        const auto started = std::chrono::steady_clock::now();
        int done = 0;
        for (const VDirWayEntry& entry : ways)
        {
            // Direction types 1 and 2 go to the station tree, any other type to the main one.
            const bool station = entry.way->directionType == 1 || entry.way->directionType == 2;
            wxTreeCtrl* tree = station ? stationTree : mainTree;
            // The tree control owns the item data and deletes it with the item; the way inside is
            // shared with the list.
            tree->AppendItem(tree->GetRootItem(), entry.way->GetSectionText(), -1, -1,
                             new TreeDirWayData(entry.way));
            progress->SetPosition(0, ++done);
        }
        if (routeSourceTree)
            for (const VRouteTreeNode& node : MakeRouteSourceNodes(ways))
                AppendRouteNode(routeSourceTree->GetRootItem(), node);
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        VLogStream(LOG_LEVEL_INFO) << L"Обновление интерфейса, сек: " << elapsed.count() / 1000.0;
    }
    Centre(wxBOTH);
    // The values go in after the trees are filled, because restoring the last search needs the
    // items. UpdateState comes last and judges the finished choice.
    SetInitialValues();
    UpdateState();

    const int result = wxDialog::ShowModal();
    // Stopped before the confirmation is read, so clock no longer moves.
    clockTimer->Stop();
    if (result != wxID_OK)
        return result;
    // Recomputed so that ReadConfirmation takes the binding state of the final choices.
    UpdateState();
    // From here the choices reach the ride, the configuration and the options; nothing of the
    // confirmation is applied on the earlier returns.
    ApplyStartRide(ReadConfirmation(), *ride, config, Options());
    config.Save();
    return wxID_OK;
}

// Has a last word before the dialog closes: a network source that CheckNetworkSource refuses keeps
// it open.
void VLiveStartRideDialog::OnOk(wxCommandEvent& event)
{
    const std::wstring refusal = CheckNetworkSource(unscheduled, ride->dataSource, Config().Sensor.value);
    if (!refusal.empty())
    {
        // The dialog stays: the operator may choose a file instead.
        ShowMessageBox(refusal, L"Поездка не начата", wxOK | wxICON_ERROR, this);
        return;
    }
    // Passes the event on to wxDialog, whose own handling of the OK button ends the modal loop.
    // Without it the dialog would stay open.
    event.Skip();
}

// Adds the node and then its children below it, to any depth.
void VLiveStartRideDialog::AppendRouteNode(const wxTreeItemId& parent, const VRouteTreeNode& node)
{
    wxTreeItemData* data = nullptr;
    // The point is tested first because a point node has a way too. Tested the other way round,
    // activating a point would add the whole way to the route.
    if (node.point)
        data = new TreePointsData(node.way, node.point);
    else if (node.way)
        data = new TreeDirWayData(node.way);
    const wxTreeItemId item = routeSourceTree->AppendItem(parent, node.label, -1, -1, data);
    for (const VRouteTreeNode& child : node.children)
        AppendRouteNode(item, child);
}

// Fills the controls from the configuration and the options. It expects filled trees and leaves
// the final UpdateState to its caller.
void VLiveStartRideDialog::SetInitialValues()
{
    VLiveConfig& config = Config();
    const std::wstring selection = config.WaySelection.value;
    if (!selection.empty())
    {
        // A match selects the way, and the selection event sets section through OnWaySelected.
        // When the stored text matches nothing, it still appears in the search field.
        FindInTree(mainTree, selection);
        searchText->SetValue(selection);
    }
    dataSourceRadio->SetSelection(RadioPosition(*dataSourceRadio, config.DataSource.value));
    // Setting a radio box from code sends no event, so the source is copied into the ride by hand.
    ride->dataSource = dataSourceRadio->GetSelection();
    printGeometry->SetValue(config.PrintingGeometry.value);
    printExtra->SetValue(config.PrintingExtra.value);
    printExtra2330->SetValue(config.PrintingExtra2330.value);
    // An unscheduled ride has its own remembered setting for this box, since the box then means
    // continuing the coordinate. It also starts with the coordinate correction ticked and the
    // operator mark chosen, whatever the configuration holds.
    sensorCoord->SetValue(unscheduled ? config.ExtraChrouteKeepGoing.value : config.SensorCoord.value);
    confirmCoord->SetValue(unscheduled || config.ConfirmCoord.value);
    bindingRadio->SetSelection(unscheduled || config.StartFromButton.value ? WAY_POINT_BINDING_OPERATOR_MARK
                                                                            : WAY_POINT_BINDING_SECTION_START);
    chiefText->ChangeValue(Options().GetOption(L"CHIEF").GetValue());
    accompaniedText->ChangeValue(Options().GetOption(L"ACCOMPANIED").GetValue());
}

// A snapshot of what the state check needs. The kilometre and metres are passed as raw texts, so
// that an empty or unreadable field can be judged there and not here.
VStartRideChoices VLiveStartRideDialog::ReadChoices() const
{
    VStartRideChoices choices;
    choices.unscheduled = unscheduled;
    choices.sensorCoord = sensorCoord->GetValue();
    choices.km = startPanel->GetText(0).ToStdWstring();
    choices.m = startPanel->GetText(1).ToStdWstring();
    choices.decreasing = kmChangeRadio->GetSelection() == 1;
    // The name is tested before the disk is asked. As this runs with each UpdateState, a file
    // deleted meanwhile is noticed at the next change.
    choices.inmFileExists = !ride->inmFile.file.IsNameEmpty() && ride->inmFile.file.Exists();
    choices.inmRefusal = inmRefusal;
    choices.section = section;
    return choices;
}

// Collects the values to be applied after OK. Settings whose controls were not built for this kind
// of ride keep the defaults of VStartRideConfirmation.
VStartRideConfirmation VLiveStartRideDialog::ReadConfirmation() const
{
    VStartRideConfirmation confirmation;
    confirmation.unscheduled = unscheduled;
    confirmation.sensorCoord = sensorCoord->GetValue();
    confirmation.confirmCoord = confirmCoord->GetValue();
    for (std::size_t i = 0; i < startObjects.size(); ++i)
        confirmation.startObjects[i] = startObjects[i]->GetValue();
    if (chrouteRadio)
        confirmation.chrouteButton = chrouteRadio->GetSelection();
    confirmation.binding = bindingRadio->GetSelection();
    // A disabled box still has a selection, so the confirmation also carries whether the choice
    // was open to the operator.
    confirmation.bindingEnabled = state.binding;
    confirmation.sideway = sideway->GetValue();
    confirmation.rideKind = rideKindRadio->GetSelection();
    confirmation.printGeometry = printGeometry->GetValue();
    confirmation.printExtra = printExtra->GetValue();
    confirmation.printExtra2330 = printExtra2330->GetValue();
    confirmation.passport = passportRadio->GetSelection();
    confirmation.instruction = instructionRadio->GetSelection();
    confirmation.chief = chiefText->GetValue().ToStdWstring();
    confirmation.accompanied = accompaniedText->GetValue().ToStdWstring();
    confirmation.clock = clock;
    confirmation.section = section;
    return confirmation;
}

// The one place that enables the controls that depend on the choices. Call it after any change to
// them, to the ride or to the section; before the OK button exists it does nothing.
void VLiveStartRideDialog::UpdateState()
{
    if (!okButton)
        return;
    state = CheckStartRideState(ReadChoices(), *ride);
    if (routeTree)
    {
        removeFirstButton->Enable(state.removeSections);
        removeLastButton->Enable(state.removeSections);
        saveButton->Enable(state.closedRoute);
        reverseButton->Enable(state.closedRoute);
    }
    searchText->Enable();
    findButton->Enable();
    okButton->Enable(state.confirm);
    // The check follows the same condition as OK, so it can be run once the choice could be
    // confirmed.
    checkButton->Enable(state.confirm);
    startPanel->Enable(state.startPoint);
    bindingRadio->Enable(state.binding);
    kmChangeRadio->Enable(state.kmChange);
    dataSourceRadio->Enable(state.dataSource);
    inmName->Enable(state.inmFile);
    inmSearch->Enable(state.inmFile);
    statusBar->SetStatusText(state.status);
}

// Searches the labels of the items directly below the root, so points inside a way are not found.
// The labels and the items are collected at equal indexes, and FindWayText gets the selected index
// along with them. No match leaves the selection as it is.
void VLiveStartRideDialog::FindInTree(wxTreeCtrl* tree, const wxString& text)
{
    std::vector<wxTreeItemId> items;
    std::vector<std::wstring> texts;
    std::optional<std::size_t> selected;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
         item = tree->GetNextChild(tree->GetRootItem(), cookie))
    {
        if (!selected && tree->IsSelected(item))
            selected = items.size();
        items.push_back(item);
        texts.push_back(tree->GetItemText(item).ToStdWstring());
    }
    const std::optional<std::size_t> found = FindWayText(texts, selected, text.ToStdWstring());
    if (!found)
        return;
    tree->EnsureVisible(items[*found]);
    // In the main and station trees the selection event runs OnWaySelected, which replaces the
    // section. The route source tree has no such handler, so there the way is merely shown.
    tree->SelectItem(items[*found]);
    tree->SetFocus();
    // Remembered only after a match, so a failed search does not displace the last good text.
    Config().WaySelection.value = text.ToStdWstring();
}

// Draws the route again from ride->route and must follow each change of it; the closing
// UpdateState brings the route buttons and OK into line.
void VLiveStartRideDialog::RebuildRouteTree()
{
    routeTree->DeleteAllItems();
    // DeleteAllItems removes the root as well, so a new one is needed before anything is appended.
    const wxTreeItemId root = routeTree->AddRoot(L"_");
    for (const VRouteTreeNode& node : MakeRouteNodes(ride->route))
    {
        const wxTreeItemId item = routeTree->AppendItem(root, node.label);
        for (const VRouteTreeNode& child : node.children)
            routeTree->AppendItem(item, child.label);
    }
    routeTree->ExpandAll();
    UpdateState();
}

bool VLiveStartRideDialog::IsClockRunning() const
{
    return clockTimer->IsRunning();
}

wxString VLiveStartRideDialog::GetStatusText() const
{
    return statusBar->GetStatusText();
}

void VLiveStartRideDialog::OnFind(wxCommandEvent&)
{
    wxTreeCtrl* const trees[] = {mainTree, stationTree, routeSourceTree};
    const int page = wayBook->GetSelection();
    // The index may be -1 when no page is selected, and the third tree may not exist; in both
    // cases the button does nothing.
    if (page >= 0 && page < static_cast<int>(std::size(trees)) && trees[page])
        FindInTree(trees[page], searchText->GetValue());
}

// Decides which time the ride will carry. A file source stops the clock at the stamp taken from
// the file; the network source takes the current time and lets the timer move it on every 1000 ms.
void VLiveStartRideDialog::OnDataSourceChanged(wxCommandEvent&)
{
    ride->dataSource = dataSourceRadio->GetSelection();
    if (ride->dataSource != LIVE_SOURCE_NETWORK)
    {
        clock = ride->stamp;
        clockTimer->Stop();
    }
    else
    {
        clock = VTime::CurrentTime();
        clockTimer->Start(1000);
    }
    UpdateState();
}

void VLiveStartRideDialog::OnClockTimer(wxTimerEvent&)
{
    // Moves on by one second from the time set when the source was chosen; the system clock is not
    // read again.
    clock.SetTimeT(clock.ToTimeT() + 1);
}

void VLiveStartRideDialog::OnChooseInmFile(wxCommandEvent&)
{
    VLiveConfig& config = Config();
    // An embedded database's file lies on this machine, beside the sample's INM file.
    const std::wstring databasePath =
        database && database->GetServer().empty() ? Utf8ToWString(database->GetDatabasePath()) : std::wstring();
    // The folder is picked from three candidates: the one used last, that of an embedded database,
    // and the program's root folder. A database on a server leaves the second empty.
    const std::wstring folder = InmChooserFolder(config.INMFilePath.value, databasePath,
                                                 VProgramFolders::Instance().GetRootFolder().GetPath());
    const std::optional<VChosenFile> chosen = ChooseFile(
        {L"Выберите файл INM", folder, L"", INM_FILE_TYPES, wxFD_OPEN | wxFD_FILE_MUST_EXIST, this});
    if (!chosen)
        return;
    const VFileName file(chosen->path);
    // Uses ChangeValue for the name below, which sends no text event; the state is recomputed once
    // at the end.
    ride->inmFile.file = file;
    inmName->ChangeValue(file.GetName());
    // Remembered as soon as a file is chosen, even if its contents then turn out to be unreadable.
    config.INMFilePath.value = file.GetFolder();
    // The words about the previous file are dropped before the new one is read, and once more
    // after success so that no text is left to count as a refusal.
    inmRefusal.clear();
    if (ReadInmInfo(ride->inmFile, inmRefusal))
    {
        inmRefusal.clear();
        ShowInmInfo();
    }
    else
    {
        // The file stays named, so that the status tells what is wrong with it.
        ride->inmFile.Reset();
        // Set again because Reset empties the whole description, the file included.
        ride->inmFile.file = file;
        inmPanel->Clear();
        // With the coordinate taken from the source, the start fields may still hold the previous
        // file's position, so they are emptied.
        if (sensorCoord->GetValue())
        {
            startPanel->SetValue(0, wxEmptyString);
            startPanel->SetValue(1, wxEmptyString);
        }
        // No recording time is known for this file, so the current time stands in for it.
        ride->stamp = VTime::CurrentTime();
        clock = ride->stamp;
    }
    UpdateState();
}

// Shows the description just read and takes the ride's time from it. The caller must run
// UpdateState afterwards, as the radio box sends no event when set from code.
void VLiveStartRideDialog::ShowInmInfo()
{
    const VLiveInmFileInfo& info = ride->inmFile;
    inmPanel->SetValue(INM_START, Fixed(info.replayStart, 0));
    inmPanel->SetValue(INM_END, Fixed(info.replayEnd, 0));
    // Metres to kilometres: from 12000 to 15500 gives 3.500.
    inmPanel->SetValue(INM_LENGTH, Fixed((info.replayEnd - info.replayStart) / 1000, 3));
    // Metres to centimetres: 0.25 gives 25.00.
    inmPanel->SetValue(INM_STEP, Fixed(info.frameStep * 100, 2));
    inmPanel->SetValue(INM_VERSION, std::to_wstring(info.version));
    inmPanel->SetValue(INM_DATE, info.time.ToWStringRu(2));
    ride->stamp = info.time;
    clock = info.time;
    if (sensorCoord->GetValue())
    {
        // Splits the absolute start into whole kilometres and the metres left: 12345 gives 12 and
        // 345. Truncating toward zero lets both parts keep the sign, so -1500 gives -1 and -500.
        const double km = std::trunc(info.replayStart / 1000);
        startPanel->SetValue(0, Fixed(km, 0));
        startPanel->SetValue(1, Fixed(info.replayStart - km * 1000, 0));
        // A recording that starts at the higher coordinate was run with decreasing kilometres.
        kmChangeRadio->SetSelection(info.replayStart > info.replayEnd ? 1 : 0);
    }
}

void VLiveStartRideDialog::OnSettingChanged(wxCommandEvent&)
{
    UpdateState();
}

// Serves both the main and the station tree, so the tree is taken from the event. An item without
// way data is logged and leaves the previous section in place.
void VLiveStartRideDialog::OnWaySelected(wxTreeEvent& event)
{
    auto* tree = dynamic_cast<wxTreeCtrl*>(event.GetEventObject());
    const wxTreeItemId item = event.GetItem();
    auto* data = tree && item.IsOk() ? dynamic_cast<TreeCommonData*>(tree->GetItemData(item)) : nullptr;
    if (!data || data->kind != TreeCommonData::WAY_NODE)
        VLogStream(LOG_LEVEL_ERROR) << L"No in-tree data!";
    else
    {
        // The section covers the whole way between two new points, so nothing done to it later can
        // change the points of the way list.
        auto start = std::make_shared<VWayPoint>();
        start->kind = WAY_POINT_WAY_START;
        start->coord = data->way->section.start;
        auto end = std::make_shared<VWayPoint>();
        end->kind = WAY_POINT_WAY_END;
        end->coord = data->way->section.end;
        section = VLiveRouteFragment(data->way, start, end);
    }
    UpdateState();
}

// Turns an activated node of the source tree into a route change. Group nodes carry no data and
// are ignored.
void VLiveStartRideDialog::OnRouteItemActivated(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    auto* data = item.IsOk() ? dynamic_cast<TreeCommonData*>(routeSourceTree->GetItemData(item)) : nullptr;
    if (!data)
        return;
    VRouteEdit edit;
    // The way and point are passed by reference to the members of the node's data. When the editor
    // below replaces that data, ActivateRoutePoint goes on with the edited values.
    if (auto* node = dynamic_cast<TreePointsData*>(data))
        edit = ActivateRoutePoint(ride->route, node->way, node->point, [&] {
            // The dialog works on the node's data, and its result goes back into the node only
            // after OK, so a cancel leaves the free point as it was in the tree.
            VLiveUserPointDialog dialog(this, *node);
            if (dialog.ShowModal() != wxID_OK)
                return false;
            *node = dialog.GetData();
            return true;
        });
    else
        edit = ActivateRouteWay(ride->route, data->way);
    if (!edit.refusal.empty())
        ShowMessageBox(edit.refusal, MESSAGE_CAPTION, wxOK, this);
    // A refusal or a cancelled point dialog changes nothing, so the tree is not rebuilt and keeps
    // its selection.
    if (edit.changed)
        RebuildRouteTree();
}

// RemoveFirstSection allows for an empty route, so the handler needs no test of its own.
void VLiveStartRideDialog::OnRemoveFirst(wxCommandEvent&)
{
    RemoveFirstSection(ride->route);
    RebuildRouteTree();
}

void VLiveStartRideDialog::OnRemoveLast(wxCommandEvent&)
{
    RemoveLastSection(ride->route);
    RebuildRouteTree();
}

void VLiveStartRideDialog::OnReversePoints(wxCommandEvent&)
{
    ReverseLastSection(ride->route);
    RebuildRouteTree();
}

void VLiveStartRideDialog::OnLoadRoute(wxCommandEvent&)
{
    // The folder goes in by reference: LoadRouteMch puts the folder of the file it read straight
    // into the configuration. False means the operator kept the old route, so the tree still shows
    // it.
    if (LoadRouteMch(ride->route, ways, Config().MCHFilePath.value, this))
        RebuildRouteTree();
}

void VLiveStartRideDialog::OnSaveRoute(wxCommandEvent&)
{
    SaveRouteMch(ride->route, Config().MCHFilePath.value, this);
}

// Maps the page number to the selection mode, which the state check and the check command read
// from the ride. Switching pages clears neither the section nor the route, so both survive a look
// at another page.
void VLiveStartRideDialog::OnPageChanged(wxBookCtrlEvent& event)
{
    const int page = event.GetSelection();
    ride->selectionMode = page == 0   ? LIVE_SELECT_MAIN_WAY
                          : page == 2 ? (buildRoutes ? LIVE_SELECT_ROUTE : LIVE_SELECT_STATION_WAY)
                                      : LIVE_SELECT_STATION_WAY;
    UpdateState();
}

// Copies the current choice into plain data for CheckAprinfo; the ride itself is not handed over.
void VLiveStartRideDialog::OnCheckAprinfo(wxCommandEvent&)
{
    VAprinfoCheck check;
    check.parent = this;
    check.database = database;
    check.programFolder = VProgramFolders::Instance().GetProgramTemplateFolder().GetPath();
    check.userFolder = VProgramFolders::Instance().GetTemplateFolder().GetPath();
    check.mode = ride->selectionMode;
    // section has no way until one was selected. The optional then stays empty, which is how the
    // check learns that nothing is chosen.
    if (section.way)
        check.section = section;
    check.route = ride->route;
    // Errors of the whole command end here in a message box, so that they do not leave the event
    // handler and the start-ride dialog stays usable.
    try
    {
        CheckAprinfo(check);
    }
    catch (const VException& error)
    {
        ShowVExceptionMessage(error, this);
    }
    catch (const std::exception& error)
    {
        ShowStdExceptionMessage(error, this);
    }
}
