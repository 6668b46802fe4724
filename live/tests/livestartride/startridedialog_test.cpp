/*
 * Runs the ride start dialog as a modal window against the fixture database and checks what it
 * shows, refuses and saves. A test prepares the settings, options and way list in the fixture,
 * builds the dialog and works in it from a step passed to RunModalSteps; controls are found by id,
 * label or holder and get the events a user would cause. The dialog and the test share the
 * fixture's settings and options, so they are set before the dialog is built and read back
 * afterwards. Recorders collect the message boxes and answer the file choosers.
 */
#include "live/livestartride/startridedialog.h"

#include "baselib/core/singleton.h"
#include "baselib/platform/fspath.h"
#include "baselib/progress/progressbox.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "dblib/connection/database.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "live/livestartride/waylist.h"
#include "live/settings/liveconfig.h"
#include "live/settings/sidewayflag.h"
#include "live/tests/fixtures/livegolden.h"
#include "uilib/controls/screenbox.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/filechooserrecorder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include <functional>
#include <optional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using VDialog = VLiveStartRideDialog;

// The control of the type whose label is the text, anywhere under the window.
template <class T>
T* FindLabelled(wxWindow& root, const wxString& label)
{
    // Depth first: a child is tested before its own children, and the first match wins, so a label
    // used twice gives the earlier control. The root itself is not tested. Null means that the
    // control is absent, which some tests expect.
    for (wxWindow* child : root.GetChildren())
    {
        if (auto* control = dynamic_cast<T*>(child); control && control->GetLabel() == label)
            return control;
        if (T* found = FindLabelled<T>(*child, label))
            return found;
    }
    return nullptr;
}

// A missing id and a control of another type both end in the exception, since a dynamic_cast of
// null is null. It throws because a function that returns a reference cannot use ASSERT.
template <class T>
T& Control(wxWindow& root, int id)
{
    auto* control = dynamic_cast<T*>(root.FindWindow(id));
    if (!control)
        throw std::runtime_error("no control " + std::to_string(id));
    return *control;
}

// For a control that has to be there; where its absence is the point, the tests call FindLabelled
// and compare with null.
template <class T>
T& Labelled(wxWindow& root, const wxString& label)
{
    T* control = FindLabelled<T>(root, label);
    if (!control)
        throw std::runtime_error("no control " + label.utf8_string());
    return *control;
}

// Clicks as a user does: the control changes and reports it.
void Choose(wxRadioBox& radio, int position)
{
    // SetSelection changes the box without sending an event, so the event is built here.
    // ProcessWindowEvent runs the handlers before it returns, and the caller can check the result
    // on its next line.
    radio.SetSelection(position);
    wxCommandEvent event(wxEVT_RADIOBOX, radio.GetId());
    event.SetInt(position);
    event.SetEventObject(&radio);
    radio.ProcessWindowEvent(event);
}

void Check(wxCheckBox& check, bool checked)
{
    // SetValue sends no event for a check box either; a handler reads the new state from the
    // integer of the event.
    check.SetValue(checked);
    wxCommandEvent event(wxEVT_CHECKBOX, check.GetId());
    event.SetInt(checked);
    event.SetEventObject(&check);
    check.ProcessWindowEvent(event);
}

void Type(wxWindow& dialog, int id, const wxString& text)
{
    // Unlike the two above, a text control reports SetValue itself with a text event, so none is
    // built here. This also works on a disabled field.
    Control<wxTextCtrl>(dialog, id).SetValue(text);
}

// The top-level items of a tree, or the children of the item.
std::vector<wxTreeItemId> Children(const wxTreeCtrl& tree, const wxTreeItemId& parent)
{
    std::vector<wxTreeItemId> items;
    // The cookie holds the place of the walk, so the same one has to go from GetFirstChild into
    // each GetNextChild; an invalid item ends the walk, at once for an item without children.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree.GetFirstChild(parent, cookie); item.IsOk(); item = tree.GetNextChild(parent, cookie))
        items.push_back(item);
    return items;
}

std::vector<std::wstring> Labels(const wxTreeCtrl& tree, const wxTreeItemId& parent)
{
    std::vector<std::wstring> labels;
    for (const wxTreeItemId& item : Children(tree, parent))
        labels.push_back(tree.GetItemText(item).ToStdWstring());
    return labels;
}

std::vector<std::wstring> Labels(const wxTreeCtrl& tree)
{
    return Labels(tree, tree.GetRootItem());
}

wxTreeItemId ItemOf(const wxTreeCtrl& tree, const wxTreeItemId& parent, const std::wstring& label)
{
    // Only direct children are searched, and the first of equal labels wins; deeper items are
    // reached by nesting the calls.
    for (const wxTreeItemId& item : Children(tree, parent))
        if (tree.GetItemText(item) == label)
            return item;
    throw std::runtime_error("no tree item " + WStringToUtf8(label));
}

wxTreeItemId ItemOf(const wxTreeCtrl& tree, const std::wstring& label)
{
    return ItemOf(tree, tree.GetRootItem(), label);
}

void Activate(wxTreeCtrl& tree, const wxTreeItemId& item)
{
    // Stands for a double click or Enter on the item. Sending the event does not by itself select
    // the item.
    wxTreeEvent event(wxEVT_TREE_ITEM_ACTIVATED, &tree, item);
    tree.ProcessWindowEvent(event);
}

// The window of the type that holds the control.
template <class T>
T& Holder(wxWindow& control)
{
    // The walk begins at the parent, so the control is never its own holder, and the nearest
    // window of the type is taken.
    for (wxWindow* window = control.GetParent(); window; window = window->GetParent())
        if (auto* holder = dynamic_cast<T*>(window))
            return *holder;
    throw std::runtime_error("no holder");
}

template <class T>
T& ChildOf(wxWindow& parent)
{
    // Direct children only. That is what tells the file name field of the file box from the fields
    // inside its VScreenBox.
    for (wxWindow* child : parent.GetChildren())
        if (auto* found = dynamic_cast<T*>(child))
            return *found;
    throw std::runtime_error("no child");
}

std::vector<std::wstring> Texts(const VScreenBox& panel)
{
    std::vector<std::wstring> texts;
    for (std::size_t i = 0; i < panel.GetCount(); ++i)
        texts.push_back(panel.GetText(i).ToStdWstring());
    return texts;
}

const std::wstring FIXTURE_WAY = L"90001-1 (Тестовое направление) 10 км 1 м - 15 км 500 м";
const std::wstring SECOND_WAY = L"90001-2 (Тестовое направление) 20 км 0 м - 22 км 0 м";

// A way entry held in memory, as an earlier dialog left it in the list.
VDirWayEntry Entry(const std::wstring& direction, const std::wstring& name, std::int32_t type)
{
    // The entry gets a way but no points. The type decides the tree: these tests see type 0 in the
    // main tree and types 1 and 2 in the station tree.
    VDirWayEntry entry;
    entry.way = std::make_shared<VDirWay>();
    entry.way->directionCode = direction;
    entry.way->wayNumber = L"1";
    entry.way->directionName = name;
    entry.way->directionType = type;
    entry.way->section.start = {10, 0};
    entry.way->section.end = {12, 0};
    return entry;
}

class StartRideDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        // The sideway flag lives outside the fixture's config object, so it is reset both here and
        // in TearDown, or one test would hand its value to the next.
        SetSidewayFlag(0);
        config.RegisteredDatabase->name = L"Основная";
        // The measuring computer a network ride connects to.
        config.Sensor.value = L"127.0.0.1";
    }
    void TearDown() override
    {
        SetSidewayFlag(0);
        if (wxTheApp)
            FlushWindows();
    }

    std::filesystem::path SettingsFile() const { return folder / ".realtime"; }

    // The fixture database and the station way "99101-5" of the direction type 1 over km 50 to 52.
    std::shared_ptr<VIBDatabase> DatabaseWithStationWay()
    {
        // The rows are inserted on the first call only: a second insert would repeat the same ids.
        // Later calls in the same test, as in the picture loop, just connect again.
        if (!copy)
        {
            copy.emplace();
            // The rows refer to one another by the id 9101, direction, way, period and section in
            // turn, so they go in parent first. The period runs from 2000 to 9999 and so covers
            // the date of the ride.
            copy->Run({"INSERT INTO adm_direction (id, code, name, enu_dir_type_id) VALUES (9101, '99101', "
                       "'Станция Дельта', 1)",
                       "INSERT INTO adm_way (id, adm_direction_id, code) VALUES (9101, 9101, '5')",
                       "INSERT INTO tpl_dist_section_period (id, adm_way_id, start_date, end_date) VALUES (9101, "
                       "9101, '2000-01-01', '9999-12-31')",
                       "INSERT INTO tpl_dist_section (id, tpl_dist_section_period_id, adm_distantion_id, start_km, "
                       "start_m, end_km, end_m) VALUES (9101, 9101, 1001, 50, 0, 52, 0)"});
        }
        return copy->Connect();
    }

    // A trip of 250 frames at 0.25 m from the absolute coordinate 100000 m, recorded in the
    // direction of its movement, as an INM file.
    std::wstring WriteTripInm(const std::string& name, std::int8_t moveDirection)
    {
        VSyntheticTripSpec spec;
        // At 0.25 m a frame these 62.5 m are the 250 frames, numbered 0 to 249, so the last one
        // stands 62.25 m from the first.
        spec.length = 62.5;
        spec.codes = {ABS_COORD};
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
        spec.header.moveDirection = moveDirection;
        // The trip is first written as a T6F file and then converted: the data set opens that file
        // and writes it out as INM.
        const VSyntheticTrip trip = WriteSyntheticTrip(FromFsPath(folder / (name + ".t6f")), spec);
        VDataSet dataSet;
        dataSet.Open(VFileName(trip.fileName), 1);
        // EXPECT and not ASSERT, because ASSERT returns without a value and the function has to
        // return a path.
        EXPECT_TRUE(dataSet.IsOpen()) << dataSet.GetLastError();
        VProgressBox progress;
        const std::wstring path = FromFsPath(folder / (name + ".INM"));
        EXPECT_TRUE(dataSet.WriteInm(path, progress)) << dataSet.GetLastError();
        return path;
    }

    // The order of these members matters. The settings file lies in the folder, so the folder is
    // built before the config and outlives it; each scope refers to the object declared just above
    // it and has to go first. Members are destroyed in reverse order, which gives both.
    VScratchFolder folder;
    VLiveConfig config{std::make_shared<VFileConfig>(FromFsPath(folder / ".realtime"))};
    VThreadInstance<VLiveConfig> configScope{config};
    VDetectOptions options;
    VThreadInstance<VDetectOptions> optionsScope{options};
    VMessageBoxRecorder boxes;
    VFileChooserRecorder files;
    VDirWayList ways;
    std::shared_ptr<VIBDatabase> database = VAprinfoTestDatabase::Get().Connect();
    std::optional<VAprinfoTestDatabaseCopy> copy;
};

TEST_F(StartRideDialogTest, ARouteChoiceLoadsTheListAfreshAndFillsTheTrees)
{
    config.BuildRoutes.value = true;
    // A leftover that the load has to replace: the step below looks for "99999" and expects none.
    ways.push_back(Entry(L"99999", L"Прежний список", 0));
    VDialog dialog(nullptr, DatabaseWithStationWay(), ways, false);
    EXPECT_EQ(dialog.GetTitle(), L"Выбор маршрута");
    const int result = RunModalSteps(dialog, {[&] {
        const auto& main = Control<wxTreeCtrl>(dialog, VDialog::ID_MAIN_TREE);
        const std::vector<std::wstring> mainWays = Labels(main);
        EXPECT_NE(std::find(mainWays.begin(), mainWays.end(), FIXTURE_WAY), mainWays.end());
        EXPECT_EQ(std::count_if(mainWays.begin(), mainWays.end(),
                                [](const std::wstring& text) { return text.find(L"99999") != std::wstring::npos; }),
                  0);
        const std::wstring station = L"99101-5 (Станция Дельта) 50 км 0 м - 52 км 0 м";
        EXPECT_EQ(Labels(Control<wxTreeCtrl>(dialog, VDialog::ID_STATION_TREE)), std::vector<std::wstring>{station});
        EXPECT_EQ(std::find(mainWays.begin(), mainWays.end(), station), mainWays.end());
        // Each way stands in one of the two trees: the station tree has one, so the main tree has
        // all the rest.
        EXPECT_EQ(mainWays.size() + 1, ways.size());

        auto& source = Control<wxTreeCtrl>(dialog, VDialog::ID_ROUTE_SOURCE_TREE);
        EXPECT_EQ(Labels(source).size(), ways.size());
        EXPECT_EQ(Labels(source, ItemOf(source, station)),
                  (std::vector<std::wstring>{L"Пользовательская точка", L"Начало участка: 50 км 0 м",
                                             L"Конец участка: 52 км 0 м"}));
        EXPECT_EQ(Labels(source, ItemOf(source, FIXTURE_WAY)),
                  (std::vector<std::wstring>{L"Пользовательская точка", L"Начало участка: 10 км 1 м", L"Стрелки",
                                             L"Станции", L"Конец участка: 15 км 500 м"}));
        // Without switches and stations the groups are left out.
        EXPECT_EQ(Labels(source, ItemOf(source, SECOND_WAY)),
                  (std::vector<std::wstring>{L"Пользовательская точка", L"Начало участка: 20 км 0 м",
                                             L"Конец участка: 22 км 0 м"}));
        const wxTreeItemId stations = ItemOf(source, ItemOf(source, FIXTURE_WAY), L"Станции");
        EXPECT_EQ(Labels(source, ItemOf(source, stations, L"Альфа (123)")),
                  (std::vector<std::wstring>{L"11 км 201 м: Альфа (123) - начало", L"11 км 501 м: Альфа (123) - ось",
                                             L"11 км 801 м: Альфа (123) - конец"}));
        auto* data = dynamic_cast<VDialog::TreePointsData*>(
            source.GetItemData(ItemOf(source, ItemOf(source, FIXTURE_WAY), L"Пользовательская точка")));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->point->kind, WAY_POINT_USER);
        EXPECT_EQ(Control<wxNotebook>(dialog, VDialog::ID_WAY_BOOK).GetPageCount(), 3u);
        Press(dialog, wxID_CANCEL);
    }});
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(StartRideDialogTest, AnExitKeepsTheListItFindsAndLoadsNothing)
{
    // The setting asks for the route page, yet an exit has two pages: the kind of ride outweighs
    // it.
    config.BuildRoutes.value = true;
    ways.push_back(Entry(L"91001", L"Главный", 0));
    ways.push_back(Entry(L"91002", L"Станционный", 2));
    // Any load from this database fails.
    VDialog dialog(nullptr, std::make_shared<VIBDatabase>(), ways, true);
    EXPECT_EQ(dialog.GetTitle(), L"Внеочередной съезд");
    const int result = RunModalSteps(dialog, {[&] {
        EXPECT_EQ(Labels(Control<wxTreeCtrl>(dialog, VDialog::ID_MAIN_TREE)),
                  (std::vector<std::wstring>{L"91001-1 (Главный) 10 км 0 м - 12 км 0 м"}));
        EXPECT_EQ(Labels(Control<wxTreeCtrl>(dialog, VDialog::ID_STATION_TREE)),
                  (std::vector<std::wstring>{L"91002-1 (Станционный) 10 км 0 м - 12 км 0 м"}));
        // No route page in an exit.
        EXPECT_EQ(Control<wxNotebook>(dialog, VDialog::ID_WAY_BOOK).GetPageCount(), 2u);
        EXPECT_EQ(dialog.FindWindow(VDialog::ID_ROUTE_SOURCE_TREE), nullptr);
        Press(dialog, wxID_CANCEL);
    }});
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(ways.size(), 2u);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(StartRideDialogTest, AFailedLoadCancelsWithoutShowingTheDialog)
{
    // An exit with an empty list has nothing to keep and loads as well, so both kinds of ride fail
    // here.
    for (const bool unscheduled : {false, true})
    {
        boxes.Clear();
        ways.clear();
        VDialog dialog(nullptr, std::make_shared<VIBDatabase>(), ways, unscheduled);
        bool shown = false;
        wxTimer probe;
        // Looks every 10 ms whether the dialog has become modal; once true, the flag stays true
        // even if the dialog is gone at the next tick.
        probe.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { shown = shown || dialog.IsModal(); });
        probe.Start(10);
        EXPECT_EQ(ShowModalWithin(dialog, 3000), wxID_CANCEL) << unscheduled;
        probe.Stop();
        EXPECT_FALSE(shown);
        EXPECT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_TRUE(ways.empty());
    }
    // Without a database at all.
    boxes.Clear();
    // A null pointer gets a text of its own, whereas the loop above passes a database object that
    // has not been connected.
    VDialog dialog(nullptr, nullptr, ways, false);
    EXPECT_EQ(ShowModalWithin(dialog, 3000), wxID_CANCEL);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Отсутствует соединение с базой данных");
}

