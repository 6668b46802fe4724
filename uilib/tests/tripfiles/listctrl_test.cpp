/*
 * Drives the file, station and trip lists inside a real window by sending them key, mouse and menu
 * events and looking at what they select, show and pass on. The fixture builds a file list of four
 * rows on a panel, and the panel records the events that reach it. Rows are added to a list's full
 * set first and appear only after ApplyFilter. Two test actions, one successful and one failing,
 * stand behind the context menu. Further tests read trips from a database by period, and check
 * painted pixels and header widths.
 */
#include "uilib/tripfiles/listctrl.h"
#include "uilib/tripfiles/updatelistevent.h"

#include "baselib/tests/fixtures/calendarday.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "dblib/connection/database.h"
#include "uilib/tripfiles/trailreading.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/listcontrol.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace
{

// An action of the test: records what it got and leaves the message it was given.
class VTestAction : public VMenuAction
{
public:
    // An empty failure text makes the action succeed; any other text is what the list shows in an
    // error box after the run.
    VTestAction(std::wstring name, std::wstring failure) : name(std::move(name)), failure(std::move(failure)) {}
    std::wstring GetName() const override { return name; }
    bool IsEnabled(std::uint64_t rows) const override { return rows > 0; }
    void Execute(std::shared_ptr<VIBDatabase>, const std::vector<VFileName>& selected) override
    {
        files = selected;
        // The message is the action's only way to report failure here, as Execute returns nothing.
        message = failure;
    }
    // These list numbers travel in the update event, which tells its receiver what to refresh.
    std::set<std::int32_t> GetListsToUpdate() const override { return {0, 1}; }

    // The files of the latest run, replaced each time and not added up.
    std::vector<VFileName> files;

private:
    std::wstring name;
    std::wstring failure;
};

class TripListCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        frame = new wxFrame(nullptr, wxID_ANY, L"Список", wxPoint(0, 0), wxSize(900, 400));
        panel = new wxPanel(frame);
        action = std::make_shared<VTestAction>(L"Проверка", L"");
        // The backslash splits the name into a submenu, "Ветка", and the entry inside it, "Сбой".
        failing = std::make_shared<VTestAction>(L"Ветка\\Сбой", L"Действие не удалось");
        actions.Add(10001, action);
        actions.Add(10002, failing);
        // The id 74 is how the parent recognises the list in a forwarded right click. The list is
        // given the address of the fixture's actions, so the window has to go before that member
        // does.
        list = new VFileListCtrl(panel, 74, &actions, nullptr);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxEXPAND);
        panel->SetSizer(sizer);
        // Key and mouse events do not climb to the parent on their own in wxWidgets, so what these
        // handlers record was passed on by the list itself.
        panel->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) { keysAtParent.push_back(event.GetKeyCode()); event.Skip(); });
        panel->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) { rightClicks.push_back(event.GetId()); });
        // The event is stored as a copy, because the original lives no longer than its handling.
        panel->Bind(EVT_UPDATE_LIST, [this](VUpdateListEvent& event) { updates.push_back(event); });
        for (int i = 0; i < 4; ++i)
        {
            auto d = std::make_shared<VFileDescription>(VFileName(L"/trips", L"f" + std::to_wstring(i) + L".t6f"), false);
            d->tripDate.year = 2024;
            d->tripDate.month = 3;
            // The days come out as 1, 4, 3 and 2 for rows 0 to 3: all different and not in row
            // order, so sorting by date visibly moves rows.
            d->tripDate.day = static_cast<std::uint16_t>(1 + (i * 7) % 4);
            d->peregon = L"Участок " + std::to_wstring(i);
            list->GetAllRows().Add(d);
        }
        // The default selection and date filter let all four rows through; without this call the
        // list would show none.
        list->ApplyFilter(VWaySelection(), VDateFilter{}, 0);
        frame->Show();
        // Hit tests and screenshots depend on laid-out rows, so no test body starts before the
        // list has been painted.
        WaitForPainted(*list);
    }

    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        // Destroy only schedules the deletion of a top-level window. Flushing finishes it while
        // the fixture's members, which the handlers write to, still exist.
        if (wxTheApp)
            FlushWindows();
    }

    // Sends a key press straight to the list and returns whether a handler took it. The event is
    // processed before the call returns, so the parent's record can be read at once.
    bool Key(int code, bool control, bool alt)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetControlDown(control);
        event.SetAltDown(alt);
        event.SetEventObject(list);
        event.SetId(list->GetId());
        return list->GetEventHandler()->ProcessEvent(event);
    }

    void RightClick(long row)
    {
        // The point the control's own hit test puts on the row.
        wxPoint at(60, list->GetClientSize().GetHeight() - 5);
        // For row -1 the loop does not run and the point stays near the bottom edge, below the
        // four rows. The same happens for a row that the hit test never finds.
        for (int y = 0; row >= 0 && y < list->GetClientSize().GetHeight(); ++y)
        {
            int flags = 0;
            if (list->HitTest(wxPoint(60, y), flags) == row)
            {
                // The first y that hits the row is its top edge; two pixels further down the point
                // is clear of the border with the row above.
                at = wxPoint(60, y + 2);
                break;
            }
        }
        wxMouseEvent event(wxEVT_RIGHT_DOWN);
        event.SetPosition(at);
        event.SetEventObject(list);
        event.SetId(list->GetId());
        list->GetEventHandler()->ProcessEvent(event);
    }

    // Walks from before the first row, so the result is in ascending row order however the rows
    // were selected.
    std::vector<long> Selected() const
    {
        std::vector<long> rows;
        for (long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
             row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            rows.push_back(row);
        return rows;
    }

    // Gives -1 when no row has the focus.
    long Focused() const { return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED); }

    // Sends the menu command without opening the menu, then lets pending window work finish so
    // that the results can be checked right away.
    void Run(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(event);
        FlushWindows();
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    VFileListCtrl* list = nullptr;
    VMenuActions actions;
    std::shared_ptr<VTestAction> action;
    std::shared_ptr<VTestAction> failing;
    std::vector<int> keysAtParent;
    std::vector<int> rightClicks;
    std::vector<VUpdateListEvent> updates;
    VMessageBoxRecorder boxes;
};

} // namespace

