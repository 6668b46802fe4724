/*
 * Checks how the operator's marks of a station trip are bound to objects of its park, first on the
 * binding list alone and then through the dialogs. The fixture fills a database with one station,
 * enters a trip and can write bindings straight into the tables. A test loads the marks and
 * attaches or detaches objects in memory, where the changes collect in a queue. Apply carries the
 * queue into the database, and the tables are read again for comparison. The dialog tests take the
 * same path with simulated input, while a timer answers the nested object list.
 */
#include "uilib/importexport/attachmentsdialog.h"
#include "uilib/importexport/objectlistdialog.h"
#include "uilib/importexport/stationattachments.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/trips/stationtrips.h"
#include "dblib/connection/database.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "t6flib/files/filename.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/popupmenu.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::string>>;

// Station "321" (Дзета) with park "Парк С" and its ways "1" (7101) and "2" (7102). Objects with a
// type: the switch "Стрелка Стр 7" on both ways and twice on way "1" (points of two kinds), the
// bridge "Искусственное сооружение Мост 3" and the signal "Светофор Н2"; the axis "Ось" has no
// type, so it has no text and is never offered.
const std::vector<std::string> STATION_ROWS = {
    "insert into adm_station (id, adm_road_id, code, name) values (7101, 1001, '321', 'Дзета')",
    "insert into stw_park (id, adm_station_id, name, code) values (7101, 7101, 'Парк С', 'С')",
    "insert into stw_way (id, stw_park_id, code) values (7101, 7101, '1')",
    "insert into stw_way (id, stw_park_id, code) values (7102, 7101, '2')",
    "insert into stw_object (id, stw_park_id, enu_object_type_id, name) values (7101, 7101, 1, 'Стр 7')",
    "insert into stw_object (id, stw_park_id, enu_object_type_id, name) values (7102, 7101, 9, 'Мост 3')",
    "insert into stw_object (id, stw_park_id, enu_object_type_id, name) values (7103, 7101, 2, 'Н2')",
        "insert into stw_object (id, stw_park_id, name) values (7105, 7101, 'Ось')",
    "insert into stw_point_to_object (id, stw_way_id, stw_object_id, enu_point_object_type_id, km, m, height,"
    " height_apr) values (7101, 7101, 7101, 9, 1, 20, 123.45, 120)",
    "insert into stw_point_to_object (id, stw_way_id, stw_object_id, km, m, height)"
    " values (7102, 7101, 7102, 1, 150.5, 10.5)",
    "insert into stw_point_to_object (id, stw_way_id, stw_object_id, height_apr) values (7103, 7101, 7103, 7.25)",
    "insert into stw_point_to_object (id, stw_way_id, stw_object_id, km, m, height)"
    " values (7104, 7102, 7101, 0, 40, 99)",
    "insert into stw_point_to_object (id, stw_way_id, stw_object_id, enu_point_object_type_id, km, m)"
    " values (7105, 7101, 7101, 27, 2, 0)",
    "insert into stw_point_to_object (id, stw_way_id, stw_object_id) values (7106, 7101, 7105)",
};

const std::wstring TRIP = L"zeta.r6f";

// Google Test makes a new fixture object for each test, so `db` is constructed anew before the
// station rows go in. The trip is entered by the test itself, since some tests want it without
// marks.
class StationAttachmentsTest : public ::testing::Test
{
protected:
    StationAttachmentsTest() { db.Run(STATION_ROWS); }

