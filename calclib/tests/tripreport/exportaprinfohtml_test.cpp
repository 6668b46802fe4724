/*
 * Runs ExportAprinfoHtml in modes 0, 1 and 2 on synthetic trips and compares the saved page byte
 * for byte with the report that the data set's own VAprinfo gives. A test writes a trip file,
 * opens it, exports it, then reads the page and often the log or the progress messages. An empty
 * returned string means success, and on failure the tests expect the reason text and no new file.
 * Modes 0 and 1 can fall back to the copy stored in the trip, so the expected page comes from
 * GetAprinfo or GetStoredAprinfo, depending on which source should have been used.
 */
#include "calclib/tripreport/exportaprinfohtml.h"

#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/tripreport/sectiontest.h"
#include "dblib/connection/database.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Logged as a warning when a database mode ends up with the copy in the file. Tests check its
// absence too, to show that the database was really used.
const wchar_t FALLBACK[] = L"Будет использована априорная информация, сохраненная в файле";

class ExportAprinfoHtmlTest : public VSectionTest
{
protected:
    // A 1000 m station trip (it opens without an a-priori block) with the stored a-priori blocks.
    std::wstring TripWith(const std::vector<std::uint32_t>& blocks, const std::vector<std::uint32_t>& damaged = {},
                          const std::string& name = "trip.t6f")
    {
        VSyntheticTripSpec spec;
        spec.length = 1000;
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
        spec.aprinfoBlocks = blocks;
        spec.damagedAprinfoBlocks = damaged;
        return WriteTrip(name, spec);
    }
    void OpenTrip(const std::vector<std::uint32_t>& blocks, const std::vector<std::uint32_t>& damaged = {})
    {
        // A failed ASSERT here leaves only this helper, so the calling test would still go on to
        // its own checks.
        dataSet.Open(VFileName(TripWith(blocks, damaged)), 1);
        ASSERT_TRUE(dataSet.IsOpen());
    }

    // The bytes a saved report of the information has.
    static std::string SavedReport(const VAprinfo& aprinfo)
    {
        // The comparison is on raw bytes, so the UTF-8 byte order mark is put in front and the
        // line ends are turned into CR LF, as in the saved file.
        return "\xEF\xBB\xBF" + ToCrLf(aprinfo.GetHtmlReport(true, false).GetBuffer());
    }

    VDataSet dataSet;
    const std::wstring output = Path("aprinfo.html");
};

TEST_F(ExportAprinfoHtmlTest, TheFileModeWritesTheStoredCopyOfEitherBlock)
{
    // A file with the newer block only carries the information too.
    const std::vector<std::uint32_t> cases[] = {{10}, {229}, {10, 229}};
    int n = 0;
    for (const auto& blocks : cases)
    {
        SCOPED_TRACE(n);
        VDataSet trip;
        // The trace above shows n before the increment here, so trace 0 belongs to trip0.t6f. Each
        // round has its own trip name but the same output path, so the page must be read before
        // the next export.
        ASSERT_TRUE(trip.Open(VFileName(TripWith(blocks, {}, "trip" + std::to_string(n++) + ".t6f")), 1));
        ASSERT_EQ(ExportAprinfoHtml(2, trip, VFileName(output), nullptr), L"");
        EXPECT_EQ(ReadBytes(output), SavedReport(trip.GetStoredAprinfo()));
        EXPECT_EQ(trip.GetAprinfo().GetLoadMode(), VAprinfo::FromFile);
        EXPECT_EQ(trip.GetAprinfo().paramCode, trip.GetStoredAprinfo().paramCode);
        EXPECT_EQ(windows.GetProgress().Messages(0).back(), L"Загрузка априорной информации из файла");
    }
    EXPECT_EQ(windows.GetWindows().at(0).title, L"Экспорт априорной информации в таблицу HTML");
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ExportAprinfoHtmlTest, TheFileModeTakesTheInformationReadAlready)
{
    OpenTrip({10});
    ASSERT_TRUE(dataSet.Load(APRINFO));
    // Changed in memory after the load, so the name differs from the one in the file. Finding it
    // on the page proves that the export did not read the block again, and its markup characters
    // show the escaping: <2> & 3 becomes &lt;2&gt; &amp; 3.
    dataSet.GetAprinfo().wayName = L"Путь <2> & 3";
    ASSERT_EQ(ExportAprinfoHtml(2, dataSet, VFileName(output), nullptr), L"");
    const std::string page = ReadBytes(output);
    EXPECT_EQ(page, SavedReport(dataSet.GetAprinfo()));
    EXPECT_NE(page.find("<strong>Путь:</strong> Путь &lt;2&gt; &amp; 3 ["), std::string::npos);
}

