/*
 * Checks where a VDataSet takes its a-priori information from: block 10 or 229 of the trip file,
 * or a database, with the file as the fallback. Each test writes a synthetic trip, opens it and
 * follows two objects: the stored information, which Open reads, and the working one, which Load,
 * LoadAprinfo and the Prepare calls fill. The working object is shared by both parameter codes and
 * changes under references taken earlier, so the order of calls inside a test matters. Logged
 * texts serve as evidence of the path taken, whether reuse, failure or fallback.
 */
#include "calclib/dataset/dataset.h"

#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/synthetic/synthetictrip.h"
#include "dblib/connection/database.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Logged when a Prepare call settles for the information of the file. Its absence is checked too,
// as the sign that a database load succeeded.
const wchar_t FALLBACK[] = L"Будет использована априорная информация, сохраненная в файле";

// Writes the trips and reads their block list back through the plain file classes, so that the
// result of a save is checked without relying on VDataSet itself.
class DataSetAprinfoTest : public VTestFolder
{
protected:
    // A station trip of 2 km over the kms 101 and 102 (it opens without an a-priori block) with
    // the stored a-priori blocks asked for.
    VSyntheticTrip WriteTrip(const std::string& name, const std::vector<std::uint32_t>& blocks,
                             const std::vector<std::uint32_t>& damaged = {})
    {
        VSyntheticTripSpec spec;
        spec.length = 2000;
        // Direction 0 together with a station code makes this a station trip. The number 77 comes
        // back from the a-priori information as the text "77".
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
        spec.aprinfoBlocks = blocks;
        spec.damagedAprinfoBlocks = damaged;
        return WriteSyntheticTrip(Path(name), spec);
    }

    // The a-priori blocks of the file: type and key/value mark, in file order.
    static std::vector<std::pair<std::uint32_t, bool>> AprinfoBlocks(const std::wstring& path)
    {
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ);
        std::vector<std::pair<std::uint32_t, bool>> blocks;
        for (std::uint64_t i = 0; i < file.GetBlockCount(); ++i)
        {
            // Blocks without an entry or with an unreadable header are skipped, so the result
            // lists readable a-priori blocks only. ReadHeader has to succeed before the type and
            // the mark are asked for.
            const VBlockInfo* entry = file.LoadBlock(i);
            VDataBlock block;
            if (entry != nullptr && block.ReadHeader(entry) &&
                (block.GetBlockType() == 10 || block.GetBlockType() == 229))
                blocks.emplace_back(block.GetBlockType(), block.HasExtraValue());
        }
        return blocks;
    }
};