    // The station trip of the fixtures on way "1" of "Парк С", entered into the database: marks at
    // 100 (bridge), 300 (no object) and 500 (bridge and switch, two marks).
    void EnterTrip(const std::wstring& name = TRIP, bool withMarks = true)
    {
        VSyntheticTripSpec spec = StationWayTripSpec(321, L"Дзета", L"Парк С", "1");
        if (!withMarks)
            spec.listItems.erase(21);
        // AddStationTrail receives just the path, so the file must be complete before the call.
        // MarkId and Bindings look for TRIP, so they would not see the marks of a trip entered
        // under another name.
        const std::wstring path = db.TripPath(WStringToUtf8(name));
        WriteSyntheticTrip(path, spec);
        ASSERT_EQ(AddStationTrail(db.GetDatabase(), VFileName(path), nullptr), L"");
    }
    // The id of the trip's mark of the row (coordinate order, then id).
    std::string MarkId(int row) const
    {
        // Sorting by id after the coordinate gives the two marks at 500 fixed places, rows 2 and
        // 3. A row that does not exist makes at() throw, which ends the test instead of using a
        // wrong id.
        return db.Select("select o.id from stw_opmark o join stw_trail t on t.id = o.stw_trail_id"
                         " where t.filename = '" +
                         WStringToUtf8(TRIP) + "' order by o.abscoord, o.id")
            .at(row)
            .at(0);
    }
    // Writes past VStationMarkBindings. Before Loaded it sets the starting state; after it, it
    // plays a change made elsewhere that the loaded marks do not know of. `point` is an id of
    // stw_point_to_object, not of the object: points 7101, 7104 and 7105 all belong to the switch
    // 7101.
    void Bind(int row, int point) const
    {
        db.Run({"insert into stw_opmark_to_point (stw_opmark_id, stw_point_to_object_id) values (" + MarkId(row) +
                ", " + std::to_string(point) + ")"});
    }
    // The trip's bindings as (mark row, point id), by mark coordinate and binding id.
    VRows Bindings() const
    {
        VRows rows = db.Select("select o.id, b.stw_point_to_object_id from stw_opmark_to_point b"
                               " join stw_opmark o on o.id = b.stw_opmark_id join stw_trail t on t.id = o.stw_trail_id"
                               " where t.filename = '" +
                               WStringToUtf8(TRIP) + "' order by o.abscoord, o.id, b.id");
        // Mark ids come from the database, so they are replaced by "mark 0" to "mark 3" and the
        // tests can compare with constants. The four is the number of marks in the trip; a trip
        // without marks gives no rows, and then MarkId is not called.
        for (std::vector<std::string>& row : rows)
            for (int mark = 0; mark < 4; ++mark)
                if (row[0] == MarkId(mark))
                    row[0] = "mark " + std::to_string(mark);
        return rows;
    }
    // The result is a snapshot: later changes in the tables do not show in it, which the test of
    // the failed Apply depends on.
    VStationMarkBindings Loaded() const
    {
        VStationMarkBindings bindings(TRIP, L"1");
        bindings.Load(*db.GetDatabase());
        return bindings;
    }
    // The keys join an object's text and its way, such as "Светофор Н2 1". Points that match one
    // are left out of the result.
    std::vector<std::int64_t> CandidateIds(const std::vector<std::wstring>& keys) const
    {
        std::vector<VObjectPoint> points;
        LoadObjectPoints(*db.GetDatabase(), 7101, L"1", keys, points);
        std::vector<std::int64_t> ids;
        for (const VObjectPoint& point : points)
            ids.push_back(point.id);
        return ids;
    }
    // Passes no keys, so a point is found even if its object is already bound. An unknown id
    // records a failure and returns an empty point, and the test goes on with that.
    VObjectPoint Candidate(std::int64_t id) const
    {
        std::vector<VObjectPoint> points;
        LoadObjectPoints(*db.GetDatabase(), 7101, L"1", {}, points);
        for (const VObjectPoint& point : points)
            if (point.id == id)
                return point;
        ADD_FAILURE() << "no candidate " << id;
        return {};
    }

    VMeasurementDatabase db;
};

const std::vector<std::wstring> UNBOUND = {L"-", L"-", L"-", L"-"};

// The first two columns describe the mark itself, by kind and coordinate. The four that are left
// hold the object text, the way, the height and the a-priori height, the same four as in UNBOUND.
std::vector<std::wstring> Bound(const VStationMarkRecord& mark)
{
    const std::vector<std::wstring> columns = StationMarkColumns(mark);
    return {columns.begin() + 2, columns.end()};
}

} // namespace

TEST_F(StationAttachmentsTest, ATripWithoutMarksHasNoParkAndAppliesNothing)
{
    EnterTrip(TRIP, false);
    VStationMarkBindings bindings = Loaded();
    EXPECT_TRUE(bindings.GetMarks().empty());
    EXPECT_EQ(bindings.GetParkId(), 0);
    // Covers the whole table, because a trip without marks has no rows of its own to compare.
    const std::string every = "select id, stw_opmark_id, stw_point_to_object_id from stw_opmark_to_point order by id";
    const VRows before = db.Select(every);
    bindings.Apply(*db.GetDatabase());
    EXPECT_EQ(db.Select(every), before);
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
}

