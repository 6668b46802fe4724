// The frame of the trip report sections, on the side ways section, the smallest that takes every
// step: a-priori step, parameter step, head, table with a gauge step per row, closing step.

#include "calclib/tripreport/reportsection.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/tripreport/sectiontest.h"
#include "calclib/tripreport/exportsidewayshtml.h"
#include "dblib/connection/database.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Both texts are expected in the log when there is no usable connection: the first as an error,
// the second as a warning, since the section goes on and still succeeds.
const wchar_t NO_CONNECTION[] = L"Отсутствует соединение с базой данных";
const wchar_t FALLBACK[] = L"Будет использована априорная информация, сохраненная в файле";

// 2024-01-05 10:07:30.
VTime TripStart()
{
    // Day, month and minute have one digit each, so the head has to pad them: 05.01.2024 10:07:30.
    VTime time;
    time.year = 2024;
    time.month = 1;
    time.day = 5;
    time.hour = 10;
    time.minute = 7;
    time.second = 30;
    return time;
}

class ReportSectionTest : public VSectionTest
{
protected:
    // A 1000 m trip from the absolute 100000 (kms of 1000 m from km 101 in its stored copy) with
    // a crossover section over the frames 400 to 800, 100 m to 200 m into km 101.
    static VSyntheticTripSpec Spec()
    {
        VSyntheticTripSpec spec;
        spec.length = 1000;
        spec.aprinfoBlocks = {10};
        spec.header.start = TripStart();
        // Tests that need other side ways replace this block or clear it before they write the
        // trip. Four frames make a metre, so 400 to 800 is 100 m to 200 m.
        spec.recordBlocks[131] = SidewayBlock({{400, 800, VSideway::CROSSOVER}});
        return spec;
    }

    std::wstring Output(const std::string& name = "sideways.html") const { return Path(name); }
};

TEST_F(ReportSectionTest, WithoutADatabaseThePageUsesTheTripFilesCopy)
{
    const std::wstring tripFile = WriteTrip("trip.t6f", Spec());
    // A null pointer and a database object that was not connected are different inputs, but both
    // must lead to the copy in the file.
    const std::shared_ptr<VIBDatabase> databases[] = {nullptr, std::make_shared<VIBDatabase>()};
    int n = 0;
    for (const auto& database : databases)
    {
        SCOPED_TRACE(database ? "not connected" : "none");
        // Moves the start of the log search to the present end of the log. Without this the
        // messages of the first pass would satisfy the checks of the second.
        firstLogRecord = VLog::Instance().GetRecordCount();
        VDataSet dataSet;
        ASSERT_TRUE(dataSet.Open(VFileName(tripFile), 1)) << dataSet.GetLastError();
        // A name of its own for each pass, so that the second cannot read the page left by the
        // first.
        const std::wstring output = Output("sideways" + std::to_string(n++) + ".html");
        ASSERT_EQ(ExportSidewaysHtml(dataSet, VFileName(output), database), L"");

        EXPECT_TRUE(LoggedAt(NO_CONNECTION, LOG_LEVEL_ERROR));
        EXPECT_TRUE(LoggedAt(FALLBACK, LOG_LEVEL_WARN));
        EXPECT_EQ(dataSet.GetAprinfo().GetLoadMode(), VAprinfo::FromFile);
        const std::vector<VHtmlTable> tables = Tables(output);
        ASSERT_EQ(tables.size(), 1u);
        // The header counts as a row, so two rows mean a single side way.
        ASSERT_EQ(tables[0].size(), 2u);
        EXPECT_EQ(tables[0][1].Texts(), (std::vector<std::wstring>{L"101 км 100 м", L"101 км 200 м", L"Боковой путь"}));
    }
}

TEST_F(ReportSectionTest, WithTheDatabaseTheWayCoordinatesAreThoseOfItsInformation)
{
    // The fixture way of the database counts km 10 from the absolute 10001, the trip file's copy
    // km 11 from 10000: the frames 400 to 800 lie at 10600 to 10700.
    VSyntheticTripSpec spec = MeasurementTripSpec(1000);
    spec.recordBlocks[131] = SidewayBlock({{400, 800, VSideway::HALF_CURVE}});
    const std::wstring tripFile = WriteTrip("way.t6f", spec);
    VDataSet dataSet;
    ASSERT_TRUE(dataSet.Open(VFileName(tripFile), 1)) << dataSet.GetLastError();
    const std::wstring output = Output();
    // The connected database is the only difference in the call from the runs that fall back to
    // the file.
    ASSERT_EQ(ExportSidewaysHtml(dataSet, VFileName(output), VAprinfoTestDatabase::Get().Connect()), L"");

    EXPECT_EQ(dataSet.GetAprinfo().GetLoadMode(), VAprinfo::FromDatabaseRideDate) << dataSet.GetAprinfo().message;
    EXPECT_FALSE(Logged(FALLBACK));
    const std::vector<VHtmlTable> tables = Tables(output);
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), 2u);
    // Km 10 proves the source: by the trip file's copy the same frames would be numbered in km 11.
    EXPECT_EQ(tables[0][1].Texts(), (std::vector<std::wstring>{L"10 км 600 м", L"10 км 700 м", L"Половина кривой"}));
    const std::string page = ReadBytes(output);
    EXPECT_NE(page.find("<strong>Границы файла:</strong> 10 км 500 м - 11 км 500 м<br>"), std::string::npos);
}

