// The trip commands against another user's work on the same database: a trip whose row another
// attachment holds changed, and the same new trip entered by two attachments. The cases run on
// the embedded engine and, as ServerTest, on the server that run_server_test.sh starts.

#include "admin/tripdeleting.h"
#include "admin/triploading.h"

#include "admin/tests/tripcommandtest.h"
#include "baselib/core/singleton.h"
#include "calclib/options/systemoptions.h"
#include "calclib/trips/tripconflict.h"
#include "calclib/trips/triploading.h"
#include "dblib/tests/fixtures/rowlock.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "uilib/databasedialogs/databaseconnection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

class TripConflictTest : public VTripCommandTest
{
protected:
    TripConflictTest()
    {
        // The programs' own bound, short enough for a test: two steps of the wait.
        VOption& wait = VSingleton<VSystemOptions>::Instance().GetOption(L"DB_LOCK_WAIT");
        savedWait = wait.GetValue();
        wait.SetValue(L"2");
        target = db.GetDatabase();
        path = db.GetPath();
    }
    ~TripConflictTest() override
    {
        VSingleton<VSystemOptions>::Instance().GetOption(L"DB_LOCK_WAIT").SetValue(savedWait);
    }

    // Another attachment to the database the commands work on.
    std::shared_ptr<VIBDatabase> Attach() const
    {
        auto other = std::make_shared<VIBDatabase>();
        other->Connect(server.c_str(), path.c_str(), "SYSDBA", password.c_str(), true);
        return other;
    }

    // The commands' context on the target, its lock waits bound as the programs bind them.
    VTripCommandContext TargetContext()
    {
        BoundLockWaits(*target);
        VTripCommandContext context = Context();
        context.database = target;
        return context;
    }

    std::string Cell(const std::string& sql) const { return WStringToUtf8(SingleText(*target, sql)); }
    std::string TripId(const std::string& name) const
    {
        return Cell("select id from msr_trail where filename = '" + name + "'");
    }
    void Run(const std::string& sql) const
    {
        VIBTransaction transaction;
        target->StartTransaction(transaction);
        target->ExecuteImmediate(transaction, sql);
        target->Commit(transaction);
    }

    // The two trips entered with the oversteps (the first with an overstep row of an earlier load,
    // which the synthetic ride itself has none of).
    void EnterTwoTrips()
    {
        MainTrip("first.t6f", 1);
        MainTrip("second.t6f", 2);
        kindsAnswer = VTripDataKinds{0};
        EnterOrUpdateTrails(TargetContext(), Selection(files, {"first.t6f", "second.t6f"}));
        ASSERT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
        Run("insert into msr_oversteps (msr_trail_id) values (" + TripId("first.t6f") + ")");
        boxes.Clear();
    }

    // The holds of another user on the first trip: its trip row, one of its overstep rows.
    std::vector<std::string> Holds() const
    {
        const std::string id = TripId("first.t6f");
        return {"update msr_trail set fio = 'другой' where id = " + id,
                "update msr_oversteps set msr_trail_id = msr_trail_id where id = (select min(id) from msr_oversteps "
                "where msr_trail_id = " + id + ")"};
    }

    // The message names the trip and the conflict in the system's words, without the server's.
    static void ExpectConflictWords(const std::wstring& text, const std::wstring& conflict)
    {
        EXPECT_NE(text.find(L"first.t6f (поездка "), std::wstring::npos) << WStringToUtf8(text);
        EXPECT_NE(text.find(conflict), std::wstring::npos) << WStringToUtf8(text);
        EXPECT_EQ(text.find(L"update conflicts"), std::wstring::npos) << WStringToUtf8(text);
        EXPECT_EQ(text.find(L"insert into"), std::wstring::npos) << WStringToUtf8(text);
    }

    void CheckHeldTripUpdate()
    {
        EnterTwoTrips();
        const std::int64_t first = std::stoll(TripId("first.t6f"));
        for (const std::string& hold : Holds())
        {
            // The second trip's load time cleared, so that its load shows.
            Run("update msr_trail set otst_date = NULL where filename = 'second.t6f'");
            const VMeasurementSnapshot before = TakeMeasurementSnapshot(*target, first);
            windows.GetProgress().Clear();
            boxes.Clear();
            VRowLock held(Attach(), hold);

            EnterOrUpdateTrails(TargetContext(), Selection(files, {"first.t6f", "second.t6f"}));

            EXPECT_FALSE(held.WasForced()) << hold << ": the update waited until the other user ended";
            held.Release();
            const auto reports = Boxes(L"Операция завершена с ошибками");
            ASSERT_FALSE(reports.empty()) << hold << "\n" << boxes.Texts();
            EXPECT_EQ(reports[0].text.find(L"1: first.t6f\n"), 0u) << WStringToUtf8(reports[0].text);
            ExpectConflictWords(reports[0].text, L"изменяет другой пользователь (конфликт блокировок)");
            EXPECT_EQ(reports[0].text.find(L"second.t6f"), std::wstring::npos) << WStringToUtf8(reports[0].text);
            EXPECT_EQ(TakeMeasurementSnapshot(*target, first), before) << hold;
            EXPECT_EQ(Cell("select count(*) from msr_trail where filename = 'second.t6f' and otst_date is not null"), "1")
                << hold;
            bool waitShown = false;
            for (const std::wstring& line : windows.GetProgress().Messages(1))
                waitShown = waitShown || line.find(L"first.t6f :: " + TRIP_LOCK_WAIT_TEXT) != std::wstring::npos;
            EXPECT_TRUE(waitShown) << hold;
        }
    }