TEST_F(StationAttachmentsTest, MarksInCoordinateOrderWithDashesWhenUnbound)
{
    EnterTrip();
    const VStationMarkBindings bindings = Loaded();
    EXPECT_EQ(bindings.GetParkId(), 7101);
    // The later tests address the marks by these row numbers: 0 and 2 are bridges, 1 has no object
    // and 3 is the switch.
    ASSERT_EQ(bindings.GetMarks().size(), 4u);
    const std::vector<std::vector<std::wstring>> expected = {
        {L"мост", L"100.00", L"-", L"-", L"-", L"-"},
        {L"без объекта", L"300.00", L"-", L"-", L"-", L"-"},
        {L"мост", L"500.00", L"-", L"-", L"-", L"-"},
        {L"стрелка", L"500.00", L"-", L"-", L"-", L"-"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(StationMarkColumns(bindings.GetMarks()[i]), expected[i]) << i;
    EXPECT_TRUE(BoundObjectKeys(bindings.GetMarks()).empty());
}

// The switch on way "2" (height 99), then the bridge on way "1" (height 10.5, no a-priori height):
// both texts and both way codes in binding order; the later height wins.
TEST_F(StationAttachmentsTest, AMarkBoundOnTwoWaysShowsBothAndHidesBothPoints)
{
    EnterTrip();
    // The order of these two calls decides the result. Swapped, the way column would read "1;2"
    // and the height 99.00 instead of 10.50, as the switch would then be bound last.
    Bind(0, 7104);
    Bind(0, 7102);
    Bind(2, 7103);
    const VStationMarkBindings bindings = Loaded();
    EXPECT_EQ(Bound(bindings.GetMarks()[0]),
              (std::vector<std::wstring>{L"Стрелка Стр 7;Искусственное сооружение Мост 3", L"2;1", L"10.50", L"-"}));
    EXPECT_EQ(Bound(bindings.GetMarks()[2]), (std::vector<std::wstring>{L"Светофор Н2", L"1", L"-", L"7.25"}));
    const std::vector<std::wstring> keys = BoundObjectKeys(bindings.GetMarks());
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"Стрелка Стр 7 2", L"Искусственное сооружение Мост 3 1",
                                               L"Светофор Н2 1"}));
    // Unbound: every typed object of way "1". The switch's point on way "1" stays offered: its key
    // names way "1", the bound one way "2".
    EXPECT_EQ(CandidateIds({}), (std::vector<std::int64_t>{7101, 7102, 7103, 7105}));
    // The keys of the bridge and the signal on way "1" remove points 7102 and 7103. Points 7104
    // and 7106 are in neither list: the first lies on way "2", the second belongs to the object
    // without a type.
    EXPECT_EQ(CandidateIds(keys), (std::vector<std::int64_t>{7101, 7105}));
}

TEST_F(StationAttachmentsTest, CandidateRowsShowCoordinatesAndHeights)
{
    EXPECT_EQ(ObjectPointColumns(Candidate(7101)),
              (std::vector<std::wstring>{L"Стрелка Стр 7", L"1 км 20 м", L"123.45", L"120.00"}));
    EXPECT_EQ(ObjectPointColumns(Candidate(7102)),
              (std::vector<std::wstring>{L"Искусственное сооружение Мост 3", L"1 км 150.5 м", L"10.50", L"-"}));
    // A missing coordinate or height shows as "-", but zero is a value: the point at metre 0 below
    // reads "2 км 0 м".
    EXPECT_EQ(ObjectPointColumns(Candidate(7103)), (std::vector<std::wstring>{L"Светофор Н2", L"-", L"-", L"7.25"}));
    EXPECT_EQ(ObjectPointColumns(Candidate(7105)),
              (std::vector<std::wstring>{L"Стрелка Стр 7", L"2 км 0 м", L"-", L"-"}));
}