TEST_F(ReportSectionTest, ARequiredParameterThatDoesNotLoadEndsTheSectionWithoutAFile)
{
    VSyntheticTripSpec spec = Spec();
    // Only the side way records are removed, so the trip still opens and the failure comes from
    // loading the parameter.
    spec.recordBlocks.clear();
    const std::wstring tripFile = WriteTrip("trip.t6f", spec);
    VDataSet dataSet;
    ASSERT_TRUE(dataSet.Open(VFileName(tripFile), 1));
    const std::wstring output = Output();

    const std::wstring result = ExportSidewaysHtml(dataSet, VFileName(output), nullptr);
    EXPECT_EQ(result, VDataSet::FormatLoadError(SIDEWAYS, L"Отсутствует блок данных в файле"));
    EXPECT_EQ(result.rfind(L"Не загружен параметр: ", 0), 0u) << result;
    // The section returns the data set's own error text and leaves it in place as the last error.
    EXPECT_EQ(result, dataSet.GetLastError());
    EXPECT_TRUE(OnlyTheTripIsThere());
    EXPECT_EQ(windows.GetOpenCount(), 0);
    // One window was opened, and the count of open ones above is back at 0, so the section got as
    // far as showing progress and closed it again.
    EXPECT_EQ(windows.GetWindows().size(), 1u);
}

TEST_F(ReportSectionTest, AnOutputFolderThatDoesNotExistGivesTheSaveErrorAndNoFile)
{
    const std::wstring tripFile = WriteTrip("trip.t6f", Spec());
    VDataSet dataSet;
    ASSERT_TRUE(dataSet.Open(VFileName(tripFile), 1));
    // The folder "missing" is not created by the test, and the export must not create it either:
    // it reports the full output path.
    const std::wstring output = Path("missing/sideways.html");

    EXPECT_EQ(ExportSidewaysHtml(dataSet, VFileName(output), nullptr), L"Не удалось сохранить файл: " + output);
    EXPECT_TRUE(OnlyTheTripIsThere());
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ReportSectionTest, TheHeadIsWrittenByteForByte)
{
    // The trip file's path holds "&" and "'", which the page shows as text.
    const std::wstring tripFile = WriteTrip("A&B's trip.t6f", Spec());
    VDataSet dataSet;
    ASSERT_TRUE(dataSet.Open(VFileName(tripFile), 1));
    const std::wstring output = Output();
    ASSERT_EQ(ExportSidewaysHtml(dataSet, VFileName(output), nullptr), L"");

    const std::string page = ReadBytes(output);
    // The page starts with the UTF-8 byte order mark; searching from position 0 ties the match to
    // the very first byte.
    EXPECT_EQ(page.rfind("\xEF\xBB\xBF<!DOCTYPE html>\r\n<head>\r\n", 0), 0u);
    EXPECT_NE(page.find("charset=utf-8\">\r\n<title>Боковые пути</title>\r\n"), std::string::npos);
    // The folder goes into the expected head as it is, without escaping, so the comparison relies
    // on a test folder whose path has no characters that the page would write as entities.
    const std::string folderPath = WStringToUtf8(FromFsPath(folder));
    // The end of the trip is given as 1000 m of km 101, not as 0 m of km 102: a position exactly
    // on the border stays in the kilometre that ends there.
    EXPECT_EQ(HeadOf(page), "<h3>" + folderPath + "/A&amp;B&#39;s trip.t6f<br>Боковые пути</h3>\r\n"
                            "<p><strong>Дата поездки:</strong> 05.01.2024 10:07:30<br>\r\n"
                            "<strong>Границы файла:</strong> 101 км 0 м - 101 км 1000 м<br>\r\n"
                            "<strong>Тип проезда:</strong> Рабочий\r\n"
                            "</p>\r\n\r\n");
    // The cells and the closing tags are matched in one piece, so nothing may stand between the
    // table and the end of the page.
    EXPECT_NE(page.find("<table><thead><tr><th>Начало</th><th>Конец</th><th>Причина</th></tr></thead><tbody>\r\n"
                        "<tr><td>101 км 100 м</td><td>101 км 200 м</td><td>Боковой путь</td></tr>\r\n"
                        "</tbody></table>\r\n</body>\r\n</html>\r\n"),
              std::string::npos);
    // Every line feed is stored as CR LF.
    for (std::size_t i = page.find('\n'); i != std::string::npos; i = page.find('\n', i + 1))
        ASSERT_EQ(page[i - 1], '\r') << i;
}

