#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "dblib/connection/transactionguard.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

const wchar_t FEW_MARKS[] = L"Число меток профиля для станционного пути меньше двух\n";

// The station park of the fixture scripts; the log of each test is looked at.
class AprinfoDbStationTest : public VTestFolder
{
protected:
    static bool Load(VAprinfo& aprinfo, VIBDatabase& connection, const std::wstring& wayCode,
                     const std::wstring& fileName)
    {
        return aprinfo.LoadStationWayFromDB(connection, L"Альфа", L"123", L"Парк А", wayCode, fileName);
    }

    std::shared_ptr<VIBDatabase> database = VAprinfoTestDatabase::Get().Connect();
};

struct VKm
{
    std::int32_t km;
    double base;
    double end;
    float start_m;
};

void ExpectKms(const VAprinfo& aprinfo, const std::vector<VKm>& expected)
{
    ASSERT_EQ(expected.size(), aprinfo.kmList.GetCount());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const VAprinfoKmRecord& km = aprinfo.kmList.GetItem(i);
        SCOPED_TRACE(km.km);
        EXPECT_EQ(expected[i].km, km.km);
        EXPECT_EQ(expected[i].base, km.base);
        EXPECT_EQ(expected[i].end, km.end);
        EXPECT_EQ(expected[i].start_m, km.start_m);
    }
}

TEST_F(AprinfoDbStationTest, AWayDrivenFromItsEndCountsKmsDownwardsFromTheBindingPoint)
{
    // Start point at 820, end point at 120, binding point km 5 m 30 at 500.
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *database, L"1", L"w1_down.r6f")) << aprinfo.message;
    EXPECT_EQ(VAprinfo::FromDatabaseRideDate, aprinfo.GetLoadMode());
    EXPECT_EQ(L"Станционные пути", aprinfo.mode);
    EXPECT_EQ(L"", aprinfo.message);
    EXPECT_FALSE(aprinfo.error);
    EXPECT_EQ(L"Альфа", aprinfo.stName);
    EXPECT_EQ(L"123", aprinfo.stCode);
    EXPECT_EQ(L"Парк А", aprinfo.parkName);
    EXPECT_EQ(L"1", aprinfo.wayName);
    EXPECT_EQ(L"w1_down.r6f", aprinfo.fileName);
    EXPECT_EQ(120, aprinfo.absCoordBase);
    EXPECT_EQ(820, aprinfo.absCoordEnd);

    // Km 5 ends 30 m after the binding point and is laid backward; km 4 follows.
    ExpectKms(aprinfo, {{5, -470, 530, 0}, {4, 530, 1530, 0}});
    EXPECT_EQ(-1000, aprinfo.kmList.GetItem(0).len);
    EXPECT_EQ(VWayCoord(5, 30), aprinfo.GetRealCoord(500));
    EXPECT_EQ(VWayCoord(4, 70), aprinfo.GetRealCoord(1460));
    EXPECT_EQ(aprinfo.GetRealCoord(120), aprinfo.section.start);
    EXPECT_EQ(aprinfo.GetRealCoord(820), aprinfo.section.end);

    ASSERT_EQ(1u, aprinfo.speedList.GetCount());
    const VAprinfoSpeedRecord& speed = aprinfo.speedList.GetItem(0);
    EXPECT_EQ(120, speed.base);
    EXPECT_EQ(820, speed.end);
    EXPECT_EQ(VSpeeds(40, 40, 40), speed.spd);
    // The other lists hold their default record over the section.
    EXPECT_EQ(1u, aprinfo.nwidthStraightList.GetCount());

    // The profile marks in coordinate order, whatever the order of the rows.
    ASSERT_EQ(2u, aprinfo.profList.GetCount());
    EXPECT_EQ(300, aprinfo.profList.GetItem(0).coord);
    EXPECT_EQ(10.5f, aprinfo.profList.GetItem(0).value);
    EXPECT_EQ(600, aprinfo.profList.GetItem(1).coord);
    EXPECT_EQ(11.25f, aprinfo.profList.GetItem(1).value);
    EXPECT_EQ(0u, database->GetOpenTransactionCount());
}