// 123.45 is no float: the nearest one is 16180838 / 2^17 = 123.4499969482421875.
TEST_F(StationAttachmentsTest, HeightsTravelAsFloats)
{
    EnterTrip();
    VStationMarkBindings bindings = Loaded();
    const VObjectChoice choice = ChooseObjectPoint(Candidate(7101));
    EXPECT_EQ(choice.pointId, 7101);
    EXPECT_EQ(choice.height, 123.45f);
    EXPECT_EQ(choice.heightApr, 120.0f);
    bindings.Attach(1, choice);
    // A comparison with 123.45 as a double would fail here by about 0.000003, the loss from
    // passing through a float. The column still shows 123.45 because it is rounded to two places.
    EXPECT_EQ(bindings.GetMarks()[1].height, 123.4499969482421875);
    EXPECT_EQ(bindings.GetMarks()[1].heightApr, 120.0);
    EXPECT_EQ(Bound(bindings.GetMarks()[1]), (std::vector<std::wstring>{L"Стрелка Стр 7", L"1", L"123.45", L"120.00"}));
    // A point without heights leaves the mark's.
    bindings.Attach(1, ChooseObjectPoint(Candidate(7105)));
    EXPECT_EQ(Bound(bindings.GetMarks()[1]),
              (std::vector<std::wstring>{L"Стрелка Стр 7;Стрелка Стр 7", L"1;1", L"123.45", L"120.00"}));
}

TEST_F(StationAttachmentsTest, TheQueueReachesTheDatabaseOnlyWhenApplied)
{
    EnterTrip();
    Bind(0, 7102);
    Bind(2, 7103);
    const VRows before = Bindings();
    VStationMarkBindings bindings = Loaded();
    // DetachAll takes one entry of the queue although it covers two bindings, and the Attach
    // further down takes the second. Carried out in the other order, the detaching would also
    // remove the new binding of mark 3.
    bindings.DetachAll();
    for (const VStationMarkRecord& mark : bindings.GetMarks())
        EXPECT_EQ(Bound(mark), UNBOUND);
    bindings.Attach(3, ChooseObjectPoint(Candidate(7101)));
    ASSERT_EQ(bindings.GetQueue().size(), 2u);
    EXPECT_EQ(Bindings(), before);
    bindings.Apply(*db.GetDatabase());
    EXPECT_TRUE(bindings.GetQueue().empty());
    EXPECT_EQ(Bindings(), (VRows{{"mark 3", "7101"}}));
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
}

TEST_F(StationAttachmentsTest, DetachingAMarkRemovesAllItsBindings)
{
    EnterTrip();
    Bind(0, 7104);
    Bind(0, 7102);
    Bind(2, 7103);
    VStationMarkBindings bindings = Loaded();
    bindings.DetachMark(0);
    EXPECT_EQ(Bound(bindings.GetMarks()[0]), UNBOUND);
    // The points of the detached mark are offered again.
    EXPECT_EQ(CandidateIds(BoundObjectKeys(bindings.GetMarks())), (std::vector<std::int64_t>{7101, 7102, 7105}));
    bindings.Apply(*db.GetDatabase());
    EXPECT_EQ(Bindings(), (VRows{{"mark 2", "7103"}}));
    // A binding followed by the detaching of its mark leaves none.
    bindings.Attach(1, ChooseObjectPoint(Candidate(7101)));
    // The first Apply emptied the queue, so this round holds the binding of mark 1 and then its
    // detaching. Replayed the other way round, the binding would survive.
    bindings.DetachMark(1);
    bindings.Apply(*db.GetDatabase());
    EXPECT_EQ(Bindings(), (VRows{{"mark 2", "7103"}}));
}

// Two points show "Стрелка Стр 7" on way "1": the one chosen is bound, not whichever the text finds.
TEST_F(StationAttachmentsTest, TheChosenPointIsBoundWhenTwoShareTheirText)
{
    EnterTrip();
    VStationMarkBindings bindings = Loaded();
    // Point 7101 has the same text and comes earlier among the candidates, so a search by text
    // that takes the first match would bind 7101 instead.
    bindings.Attach(0, ChooseObjectPoint(Candidate(7105)));
    bindings.Apply(*db.GetDatabase());
    EXPECT_EQ(Bindings(), (VRows{{"mark 0", "7105"}}));
}