TEST_F(TripListCtrlTest, CellsAndColumnClicks)
{
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetColumnCount(), 19);
    EXPECT_EQ(list->GetItemText(0, 7), L"f0.t6f");
    // A row or column out of range gives an empty text, not an error: the list has 4 rows and 19
    // columns.
    EXPECT_EQ(list->OnGetItemText(9, 7), L"");
    EXPECT_EQ(list->OnGetItemText(0, 40), L"");

    // "КОС" keeps order and state.
    const auto before = ColumnTexts(*list, 7);
    // This column has the sort key -1, so clicking its header must not sort.
    ClickColumnHeader(*list, 18);
    EXPECT_EQ(ColumnTexts(*list, 7), before);
    EXPECT_EQ(list->GetShownRows().GetSortState(), 0);

    // "Дата поездки": latest, earliest, latest first.
    ClickColumnHeader(*list, 1);
    // The days are 1 to 4 March, so 04.03 in front means latest first. Each further click on the
    // same header turns the order round.
    EXPECT_EQ(ColumnTexts(*list, 1).front(), L"04.03.2024");
    ClickColumnHeader(*list, 1);
    EXPECT_EQ(ColumnTexts(*list, 1).front(), L"01.03.2024");
    ClickColumnHeader(*list, 1);
    EXPECT_EQ(ColumnTexts(*list, 1).front(), L"04.03.2024");
    // An odd number of clicks ends with the latest date first, and the state reflects that order.
    EXPECT_EQ(list->GetShownRows().GetSortState(), 2);
}

TEST_F(TripListCtrlTest, KeysGoWhereTheyBelong)
{
    // Ctrl+A is used up by the list: it selects every row, and the parent never sees the key.
    EXPECT_TRUE(Key('A', true, false));
    EXPECT_EQ(Selected(), std::vector<long>({0, 1, 2, 3}));
    EXPECT_EQ(list->GetSelectedRows().Count(), 4u);
    EXPECT_TRUE(keysAtParent.empty());

    const struct
    {
        int code;
        bool control, alt;
        // How many key events the parent should get: 0 when the list keeps the key, 1 when it
        // hands it on. A plain "A" stays with the list, while Alt+A goes to the parent.
        std::size_t atParent;
    } cases[] = {{'A', false, false, 0}, {WXK_DELETE, false, false, 1}, {'R', true, false, 1},
                 {'A', false, true, 1},  {'D', false, true, 1},         {'S', false, true, 1}};
    for (const auto& c : cases)
    {
        // Emptied for each case, so a count is never carried over from the key before.
        keysAtParent.clear();
        Key(c.code, c.control, c.alt);
        EXPECT_EQ(keysAtParent.size(), c.atParent) << c.code;
    }
}