    void CheckHeldTripDeletion()
    {
        EnterTwoTrips();
        const std::int64_t first = std::stoll(TripId("first.t6f"));
        const VMeasurementSnapshot before = TakeMeasurementSnapshot(*target, first);
        for (const std::string& hold : Holds())
        {
            boxes.Clear();
            VRowLock held(Attach(), hold);
            DeleteStoredTrails(TargetContext(), Selection(trails, {"first.t6f"}));
            EXPECT_FALSE(held.WasForced()) << hold << ": the deletion waited until the other user ended";
            held.Release();
            const auto errors = Boxes(L"Ошибка");
            ASSERT_EQ(errors.size(), 1u) << hold << "\n" << boxes.Texts();
            ExpectConflictWords(errors[0].text, L"изменяет другой пользователь (конфликт блокировок). Поездка не удалена");
            // The statement and the server's words stand under the message.
            EXPECT_EQ(errors[0].details.find(L"delete from msr_trail"), 0u) << WStringToUtf8(errors[0].details);
            EXPECT_NE(errors[0].details.find(L"update conflicts with concurrent update"), std::wstring::npos)
                << WStringToUtf8(errors[0].details);
            EXPECT_EQ(TakeMeasurementSnapshot(*target, first), before) << hold;
            EXPECT_EQ(Listed(trails, "first.t6f"), 1u);
        }
        // With the trip free, the next deletion of the two goes through.
        DeleteStoredTrails(TargetContext(), Selection(trails, {"first.t6f", "second.t6f"}));
        EXPECT_EQ(Cell("select count(*) from msr_trail where filename in ('first.t6f', 'second.t6f')"), "0");
    }

    // Another attachment enters the new trip and, before it commits, this one enters it too: one
    // entry stays, this one is told who entered it.
    void CheckSameNewTrip()
    {
        const VFileName file = MainTrip("new.t6f", 3);
        kindsAnswer = VTripDataKinds{0};
        const auto other = Attach();
        VRecordingWindows otherWindows;
        bool entered = false;
        otherWindows.GetProgress().SetMessageHook([&](unsigned level, const std::wstring& text) {
            if (level != 0 || text != L"Подтверждение информации" || entered)
                return;
            entered = true;
            EnterOrUpdateTrails(TargetContext(), Selection(files, {"new.t6f"}));
        });
        std::vector<VFileName> loaded;
        const std::wstring otherErrors =
            LoadTrailsToDatabase(other, {file}, false, true, {0}, loaded, otherWindows.Factory());

        ASSERT_TRUE(entered);
        EXPECT_EQ(otherErrors, L"");
        EXPECT_EQ(loaded.size(), 1u);
        EXPECT_EQ(Cell("select count(*) from msr_trail where filename = 'new.t6f'"), "1");
        const auto reports = Boxes(L"Операция завершена с ошибками");
        ASSERT_FALSE(reports.empty()) << boxes.Texts();
        EXPECT_NE(reports[0].text.find(L"new.t6f (поездка "), std::wstring::npos) << WStringToUtf8(reports[0].text);
        EXPECT_NE(reports[0].text.find(L"одновременно заносит в базу другой пользователь"), std::wstring::npos)
            << WStringToUtf8(reports[0].text);
        EXPECT_EQ(reports[0].text.find(L"violation"), std::wstring::npos) << WStringToUtf8(reports[0].text);
    }

    std::shared_ptr<VIBDatabase> target;
    std::string server;
    std::string path;
    std::string password;

private:
    std::wstring savedWait;
};

// The same on a copy of the fixture database that the test server holds.
class ServerTest : public TripConflictTest
{
protected:
    void SetUp() override
    {
        const char* host = std::getenv("SLEDIX_TEST_SERVER");
        const char* folder = std::getenv("SLEDIX_TEST_SERVER_FOLDER");
        const char* secret = std::getenv("SLEDIX_SYSDBA_PASSWORD");
        if (!host || !folder || !secret)
            GTEST_SKIP() << "needs the server that run_server_test.sh starts";
        server = host;
        password = secret;
        path = std::string(folder) + "/conflicts.fdb";
        std::filesystem::copy_file(VAprinfoTestDatabase::Get().GetPristinePath(), path,
                                   std::filesystem::copy_options::overwrite_existing);
        target = Attach();
    }
    void TearDown() override
    {
        if (target && target != db.GetDatabase())
            target->Disconnect();
        if (!path.empty() && path != db.GetPath())
            std::filesystem::remove(path);
    }
};

} // namespace

TEST_F(TripConflictTest, AHeldTripEndsItsUpdateAfterTheWaitAndTheNextTripIsUpdated)
{
    CheckHeldTripUpdate();
}

TEST_F(TripConflictTest, AHeldTripIsNotDeletedAndTheBoxNamesItAboveTheServersWords)
{
    CheckHeldTripDeletion();
}

TEST_F(TripConflictTest, TheSameNewTripEnteredTwiceIsEnteredOnce)
{
    CheckSameNewTrip();
}

TEST_F(ServerTest, AHeldTripEndsItsUpdateAfterTheWaitAndTheNextTripIsUpdated)
{
    CheckHeldTripUpdate();
}

TEST_F(ServerTest, AHeldTripIsNotDeletedAndTheBoxNamesItAboveTheServersWords)
{
    CheckHeldTripDeletion();
}

TEST_F(ServerTest, TheSameNewTripEnteredTwiceIsEnteredOnce)
{
    CheckSameNewTrip();
}