// The binding that the database refuses (the same binding made meanwhile elsewhere) undoes the whole
// queue; the queue stays for another try, which succeeds once the conflict is gone.
TEST_F(StationAttachmentsTest, AFailedApplyLeavesTheDatabaseAndKeepsTheQueue)
{
    EnterTrip();
    Bind(2, 7103);
    VStationMarkBindings bindings = Loaded();
    bindings.DetachMark(2);
    bindings.Attach(0, ChooseObjectPoint(Candidate(7101)));
    // Made after loading, so the queued binding of mark 0 to point 7101 is a duplicate by the time
    // it is applied. `before` is read after this line and therefore holds this row as well as the
    // one of mark 2.
    Bind(0, 7101);
    const VRows before = Bindings();
    EXPECT_ANY_THROW(bindings.Apply(*db.GetDatabase()));
    // The detaching of mark 2 stands first in the queue and nothing conflicts with it. Its row is
    // still there because it was undone together with the refused binding.
    EXPECT_EQ(Bindings(), before);
    EXPECT_EQ(bindings.GetQueue().size(), 2u);
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
    db.Run({"delete from stw_opmark_to_point where stw_opmark_id = " + MarkId(0)});
    bindings.Apply(*db.GetDatabase());
    EXPECT_EQ(Bindings(), (VRows{{"mark 0", "7101"}}));
}

TEST_F(StationAttachmentsTest, TheBindingsAreTheProfileMarksOfTheTrip)
{
    EnterTrip();
    VStationMarkBindings bindings = Loaded();
    bindings.Attach(0, ChooseObjectPoint(Candidate(7102)));
    bindings.Apply(*db.GetDatabase());
    auto dataSet = boost::make_shared<VDataSet>();
    dataSet->Open(VFileName(db.TripPath(WStringToUtf8(TRIP))), 1);
    ASSERT_TRUE(dataSet->Load(APRINFO)) << WStringToUtf8(dataSet->GetLastError());
    VAprinfo& aprinfo = dataSet->GetAprinfo();
    // One bound mark yields one profile mark. The load still returns true, and the shortage shows
    // in `message` alone.
    ASSERT_TRUE(aprinfo.LoadStationWayProfMarks(*db.GetDatabase(), TRIP));
    EXPECT_EQ(aprinfo.message, L"Число меток профиля для станционного пути меньше двух\n");
    ASSERT_EQ(aprinfo.profList.GetCount(), 1u);

    // The queue is empty after the first Apply, so the next one sends this binding alone; sending
    // the first again would be a duplicate. The profile then has 10.5 at 100 from the bridge and
    // 123.45 at 500 from the switch.
    bindings.Attach(3, ChooseObjectPoint(Candidate(7101)));
    bindings.Apply(*db.GetDatabase());
    ASSERT_TRUE(aprinfo.LoadStationWayProfMarks(*db.GetDatabase(), TRIP));
    EXPECT_EQ(aprinfo.message, L"");
    ASSERT_EQ(aprinfo.profList.GetCount(), 2u);
    EXPECT_EQ(aprinfo.profList.GetItem(0).coord, 100);
    EXPECT_EQ(aprinfo.profList.GetItem(0).value, 10.5f);
    EXPECT_EQ(aprinfo.profList.GetItem(1).coord, 500);
    EXPECT_EQ(aprinfo.profList.GetItem(1).value, 123.45f);
}

namespace
{

// The modal dialog of the type on the screen, or none.
template <typename TDialog> TDialog* FindModal()
{
    // The cast gives null for windows of other types. IsModal passes over a dialog that exists but
    // has not entered its modal loop, because there would be no loop yet for its buttons to end.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<TDialog*>(window); dialog != nullptr && dialog->IsModal())
            return dialog;
    return nullptr;
}

// Runs the answer once on the first object list that becomes modal while the object lives: the
// list runs its own modal loop inside the handler that opened it.
class VObjectListAnswer
{
public:
    // Must be constructed before the list is opened, because the code that opens it does not go on
    // until the list is closed; the timer events arrive inside that nested loop. If no list
    // appears, the answer is not run and WasAnswered stays false.
    explicit VObjectListAnswer(std::function<void(VObjectListDialog&)> answer) : answer(std::move(answer))
    {
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            VObjectListDialog* objects = FindModal<VObjectListDialog>();
            if (objects == nullptr || answered)
                return;
            // Set before the call, because the answer itself waits for painting and clicks. The
            // timer goes on ticking during those waits and would otherwise start the answer again.
            answered = true;
            this->answer(*objects);
        });
        timer.Start(50);
    }
    ~VObjectListAnswer() { timer.Stop(); }
    bool WasAnswered() const { return answered; }