TEST_F(ReportSectionTest, CoordinatesThatCannotBeARidesGiveZeroBounds)
{
    // Below -500000 m: no ride's; the stored kms then number nothing either.
    VSyntheticTripSpec spec = Spec();
    spec.startCoordinate = -600000;
    const std::wstring tripFile = WriteTrip("far.t6f", spec);
    VDataSet dataSet;
    ASSERT_TRUE(dataSet.Open(VFileName(tripFile), 1));
    const std::wstring output = Output();
    // Coordinates out of range are no failure: the section still returns an empty text and writes
    // its page, only with zeros for the bounds.
    ASSERT_EQ(ExportSidewaysHtml(dataSet, VFileName(output), nullptr), L"");
    EXPECT_NE(ReadBytes(output).find("<strong>Границы файла:</strong> 0 км 0 м - 0 км 0 м<br>\r\n"), std::string::npos);
}

TEST_F(ReportSectionTest, TheProgressWindowShowsTheStagesAndAStepPerRowAndClosesOnEveryPath)
{
    VSyntheticTripSpec spec = Spec();
    // Three sections give three rows, and so a gauge range of 3 with three steps.
    spec.recordBlocks[131] =
        SidewayBlock({{100, 200, VSideway::CROSSOVER}, {400, 800, VSideway::WAY}, {1000, 1200, VSideway::CROSSOVER}});
    const std::wstring tripFile = WriteTrip("trip.t6f", spec);
    VDataSet dataSet;
    ASSERT_TRUE(dataSet.Open(VFileName(tripFile), 1));
    ASSERT_EQ(ExportSidewaysHtml(dataSet, VFileName(Output()), nullptr), L"");

    ASSERT_EQ(windows.GetWindows().size(), 1u);
    EXPECT_EQ(windows.GetWindows()[0].levels, 1u);
    EXPECT_EQ(windows.GetWindows()[0].title, L"Экспорт боковых путей");
    // The window offers no cancelling, so these tests have no path for an export that was broken
    // off.
    EXPECT_FALSE(windows.GetWindows()[0].allowCancel);
    EXPECT_EQ(windows.GetOpenCount(), 0);
    const VRecordingProgress& progress = windows.GetProgress();
    // The order matters: a-priori information first, then the parameters, then the rows, and the
    // writing of the file last.
    EXPECT_EQ(progress.Messages(0), (std::vector<std::wstring>{L"Получение априорной информации из базы",
                                                              L"Загрузка параметров", L"Экспорт измерений",
                                                              L"Запись отчета"}));
    // The messages are compared above; what remains is the gauge, its range set once before the
    // first step.
    const std::vector<VProgressCall> gauge = progress.CallsWithout("SetMessage");
    const std::vector<VProgressCall> expected = {
        {"SetRange", 0, 3, L""}, {"Step", 0, 0, L""}, {"Step", 0, 0, L""}, {"Step", 0, 0, L""}};
    EXPECT_EQ(gauge, expected);

    // A failure closes the window too.
    const std::wstring output = Path("missing/sideways.html");
    EXPECT_NE(ExportSidewaysHtml(dataSet, VFileName(output), nullptr), L"");
    // The recorded windows add up over both exports, so 2 means that the failing one opened a
    // window of its own.
    EXPECT_EQ(windows.GetWindows().size(), 2u);
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ReportSectionTest, AStandardExceptionOfTheAprinfoStepFailsTheSectionAndOthersPass)
{
    VDataSet dataSet;
    ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", Spec())), 1));
    {
        // The section is used directly here, without an export function around it, because the
        // step has to throw on demand.
        VReportSection section(dataSet, L"Экспорт");
        // A standard exception is caught in the step: the result is false, and its text becomes
        // the section's failure.
        EXPECT_FALSE(section.RunAprinfoStep([] { throw std::runtime_error("Сбой загрузки"); }));
        EXPECT_EQ(section.GetFailure(), L"Сбой загрузки");
        // This type is not turned into a failure but reaches the caller, who has to handle it.
        EXPECT_THROW(section.RunAprinfoStep([] { throw VSimpleException(L"Сбой базы", L"", V_SOURCE); }),
                     VSimpleException);
        // Neither exception closes the window. It belongs to the section and goes with it at the
        // end of the block, as the count after the block shows.
        EXPECT_EQ(windows.GetOpenCount(), 1);
    }
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

} // namespace