TEST_F(ExportAprinfoHtmlTest, TheFileModeWritesTheStoredCopyAfterADatabaseLoad)
{
    VDataSet trip;
    ASSERT_TRUE(trip.Open(VFileName(WriteTrip("way.t6f", MeasurementTripSpec(1000))), 1));
    trip.PrepareAprinfo(VAprinfoTestDatabase::Get().Connect(), VTime(), VAprinfo::FromDatabaseRideDate);
    ASSERT_EQ(trip.GetAprinfo().GetLoadMode(), VAprinfo::FromDatabaseRideDate) << trip.GetAprinfo().message;
    // The working information now comes from the database, yet mode 2 must write the stored copy
    // and leave the working one as it is.
    ASSERT_EQ(ExportAprinfoHtml(2, trip, VFileName(output), nullptr), L"");
    EXPECT_EQ(ReadBytes(output), SavedReport(trip.GetStoredAprinfo()));
    // What later sections use stays.
    EXPECT_EQ(trip.GetAprinfo().GetLoadMode(), VAprinfo::FromDatabaseRideDate);
}

TEST_F(ExportAprinfoHtmlTest, AFileWithoutAReadableBlockFailsInTheFileModeWithTheReadersReason)
{
    OpenTrip({}, {10});
    const std::wstring reason = dataSet.GetStoredAprinfo().message;
    // An empty reason would equal the result of a successful export, so the comparison below would
    // prove nothing.
    ASSERT_FALSE(reason.empty());
    EXPECT_EQ(ExportAprinfoHtml(2, dataSet, VFileName(output), nullptr), reason);
    EXPECT_TRUE(OnlyTheTripIsThere());
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ExportAprinfoHtmlTest, TheDatabaseModeWithoutAConnectionWritesTheFilesCopy)
{
    OpenTrip({10});
    ASSERT_EQ(ExportAprinfoHtml(0, dataSet, VFileName(output), nullptr), L"");
    EXPECT_TRUE(LoggedAt(L"Отсутствует соединение с базой данных", LOG_LEVEL_ERROR));
    EXPECT_TRUE(LoggedAt(FALLBACK, LOG_LEVEL_WARN));
    EXPECT_EQ(ReadBytes(output), SavedReport(dataSet.GetStoredAprinfo()));
    // The whole list is compared, so the fallback adds no message of its own about loading from
    // the file.
    EXPECT_EQ(windows.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"Подготовка данных", L"Получение априорной информации из базы"}));
}

TEST_F(ExportAprinfoHtmlTest, TheDatabaseModeWritesTheInformationOfTheTripDate)
{
    ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("way.t6f", MeasurementTripSpec(1000))), 1));
    ASSERT_EQ(ExportAprinfoHtml(0, dataSet, VFileName(output), VAprinfoTestDatabase::Get().Connect()), L"");
    // Checked before the page, because the page is compared with GetAprinfo and that alone would
    // not tell which source filled it.
    ASSERT_EQ(dataSet.GetAprinfo().GetLoadMode(), VAprinfo::FromDatabaseRideDate) << dataSet.GetAprinfo().message;
    EXPECT_FALSE(Logged(FALLBACK));
    EXPECT_EQ(ReadBytes(output), SavedReport(dataSet.GetAprinfo()));
}

TEST_F(ExportAprinfoHtmlTest, TheStationWayModeLoadsTheStationTablesOrFallsBackToTheFilesCopy)
{
    // Station "123" ("Альфа"), park "Парк А", way "1" of the fixture scripts, whose trip is known
    // there by the name "w1_down.r6f".
    VSyntheticTripSpec spec;
    spec.length = 1000;
    spec.header.directionCode = 0;
    spec.header.stationCode = 123;
    spec.header.directionName = L"Альфа";
    spec.header.stageName = L"Парк А";
    spec.aprinfoBlocks = {10};
    const auto database = VAprinfoTestDatabase::Get().Connect();
    {
        // This half must run first: the unknown trip below logs the fallback warning, after which
        // the check for its absence would fail. Both trips share one spec, so the file name alone
        // decides whether the trip is found.
        VDataSet known;
        ASSERT_TRUE(known.Open(VFileName(WriteTrip("w1_down.r6f", spec)), 1));
        ASSERT_EQ(ExportAprinfoHtml(1, known, VFileName(output), database), L"");
        EXPECT_EQ(known.GetAprinfo().mode, L"Станционные пути") << known.GetAprinfo().message;
        EXPECT_FALSE(Logged(FALLBACK));
        EXPECT_EQ(ReadBytes(output), SavedReport(known.GetAprinfo()));
    }
    VDataSet unknown;
    ASSERT_TRUE(unknown.Open(VFileName(WriteTrip("unknown.r6f", spec)), 1));
    ASSERT_EQ(ExportAprinfoHtml(1, unknown, VFileName(output), database), L"");
    EXPECT_TRUE(LoggedAt(L"Отсутствует информация о поездке", LOG_LEVEL_ERROR));
    EXPECT_TRUE(LoggedAt(FALLBACK, LOG_LEVEL_WARN));
    EXPECT_EQ(ReadBytes(output), SavedReport(unknown.GetStoredAprinfo()));
}

TEST_F(ExportAprinfoHtmlTest, APageThatCannotBeSavedIsReported)
{
    OpenTrip({10});
    // The folder "missing" does not exist, and the export must report that with the full path
    // rather than create it.
    const std::wstring missing = Path("missing/aprinfo.html");
    EXPECT_EQ(ExportAprinfoHtml(2, dataSet, VFileName(missing), nullptr), L"Не удалось сохранить файл: " + missing);
    EXPECT_TRUE(OnlyTheTripIsThere());
}

} // namespace
