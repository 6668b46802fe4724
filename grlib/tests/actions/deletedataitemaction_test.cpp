/*
 * Checks that the deletion and flag actions act on a data provider's current item, or on all its
 * items, and when they must refuse. VGuardedMarks records the calls it gets, which isolates the
 * decision an action makes; the station and profile tests use real providers and follow an edit
 * into the database or the trip file. Actions go by the provider's state at the time of the call,
 * so a test sets the current index first and can reuse one action for several marks. The station
 * deletion stays in an open transaction until VSaveChangesAction commits it.
 */
#include "grlib/actions/deletedataitemaction.h"

#include "grlib/actions/actionroutes.h"
#include "grlib/actions/coordinateicons.h"
#include "grlib/actions/savechangesaction.h"
#include "grlib/actions/setactiveflagsaction.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "grlib/providers/profileelementsdata.h"
#include "grlib/providers/stationoperatormarkdata.h"
#include "grlib/providers/vectordata.h"
#include "grlib/tests/actions/coordinatetrip.h"
#include "grlib/tests/actions/routerecorder.h"
#include "grlib/tests/providers/stationtrip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Marks of which only those with flags 100 may be changed, as the station operator marks; the
// deletions are recorded.
class VGuardedMarks : public VVectorData
{
public:
    // The marks at indexes 0 and 2 carry flags 100 and may be edited; index 1 has 7 and may not.
    // The deleting and flag-setting overrides record the call and change no data, so the count
    // stays at three after a deletion.
    VGuardedMarks()
    {
        AddPoint(10, 0, 100);
        AddPoint(20, 0, 7);
        AddPoint(30, 0, 100);
    }
    bool IsEditable(std::size_t i) const override { return GetFlags(i) == 100; }
    void DeleteItem(std::size_t i) override { deleted.push_back(i); }
    void DeleteAll() override { ++deletedAll; }
    void SetFlags(std::size_t i, std::uint64_t value) override { flagged.push_back({i, value}); }

    std::vector<std::size_t> deleted;
    int deletedAll = 0;
    std::vector<std::pair<std::size_t, std::uint64_t>> flagged;
};

class DeleteDataItemActionTest : public VCoordinateTripTest
{
protected:
    void SetUp() override
    {
        // The base fixture has to be ready before Fill. Frame 600, for example, gets the value
        // 1600.
        VCoordinateTripTest::SetUp();
        Fill(PROFILE, [](std::size_t frame) { return 1000.0 + double(frame); });
    }

    std::vector<std::uint64_t> MarkFrames(VDataSet& trip) const
    {
        std::vector<std::uint64_t> frames;
        for (std::size_t i = 0; i < trip.GetProfileMarks().GetCount(); ++i)
            frames.push_back(trip.GetProfileMarks().GetItem(i).frameIndex);
        return frames;
    }
};

// The operator marks of the fixture's station trip 8001 on a copy of the test database: types 1,
// 100, 5 and 100 at 100, 300, 400 and 500 m; only the user's own marks (type 100) may be changed.
class StationMarkDeleteTest : public VStationTripTest
{
protected:
    void SetUp() override
    {
        // The order counts: the provider is built from the data set, the database and the
        // transaction, so the trip and the connection must be there first.
        OpenStationTrip("so_marks.r6f");
        Connect(copy.Connect());
        marks = std::make_shared<VStationOperatorMarkData>(database, transaction, dataSet, L"8001");
    }

    // The coordinates of the trip's marks another connection sees committed.
    std::vector<double> CommittedMarks() const
    {
        // A second connection with a transaction of its own cannot see uncommitted work of the
        // chart's transaction. The rows are ordered so that two results can be compared as
        // vectors.
        const auto other = copy.Connect();
        VIBTransaction reading;
        other->StartReadOnlyTransaction(reading);
        VIBDataHandlerParameter rows;
        other->ExecuteQuery(reading, "select abscoord from stw_opmark where stw_trail_id = 8001 order by abscoord",
                            rows);
        other->Commit(reading);
        std::vector<double> result;
        for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
            result.push_back(rows.GetValue(i, 0).GetDouble());
        return result;
    }

    VAprinfoTestDatabaseCopy copy;
    std::shared_ptr<VStationOperatorMarkData> marks;
};

} // namespace