TEST_F(StartRideDialogTest, TheControlsStartFromTheSettingsAndOptions)
{
    struct VCase
    {
        // One set of settings serves both rides. An exit takes the sensor box from
        // ExtraChrouteKeepGoing instead of SensorCoord, and it starts with the correction box
        // ticked and binding 1 although ConfirmCoord and StartFromButton are false.
        bool unscheduled;
        bool sensor;         // check box 223
        bool confirm;        // "Корректировать координату по метке оператора"
        int binding;         // "Привязка координат"
    };
    config.SensorCoord.value = false;
    config.ExtraChrouteKeepGoing.value = true;
    config.ConfirmCoord.value = false;
    config.StartFromButton.value = false;
    config.DataSource.value = 2;
    config.PrintingGeometry.value = true;
    config.PrintingExtra.value = false;
    config.PrintingExtra2330.value = true;
    config.StartKMS.value = false;
    config.StartSwitch.value = true;
    config.ChrouteButton.value = 3;
    config.TypeOfTrail.value = 2;
    SetSidewayFlag(1);
    // The radio box has as many items as the option has allowed values, so the text set here has
    // to be one of them to be selected.
    options.GetOption(L"PASSPORT").SetValue(L"кривые ВЕКТОН");
    options.GetOption(L"INSTRUCTION").SetValue(L"ГН-617");
    options.GetOption(L"CHIEF").SetValue(L"Иванов");
    options.GetOption(L"ACCOMPANIED").SetValue(L"Петров");
    for (const VCase& c : std::vector<VCase>{{false, false, false, 0}, {true, true, true, 1}})
    {
        // The first pass has filled the list; without clearing it the exit would keep those ways,
        // because an exit loads only into an empty list.
        ways.clear();
        if (c.unscheduled)
            ways.push_back(Entry(L"91001", L"Главный", 0));
        VDialog dialog(nullptr, database, ways, c.unscheduled);
        RunModalSteps(dialog, {[&] {
            EXPECT_EQ(Control<wxCheckBox>(dialog, VDialog::ID_SENSOR_COORD).GetValue(), c.sensor);
            EXPECT_EQ(Control<wxCheckBox>(dialog, VDialog::ID_SENSOR_COORD).GetLabel(),
                      c.unscheduled ? L"Продолжить координату" : L"Координата от ПЭВМ-1");
            EXPECT_EQ(Labelled<wxCheckBox>(dialog, L"Корректировать координату по метке оператора").GetValue(),
                      c.confirm);
            EXPECT_EQ(Labelled<wxRadioBox>(dialog, L"Привязка координат").GetSelection(), c.binding);
            EXPECT_EQ(Labelled<wxRadioBox>(dialog, L"Изменение километража").GetSelection(), 0);
            EXPECT_EQ(Control<wxRadioBox>(dialog, VDialog::ID_DATA_SOURCE).GetSelection(), 2);
            EXPECT_EQ(dialog.GetRideDescr()->dataSource, 2);
            EXPECT_TRUE(Labelled<wxCheckBox>(dialog, L"Диаграмма ГРК").GetValue());
            EXPECT_FALSE(Labelled<wxCheckBox>(dialog, L"Диаграмма доп. параметров").GetValue());
            EXPECT_TRUE(Labelled<wxCheckBox>(dialog, L"Диаграмма доп. параметров (ИСХ-2330)").GetValue());
            EXPECT_TRUE(Control<wxCheckBox>(dialog, VDialog::ID_SIDEWAY).GetValue());
            // The spaces are part of the label, and Labelled compares whole labels.
            auto& kinds = Labelled<wxRadioBox>(dialog, L" Тип проезда ");
            EXPECT_EQ(kinds.GetSelection(), 2);
            EXPECT_EQ(kinds.GetString(0), L"Рабочий");
            EXPECT_EQ(kinds.GetString(4), L"Отладочный");
            // An exit shows the stored kind of ride but does not let it be changed.
            EXPECT_EQ(kinds.IsThisEnabled(), !c.unscheduled);
            auto& passport = Labelled<wxRadioBox>(dialog, L" Нулевая линия ");
            EXPECT_EQ(passport.GetCount(), options.GetOption(L"PASSPORT").GetAllowedValueCount());
            EXPECT_EQ(passport.GetString(passport.GetSelection()), L"кривые ВЕКТОН");
            auto& instruction = Labelled<wxRadioBox>(dialog, L" Инструкция ");
            EXPECT_EQ(instruction.GetString(instruction.GetSelection()), L"ГН-617");
            if (c.unscheduled)
            {
                // Each kind of ride has controls that the other does not build; FindLabelled
                // returns null for those.
                EXPECT_EQ(Labelled<wxRadioBox>(dialog, L" Кнопка точки съезда ").GetSelection(), 3);
                EXPECT_EQ(FindLabelled<wxCheckBox>(dialog, L"км столб"), nullptr);
            }
            else
            {
                EXPECT_FALSE(Labelled<wxCheckBox>(dialog, L"км столб").GetValue());
                EXPECT_TRUE(Labelled<wxCheckBox>(dialog, L"стрелка").GetValue());
                EXPECT_EQ(FindLabelled<wxRadioBox>(dialog, L" Кнопка точки съезда "), nullptr);
            }
            EXPECT_EQ(ChildOf<wxTextCtrl>(Labelled<wxStaticBox>(dialog, L" Начальник смены ")).GetValue(),
                      L"Иванов");
            EXPECT_EQ(ChildOf<wxTextCtrl>(Labelled<wxStaticBox>(dialog, L" Вагон сопровождали ")).GetValue(),
                      L"Петров");
            Press(dialog, wxID_CANCEL);
        }});
    }
}