private:
    std::function<void(VObjectListDialog&)> answer;
    wxTimer timer;
    bool answered = false;
};

// A click of the user on the row of a list.
void ClickRow(wxListCtrl& list, long row)
{
    // GetItemRect works in client coordinates and the pointer in screen coordinates, hence the
    // conversion. The target is 40 pixels to the right and half a row down: a row at y 20 with
    // height 18 is hit at y 29. The simulated click arrives through the system's event queue, so
    // its effect has to be waited for.
    wxRect rect;
    ASSERT_TRUE(list.GetItemRect(row, rect));
    ASSERT_TRUE(MovePointerTo(list.ClientToScreen(rect.GetPosition() + wxPoint(40, rect.height / 2))));
    wxUIActionSimulator().MouseClick();
    ASSERT_TRUE(WaitFor([&] { return list.GetItemState(row, wxLIST_STATE_SELECTED) != 0; }, "the row to be selected"));
}

// The user picks the row of the object list and presses "ОК".
std::function<void(VObjectListDialog&)> PickRow(long row)
{
    // The row is captured by value, as the function runs after PickRow has returned. "ОК" must be
    // enabled before the press: until the dialog has noticed the selection, it would answer with
    // an error box.
    return [row](VObjectListDialog& objects) {
        ASSERT_TRUE(WaitForPainted(objects));
        ClickRow(*objects.GetList(), row);
        ASSERT_TRUE(WaitFor([&] { return objects.GetOkButton()->IsEnabled(); }, "\"ОК\" to be enabled"));
        Press(objects, wxID_OK);
    };
}

std::wstring Cell(const wxListCtrl& list, long row, int column)
{
    return list.GetItemText(row, column).ToStdWstring();
}

void Select(wxListCtrl& list, long row)
{
    list.SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

// Sends the menu command straight to the dialog without opening the menu. Attaching and detaching
// one mark work on the selected row, so Select has to come first.
void Command(wxDialog& dialog, int id)
{
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(&dialog);
    dialog.ProcessWindowEvent(command);
}

class AttachmentsDialogTest : public StationAttachmentsTest
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
    // Google Test runs TearDown even when SetUp failed or skipped the test, so there may be no
    // application whose windows could be flushed.
    void TearDown() override
    {
        if (wxTheApp)
            FlushWindows();
    }
};

} // namespace