TEST_F(AprinfoDbStationTest, BoundsAndKmsOfTheFixtureTrips)
{
    const struct
    {
        const wchar_t* way;
        const wchar_t* file;
        double base;
        double end;
        std::vector<VKm> kms;
    } cases[] = {
        // A start point without an end point, no binding point: the trip's bounds, kms of ten
        // 100 m pickets from km 0 at the base until the end is covered.
        {L"1", L"w1_nobind.r6f", 0, 2500, {{0, 0, 1000, 0}, {1, 1000, 2000, 0}, {2, 2000, 3000, 0}}},
        // A first picket of 0 m is dropped: km 3 starts at metre 100.
        {L"2", L"w2_pickets.r6f", 0, 1500, {{3, 0, 900, 100}, {4, 900, 1900, 0}}},
        // The binding point at 700 lies beyond the end point at 600 and widens the bounds; km 2
        // has pickets 3 and 4 of 60 and 70 m and 100 m for the others.
        {L"2", L"w2_outside.r6f", 200, 700, {{2, -230, 700, 0}, {3, 700, 1600, 100}}},
        // A km whose pickets are all 0 m has no length; the next km goes on from there.
        {L"3", L"w3_zero.r6f", 0, 2500,
         {{0, 0, 1000, 0}, {1, 1000, 1000, 0}, {2, 1000, 2000, 0}, {3, 2000, 3000, 0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.file);
        VAprinfo aprinfo;
        ASSERT_TRUE(Load(aprinfo, *database, c.way, c.file)) << aprinfo.message;
        EXPECT_EQ(c.base, aprinfo.absCoordBase);
        EXPECT_EQ(c.end, aprinfo.absCoordEnd);
        ExpectKms(aprinfo, c.kms);
    }
}

TEST_F(AprinfoDbStationTest, PicketLengthsFillTheMissingNumbersWith100m)
{
    std::map<std::int32_t, std::int32_t> standard;
    for (std::int32_t number = 1; number <= 10; ++number)
        standard[number] = 100;
    std::map<std::int32_t, std::int32_t> short80;
    for (std::int32_t number = 1; number <= 10; ++number)
        short80[number] = 80;
    std::map<std::int32_t, std::int32_t> two = standard;
    two[3] = 60;
    two[4] = 70;
    std::map<std::int32_t, std::int32_t> zeroFirst = standard;
    zeroFirst[1] = 0;
    const struct
    {
        std::int64_t way;
        std::int32_t km;
        std::map<std::int32_t, std::int32_t> lengths;
    } cases[] = {{6002, 5, short80}, {6002, 2, two}, {6002, 3, zeroFirst}, {6001, 9, standard}, {-1, 0, standard}};
    VTransactionGuard guard(*database);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.way << " km " << c.km);
        EXPECT_EQ(c.lengths, VAprinfo::GetStationPicketLengths(*database, guard.Get(), c.way, c.km));
    }
    guard.Commit();

    // A failed statement rolls the transaction back and fills nothing in.
    VAprinfoTestDatabaseCopy copy;
    copy.Run({"drop procedure get_realpiket_piketazh", "alter table stw_nst_picket drop constraint LEN_PK_VALUE",
              "alter table stw_nst_picket drop len"});
    const auto broken = copy.Connect();
    VTransactionGuard failing(*broken);
    EXPECT_TRUE(VAprinfo::GetStationPicketLengths(*broken, failing.Get(), 6002, 5).empty());
    EXPECT_EQ(0u, broken->GetOpenTransactionCount());
}

TEST_F(AprinfoDbStationTest, ProfileMarksOfATripWithOneMark)
{
    VAprinfo aprinfo;
    // Not loaded: nothing changes.
    EXPECT_FALSE(aprinfo.LoadStationWayProfMarks(*database, L"w1_down.r6f"));
    EXPECT_EQ(0u, aprinfo.profList.GetCount());

    ASSERT_TRUE(Load(aprinfo, *database, L"1", L"w1_nobind.r6f"));
    EXPECT_EQ(FEW_MARKS, aprinfo.message);
    ASSERT_EQ(1u, aprinfo.profList.GetCount());
    EXPECT_EQ(1200, aprinfo.profList.GetItem(0).coord);
    EXPECT_EQ(10.5f, aprinfo.profList.GetItem(0).value);

    // Called alone on a loaded container it replaces the list.
    EXPECT_TRUE(aprinfo.LoadStationWayProfMarks(*database, L"w1_down.r6f"));
    EXPECT_EQ(L"", aprinfo.message);
    EXPECT_EQ(2u, aprinfo.profList.GetCount());

    VIBDatabase closed;
    EXPECT_FALSE(aprinfo.LoadStationWayProfMarks(closed, L"w1_down.r6f"));
    EXPECT_EQ(L"Отсутствует соединение с БД", aprinfo.message);
    EXPECT_EQ(2u, aprinfo.profList.GetCount());
}