TEST_F(StartRideDialogTest, FindVisitsTheMatchingWaysInTurnAndKeepsTheText)
{
    ways.push_back(Entry(L"91001", L"Северное направление", 0));
    ways.push_back(Entry(L"91002", L"Южное", 0));
    ways.push_back(Entry(L"91003", L"Северное направление", 0));
    config.WaySelection.value = L"91003";
    VDialog dialog(nullptr, database, ways, true);
    RunModalSteps(dialog, {[&] {
        auto& tree = Control<wxTreeCtrl>(dialog, VDialog::ID_MAIN_TREE);
        const std::vector<wxTreeItemId> items = Children(tree, tree.GetRootItem());
        ASSERT_EQ(items.size(), 3u);
        // The earlier choice is selected at the start, and its text is in the search line.
        EXPECT_TRUE(tree.IsSelected(items[2]));
        auto* search = FindLabelled<wxStaticBox>(dialog, L"Поиск");
        ASSERT_NE(search, nullptr);
        wxComboBox* text = nullptr;
        for (wxWindow* child : search->GetChildren())
            if (auto* combo = dynamic_cast<wxComboBox*>(child))
                text = combo;
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetValue(), L"91003");

        const auto find = [&](const wxString& pattern) {
            text->SetValue(pattern);
            Press(dialog, VDialog::ID_FIND);
        };
        // The search starts behind the selected way and wraps round, without regard to case. From
        // item 2 "СЕВЕРНОЕ" wraps to 0, the next press goes on to 2 and the third wraps again.
        // "южное" fits item 1 alone, so a repeat stays there; an unknown or empty text leaves the
        // selection. The setting is read before Cancel, so a search stores its text at once; the
        // small-letter spelling is expected although "ЮЖНОЕ" came later.
        const std::vector<std::pair<wxString, std::size_t>> presses = {
            {L"СЕВЕРНОЕ", 0}, {L"северное", 2}, {L"Северное", 0}, {L"южное", 1}, {L"ЮЖНОЕ", 1},
            {L"нет такого", 1}, {L"", 1}};
        for (const auto& [pattern, selected] : presses)
        {
            find(pattern);
            EXPECT_TRUE(tree.IsSelected(items[selected])) << pattern << " " << selected;
        }
        // The last text that found a way is kept.
        EXPECT_EQ(config.WaySelection.value, L"южное");
        Press(dialog, wxID_CANCEL);
    }});
}

TEST_F(StartRideDialogTest, TheStatusLineFollowsTheChoice)
{
    config.BuildRoutes.value = true;
    // With this off the start point has to be typed, which the first checks depend on.
    config.SensorCoord.value = false;
    VDialog dialog(nullptr, database, ways, false);
    RunModalSteps(dialog, {[&] {
        auto& ok = Control<wxButton>(dialog, wxID_OK);
        auto& check = Control<wxButton>(dialog, VDialog::ID_CHECK);
        // The status names the first thing that is wrong: the way is checked before the
        // kilometres, and those before the position in the section.
        EXPECT_EQ(dialog.GetStatusText(), L"Не указано направление/путь");
        EXPECT_FALSE(ok.IsThisEnabled());
        auto& tree = Control<wxTreeCtrl>(dialog, VDialog::ID_MAIN_TREE);
        // SelectItem sends the selection event, so the dialog follows without one built by hand.
        tree.SelectItem(ItemOf(tree, FIXTURE_WAY));
        EXPECT_EQ(dialog.GetStatusText(), L"Нецифровое значение километров точки старта");
        // 16 km 0 m lies past the end of the section at 15 km 500 m; 12 km 0 m lies between 10 km
        // 1 m and that end.
        Type(dialog, VDialog::ID_KM, L"16");
        Type(dialog, VDialog::ID_M, L"0");
        EXPECT_EQ(dialog.GetStatusText(), L"Точка старта должна лежать внутри участка");
        Type(dialog, VDialog::ID_KM, L"12");
        EXPECT_EQ(dialog.GetStatusText(), L"Ok");
        EXPECT_TRUE(ok.IsThisEnabled());
        EXPECT_TRUE(check.IsThisEnabled());
        EXPECT_EQ(dialog.GetRideDescr()->startPoint, (VWayCoord{12, 0}));

        // From the measuring computer the start point is not typed.
        Check(Control<wxCheckBox>(dialog, VDialog::ID_SENSOR_COORD), true);
        EXPECT_FALSE(Control<wxTextCtrl>(dialog, VDialog::ID_KM).IsEnabled());
        EXPECT_FALSE(Labelled<wxRadioBox>(dialog, L"Привязка координат").IsThisEnabled());
        EXPECT_FALSE(Labelled<wxRadioBox>(dialog, L"Изменение километража").IsThisEnabled());
        // No number, and still "Ok": the typed fields are left out of the check while the box is
        // ticked.
        Type(dialog, VDialog::ID_KM, L"x");
        EXPECT_EQ(dialog.GetStatusText(), L"Ok");

        auto& book = Control<wxNotebook>(dialog, VDialog::ID_WAY_BOOK);
        // SetSelection sends the page events, unlike ChangeSelection, and the selection mode
        // follows from them.
        book.SetSelection(1);
        EXPECT_EQ(dialog.GetRideDescr()->selectionMode, LIVE_SELECT_STATION_WAY);
        EXPECT_EQ(dialog.GetStatusText(), L"Ok"); // the way chosen on the first page stays chosen
        // On the route page only the route counts, so the way chosen on the first page does not
        // help an empty one.
        book.SetSelection(2);
        EXPECT_EQ(dialog.GetRideDescr()->selectionMode, LIVE_SELECT_ROUTE);
        EXPECT_EQ(dialog.GetStatusText(), L"Маршрут пуст");
        EXPECT_FALSE(ok.IsThisEnabled());
        book.SetSelection(0);
        EXPECT_EQ(dialog.GetRideDescr()->selectionMode, LIVE_SELECT_MAIN_WAY);

        // Position 0 is the network and 1 a file; with a file a name is needed and the search
        // button works.
        Choose(Control<wxRadioBox>(dialog, VDialog::ID_DATA_SOURCE), 1);
        EXPECT_EQ(dialog.GetStatusText(), L"Не указан файл INM");
        EXPECT_TRUE(Control<wxButton>(dialog, VDialog::ID_INM_SEARCH).IsThisEnabled());
        Choose(Control<wxRadioBox>(dialog, VDialog::ID_DATA_SOURCE), 0);
        EXPECT_FALSE(Control<wxButton>(dialog, VDialog::ID_INM_SEARCH).IsThisEnabled());
        Press(dialog, wxID_CANCEL);
    }});
}