TEST_F(DataSetAprinfoTest, OpenReadsTheStoredBlockAndCodesOneAndTwoTheWorkingOne)
{
    struct VCase
    {
        std::vector<std::uint32_t> blocks;
        std::vector<std::uint32_t> damaged;
        std::int32_t chosen;
    };
    // Block 229 first; a damaged one falls back to block 10.
    const VCase cases[] = {{{10}, {}, 10}, {{229}, {}, 229}, {{10, 229}, {}, 229}, {{10}, {229}, 10}};
    int n = 0;
    for (const VCase& c : cases)
    {
        // The trace takes n before the file name increments it, so a failure under trace 2 belongs
        // to trip2.t6f.
        SCOPED_TRACE(n);
        const VSyntheticTrip trip = WriteTrip("trip" + std::to_string(n++) + ".t6f", c.blocks, c.damaged);
        VDataSet d;
        ASSERT_TRUE(d.Open(VFileName(trip.fileName), 1)) << d.GetLastError();
        EXPECT_EQ(d.GetStoredAprinfoBlock(), c.chosen);
        const VAprinfo& stored = d.GetStoredAprinfo();
        EXPECT_EQ(stored.GetLoadMode(), VAprinfo::FromFile);
        // The parameter code tells which block was read: 229 gives APRINFO_2 and 10 gives APRINFO.
        EXPECT_EQ(stored.paramCode, c.chosen == 229 ? APRINFO_2 : APRINFO);
        EXPECT_EQ(stored.stCode, L"77");
        EXPECT_EQ(stored.kmList.GetCount(), 2u);
        // Opening reads the stored information only.
        EXPECT_FALSE(d.GetAprinfo().IsLoaded());
        for (std::int32_t code : {APRINFO_2, APRINFO})
        {
            ASSERT_TRUE(d.Load(code)) << d.GetLastError();
            EXPECT_TRUE(d.IsLoaded(code));
        }
        // Both codes fill the one working object, and its paramCode follows the block, not the
        // code asked for. With block 229 it stays APRINFO_2 although APRINFO was loaded last.
        EXPECT_EQ(d.GetAprinfo().paramCode, stored.paramCode);
        EXPECT_EQ(d.GetAprinfo().kmList.GetCount(), 2u);
        EXPECT_EQ(d.GetAprinfo().dateRide.ToTimeT(), trip.startTime.ToTimeT());
        // Unloading empties the working information; loading reads it again.
        d.Unload(APRINFO);
        EXPECT_FALSE(d.GetAprinfo().IsLoaded());
        EXPECT_EQ(d.GetAprinfo().kmList.GetCount(), 0u);
        EXPECT_TRUE(d.Load(APRINFO));
        EXPECT_EQ(d.GetAprinfo().kmList.GetCount(), 2u);
    }
}

TEST_F(DataSetAprinfoTest, WithoutAReadableBlockTheTripOpensWithTheReason)
{
    struct VCase
    {
        std::vector<std::uint32_t> damaged;
        // True when the file has no a-priori block at all; only then is the full error text
        // compared. For a damaged block the reason in the brackets is left open.
        bool missing;
    };
    const VCase cases[] = {{{}, true}, {{10}, false}};
    int n = 0;
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(n);
        const VSyntheticTrip trip = WriteTrip("trip" + std::to_string(n++) + ".t6f", {}, c.damaged);
        VDataSet d;
        // Open returns false because a parameter is missing, yet the trip stays open and other
        // parameters such as LEVEL can still be loaded. A false result alone therefore does not
        // mean that the data set is closed.
        EXPECT_FALSE(d.Open(VFileName(trip.fileName), 1));
        EXPECT_TRUE(d.IsOpen());
        const std::wstring error = d.GetLastError();
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the error begins with this text.
        EXPECT_EQ(error.rfind(L"Не загружен параметр: Априорная информация (", 0), 0u) << error;
        if (c.missing)
        {
            EXPECT_EQ(error, L"Не загружен параметр: Априорная информация (Отсутствует блок данных в файле)");
        }
        EXPECT_FALSE(d.GetStoredAprinfo().IsLoaded());
        EXPECT_FALSE(d.Load(APRINFO));
        EXPECT_TRUE(d.Load(LEVEL)) << d.GetLastError();

        // Without a database the stored information, here none, takes the working one's place.
        const VAprinfo& prepared = d.PrepareAprinfo(nullptr, VTime(), VAprinfo::FromDatabaseRideDate);
        // PrepareAprinfo returns a reference even when there is nothing to fall back to, and logs
        // the fallback all the same. A caller has to ask IsLoaded.
        EXPECT_FALSE(prepared.IsLoaded());
        EXPECT_TRUE(Logged(FALLBACK));
    }
}