TEST_F(TripListCtrlTest, RightClickSelectsTheRowUnderThePointer)
{
    RightClick(2);
    // A right click on an unselected row selects it and moves the focus there before the parent
    // hears of the click.
    EXPECT_EQ(Selected(), std::vector<long>({2}));
    EXPECT_EQ(Focused(), 2);
    ASSERT_EQ(rightClicks.size(), 1u);
    EXPECT_EQ(rightClicks[0], 74);

    // Row 0 joins the selection first. Clicking a row that is already selected keeps the whole
    // selection, {0, 2}, and moves only the focus, so a menu can act on several rows.
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    RightClick(0);
    EXPECT_EQ(Selected(), std::vector<long>({0, 2}));
    EXPECT_EQ(Focused(), 0);

    // A click on the empty space below the rows clears the selection.
    RightClick(-1);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(TripListCtrlTest, ActionsRunOverTheSelectedFilesAndAskForARefresh)
{
    // Row 3 is selected before row 1, yet the files are expected in row order, f1 and then f3.
    list->SetItemState(3, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Run(10002);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Действие не удалось");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    // The refresh is asked for even though the action failed.
    ASSERT_EQ(updates.size(), 1u);
    ASSERT_EQ(updates[0].GetFiles().size(), 2u);
    EXPECT_EQ(updates[0].GetFiles()[0].GetName(), L"f1.t6f");
    EXPECT_EQ(updates[0].GetFiles()[1].GetName(), L"f3.t6f");
    EXPECT_EQ(updates[0].GetLists(), std::set<std::int32_t>({0, 1}));

    // A clone keeps both members.
    std::unique_ptr<wxEvent> clone(updates[0].Clone());
    // wxWidgets clones an event to queue it, so a member left out of the copy would be lost on the
    // way to a handler. The caller owns the clone.
    EXPECT_EQ(static_cast<VUpdateListEvent&>(*clone).GetFiles().size(), 2u);
    EXPECT_EQ(static_cast<VUpdateListEvent&>(*clone).GetLists().size(), 2u);

    // With nothing selected the command still asks for a refresh, now with an empty file list, and
    // the empty message brings up no box.
    for (long row = 0; row < 4; ++row)
        list->SetItemState(row, 0, wxLIST_STATE_SELECTED);
    boxes.Clear();
    Run(10001);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_TRUE(updates[1].GetFiles().empty());
    EXPECT_TRUE(action->files.empty());
}

TEST_F(TripListCtrlTest, MenuHoldsTheActionsWithTheirSubmenus)
{
    wxMenu& menu = list->GetMenu();
    // Two entries at the top level: the plain action and the submenu that holds the other one.
    ASSERT_EQ(menu.GetMenuItemCount(), 2u);
    EXPECT_EQ(menu.FindItemByPosition(0)->GetItemLabelText(), L"Проверка");
    EXPECT_EQ(menu.FindItemByPosition(1)->GetItemLabelText(), L"Ветка");
    ASSERT_NE(menu.FindItemByPosition(1)->GetSubMenu(), nullptr);
    // The command id belongs to the entry inside the submenu, so that is the item whose choice
    // runs the action.
    EXPECT_EQ(menu.FindItemByPosition(1)->GetSubMenu()->FindItemByPosition(0)->GetId(), 10002);
    // Maps the position in the order of adding to the command id; position 2 is past the two
    // actions and throws.
    EXPECT_EQ(actions.GetCommandId(1), 10002);
    EXPECT_THROW(actions.GetCommandId(2), std::out_of_range);
}

namespace
{

// Pixels clearly darker than the background: the text of the cells.
int DarkPixels(const VTestPicture& picture, int top, int bottom)
{
    int count = 0;
    // The range is clamped to the picture, so callers may pass edges outside it. The bottom row is
    // not counted.
    for (int y = std::max(top, 0); y < std::min(bottom, picture.GetHeight()); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
        {
            const std::uint32_t rgb = picture.At(x, y);
            // The plain average of the three channels: black gives 0 and pure red 85, both dark
            // enough, while a grey of 96 just misses the limit.
            const int luminance = static_cast<int>(((rgb >> 16) & 0xff) + ((rgb >> 8) & 0xff) + (rgb & 0xff)) / 3;
            count += luminance < 96 ? 1 : 0;
        }
    return count;
}

} // namespace

// The main-way trip list reads the trips of the chosen days, again when days outside them are
// chosen, and keeps the count of every stored trip.
TEST_F(TripListCtrlTest, TheTripListReadsTheDaysTheFilterNeeds)
{
    const VMeasurementDatabase db;
    // Past the fixture's own trips.
    const auto day = [](std::uint16_t month, std::uint16_t dayOfMonth) {
        return CalendarDayStart(2031, month, dayOfMonth);
    };
    const std::string insert = "insert into msr_trail (adm_way_id, filename, date_trail) values (1001, ";
    // One trip in each of three months, so every period below should match a known number of them.
    db.Run({insert + "'march.t6f', '2031-03-05 10:00:00')", insert + "'april.t6f', '2031-04-10 10:00:00')",
            insert + "'may.t6f', '2031-05-20 10:00:00')"});
    // Counted after the inserts, so it covers the three new trips and those already stored. The
    // list has to report this number even when it reads fewer.
    const std::uint64_t stored = CountStoredTrails(*db.GetDatabase());
    auto* trips = new VTrailListCtrl(panel, 0, 75, nullptr, nullptr);
    const VDateFilter march{true, day(3, 1), day(3, 31)};
    const VDateFilter spring{true, day(3, 1), day(5, 31)};
    const VDateFilter april{true, day(4, 1), day(4, 30)};
    const auto shown = [trips] {
        std::vector<std::wstring> names;
        // Lists the shown rows, after filtering and sorting, not the full set that was read.
        for (const auto& item : trips->GetShownRows().Items())
            names.push_back(item->file.GetName());
        return names;
    };
    trips->LoadFromDatabase(db.GetDatabase(), nullptr, L"", march);
    // Only the March trip is read, yet the stored count still covers the whole table.
    EXPECT_EQ(trips->GetAllRows().Count(), 1u);
    EXPECT_EQ(trips->GetStoredCount(), stored);
    trips->ApplyFilter(0, VWaySelection(), march, 0, L"");
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"march.t6f"}));
    // Days outside those read: read again.
    trips->ApplyFilter(0, VWaySelection(), spring, 0, L"");
    // The spring period goes beyond March, so ApplyFilter reads again from the database given at
    // the load. The newest trip comes first.
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"may.t6f", L"april.t6f", L"march.t6f"}));
    EXPECT_EQ(trips->GetStoredCount(), stored);
    // Days inside them: filtered from what was read.
    EXPECT_FALSE(trips->ReadPeriod(april));
    // April lies within the spring days already read, so the filter narrows what is shown while
    // all three rows stay in memory.
    trips->ApplyFilter(0, VWaySelection(), april, 0, L"");
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"april.t6f"}));
    EXPECT_EQ(trips->GetAllRows().Count(), 3u);
    // A reload keeps the days of the last read.
    trips->LoadFromDatabase(db.GetDatabase(), nullptr, L"");
    // The last read was for spring, not for the April filter, hence three rows and not one.
    EXPECT_EQ(trips->GetAllRows().Count(), 3u);
    // No period: every stored trip.
    EXPECT_TRUE(trips->ReadPeriod(VDateFilter()));
    // A default filter sets no bounds, so the read takes in everything. Any later period then lies
    // inside it, and March needs no new read.
    EXPECT_EQ(trips->GetAllRows().Count(), stored);
    EXPECT_EQ(trips->GetStoredCount(), stored);
    EXPECT_FALSE(trips->ReadPeriod(march));
    EXPECT_TRUE(boxes.GetBoxes().empty());
    // Without a database there is nothing to read.
    auto* unconnected = new VTrailListCtrl(panel, 0, 76, nullptr, nullptr);
    // This list was never given a database, so it reports that no read took place.
    EXPECT_FALSE(unconnected->ReadPeriod(march));
}