// The user right-clicks the mark at 300, chooses "Привязать к объекту", presses "ОК" of the object
// list before choosing (refused), picks the switch and presses "ОК" of both dialogs.
TEST_F(AttachmentsDialogTest, TheUserBindsAMarkThroughTheMenu)
{
    EnterTrip();
    Bind(2, 7103);
    VMessageBoxRecorder boxes;
    VAttachmentsDialog dialog(nullptr, TRIP, L"1", db.GetDatabase());
    EXPECT_EQ(dialog.GetTitle(), L"Привязка объектов к меткам оператора");
    wxListCtrl& list = *dialog.GetList();
    ASSERT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(Cell(list, 2, 2), L"Светофор Н2");
    std::vector<std::wstring> offered;
    VTestPicture objectsPicture;
    VObjectListAnswer answer([&](VObjectListDialog& objects) {
        ASSERT_TRUE(WaitForPainted(objects));
        // As it opens: the candidates, none chosen, "ОК" disabled.
        ASSERT_TRUE(MovePointerOffTheWindows());
        objectsPicture = GrabPainted(objects);
        EXPECT_EQ(objects.GetTitle(), L"Объекты");
        for (long row = 0; row < objects.GetList()->GetItemCount(); ++row)
            offered.push_back(Cell(*objects.GetList(), row, 0) + L"|" + Cell(*objects.GetList(), row, 1));
        EXPECT_FALSE(objects.GetOkButton()->IsEnabled());
        // Press reaches the handler although the button is disabled, so this checks the refusal
        // inside the handler as well as the button's state.
        Press(objects, wxID_OK);
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].text, L"Необходимо выбрать объект для привязки");
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
        EXPECT_TRUE(objects.IsModal());
        ASSERT_TRUE(WaitForPainted(objects));
        ClickRow(*objects.GetList(), 1);
        ASSERT_TRUE(WaitFor([&] { return objects.GetOkButton()->IsEnabled(); }, "\"ОК\" to be enabled"));
        objects.GetList()->SetItemState(1, 0, wxLIST_STATE_SELECTED);
        EXPECT_FALSE(objects.GetOkButton()->IsEnabled());
        PickRow(0)(objects);
    });
    VTestPicture picture;
    const int result = RunModalSteps(dialog, {[&] {
        ASSERT_TRUE(WaitForPainted(dialog));
        wxRect rect;
        ASSERT_TRUE(list.GetItemRect(1, rect));
        const wxPoint click = list.ClientToScreen(rect.GetPosition() + wxPoint(40, rect.height / 2));
        // The first entry of the menu opens the object list, which `answer` deals with from its
        // timer. The wait below lasts until the chosen object has reached row 1.
        RightClickAndChooseFirst(click);
        ASSERT_TRUE(WaitFor([&] { return Cell(list, 1, 2) != L"-"; }, "the binding to show"));
        FlushWindows();
        ASSERT_TRUE(MovePointerOffTheWindows());
        picture = GrabPainted(dialog);
        Press(dialog, wxID_OK);
    }});
    EXPECT_TRUE(answer.WasAnswered());
    EXPECT_EQ(result, wxID_OK);
    // The signal is missing because mark 2 already holds it on way "1". The switch is offered
    // twice, since its two points on that way are separate candidates.
    EXPECT_EQ(offered, (std::vector<std::wstring>{L"Стрелка Стр 7|1 км 20 м",
                                                  L"Искусственное сооружение Мост 3|1 км 150.5 м",
                                                  L"Стрелка Стр 7|2 км 0 м"}));
    EXPECT_EQ(Cell(list, 1, 2), L"Стрелка Стр 7");
    EXPECT_EQ(Cell(list, 1, 3), L"1");
    EXPECT_EQ(Cell(list, 1, 4), L"123.45");
    EXPECT_EQ(Cell(list, 1, 5), L"120.00");
    EXPECT_EQ(Bindings(), (VRows{{"mark 1", "7101"}, {"mark 2", "7103"}}));
    EXPECT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_TRUE(MatchesGolden(picture, UiGolden("attachmentsdialog.png"), TEXT_PICTURE));
    EXPECT_TRUE(MatchesGolden(objectsPicture, UiGolden("objectlistdialog.png"), TEXT_PICTURE));
}

TEST_F(AttachmentsDialogTest, CancelAfterDetachingAndBindingChangesNothing)
{
    EnterTrip();
    Bind(0, 7102);
    Bind(2, 7103);
    const VRows before = Bindings();
    VAttachmentsDialog dialog(nullptr, TRIP, L"1", db.GetDatabase());
    wxListCtrl& list = *dialog.GetList();
    // Row 1 is the bridge just because everything is detached first. With the bridge and the
    // signal still bound, the candidates would be points 7101 and 7105, and row 1 would be the
    // switch at 2 km. So the list follows the queued state, not the tables, which still hold both
    // bindings.
    VObjectListAnswer answer(PickRow(1));
    const int result = RunModalSteps(dialog, {[&] {
        Select(list, 0);
        Command(dialog, VAttachmentsDialog::ID_DETACH_ALL);
        EXPECT_EQ(Cell(list, 0, 2), L"-");
        EXPECT_EQ(Cell(list, 2, 2), L"-");
        // A double click on the row binds as the menu's first entry does.
        ASSERT_TRUE(WaitForPainted(dialog));
        wxRect rect;
        ASSERT_TRUE(list.GetItemRect(3, rect));
        ASSERT_TRUE(MovePointerTo(list.ClientToScreen(rect.GetPosition() + wxPoint(40, rect.height / 2))));
        wxUIActionSimulator().MouseDblClick();
        // Both conditions are needed: the answer is marked as given before it has picked anything,
        // so the text appears in row 3 some time later.
        ASSERT_TRUE(WaitFor([&] { return answer.WasAnswered() && Cell(list, 3, 2) != L"-"; }, "the binding to show"));
        EXPECT_EQ(Cell(list, 3, 2), L"Искусственное сооружение Мост 3");
        Press(dialog, wxID_CANCEL);
    }});
    EXPECT_TRUE(answer.WasAnswered());
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(Bindings(), before);
}