TEST_F(DataSetAprinfoTest, SaveWritesBlock10OnceAndTheReopenedTripHoldsIt)
{
    const VSyntheticTrip trip = WriteTrip("save.t6f", {10, 229});
    {
        // The scope ends the writing data set before the file is opened again to look at its
        // blocks.
        VDataSet d;
        ASSERT_TRUE(d.Open(VFileName(trip.fileName), 2));
        ASSERT_TRUE(d.Load(APRINFO));
        VAprinfo& info = d.GetAprinfo();
        info.dirType = 3;
        info.wayName = L"2";
        VAprinfoSpeedRecord speed;
        speed.base = trip.startCoordinate;
        // The restriction covers the first 1000 m of the 2000 m trip.
        speed.end = trip.startCoordinate + 1000;
        speed.spd = VSpeeds(100, 80);
        info.speedList.Add(speed);
        // Both codes are marked although they stand for one object. The save must clear both marks
        // and still write a single block.
        d.MarkChanged(APRINFO);
        d.MarkChanged(APRINFO_2);
        ASSERT_TRUE(d.Save()) << d.GetLastError();
        EXPECT_FALSE(d.IsChanged(APRINFO));
        EXPECT_FALSE(d.IsChanged(APRINFO_2));
        // The way name was set on the working information only, so finding it here shows that the
        // save brings the stored one up to date.
        EXPECT_EQ(d.GetStoredAprinfo().wayName, L"2");
    }
    // The file began with blocks 10 and 229. After the save one block 10 with the key/value mark
    // is left, so a later open cannot prefer an outdated 229.
    EXPECT_EQ(AprinfoBlocks(trip.fileName), (std::vector<std::pair<std::uint32_t, bool>>{{10, true}}));

    VDataSet reopened;
    ASSERT_TRUE(reopened.Open(VFileName(trip.fileName), 1)) << reopened.GetLastError();
    EXPECT_EQ(reopened.GetStoredAprinfoBlock(), 10);
    // The direction type is already available after Open, before the working information is
    // loaded.
    EXPECT_EQ(reopened.GetDirType(), 3);
    ASSERT_TRUE(reopened.Load(APRINFO));
    const VAprinfo& info = reopened.GetAprinfo();
    EXPECT_EQ(info.wayName, L"2");
    EXPECT_EQ(info.stCode, L"77");
    EXPECT_EQ(info.kmList.GetCount(), 2u);
    ASSERT_EQ(info.speedList.GetCount(), 1u);
    EXPECT_EQ(info.speedList.GetItem(0).spd, VSpeeds(100, 80));
}

TEST_F(DataSetAprinfoTest, WithoutAWorkingDatabaseTheStoredInformationIsUsed)
{
    const VSyntheticTrip trip = WriteTrip("prepare.t6f", {229});
    // No database object at all and one that was never connected must end in the same way.
    const std::shared_ptr<VIBDatabase> databases[] = {nullptr, std::make_shared<VIBDatabase>()};
    for (const auto& database : databases)
    {
        SCOPED_TRACE(database ? "not connected" : "none");
        VDataSet d;
        ASSERT_TRUE(d.Open(VFileName(trip.fileName), 1));
        ASSERT_TRUE(d.Load(LEVEL));
        EXPECT_FALSE(d.LoadAprinfo(database, VTime(), VAprinfo::FromDatabaseRideDate));
        // A failed load drops nothing.
        EXPECT_TRUE(d.IsLoaded(LEVEL));

        const VAprinfo& prepared = d.PrepareAprinfo(database, VTime(), VAprinfo::FromDatabaseRideDate);
        // The result is the working object itself and not a copy, so later changes to it show
        // through this reference.
        EXPECT_EQ(&prepared, &d.GetAprinfo());
        EXPECT_EQ(prepared.GetLoadMode(), VAprinfo::FromFile);
        EXPECT_EQ(prepared.paramCode, APRINFO_2);
        EXPECT_EQ(prepared.kmList.GetCount(), 2u);
        EXPECT_TRUE(d.IsLoaded(APRINFO));
        EXPECT_TRUE(Logged(L"Отсутствует соединение с базой данных"));
        EXPECT_TRUE(Logged(FALLBACK));

        // Emptied first, so that the two kilometres found below can only have been filled in by
        // the station call.
        d.GetAprinfo().Clear();
        const VAprinfo& station = d.PrepareStationAprinfo(database, L"");
        EXPECT_EQ(station.kmList.GetCount(), 2u);
    }
}

