#include "grlib/actions/savechangesaction.h"

#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "grlib/actions/aligncoordinatesaction.h"
#include "grlib/actions/coordinateicons.h"
#include "grlib/actions/setactiveflagsaction.h"
#include "grlib/actions/shiftcoordinatesaction.h"
#include "grlib/providers/profileelementsdata.h"
#include "grlib/tests/actions/coordinatetrip.h"
#include "grlib/tests/fixtures/dialogfakes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The trip of the chart, a second trip in a folder of its own, and the chart's database with a
// transaction open on it.
class SaveChangesActionTest : public VCoordinateTripTest
{
protected:
    void SetUp() override
    {
        VCoordinateTripTest::SetUp();
        std::filesystem::create_directory(folder / "second");
        secondTrip = WriteSyntheticTrip((folder / "second" / "trip.t6f").wstring(), CoordinateSpec());
        second = boost::make_shared<VDataSet>();
        ASSERT_TRUE(second->Open(VFileName(secondTrip.fileName), 1));
        ASSERT_TRUE(second->Load(ABS_COORD));

        testDatabase.Run({"CREATE TABLE T_EDITS (ID INTEGER)"});
        database = testDatabase.Connect();
        database->StartTransaction(*transaction);
    }

    void TearDown() override
    {
        if (transaction->handle)
            database->Rollback(*transaction);
    }

    // What another connection sees committed.
    std::size_t CommittedEdits() const
    {
        const auto other = testDatabase.Connect();
        VIBTransaction reading;
        other->StartReadOnlyTransaction(reading);
        VIBDataHandlerParameter rows;
        other->ExecuteQuery(reading, "select ID from T_EDITS", rows);
        other->Commit(reading);
        return rows.GetRowCount();
    }

    void EditInTheDatabase() { database->ExecuteImmediate(*transaction, "insert into T_EDITS (ID) values (1)"); }

    VSaveChangesAction Action()
    {
        return VSaveChangesAction({dataSet, nullptr, second}, database, transaction, L"Сохранить изменения");
    }

    VSyntheticTrip secondTrip;
    boost::shared_ptr<VDataSet> second;
    VTestDatabase testDatabase;
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction = std::make_shared<VIBTransaction>();
};

} // namespace

TEST_F(SaveChangesActionTest, EnabledWhileSomethingIsUnsaved)
{
    EXPECT_EQ(Action().GetIcon(), SAVE_CHANGES_ICON);
    EXPECT_FALSE(Action().IsEnabled());
    EXPECT_FALSE(VSaveChangesAction({}, nullptr, nullptr, L"Сохранить изменения").IsEnabled());

    // "Сдвинуть ..." cancelled moves nothing but leaves the coordinates to be saved.
    auto cancelled = std::make_shared<VFakeInputDialog>();
    VShiftCoordinatesAction(second, 0, L"Сдвинуть ...", cancelled).Execute();
    ASSERT_EQ(cancelled->asked.size(), 1u);
    EXPECT_TRUE(Action().IsEnabled());
    EXPECT_FALSE(VSaveChangesAction({dataSet}, database, transaction, L"Сохранить изменения").IsEnabled());

    EditInTheDatabase();
    EXPECT_TRUE(transaction->executed);
    EXPECT_TRUE(VSaveChangesAction({dataSet}, database, transaction, L"Сохранить изменения").IsEnabled());
    EXPECT_FALSE(VSaveChangesAction({dataSet}, database, nullptr, L"Сохранить изменения").IsEnabled());
}