TEST_F(StationMarkDeleteTest, OnlyTheUsersOwnMarksAreOfferedAndTheirDeletionIsSaved)
{
    // Taken before any deletion, this is the reference both for what others still see and for what
    // is left after the save.
    const std::vector<double> stored = CommittedMarks();
    VDeleteDataItemAction deleteMark(marks, L"Удалить метку");
    // The types at these indexes are 1, 100, 5 and 100, so the second and the fourth mark are
    // offered.
    const bool offered[] = {false, true, false, true};
    for (std::size_t i = 0; i < std::size(offered); ++i)
    {
        marks->SetCurrentIndex(i);
        EXPECT_EQ(deleteMark.IsEnabled(), offered[i]) << i;
    }
    VSaveChangesAction save({dataSet}, database, transaction, L"Сохранить изменения");
    EXPECT_FALSE(save.IsEnabled());

    marks->SetCurrentIndex(3);
    deleteMark.Execute();
    ASSERT_EQ(marks->GetCount(), 3u);
    // The mark at 500 m is gone, so the last of the three is the one at 400 m.
    EXPECT_DOUBLE_EQ(marks->GetX(2), 400);
    // Deleted in the chart's transaction: nobody else sees it before the save.
    EXPECT_EQ(CommittedMarks(), stored);
    ASSERT_TRUE(save.IsEnabled());
    save.Execute();
    std::vector<double> left = stored;
    left.erase(std::find(left.begin(), left.end(), 500.0));
    EXPECT_EQ(CommittedMarks(), left);
    EXPECT_FALSE(save.IsEnabled());
}