TEST_F(DataSetAprinfoTest, ADatabaseWithoutTheWayFallsBackToTheStoredInformation)
{
    const VSyntheticTrip trip = WriteTrip("failing.t6f", {10});
    const VTestDatabase database;
    VDataSet d;
    ASSERT_TRUE(d.Open(VFileName(trip.fileName), 1));
    ASSERT_TRUE(d.Load(LEVEL));
    EXPECT_FALSE(d.LoadAprinfo(database.Connect(), VTime(), VAprinfo::FromDatabaseRideDate));
    // Copied, because the PrepareAprinfo call below works on the same object and may replace its
    // message.
    const std::wstring reason = d.GetAprinfo().message;
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(d.GetAprinfo().IsLoaded());
    EXPECT_TRUE(d.IsLoaded(LEVEL));

    const VAprinfo& prepared = d.PrepareAprinfo(database.Connect(), VTime(), VAprinfo::FromDatabaseRideDate);
    EXPECT_EQ(prepared.GetLoadMode(), VAprinfo::FromFile);
    EXPECT_EQ(prepared.kmList.GetCount(), 2u);
    EXPECT_TRUE(Logged(reason));
    EXPECT_TRUE(Logged(FALLBACK));
}

TEST_F(DataSetAprinfoTest, InformationOfTheSameModeIsNotTakenForAFreshLoad)
{
    // The working information read from the file has load mode 2; a database load asked for in
    // that mode must not take it as its own result.
    const VSyntheticTrip trip = WriteTrip("reuse.t6f", {10});
    VDataSet d;
    ASSERT_TRUE(d.Open(VFileName(trip.fileName), 1));
    ASSERT_TRUE(d.Load(APRINFO));
    ASSERT_EQ(d.GetAprinfo().GetLoadMode(), VAprinfo::FromFile);
    // The requested mode equals the mode of the information already loaded. The missing reuse text
    // and the connection message together show that a real load was tried and failed.
    EXPECT_FALSE(d.LoadAprinfo(nullptr, VTime(), VAprinfo::FromFile));
    EXPECT_FALSE(Logged(L"Экспериментальная функция"));
    EXPECT_EQ(d.GetAprinfo().message, L"Отсутствует соединение с базой данных");
}