TEST_F(StartRideDialogTest, AnInmFileShowsItsInformationAndSetsTheRideTime)
{
    const std::wstring forward = WriteTripInm("forward", 1);
    const std::wstring backward = WriteTripInm("backward", -1);
    const std::wstring other = FromFsPath(folder / "other.INM");
    WriteBytes(other, std::string(2000, 'x'));
    const std::filesystem::path records = folder / "records";
    std::filesystem::create_directories(records);
    // Not the folder of the files, so a later check can tell that choosing a file moves the
    // setting.
    config.INMFilePath.value = FromFsPath(records) + L"/";
    config.SensorCoord.value = false;
    ways.push_back(Entry(L"91001", L"Главный", 0));
    VDialog dialog(nullptr, database, ways, false);
    // Goes in through the header of the synthetic trip; stamp and clock are expected to take it
    // over from the file.
    const std::int64_t recorded = VSyntheticHeader::DefaultStart().ToTimeT();
    RunModalSteps(dialog, {[&] {
        auto& tree = Control<wxTreeCtrl>(dialog, VDialog::ID_MAIN_TREE);
        tree.SelectItem(Children(tree, tree.GetRootItem()).front());
        Choose(Control<wxRadioBox>(dialog, VDialog::ID_DATA_SOURCE), 1);
        EXPECT_FALSE(dialog.IsClockRunning());
        auto& fileBox = Labelled<wxStaticBox>(dialog, L"Выбор файла");
        auto& info = ChildOf<VScreenBox>(fileBox);
        auto& name = ChildOf<wxTextCtrl>(fileBox);
        // The panel is found from its kilometre field, by walking up to the VScreenBox that holds
        // it.
        auto& start = Holder<VScreenBox>(Control<wxTextCtrl>(dialog, VDialog::ID_KM));
        auto& kmChange = Labelled<wxRadioBox>(dialog, L"Изменение километража");
        EXPECT_EQ(dialog.GetStatusText(), L"Не указан файл INM");

        // One answer serves one opening of the chooser. With none queued the chooser counts as
        // cancelled, which a later press uses.
        files.answers.push_back(VChosenFile{forward, 0});
        Press(dialog, VDialog::ID_INM_SEARCH);
        ASSERT_EQ(files.choices.size(), 1u);
        EXPECT_EQ(files.choices[0].message, L"Выберите файл INM");
        EXPECT_EQ(files.choices[0].folder, FromFsPath(records) + L"/");
        // Both cases of the extension, and every file.
        EXPECT_EQ(files.choices[0].fileTypes, L"Файлы INM (*.inm, *.INM)|*.inm;*.INM|Все файлы|*");
        EXPECT_EQ(name.GetValue(), L"forward.INM");
        // The folder is stored as soon as a file is chosen, with the closing slash, and not only
        // after OK.
        EXPECT_EQ(config.INMFilePath.value, FromFsPath(folder.GetPath()) + L"/");
        // 250 frames 0.25 m apart from 100000 m; the trip's start time is in every frame.
        EXPECT_EQ(Texts(info), (std::vector<std::wstring>{L"100000", L"100062", L"0.062", L"25.00",
                                                          std::to_wstring(dialog.GetRideDescr()->inmFile.version),
                                                          L"14.05.2024 10:00:00"}));
        EXPECT_FALSE(info.GetField(0)->GetTextCtrl()->IsEnabled());
        EXPECT_EQ(dialog.GetRideDescr()->stamp.ToTimeT(), recorded);
        EXPECT_EQ(dialog.GetRideClock().ToTimeT(), recorded);
        // Typed start point: the lines stay as they were.
        EXPECT_EQ(Texts(start), (std::vector<std::wstring>{L"", L""}));
        EXPECT_EQ(dialog.GetStatusText(), L"Нецифровое значение километров точки старта");

        // From the measuring computer's coordinate the start is the replay's.
        Check(Control<wxCheckBox>(dialog, VDialog::ID_SENSOR_COORD), true);
        files.answers.push_back(VChosenFile{backward, 0});
        Press(dialog, VDialog::ID_INM_SEARCH);
        // The backward record begins at its far end: 249 steps of 0.25 m from 100000 m are
        // 100062.25 m, shown as 100 km 62 m. Driving down the kilometres also moves the change box
        // to its second item.
        EXPECT_EQ(Texts(start), (std::vector<std::wstring>{L"100", L"62"}));
        EXPECT_EQ(kmChange.GetSelection(), 1);
        EXPECT_EQ(dialog.GetStatusText(), L"Ok");
        // Choosing the forward record again has to undo both the start and the direction set by
        // the backward one.
        files.answers.push_back(VChosenFile{forward, 0});
        Press(dialog, VDialog::ID_INM_SEARCH);
        EXPECT_EQ(Texts(start), (std::vector<std::wstring>{L"100", L"0"}));
        EXPECT_EQ(kmChange.GetSelection(), 0);

        // A file that is no record: nothing of the last file is left.
        const std::int64_t before = VTime::CurrentTime().ToTimeT();
        files.answers.push_back(VChosenFile{other, 0});
        Press(dialog, VDialog::ID_INM_SEARCH);
        EXPECT_EQ(Texts(info), std::vector<std::wstring>(6));
        EXPECT_EQ(Texts(start), (std::vector<std::wstring>{L"", L""}));
        EXPECT_EQ(name.GetValue(), L"other.INM");
        EXPECT_EQ(dialog.GetRideDescr()->inmFile.frameStep, 0);
        EXPECT_EQ(dialog.GetRideDescr()->inmFile.version, -1);
        // Without a record the present time is used again. Some seconds may have passed since
        // "before" was taken, so the stamp may be later but not earlier.
        EXPECT_GE(dialog.GetRideDescr()->stamp.ToTimeT(), before);
        EXPECT_GE(dialog.GetRideClock().ToTimeT(), before);
        EXPECT_EQ(dialog.GetStatusText(),
                  L"Файл не опознан как INM: В файле " + other + L" нет ни одного кадра с координатой");
        EXPECT_FALSE(Control<wxButton>(dialog, wxID_OK).IsThisEnabled());
        // The chooser opens where the last file was.
        EXPECT_EQ(files.choices.back().folder, FromFsPath(folder.GetPath()) + L"/");

        // Bytes with frames that only look decodable: the reason is in the status.
        std::mt19937 random(169);
        // The generator has a fixed seed and its sequence is laid down by the C++ standard, so
        // these 307200 bytes are the same on every run.
        std::string noise(300 * 1024, '\0');
        for (char& byte : noise)
            byte = char(random() & 0xFF);
        const std::wstring noisy = FromFsPath(folder / "noise.inm");
        WriteBytes(ToFsPath(noisy), noise);
        files.answers.push_back(VChosenFile{noisy, 0});
        Press(dialog, VDialog::ID_INM_SEARCH);
        EXPECT_TRUE(dialog.GetStatusText().StartsWith(L"Файл не опознан как INM: ")) << dialog.GetStatusText();
        // The reason must be another one than the missing coordinate frame, whose text begins with
        // "В файле".
        EXPECT_EQ(dialog.GetStatusText().Find(L"В файле"), wxNOT_FOUND) << dialog.GetStatusText();
        EXPECT_EQ(Texts(info), std::vector<std::wstring>(6));
        EXPECT_FALSE(Control<wxButton>(dialog, wxID_OK).IsThisEnabled());
        std::filesystem::remove(ToFsPath(noisy));

        // A missing file.
        files.answers.push_back(VChosenFile{FromFsPath(folder / "gone.INM"), 0});
        Press(dialog, VDialog::ID_INM_SEARCH);
        EXPECT_EQ(dialog.GetStatusText(), L"Файл не существует");

        // A cancelled file dialog changes nothing.
        Press(dialog, VDialog::ID_INM_SEARCH);
        EXPECT_EQ(name.GetValue(), L"gone.INM");

        // The network runs the clock from now on, a second a tick.
        Choose(Control<wxRadioBox>(dialog, VDialog::ID_DATA_SOURCE), 0);
        EXPECT_TRUE(dialog.IsClockRunning());
        // The step does not return to the event loop before the comparison below, so the real
        // timer cannot add a second of its own.
        const std::int64_t now = dialog.GetRideClock().ToTimeT();
        EXPECT_GE(now, before);
        // A timer that is never started: it only gives the event the id the dialog listens for,
        // and the tick comes at once instead of after a second.
        wxTimer source(&dialog, VDialog::ID_CLOCK);
        wxTimerEvent tick(source);
        dialog.ProcessWindowEvent(tick);
        EXPECT_EQ(dialog.GetRideClock().ToTimeT(), now + 1);
        // Back to a file: the clock stops at the ride description's time.
        Choose(Control<wxRadioBox>(dialog, VDialog::ID_DATA_SOURCE), 2);
        EXPECT_FALSE(dialog.IsClockRunning());
        EXPECT_EQ(dialog.GetRideClock().ToTimeT(), dialog.GetRideDescr()->stamp.ToTimeT());
        Press(dialog, wxID_CANCEL);
    }});
}