TEST_F(SaveChangesActionTest, WritesEveryChangedTripAndCommits)
{
    // The edits of the coordinate and mark-list actions, on both trips.
    VShiftCoordinatesAction(dataSet, 2.5, L"Сдвинуть вправо (Ctrl+R)").Execute();
    Fill(PROFILE, [](std::size_t frame) { return 1000.0 + double(frame); });
    auto marks = std::make_shared<VProfileElementsData>(dataSet);
    marks->SetCurrentIndex(1);
    VSetActiveFlagsAction(marks, 0, L"Объявить прямой").Execute();
    second->GetAbsCoord().GetItem(1199) += 0.5;
    VAlignCoordinatesAction(second, L"Установить постоянный шаг измерений").Execute();
    const std::vector<double> shifted = Coordinates(*dataSet);
    const std::vector<double> aligned = Coordinates(*second);
    EditInTheDatabase();
    const isc_tr_handle before = transaction->handle;

    VSaveChangesAction action = Action();
    ASSERT_TRUE(action.IsEnabled());
    action.Execute();
    EXPECT_TRUE(dataSet->GetChangedCodes().empty());
    EXPECT_TRUE(second->GetChangedCodes().empty());
    EXPECT_EQ(CommittedEdits(), 1u);
    // A new transaction on the same connection, with nothing pending.
    EXPECT_NE(transaction->handle, 0u);
    EXPECT_NE(transaction->handle, before);
    EXPECT_FALSE(transaction->executed);
    EXPECT_FALSE(action.IsEnabled());

    const auto first = Reopened();
    EXPECT_EQ(Coordinates(*first), shifted);
    ASSERT_TRUE(first->Load(PROF_MARKS));
    ASSERT_EQ(first->GetProfileMarks().GetCount(), 3u);
    EXPECT_FALSE(first->GetProfileMarks().GetItem(1).curve);
    auto reopenedSecond = boost::make_shared<VDataSet>();
    ASSERT_TRUE(reopenedSecond->Open(VFileName(secondTrip.fileName), 1));
    ASSERT_TRUE(reopenedSecond->Load(ABS_COORD));
    EXPECT_EQ(Coordinates(*reopenedSecond), aligned);
    ASSERT_TRUE(reopenedSecond->Load(HISTORY));
    EXPECT_EQ(LastHistoryText(*reopenedSecond).rfind(L"Установка постоянного шага измерений. Новый шаг: ", 0), 0u);
}

TEST_F(SaveChangesActionTest, WithoutChangedTripsOnlyCommits)
{
    EditInTheDatabase();
    const auto stamp = std::filesystem::last_write_time(std::filesystem::path(trip.fileName));
    VSaveChangesAction action = Action();
    ASSERT_TRUE(action.IsEnabled());
    action.Execute();
    EXPECT_EQ(CommittedEdits(), 1u);
    EXPECT_NE(transaction->handle, 0u);
    EXPECT_FALSE(transaction->executed);
    EXPECT_EQ(std::filesystem::last_write_time(std::filesystem::path(trip.fileName)), stamp);
}

TEST_F(SaveChangesActionTest, ATripThatCannotBeWrittenIsNamedAndStopsBeforeTheCommit)
{
    VShiftCoordinatesAction(dataSet, 2.5, L"Сдвинуть вправо (Ctrl+R)").Execute();
    VShiftCoordinatesAction(second, 2.5, L"Сдвинуть вправо (Ctrl+R)").Execute();
    EditInTheDatabase();
    const isc_tr_handle open = transaction->handle;
    // The second trip's folder is gone: its file cannot be replaced.
    std::filesystem::rename(folder / "second", folder / "moved");

    try
    {
        Action().Execute();
        FAIL() << "a trip that was not written passed as saved";
    }
    catch (const std::runtime_error& error)
    {
        const std::string text = error.what();
        EXPECT_EQ(text.rfind("Не удалось записать данные. Файл " + WStringToUtf8(secondTrip.fileName) + ": ", 0), 0u)
            << text;
        EXPECT_NE(text.find("savechangesaction.cpp:"), std::string::npos) << text;
    }
    // The first trip is saved, the second still to be saved, the database work still open.
    EXPECT_TRUE(dataSet->GetChangedCodes().empty());
    EXPECT_EQ(second->GetChangedCodes(), CoordinateCodes());
    EXPECT_EQ(transaction->handle, open);
    EXPECT_TRUE(transaction->executed);
    EXPECT_EQ(CommittedEdits(), 0u);
    EXPECT_EQ(Coordinates(*Reopened()), Coordinates(*dataSet));
}
