#include "admin/sample/sample.h"

#include "admin/databaseconnection.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/trips/stationtrips.h"
#include "calclib/trips/tripkinds.h"
#include "calclib/trips/triploading.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/fixtures/scratchfolder.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "uilib/databasedialogs/databasedescription.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <locale>
#include <map>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> TRIP_FILES = {"main1.t6f",    "main2.t6f",   "main3.t6f",
                                             "wear.t6f",     "station1.r6f", "station2.r6f"};

// Every file below the folder with its bytes.
std::map<std::string, std::string> FolderBytes(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), folder).string()] = ReadBytes(entry.path());
    return files;
}

std::vector<std::vector<std::wstring>> Rows(VIBDatabase& database, const std::string& sql)
{
    VTransactionGuard transaction(database);
    VIBDataHandlerParameter rows;
    database.ExecuteQuery(transaction.Get(), sql.c_str(), rows);
    std::vector<std::vector<std::wstring>> texts;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        texts.emplace_back();
        for (std::size_t column = 0; column < rows.GetColumnCount(); ++column)
            texts.back().push_back(rows.GetValue(row, column).ToString(std::locale::classic()));
    }
    transaction.Commit();
    return texts;
}

class SampleTest : public ::testing::Test
{
protected:
    std::filesystem::path Sample() const { return folder / "home" / "sample"; }
    std::filesystem::path List() const { return folder / "home" / ".databases"; }
    std::string Entry() const
    {
        return "Пример;;" + (Sample() / "sample.fdb").string() + ";" + (Sample() / "trips").string();
    }

    VScratchFolder folder;
};

} // namespace

TEST_F(SampleTest, TheFirstRunMakesEverythingAndTheSecondNothing)
{
    const VSampleReport first = MakeSample(Sample(), List());
    EXPECT_TRUE(first.database);
    EXPECT_EQ(first.trips, 6);
    EXPECT_TRUE(first.entry);
    EXPECT_EQ(first.Summary(), L"Пример создан в " + FromFsPath(Sample()) +
                                   L": база данных sample.fdb, поездок: 6, запись «Пример» в списке баз данных");
    EXPECT_EQ(ReadBytes(List()), "Database1=" + Entry() + "\nDatabase=" + Entry() + "\n");
    for (const std::string& name : TRIP_FILES)
        EXPECT_TRUE(std::filesystem::exists(Sample() / "trips" / name)) << name;
    // Nothing half written is left beside the files.
    EXPECT_EQ(FolderBytes(Sample()).size(), TRIP_FILES.size() + 1);

    const auto files = FolderBytes(folder.GetPath());
    const VSampleReport second = MakeSample(Sample(), List());
    EXPECT_FALSE(second.database);
    EXPECT_EQ(second.trips, 0);
    EXPECT_FALSE(second.entry);
    EXPECT_EQ(second.Summary(), L"Пример уже есть в " + FromFsPath(Sample()) + L", ничего не создано");
    EXPECT_EQ(FolderBytes(folder.GetPath()), files);
}