TEST_F(DataSetAprinfoTest, TheFixtureWayLoadsFromTheDatabaseAndIsReusedOnlyForTheSameRequest)
{
    VSyntheticTripSpec spec;
    // The trip runs from 11200 to 11200 + 2000 = 13200; the loaded information has to cover both
    // ends.
    spec.startCoordinate = 11200;
    spec.length = 2000;
    spec.header.directionCode = 90001;
    spec.header.wayCode = "1";
    spec.aprinfoBlocks = {10};
    const VSyntheticTrip trip = WriteSyntheticTrip(Path("way.t6f"), spec);
    const auto database = VAprinfoTestDatabase::Get().Connect();
    VDataSet d;
    ASSERT_TRUE(d.Open(VFileName(trip.fileName), 1));
    // Loaded beforehand so that its removal can be seen: a successful database load drops it,
    // whereas a failed one keeps it.
    ASSERT_TRUE(d.Load(LEVEL));

    ASSERT_TRUE(d.LoadAprinfo(database, FixtureRideDate(), VAprinfo::FromDatabaseRideDate)) << d.GetAprinfo().message;
    const VAprinfo& info = d.GetAprinfo();
    EXPECT_EQ(info.GetLoadMode(), VAprinfo::FromDatabaseRideDate);
    EXPECT_EQ(info.dirCode, L"90001");
    EXPECT_EQ(info.wayName, L"1");
    EXPECT_EQ(info.dateRide.ToTimeT(), FixtureRideDate().ToTimeT());
    EXPECT_LE(info.absCoordBase, 11200);
    EXPECT_GE(info.absCoordEnd, 13200);
    // The fixture way counts km 11 from the absolute 11001.
    EXPECT_EQ(info.GetRealCoord(11200.5).km, 11);
    // The parameters loaded before are read again over the new information.
    EXPECT_FALSE(d.IsLoaded(LEVEL));
    EXPECT_FALSE(Logged(L"Экспериментальная функция"));

    // Same date and mode as before, so the working information is kept. The logged text is the
    // mark of that reuse.
    ASSERT_TRUE(d.LoadAprinfo(database, FixtureRideDate(), VAprinfo::FromDatabaseRideDate));
    EXPECT_TRUE(Logged(L"Экспериментальная функция"));

    // Another date is another request: loaded again, not reused.
    std::tm later{};
    // tm_year counts from 1900 and tm_mon from 0, so this is 1 July 2024.
    later.tm_year = 2024 - 1900;
    later.tm_mon = 6;
    later.tm_mday = 1;
    // The text is already in the log from the reuse above, so only an unchanged count can show
    // that the next call did not reuse anything.
    const std::size_t reused = CountLogged(L"Экспериментальная функция");
    ASSERT_TRUE(d.LoadAprinfo(database, VTime(later), VAprinfo::FromDatabaseRideDate));
    EXPECT_EQ(CountLogged(L"Экспериментальная функция"), reused);
    EXPECT_EQ(d.GetAprinfo().dateRide.ToTimeT(), VTime(later).ToTimeT());
}

TEST_F(DataSetAprinfoTest, AStationWayTripLoadsFromTheStationTablesAndFallsBackToItsStoredInformation)
{
    // Station "123" ("Альфа"), park "Парк А", way "1" of the fixture scripts.
    VSyntheticTripSpec spec;
    spec.length = 2000;
    spec.header.directionCode = 0;
    spec.header.stationCode = 123;
    // For a station trip the direction name carries the station and the stage name the park; they
    // are compared with stName and parkName below.
    spec.header.directionName = L"Альфа";
    spec.header.stageName = L"Парк А";
    spec.aprinfoBlocks = {10};
    const VSyntheticTrip trip = WriteSyntheticTrip(Path("station.t6f"), spec);
    const auto database = VAprinfoTestDatabase::Get().Connect();
    VDataSet d;
    ASSERT_TRUE(d.Open(VFileName(trip.fileName), 1));

    const VAprinfo& loaded = d.PrepareStationAprinfo(database, L"w1_down.r6f");
    // The file name given to the call, not the name of the opened trip, decides the outcome: the
    // same data set gets database information for this name and falls back for an unknown one.
    EXPECT_EQ(loaded.GetLoadMode(), VAprinfo::FromDatabaseRideDate) << loaded.message;
    EXPECT_EQ(loaded.mode, L"Станционные пути");
    EXPECT_EQ(loaded.stName, L"Альфа");
    EXPECT_EQ(loaded.stCode, L"123");
    EXPECT_EQ(loaded.parkName, L"Парк А");
    // The bounds are those of the station way, 700 m long, and not of the 2000 m trip.
    EXPECT_EQ(loaded.absCoordBase, 120);
    EXPECT_EQ(loaded.absCoordEnd, 820);
    // Has to stand before the second call, which logs this very text.
    EXPECT_FALSE(Logged(FALLBACK));

    // A trip the station tables do not know: the reason, then the information of the file.
    const VAprinfo& stored = d.PrepareStationAprinfo(database, L"unknown.r6f");
    EXPECT_EQ(stored.GetLoadMode(), VAprinfo::FromFile);
    EXPECT_EQ(stored.kmList.GetCount(), 2u);
    EXPECT_TRUE(Logged(L"Отсутствует информация о поездке"));
    EXPECT_TRUE(Logged(FALLBACK));
}

} // namespace