TEST_F(StartRideDialogTest, OkWritesTheChoiceIntoTheRideTheSettingsAndTheOptions)
{
    // The opposite of what the step chooses, so the saved SensorCoord=0 has to come from that
    // choice.
    config.SensorCoord.value = true;
    config.BuildRoutes.value = false;
    VDialog dialog(nullptr, database, ways, false);
    VTime clock;
    const int result = RunModalSteps(dialog, {[&] {
        auto& tree = Control<wxTreeCtrl>(dialog, VDialog::ID_MAIN_TREE);
        tree.SelectItem(ItemOf(tree, FIXTURE_WAY));
        // Has to come before the typing and the two radio boxes: while the box is ticked the
        // dialog disables them.
        Check(Control<wxCheckBox>(dialog, VDialog::ID_SENSOR_COORD), false);
        Type(dialog, VDialog::ID_KM, L"12");
        Type(dialog, VDialog::ID_M, L"345");
        Choose(Labelled<wxRadioBox>(dialog, L"Изменение километража"), 1);
        Choose(Labelled<wxRadioBox>(dialog, L"Привязка координат"), 1);
        Check(Control<wxCheckBox>(dialog, VDialog::ID_SIDEWAY), true);
        Check(Labelled<wxCheckBox>(dialog, L"Корректировать координату по метке оператора"), true);
        Check(Labelled<wxCheckBox>(dialog, L"мост"), true);
        Check(Labelled<wxCheckBox>(dialog, L"Диаграмма доп. параметров"), true);
        Choose(Labelled<wxRadioBox>(dialog, L" Тип проезда "), 3);
        // Position 4 is the value "нет" and position 1 of the next box "ГН-617", as the options
        // show after OK.
        Choose(Labelled<wxRadioBox>(dialog, L" Нулевая линия "), 4);
        Choose(Labelled<wxRadioBox>(dialog, L" Инструкция "), 1);
        ChildOf<wxTextCtrl>(Labelled<wxStaticBox>(dialog, L" Начальник смены ")).SetValue(L"Иванов");
        ChildOf<wxTextCtrl>(Labelled<wxStaticBox>(dialog, L" Вагон сопровождали ")).SetValue(L"Петров");
        EXPECT_EQ(dialog.GetStatusText(), L"Ok");
        // Read just before OK, because the clock of a network ride keeps running and the stamp has
        // to match to the second.
        clock = dialog.GetRideClock();
        Press(dialog, wxID_OK);
    }});
    ASSERT_EQ(result, wxID_OK);
    const VLiveRideDescr& ride = *dialog.GetRideDescr();
    EXPECT_EQ(ride.selectionMode, LIVE_SELECT_MAIN_WAY);
    // Position 1 of the change box, against the kilometres. It decides the end of the fragment:
    // from 12 km 345 m the ride goes down to 10 km 1 m and not up to 15 km 500 m.
    EXPECT_EQ(ride.kmDirection, -1);
    ASSERT_EQ(ride.route.size(), 1u);
    // Against the kilometres from the typed point to the start of the way.
    const VLiveRouteFragment& fragment = ride.route.front();
    EXPECT_EQ(fragment.way->GetSectionText(), FIXTURE_WAY);
    EXPECT_EQ(fragment.start->kind, WAY_POINT_USER);
    EXPECT_EQ(fragment.start->coord, (VWayCoord{12, 345}));
    EXPECT_EQ(fragment.start->binding, WAY_POINT_BINDING_OPERATOR_MARK);
    EXPECT_EQ(fragment.end->kind, WAY_POINT_WAY_START);
    EXPECT_EQ(fragment.end->coord, (VWayCoord{10, 1}));
    EXPECT_EQ(fragment.direction, -1);
    EXPECT_EQ(fragment.database.name, L"Основная");
    EXPECT_EQ(ride.rideKind, 3);
    EXPECT_EQ(ride.stamp.ToTimeT(), clock.ToTimeT());
    EXPECT_FALSE(ride.settings.startedByControl);
    EXPECT_TRUE(ride.settings.startBridge);
    EXPECT_EQ(GetSidewayFlag(), 1);
    EXPECT_EQ(options.GetOption(L"PASSPORT").GetValue(), L"нет");
    EXPECT_EQ(options.GetOption(L"INSTRUCTION").GetValue(), L"ГН-617");
    EXPECT_EQ(options.GetOption(L"CHIEF").GetValue(), L"Иванов");
    EXPECT_EQ(options.GetOption(L"ACCOMPANIED").GetValue(), L"Петров");
    // The settings file holds the choice before the dialog goes.
    const std::string saved = ReadBytes(SettingsFile());
    // Each line carries its carriage return and line feed. DataSource, StartKMS and WaySelection
    // were not touched in the step and stand in the file too, the last one empty because nothing
    // was searched.
    for (const char* line : {"SensorCoord=0\r\n", "StartFromButton=1\r\n", "ConfirmCoord=1\r\n",
                             "StartBridge=1\r\n", "StartKMS=1\r\n", "PrintingExtra=1\r\n", "TypeOfTrail=3\r\n",
                             "DataSource=0\r\n", "WaySelection=\r\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line;
}

// A ride over the network with no address of the measuring computer would connect nowhere: OK
// says so in a box and the dialog stays for another choice; a replay of a file needs none.
TEST_F(StartRideDialogTest, OkOverTheNetworkWithoutTheComputersAddressIsRefusedInABox)
{
    // The coordinate comes from the measuring computer, so no start point has to be typed for the
    // status "Ok".
    config.SensorCoord.value = true;
    config.BuildRoutes.value = false;
    // A lone blank counts as no address.
    config.Sensor.value = L" ";
    VDialog dialog(nullptr, database, ways, false);
    bool stayed = false;
    const int result = RunModalSteps(dialog, {[&] {
        auto& tree = Control<wxTreeCtrl>(dialog, VDialog::ID_MAIN_TREE);
        tree.SelectItem(ItemOf(tree, FIXTURE_WAY));
        // The status does not mention the address; it is checked when OK is pressed.
        EXPECT_EQ(dialog.GetStatusText(), L"Ok");
        Press(dialog, wxID_OK);
        // Gives a dialog that is closing the chance to do so before its state is read.
        FlushWindows();
        stayed = dialog.IsModal();
        Press(dialog, wxID_CANCEL);
    }});
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    const VMessageBox& box = boxes.GetBoxes()[0];
    EXPECT_EQ(box.text, L"Не указан IP-адрес источника (ПЭВМ-1): поездке по сети не к чему подключиться.\n"
                        L"Укажите адрес в настройках программы (\"Настройки программы\", Alt+S) или выберите "
                        L"источник данных \"Файл INM\".");
    EXPECT_EQ(box.caption, L"Поездка не начата");
    EXPECT_EQ(box.parent, &dialog);
}

TEST_F(StartRideDialogTest, CancelChangesNothingAndTheDialogKeepsItsSizeWhenItGoes)
{
    options.GetOption(L"CHIEF").SetValue(L"Иванов");
    const std::wstring passport = options.GetOption(L"PASSPORT").GetValue();
    // Outside the inner block, since the settings are compared with it after the dialog is
    // destroyed.
    wxSize size;
    {
        VDialog dialog(nullptr, database, ways, false);
        const int result = RunModalSteps(dialog, {[&] {
            auto& tree = Control<wxTreeCtrl>(dialog, VDialog::ID_MAIN_TREE);
            tree.SelectItem(ItemOf(tree, FIXTURE_WAY));
            Check(Control<wxCheckBox>(dialog, VDialog::ID_SIDEWAY), true);
            Check(Labelled<wxCheckBox>(dialog, L"мост"), true);
            Choose(Labelled<wxRadioBox>(dialog, L" Нулевая линия "), 4);
            ChildOf<wxTextCtrl>(Labelled<wxStaticBox>(dialog, L" Начальник смены ")).SetValue(L"Сидоров");
            Press(dialog, wxID_CANCEL);
        }});
        EXPECT_EQ(result, wxID_CANCEL);
        // Cancel writes no file; the size is saved only when the dialog is destroyed at the end of
        // this block.
        EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
        EXPECT_FALSE(config.StartBridge.value);
        EXPECT_EQ(GetSidewayFlag(), 0);
        EXPECT_EQ(options.GetOption(L"PASSPORT").GetValue(), passport);
        EXPECT_EQ(options.GetOption(L"CHIEF").GetValue(), L"Иванов");
        EXPECT_TRUE(dialog.GetRideDescr()->route.empty());
        size = dialog.GetSize();
    }
    EXPECT_EQ(config.StartRideWinWidth.value, size.GetWidth());
    EXPECT_EQ(config.StartRideWinHeight.value, size.GetHeight());
    const std::string saved = ReadBytes(SettingsFile());
    EXPECT_NE(saved.find("StartRideWinWidth=" + std::to_string(size.GetWidth()) + "\r\n"), std::string::npos);
    // Saving the size writes the other settings too; the bridge box ticked before Cancel must not
    // have reached them.
    EXPECT_NE(saved.find("StartBridge=0\r\n"), std::string::npos);
}

TEST_F(StartRideDialogTest, AConfirmedExitWritesItsSettingsIntoTheWholeFile)
{
    config.TypeOfTrail.value = 2;
    config.ChrouteButton.value = 1;
    // Makes the sensor box of the exit start ticked, so the coordinate is continued and no start
    // point has to be typed.
    config.ExtraChrouteKeepGoing.value = true;
    // Becomes true on OK though the step does not touch the box, because an exit opens with it
    // ticked.
    config.ConfirmCoord.value = false;
    ways.push_back(Entry(L"91001", L"Главный", 0));
    VDialog dialog(nullptr, database, ways, true);
    const int result = RunModalSteps(dialog, {[&] {
        auto& tree = Control<wxTreeCtrl>(dialog, VDialog::ID_MAIN_TREE);
        tree.SelectItem(Children(tree, tree.GetRootItem()).front());
        Choose(Labelled<wxRadioBox>(dialog, L" Кнопка точки съезда "), 4);
        // Continuing the coordinate needs no start point.
        EXPECT_EQ(dialog.GetStatusText(), L"Ok");
        // Neither the source nor the binding can be changed while the exit continues the
        // coordinate.
        EXPECT_FALSE(Control<wxRadioBox>(dialog, VDialog::ID_DATA_SOURCE).IsThisEnabled());
        EXPECT_FALSE(Labelled<wxRadioBox>(dialog, L"Привязка координат").IsThisEnabled());
        Press(dialog, wxID_OK);
    }});
    ASSERT_EQ(result, wxID_OK);
    EXPECT_EQ(config.ChrouteButton.value, 4);
    EXPECT_TRUE(config.ConfirmCoord.value);
    EXPECT_EQ(config.TypeOfTrail.value, 2);
    EXPECT_EQ(dialog.GetRideDescr()->rideKind, 2);
    ASSERT_EQ(dialog.GetRideDescr()->route.size(), 1u);
    // The route holds the way object of the list itself, not a copy.
    EXPECT_EQ(dialog.GetRideDescr()->route[0].way, ways[0].way);
    const std::string saved = ReadBytes(SettingsFile());
    // Every key, as a first save of the defaults writes them.
    VScratchFolder defaults;
    // A config with nothing but defaults, saved in a folder of its own, supplies the list of keys
    // to compare with.
    VLiveConfig fresh(std::make_shared<VFileConfig>(FromFsPath(defaults / ".realtime")));
    ASSERT_TRUE(fresh.Save());
    const auto keys = [](const std::string& text) {
        std::vector<std::string> names;
        // Each name runs from the start of a line to its "=". In "A=1\r\nB=2\r\n" the first "=" is
        // at 1 and the line feed at 4, so the next name starts at 5. Each line has to end in a
        // line feed, because the walk goes on behind it.
        for (std::size_t start = 0, end; (end = text.find('=', start)) != std::string::npos;
             start = text.find('\n', end) + 1)
            names.push_back(text.substr(start, end - start));
        return names;
    };
    // Compares names and order but not values, so a key left out by the exit would show.
    EXPECT_EQ(keys(saved), keys(ReadBytes(defaults / ".realtime")));
    for (const char* line : {"ChrouteButton=4\r\n", "ConfirmCoord=1\r\n", "TypeOfTrail=2\r\n",
                             "ExtraChrouteKeepGoing=1\r\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line;
}

// Runs the command, which shows the modal dialog of the title, and answers that dialog from a
// timer of its own; a dialog left unanswered ends with -1 after five seconds.
void AnswerModal(const wxString& title, const std::function<void(wxDialog&)>& answer,
                 const std::function<void()>& command)
{
    bool answered = false;
    int ticks = 0;
    wxTimer timer;
    // The command blocks in the modal loop of the dialog it opens, so the answer has to come from
    // a timer event inside that loop.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // Counted from the start of the timer: more than 100 ticks of 50 ms are the five seconds.
        ++ticks;
        for (wxWindow* window : wxTopLevelWindows)
        {
            // Two modal dialogs are open at once, the ride dialog and the one on top; the title
            // picks out the second.
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (!dialog || !dialog->IsModal() || dialog->GetTitle() != title)
                continue;
            if (!answered)
            {
                // Set before the answer is given, so that a tick that arrives while the answer
                // runs does not give it twice.
                answered = true;
                answer(*dialog);
            }
            else if (ticks > 100)
                dialog->EndModal(-1);
        }
    });
    timer.Start(50);
    command();
    timer.Stop();
    EXPECT_TRUE(answered) << title;
}

TEST_F(StartRideDialogTest, TheRoutePageBuildsEditsSavesAndLoadsTheRoute)
{
    config.BuildRoutes.value = true;
    config.MCHFilePath.value = FromFsPath(folder.GetPath()) + L"/";
    const std::wstring mch = FromFsPath(folder / "route.MCH");
    VDialog dialog(nullptr, database, ways, false);
    // Returns a copy, taken anew at each call, so every check sees the route as it stands then.
    const auto route = [&] { return dialog.GetRideDescr()->route; };
    const int result = RunModalSteps(dialog, {[&] {
        Control<wxNotebook>(dialog, VDialog::ID_WAY_BOOK).SetSelection(2);
        auto& source = Control<wxTreeCtrl>(dialog, VDialog::ID_ROUTE_SOURCE_TREE);
        const wxTreeItemId way = ItemOf(source, FIXTURE_WAY);
        // A point opens a section of its way; until a second point closes it, saving is disabled.
        Activate(source, ItemOf(source, ItemOf(source, way, L"Стрелки"), L"13 км 101 м: 1 (Л/прш)"));
        ASSERT_EQ(route().size(), 1u);
        EXPECT_EQ(dialog.GetStatusText(), L"Последний участок маршрута не закрыт");
        EXPECT_TRUE(Control<wxButton>(dialog, VDialog::ID_REMOVE_LAST).IsThisEnabled());
        EXPECT_FALSE(Control<wxButton>(dialog, VDialog::ID_SAVE_ROUTE).IsThisEnabled());

        // A point of another way cannot close it; its free point is asked for first.
        const wxTreeItemId second = ItemOf(source, SECOND_WAY);
        AnswerModal(
            L"Точка старта",
            [](wxDialog& point) {
                // 21 and 0 make a place inside the second way, which runs from 20 km to 22 km, so
                // the refusal that follows is about the two ways and not about the coordinate.
                Type(point, 220, L"21");
                Type(point, 221, L"0");
                Press(point, wxID_OK);
            },
            [&] { Activate(source, ItemOf(source, second, L"Пользовательская точка")); });
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[0].text, L"Точки начала и конца участка маршрута должны лежать на одном пути");
        EXPECT_EQ(route().size(), 1u);
        // A whole way cannot follow an open section either.
        Activate(source, second);
        // The boxes are counted from the start of the test and not cleared between, hence two.
        ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[1].text, L"Не возможно добавить полный путь к незакрытому участку");

        // The end of the same way closes the open section; only then may the whole second way
        // follow as a closed section of its own.
        Activate(source, ItemOf(source, way, L"Конец участка: 15 км 500 м"));
        Activate(source, second);
        ASSERT_EQ(route().size(), 2u);
        EXPECT_EQ(dialog.GetStatusText(), L"Ok");
        // The route tree beside the source tree shows the sections and their ends.
        wxTreeCtrl* shown = nullptr;
        for (wxWindow* child : source.GetParent()->GetChildren())
            if (auto* tree = dynamic_cast<wxTreeCtrl*>(child); tree && tree != &source)
                shown = tree;
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(Labels(*shown),
                  (std::vector<std::wstring>{L"90001-1 (Тестовое направление)", L"90001-2 (Тестовое направление)"}));
        EXPECT_EQ(Labels(*shown, Children(*shown, shown->GetRootItem()).front()),
                  (std::vector<std::wstring>{L"13 км 101 м: 1 (Л/прш)", L"15 км 500 м: конец пути"}));
        // Swaps the ends of the last section, so the second way now starts at its end. The second
        // press below swaps them back, and the file is saved with the usual order.
        Press(dialog, VDialog::ID_REVERSE_POINTS);
        EXPECT_EQ(route()[1].start->kind, WAY_POINT_WAY_END);
        Press(dialog, VDialog::ID_REVERSE_POINTS);

        files.answers.push_back(VChosenFile{mch, 0});
        Press(dialog, VDialog::ID_SAVE_ROUTE);
        EXPECT_TRUE(std::filesystem::exists(ToFsPath(mch)));

        // Takes off one point and not a section: the first press reopens the second section, and
        // the next one removes it with its start.
        Press(dialog, VDialog::ID_REMOVE_LAST);
        EXPECT_EQ(route().size(), 2u);
        EXPECT_EQ(dialog.GetStatusText(), L"Последний участок маршрута не закрыт");
        Press(dialog, VDialog::ID_REMOVE_LAST);
        EXPECT_EQ(route().size(), 1u);
        // Takes the whole first section in one press, although it is closed.
        Press(dialog, VDialog::ID_REMOVE_FIRST);
        EXPECT_TRUE(route().empty());
        EXPECT_EQ(dialog.GetStatusText(), L"Маршрут пуст");
        EXPECT_FALSE(Control<wxButton>(dialog, VDialog::ID_REMOVE_FIRST).IsThisEnabled());

        files.answers.push_back(VChosenFile{mch, 0});
        Press(dialog, VDialog::ID_LOAD_ROUTE);
        ASSERT_EQ(route().size(), 2u);
        EXPECT_EQ(route()[0].start->GetDescription(), L"13 км 101 м: 1 (Л/прш)");
        EXPECT_EQ(route()[0].end->kind, WAY_POINT_WAY_END);
        EXPECT_EQ(route()[1].way->GetSectionText(), SECOND_WAY);
        EXPECT_EQ(Labels(*shown).size(), 2u);
        EXPECT_EQ(dialog.GetStatusText(), L"Ok");
        Press(dialog, wxID_OK);
    }});
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(dialog.GetRideDescr()->selectionMode, LIVE_SELECT_ROUTE);
    EXPECT_EQ(route().size(), 2u);
    EXPECT_EQ(config.MCHFilePath.value, FromFsPath(folder.GetPath()) + L"/");
}