TEST_F(TripListCtrlTest, ThreeControlsDrawTheirRowsAndNothingBelow)
{
    // Room for three lists at their least height each: a list given less has no room for its
    // scroll bar.
    frame->SetSize(wxSize(900, 640));
    auto* stations = new VStationListCtrl(panel, 76, nullptr, nullptr);
    auto* trails = new VTrailListCtrl(panel, 0, 75, nullptr, nullptr);
    // All three lists have proportion 1 in the sizer and share the height equally.
    panel->GetSizer()->Add(stations, 1, wxEXPAND);
    panel->GetSizer()->Add(trails, 1, wxEXPAND);
    auto station = std::make_shared<VStationDescription>();
    station->stationName = L"Альфа";
    station->park = L"Парк А";
    stations->GetAllRows().Add(station);
    stations->ApplyFilter(0, L"", VDateFilter{});
    auto trail = std::make_shared<VTrailDescription>();
    trail->file.SetPath(L"trail.t6f");
    trail->oversteps = 12;
    trails->GetAllRows().Add(trail);
    // The second row is a separate copy, not the same object added twice.
    trails->GetAllRows().Add(std::make_shared<VTrailDescription>(*trail));
    trails->ApplyFilter(0, VWaySelection(), VDateFilter{}, 0, L"");
    // The lists were added after the frame was shown, so the sizer has to place them before
    // anything is painted and measured.
    panel->Layout();
    WaitForPainted(*panel);

    const struct
    {
        const char* name;
        wxListCtrl* control;
        long rows;
    } cases[] = {{"files", list, 4}, {"stations", stations, 1}, {"trails", trails, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A wrong count stops the test here, as the rectangles below are asked for by row number.
        ASSERT_EQ(c.control->GetItemCount(), c.rows);
        const VTestPicture picture = GrabClientArea(*c.control);
        wxRect first, last;
        ASSERT_TRUE(c.control->GetItemRect(0, first));
        ASSERT_TRUE(c.control->GetItemRect(c.rows - 1, last));
        // Text in the rows; nothing drawn in the empty space below the last row.
        EXPECT_GT(DarkPixels(picture, first.GetTop(), last.GetBottom() + 1), 20);
        // The four-pixel margins keep the last row's lower border and the control's bottom edge
        // out of the count. Above, 1 is added because GetBottom is inside the row while DarkPixels
        // stops before its bottom.
        EXPECT_EQ(DarkPixels(picture, last.GetBottom() + 4, picture.GetHeight() - 4), 0);
    }
}

// A column's header shows its title whole, also where the title is wider than the column's own
// width ("Дата занесения", "Файл"): the title's text and the padding of the header button.
TEST_F(TripListCtrlTest, EveryHeaderShowsItsTitleWhole)
{
    // The trip list appears twice because its second argument changes the set of columns: 0 for
    // main-way trips and 1 for station-way trips.
    const struct
    {
        const char* name;
        wxListCtrl* control;
    } cases[] = {
        {"files", list},
        {"stations", new VStationListCtrl(panel, 76, nullptr, nullptr)},
        {"main-way trips", new VTrailListCtrl(panel, 0, 75, nullptr, nullptr)},
        {"station-way trips", new VTrailListCtrl(panel, 1, 77, nullptr, nullptr)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without columns the loop would check nothing and the test would pass.
        ASSERT_GT(c.control->GetColumnCount(), 0);
        for (int column = 0; column < c.control->GetColumnCount(); ++column)
        {
            wxListItem item;
            // The mask tells GetColumn which fields to fill; without the text flag the title would
            // stay empty and nearly any width would do.
            item.SetMask(wxLIST_MASK_TEXT);
            // A title whose text measures 100 pixels needs a column of at least 108.
            ASSERT_TRUE(c.control->GetColumn(column, item));
            // The header button pads its title by a few pixels on each side.
            EXPECT_GE(c.control->GetColumnWidth(column), c.control->GetTextExtent(item.GetText()).GetWidth() + 8)
                << item.GetText().utf8_str().data();
        }
    }
}