TEST_F(DeleteDataItemActionTest, DeletesTheCurrentItemThatMayBeChanged)
{
    struct Case
    {
        const char* what;
        bool active;
        std::size_t current;
        bool enabled;
    };
    // The list has indexes 0 to 2, so 3 lies just past the end. In the inactive case the item
    // itself is editable, which leaves the inactivity as the sole reason for the refusal.
    const Case cases[] = {
        {"an editable item", true, 0, true},
        {"the last item", true, 2, true},
        {"an item the provider keeps", true, 1, false},
        {"no current item", true, VDataProvider::noIndex, false},
        {"an index past the list", true, 3, false},
        {"an inactive provider", false, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto marks = std::make_shared<VGuardedMarks>();
        marks->SetActive(c.active);
        marks->SetCurrentIndex(c.current);
        VDeleteDataItemAction action(marks, L"Удалить метку");
        VRouteRecorder answering(true);
        // The menu offers only what is enabled.
        EXPECT_EQ(action.IsEnabled(), c.enabled);
        // For a disabled action RunAction must give NOT_RUN and leave the provider alone, so a
        // caller need not test IsEnabled first.
        EXPECT_EQ(RunAction(action, answering.Route()), c.enabled ? VActionFate::EXECUTED : VActionFate::NOT_RUN);
        EXPECT_EQ(marks->deleted, c.enabled ? std::vector<std::size_t>{c.current} : std::vector<std::size_t>{});
        // Deleting one mark asks nothing.
        EXPECT_TRUE(answering.questions.empty());
        EXPECT_TRUE(answering.shown.empty());
    }
}

TEST_F(DeleteDataItemActionTest, DeleteAllAsksFirst)
{
    struct Case
    {
        const char* what;
        bool active;
        bool empty;
        bool yes;
        VActionFate fate;
    };
    const Case cases[] = {
        {"answered Yes", true, false, true, VActionFate::EXECUTED},
        {"answered No", true, false, false, VActionFate::DECLINED},
        {"an inactive provider", false, false, true, VActionFate::NOT_RUN},
        {"an empty provider", true, true, true, VActionFate::NOT_RUN},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto marks = std::make_shared<VGuardedMarks>();
        // Clear empties the points without going through DeleteAll, so the counter stays at 0.
        if (c.empty)
            marks->Clear();
        marks->SetActive(c.active);
        VDeleteAllAction action(marks, L"Удалить разметку");
        EXPECT_EQ(action.GetIcon(), DELETE_ALL_ICON);
        VRouteRecorder answering(c.yes);
        EXPECT_EQ(RunAction(action, answering.Route()), c.fate);
        EXPECT_EQ(marks->deletedAll, c.fate == VActionFate::EXECUTED ? 1 : 0);
        // Both answers count as asked; the question is skipped just when the action was not run.
        const bool asked = c.fate != VActionFate::NOT_RUN;
        const std::vector<std::wstring> question{L"Данные будут удалены. Продолжить?"};
        EXPECT_EQ(answering.questions, asked ? question : std::vector<std::wstring>{});
        EXPECT_TRUE(answering.shown.empty());
    }
}

TEST_F(DeleteDataItemActionTest, SetActiveFlagsOnlyChangesOtherFlags)
{
    struct Case
    {
        const char* what;
        std::size_t current;
        std::uint64_t flags;
        bool enabled;
    };
    // Index 1 holds flags 7 and may take 100 even though IsEditable is false for it: this action
    // compares the flags and does not go by that guard. Index 0 already has 100, so setting it
    // again is not offered.
    const Case cases[] = {
        {"other flags", 1, 100, true},
        {"the same flags", 0, 100, false},
        {"no current item", VDataProvider::noIndex, 100, false},
        {"an index past the list", 3, 100, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto marks = std::make_shared<VGuardedMarks>();
        marks->SetCurrentIndex(c.current);
        VSetActiveFlagsAction action(marks, c.flags, L"Объявить");
        EXPECT_EQ(action.IsEnabled(), c.enabled);
        if (c.enabled)
        {
            action.Execute();
            EXPECT_EQ(marks->flagged, (std::vector<std::pair<std::size_t, std::uint64_t>>{{c.current, c.flags}}));
        }
    }
}

TEST_F(DeleteDataItemActionTest, ProfileElementEditsReachTheTripFile)
{
    // Marks on frames 40, 600 (a vertical curve) and 1160.
    auto provider = std::make_shared<VProfileElementsData>(dataSet);
    // All three act on the provider's current index at the moment of the call. Flags 0 make the
    // mark a straight element and flags 1 a vertical curve.
    VSetActiveFlagsAction straight(provider, 0, L"Объявить прямой");
    VSetActiveFlagsAction vertical(provider, 1, L"Объявить вертикальной кривой");
    VDeleteDataItemAction deleteMark(provider, L"Удалить метку");

    provider->SetCurrentIndex(1);
    EXPECT_TRUE(straight.IsEnabled());
    EXPECT_FALSE(vertical.IsEnabled());
    straight.Execute();
    EXPECT_FALSE(straight.IsEnabled());
    EXPECT_TRUE(vertical.IsEnabled());
    // Mark 0 starts as a straight one, so after the two edits the kinds of marks 0 and 1 are
    // swapped, as the reopened file must show.
    provider->SetCurrentIndex(0);
    EXPECT_FALSE(straight.IsEnabled());
    vertical.Execute();

    // Deleting the last mark leaves the indexes of the two edited ones as they were.
    provider->SetCurrentIndex(2);
    ASSERT_TRUE(deleteMark.IsEnabled());
    deleteMark.Execute();
    EXPECT_EQ(MarkFrames(*dataSet), (std::vector<std::uint64_t>{40, 600}));
    EXPECT_TRUE(dataSet->IsChanged(PROF_MARKS));

    ASSERT_TRUE(dataSet->Save()) << WStringToUtf8(dataSet->GetLastError());
    const auto reopened = Reopened();
    ASSERT_TRUE(reopened->Load(PROF_MARKS));
    EXPECT_EQ(MarkFrames(*reopened), (std::vector<std::uint64_t>{40, 600}));
    const VProfileMarkList& marks = reopened->GetProfileMarks();
    ASSERT_EQ(marks.GetCount(), 2u);
    EXPECT_TRUE(marks.GetItem(0).curve);
    EXPECT_FALSE(marks.GetItem(1).curve);

    // "Удалить разметку": the file keeps no mark.
    VDeleteAllAction deleteAll(provider, L"Удалить разметку");
    ASSERT_TRUE(deleteAll.IsEnabled());
    // Execute is called directly, so the question that RunAction puts before a deletion does not
    // arise here.
    deleteAll.Execute();
    EXPECT_EQ(provider->GetCount(), 0u);
    EXPECT_FALSE(deleteAll.IsEnabled());
    ASSERT_TRUE(dataSet->Save()) << WStringToUtf8(dataSet->GetLastError());
    const auto emptied = Reopened();
    // The result of Load is not asserted; the check is that the list is empty in either event.
    emptied->Load(PROF_MARKS);
    EXPECT_EQ(emptied->GetProfileMarks().GetCount(), 0u);
}

TEST_F(DeleteDataItemActionTest, RefuseAnEmptyProvider)
{
    // As temporaries that are not run, these show that a null provider is refused by the
    // constructor.
    const std::function<void()> builds[] = {
        [] { VDeleteDataItemAction(nullptr, L"Удалить метку"); },
        [] { VDeleteAllAction(nullptr, L"Удалить разметку"); },
        [] { VSetActiveFlagsAction(nullptr, 0, L"Объявить прямой"); },
    };
    for (std::size_t i = 0; i < std::size(builds); ++i)
    {
        SCOPED_TRACE(i);
        try
        {
            builds[i]();
            ADD_FAILURE() << "built without a provider";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_EQ(std::string(error.what()).rfind("Null pointer [", 0), 0u) << error.what();
        }
    }
}