TEST_F(StartRideDialogTest, CheckOpensTheTemplateChoiceOfTheChosenWay)
{
    // With this on a chosen way is enough, and no start point is missing.
    config.SensorCoord.value = true;
    VDialog dialog(nullptr, database, ways, false);
    RunModalSteps(dialog, {[&] {
        auto& check = Control<wxButton>(dialog, VDialog::ID_CHECK);
        EXPECT_EQ(check.GetToolTipText(), L"Проверка априорных данных");
        EXPECT_FALSE(check.IsThisEnabled());
        auto& tree = Control<wxTreeCtrl>(dialog, VDialog::ID_MAIN_TREE);
        tree.SelectItem(ItemOf(tree, FIXTURE_WAY));
        ASSERT_TRUE(check.IsThisEnabled());
        AnswerModal(
            L"Проверка априорных данных", [](wxDialog& templates) { templates.EndModal(wxID_CANCEL); },
            [&] { Press(dialog, VDialog::ID_CHECK); });
        EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
        Press(dialog, wxID_CANCEL);
    }});
}

TEST_F(StartRideDialogTest, ThePagesOverTheFixtureDatabaseOnSmallAndLargeDisplays)
{
    config.BuildRoutes.value = true;
    // Keeps the start point fields of an ordinary ride enabled for the coordinate typed below.
    config.SensorCoord.value = false;
    struct VShot
    {
        bool unscheduled;
        int page;
        // Handed to the dialog in place of the size of the real display, so small and large
        // screens can be tried on one machine.
        wxSize display;
        const char* golden;
    };
    const std::vector<VShot> shots = {
        {false, 0, {1024, 600}, "startridedialog_main.png"},
        {false, 1, {1024, 600}, "startridedialog_station.png"},
        {false, 2, {1024, 600}, "startridedialog_route.png"},
        {true, 0, {1024, 600}, "startridedialog_exit.png"},
        {false, 2, {1920, 1080}, "startridedialog_tall.png"},
    };
    for (const VShot& shot : shots)
    {
        SCOPED_TRACE(shot.golden);
        ways.clear();
        const auto withStation = DatabaseWithStationWay();
        if (shot.unscheduled)
        {
            // An exit loads only into an empty list, so it gets the ways beforehand.
            ASSERT_TRUE(LoadObjects(*withStation, ways, true, FixtureRideDate(), nullptr));
        }
        VDialog dialog(nullptr, withStation, ways, shot.unscheduled, shot.display);
        VTestPicture picture;
        RunModalSteps(dialog, {[&] {
            // The dialog fits the display.
            EXPECT_LE(dialog.GetSize().GetWidth(), shot.display.GetWidth());
            EXPECT_LE(dialog.GetSize().GetHeight(), shot.display.GetHeight());
            EXPECT_TRUE(dialog.FindWindow(wxID_OK)->GetRect().GetBottom() < dialog.GetClientSize().GetHeight());
            Control<wxNotebook>(dialog, VDialog::ID_WAY_BOOK).SetSelection(shot.page);
            if (shot.page == 0)
            {
                auto& tree = Control<wxTreeCtrl>(dialog, VDialog::ID_MAIN_TREE);
                tree.SelectItem(ItemOf(tree, FIXTURE_WAY));
            }
            if (shot.page == 2)
            {
                auto& source = Control<wxTreeCtrl>(dialog, VDialog::ID_ROUTE_SOURCE_TREE);
                const wxTreeItemId way = ItemOf(source, FIXTURE_WAY);
                source.Expand(way);
                // Start and end of the same way make one closed section for the route tree to
                // show.
                Activate(source, ItemOf(source, way, L"Начало участка: 10 км 1 м"));
                Activate(source, ItemOf(source, way, L"Конец участка: 15 км 500 м"));
            }
            Type(dialog, VDialog::ID_KM, L"12");
            Type(dialog, VDialog::ID_M, L"345");
            ASSERT_TRUE(WaitForPainted(dialog));
            // A pointer over a control could highlight it and change the picture.
            ASSERT_TRUE(MovePointerOffTheWindows());
            // Only the client area: the frame and title bar are drawn by the system and can differ
            // between machines.
            picture = GrabScreenWhenStill(wxRect(dialog.ClientToScreen(wxPoint(0, 0)), dialog.GetClientSize()));
            Press(dialog, wxID_CANCEL);
        }});
        // The picture was taken before Cancel, so the dialog may be closed by now. An ASSERT that
        // fails in the step leaves only the step and does not end the test here.
        EXPECT_TRUE(MatchesGolden(picture, LiveGolden(shot.golden), TEXT_PICTURE));
    }
}

} // namespace