// The binding was made meanwhile elsewhere: "ОК" shows the refusal, nothing of the queue stays,
// and the dialog stays open; once the other binding is gone "ОК" commits and ends with 5100.
TEST_F(AttachmentsDialogTest, AFailedApplyIsShownAndTheDialogStaysOpen)
{
    EnterTrip();
    Bind(2, 7103);
    VMessageBoxRecorder boxes;
    VAttachmentsDialog dialog(nullptr, TRIP, L"1", db.GetDatabase());
    wxListCtrl& list = *dialog.GetList();
    VObjectListAnswer answer(PickRow(0));
    const int result = RunModalSteps(dialog, {[&] {
        Select(list, 2);
        Command(dialog, VAttachmentsDialog::ID_DETACH_MARK);
        Select(list, 0);
        Command(dialog, VAttachmentsDialog::ID_ATTACH);
        // The object list has closed by now, so the binding of mark 0 is queued but not yet
        // applied. Inserting the same one here makes the next "ОК" fail.
        Bind(0, 7101);
        const VRows before = Bindings();
        Press(dialog, wxID_OK);
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
        EXPECT_TRUE(dialog.IsModal());
        EXPECT_EQ(Bindings(), before);
        EXPECT_EQ(dialog.GetBindings().GetQueue().size(), 2u);
        EXPECT_EQ(Cell(list, 0, 2), L"Стрелка Стр 7");
        db.Run({"delete from stw_opmark_to_point where stw_opmark_id = " + MarkId(0)});
        // The queue kept from the refused attempt is applied again as it stands: mark 2 loses the
        // signal and mark 0 gets the switch, without a new choice by the user.
        Press(dialog, wxID_OK);
    }});
    EXPECT_TRUE(answer.WasAnswered());
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(Bindings(), (VRows{{"mark 0", "7101"}}));
}

TEST_F(AttachmentsDialogTest, ATripWithoutMarksEndsWithOk)
{
    EnterTrip(TRIP, false);
    VMessageBoxRecorder boxes;
    VAttachmentsDialog dialog(nullptr, TRIP, L"1", db.GetDatabase());
    EXPECT_EQ(dialog.GetList()->GetItemCount(), 0);
    EXPECT_EQ(dialog.GetBindings().GetParkId(), 0);
    const int result = RunModalSteps(dialog, {[&] {
        // There is no row to select, so both commands must do nothing. An object list opened here
        // would stay open, because no VObjectListAnswer is waiting for it.
        Command(dialog, VAttachmentsDialog::ID_ATTACH);
        Command(dialog, VAttachmentsDialog::ID_DETACH_MARK);
        Press(dialog, wxID_OK);
    }});
    EXPECT_EQ(result, wxID_OK);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// Without a database to read the failure is shown and the dialog still opens, empty.
TEST_F(AttachmentsDialogTest, AFailedLoadIsShownAndTheDialogOpens)
{
    EnterTrip();
    VMessageBoxRecorder boxes;
    // Comes after EnterTrip, which needs the connection. Both dialogs read the database while
    // being constructed, so their error boxes are counted before either is shown: one for the
    // first dialog, two after the object list.
    db.GetDatabase()->Disconnect();
    VAttachmentsDialog dialog(nullptr, TRIP, L"1", db.GetDatabase());
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(dialog.GetList()->GetItemCount(), 0);
    // A child of `dialog` that also lives on the stack. Declared later, it is destroyed first;
    // otherwise the parent would delete it together with its other children.
    VObjectListDialog objects(&dialog, TRIP, db.GetDatabase(), {}, L"1", 7101);
    EXPECT_EQ(boxes.GetBoxes().size(), 2u);
    EXPECT_EQ(objects.GetList()->GetItemCount(), 0);
    // The modal call below blocks, so the press is queued beforehand and runs once the modal loop
    // handles pending events.
    wxTheApp->CallAfter([&] { Press(dialog, wxID_CANCEL); });
    EXPECT_EQ(ShowModalWithin(dialog), wxID_CANCEL);
}