TEST_F(AprinfoDbStationTest, EveryFailureGivesItsTextAndLeavesTheContainerNotLoaded)
{
    // Replaces the marks by a view whose position of mark 6002 (the end point of w1_down.r6f)
    // fails when it is read.
    const std::vector<std::string> failingEndMark = {
        "alter table stw_opmark_to_point drop constraint FK_STW_OPMARK_TO_POINT_1",
        "create table opmark_rows (id bigint, stw_trail_id bigint, abscoord double precision)",
        "insert into opmark_rows select id, stw_trail_id, abscoord from stw_opmark",
        "drop table stw_opmark",
        "create view stw_opmark (id, stw_trail_id, abscoord) as select id, stw_trail_id, "
        "case when id = 6002 then 1 / 0 else abscoord end from opmark_rows"};
    // The same for mark 6003, the picket binding point of w1_down.r6f.
    std::vector<std::string> failingBindingMark = failingEndMark;
    failingBindingMark.back() = "create view stw_opmark (id, stw_trail_id, abscoord) as select id, stw_trail_id, "
                                "case when id = 6003 then 1 / 0 else abscoord end from opmark_rows";
    const struct
    {
        std::vector<std::string> breakage;
        const wchar_t* way;
        const wchar_t* file;
        const wchar_t* message;
        bool error;
    } cases[] = {
        {{"alter table stw_trail drop end_abs"}, L"1", L"w1_down.r6f", L"Ошибка при получении границ поездки", true},
        {{}, L"1", L"none.r6f", L"Отсутствует информация о поездке", false},
        {{}, L"4", L"w4_twice.r6f", L"Не уникальная запись о поездке", false},
        {{"alter table enu_point_type drop name"}, L"1", L"w1_down.r6f", L"Ошибка при получении точки начала пути",
         true},
        {{}, L"4", L"w4_starts.r6f", L"Не уникальная точка начала пути", false},
        {failingEndMark, L"1", L"w1_down.r6f", L"Ошибка при получении точки конца пути", true},
        {{}, L"4", L"w4_ends.r6f", L"Не уникальная точка конца пути", false},
        {failingBindingMark, L"1", L"w1_down.r6f",
         L"Ошибка при получении точки привязки пикетажа", true},
        {{}, L"4", L"w4_bindings.r6f", L"Не уникальная точка привязки пикетажа", false},
        // The pickets cannot be read: the load ends here instead of going on without them.
        {{"alter table stw_nst_picket drop constraint LEN_PK_VALUE", "alter table stw_nst_picket drop len"}, L"1",
         L"w1_down.r6f", L"Ошибка при получении пикетов", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.file << " " << c.message);
        std::unique_ptr<VAprinfoTestDatabaseCopy> copy;
        std::shared_ptr<VIBDatabase> connection = database;
        if (!c.breakage.empty())
        {
            copy = std::make_unique<VAprinfoTestDatabaseCopy>();
            // The server's picket procedure reads every table broken here; it goes first.
            copy->Run({"drop procedure get_realpiket_piketazh"});
            copy->Run(c.breakage);
            connection = copy->Connect();
        }
        const std::size_t serverTexts = CountLogged(L"Ошибка БД: ");
        VAprinfo aprinfo;
        EXPECT_FALSE(Load(aprinfo, *connection, c.way, c.file));
        EXPECT_EQ(c.message, aprinfo.message);
        EXPECT_EQ(c.error, aprinfo.error);
        EXPECT_FALSE(aprinfo.IsLoaded());
        EXPECT_EQ(L"Альфа", aprinfo.stName);
        EXPECT_EQ(0u, connection->GetOpenTransactionCount());
        // The failed statement and the server's text go to the log.
        EXPECT_EQ(serverTexts + (c.error ? 1 : 0), CountLogged(L"Ошибка БД: "));
    }

    VIBDatabase closed;
    VAprinfo aprinfo;
    EXPECT_FALSE(Load(aprinfo, closed, L"1", L"w1_down.r6f"));
    EXPECT_EQ(L"Отсутствует соединение с БД", aprinfo.message);
    EXPECT_FALSE(aprinfo.error);
    EXPECT_FALSE(aprinfo.IsLoaded());
}

TEST_F(AprinfoDbStationTest, AFailedProfileStatementKeepsTheLoad)
{
    VAprinfoTestDatabaseCopy copy;
    copy.Run({"drop procedure set_null_height", "alter table stw_point_to_object drop height"});
    const auto connection = copy.Connect();
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *connection, L"1", L"w1_down.r6f"));
    EXPECT_TRUE(aprinfo.IsLoaded());
    EXPECT_TRUE(aprinfo.error);
    EXPECT_EQ(0u, aprinfo.profList.GetCount());
    EXPECT_EQ(0u, aprinfo.message.rfind(L"Ошибка БД: select o.abscoord, p.height from stw_opmark", 0));
    const std::wstring tail =
        std::wstring(L"\n\nОшибка при получении списка меток профиля для станционного пути\n") + FEW_MARKS;
    ASSERT_GE(aprinfo.message.size(), tail.size());
    EXPECT_EQ(tail, aprinfo.message.substr(aprinfo.message.size() - tail.size()));
    EXPECT_EQ(0u, connection->GetOpenTransactionCount());
}

} // namespace