// The entry that the program reads opens the sample as the product account, at the program's
// schema, with no reminder due, and its trips are those of the fixture way and park.
TEST_F(SampleTest, TheProgramConnectsToTheSampleAndReadsItsTrips)
{
    MakeSample(Sample(), List());
    const VDatabaseDescription entry(Utf8ToWString(Entry()));
    EXPECT_EQ(entry.backupPeriodDays, 7);
    EXPECT_EQ(entry.checkPeriodDays, NEVER_REMIND);
    const auto database = std::make_shared<VIBDatabase>();
    VMessageBoxRecorder boxes;
    VConnectionContext context;
    ReconnectDatabase(*database, entry, context);
    EXPECT_TRUE(RemindBackupAndCheck(database, entry, context));
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(database->GetSchemaVersion(), 1400);
    EXPECT_EQ(Rows(*database, "select code from adm_station where code in ('123', '456', '78А') order by code"),
              (std::vector<std::vector<std::wstring>>{{L"123"}, {L"456"}, {L"78А"}}));

    struct VTrip
    {
        std::string name;
        std::wstring direction;
        std::wstring station;
        std::wstring park;
    };
    const std::vector<VTrip> trips = {
        {"main1.t6f", L"90001", L"", L""},       {"main2.t6f", L"90001", L"", L""},
        {"main3.t6f", L"90001", L"", L""},       {"wear.t6f", L"90001", L"", L""},
        {"station1.r6f", L"", L"123", L"Парк А"}, {"station2.r6f", L"", L"123", L"Парк А"},
    };
    for (const VTrip& trip : trips)
    {
        SCOPED_TRACE(trip.name);
        VDataSet dataSet;
        ASSERT_TRUE(dataSet.Open(VFileName(FromFsPath(Sample() / "trips" / trip.name)), 1));
        EXPECT_EQ(dataSet.GetDirCode(), trip.direction);
        EXPECT_EQ(dataSet.GetStationCode(), trip.station);
        EXPECT_EQ(dataSet.GetWayCode(), L"1");
        if (!trip.park.empty())
        {
            EXPECT_EQ(dataSet.GetPeregon(), trip.park);
        }
    }
    // They enter the sample database: the trips of the way, and those of the park with their marks.
    std::vector<VFileName> mainWays;
    for (const char* name : {"main1.t6f", "main2.t6f", "main3.t6f", "wear.t6f"})
        mainWays.emplace_back(FromFsPath(Sample() / "trips" / name));
    std::vector<VFileName> stationWays;
    for (const char* name : {"station1.r6f", "station2.r6f"})
        stationWays.emplace_back(FromFsPath(Sample() / "trips" / name));
    std::vector<VFileName> loaded;
    const auto noWindow = [](unsigned, const std::wstring&, bool) { return std::make_unique<VRecordingProgress>(); };
    EXPECT_EQ(LoadTrailsToDatabase(database, mainWays, false, false, {}, loaded, noWindow), L"");
    EXPECT_EQ(loaded.size(), 4u);
    EXPECT_EQ(AddStationTrails(database, stationWays, noWindow), L"");
    EXPECT_EQ(Rows(*database, "select count(*) from msr_trail where filename like '%.t6f'"),
              (std::vector<std::vector<std::wstring>>{{L"4"}}));
    EXPECT_EQ(Rows(*database, "select filename from stw_trail where filename like 'station%' order by filename"),
              (std::vector<std::vector<std::wstring>>{{L"station1.r6f"}, {L"station2.r6f"}}));
}

// Nothing that exists is replaced: a trip file of the user's keeps its bytes, and the list's
// entries and active entry stay, the sample coming after them.
TEST_F(SampleTest, WhatExistsStaysAndTheEntryComesAfterTheOthers)
{
    std::filesystem::create_directories(Sample() / "trips");
    WriteBytes(Sample() / "trips" / "main2.t6f", "файл пользователя");
    WriteBytes(List(), "Database1=Рабочая;;/data/work.fdb;/data/trips\nDatabase=Рабочая;;/data/work.fdb;/data/trips\n");
    const VSampleReport report = MakeSample(Sample(), List());
    EXPECT_EQ(report.trips, 5);
    EXPECT_EQ(ReadBytes(Sample() / "trips" / "main2.t6f"), "файл пользователя");
    EXPECT_EQ(ReadBytes(List()), "Database1=Рабочая;;/data/work.fdb;/data/trips\nDatabase=Рабочая;;/data/work.fdb;"
                                 "/data/trips\nDatabase2=" +
                                     Entry() + "\n");
    // An entry that names the sample's database already: no second one.
    std::filesystem::remove(Sample() / "sample.fdb");
    const VSampleReport again = MakeSample(Sample(), List());
    EXPECT_TRUE(again.database);
    EXPECT_FALSE(again.entry);
}

// The program over a home of its own: the sample under the user's folder, the entry in the
// configuration folder's list, one line said; run again, it makes nothing.
TEST_F(SampleTest, TheProgramWritesIntoTheUsersFolders)
{
    const std::filesystem::path home = folder / "user";
    std::filesystem::create_directories(home);
    const std::vector<std::string> environment = {"HOME=" + home.string(), "XDG_CACHE_HOME=" + (home / ".cache").string()};
    const std::filesystem::path sample = home / "Sledix3" / "sample";
    EXPECT_EQ(RunProgram({ADMIN_SAMPLE_PROGRAM}, std::chrono::seconds(120), environment),
              "Пример создан в " + sample.string() +
                  ": база данных sample.fdb, поездок: 6, запись «Пример» в списке баз данных\n");
    const std::string entry =
        "Пример;;" + (sample / "sample.fdb").string() + ";" + (sample / "trips").string();
    EXPECT_EQ(ReadBytes(home / "Sledix3" / "config" / ".databases"), "Database1=" + entry + "\nDatabase=" + entry + "\n");
    EXPECT_EQ(RunProgram({ADMIN_SAMPLE_PROGRAM}, std::chrono::seconds(120), environment),
              "Пример уже есть в " + sample.string() + ", ничего не создано\n");
    EXPECT_THROW(RunProgram({ADMIN_SAMPLE_PROGRAM, "лишний"}, std::chrono::seconds(120), environment),
                 std::runtime_error);
}
