/*
 * Checks the page that ExportPrNgrAreasHtml writes for the stretches of a way divided by rail
 * type, with the underslope and tilt statistics of both rails. Export writes a synthetic trip,
 * opens it in the fixture's data set, runs the section without a database and returns the parsed
 * tables. The expected cells are taken from the areas which that data set holds after the run, so
 * they may be read only afterwards. Some figures are also compared with known values, which do not
 * depend on that calculation.
 */
#include "calclib/tripreport/exportprngrareashtml.h"

#include "calclib/parameters/parametercodes.h"
#include "calclib/statistics/prngrareas.h"
#include "calclib/tests/fixtures/railprofiletrip.h"
#include "calclib/tests/tripreport/sectiontest.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The trip: 400 m of frames 0.25 m apart from the absolute 100000, km 101 of the stored kms.
constexpr double first = railprofiletrip::FIRST;
// The boundary between the two rail types, 200 m into km 101.
constexpr double middle = 100200;
constexpr double last = railprofiletrip::LAST;
// 400 m at 0.25 m a frame. It must agree with the length of the trip, because the corrupt words
// are laid out one to a frame.
constexpr std::size_t frameCount = 1600;

// The bit of the left underslope in the extra corrupt words.
constexpr std::uint32_t PPR_POD_LEFT_BIT = 1u << 3;

std::wstring Fixed2(double value)
{
    std::wostringstream text;
    text << std::fixed << std::setprecision(2) << value;
    return text.str();
}

class ExportPrNgrAreasHtmlTest : public VSectionTest
{
protected:
    static VSyntheticTripSpec Spec(std::vector<VSyntheticAprinfoRecord> rails,
                                   std::vector<VSyntheticAprinfoRecord> fastenings)
    {
        return railprofiletrip::Spec(std::move(rails), std::move(fastenings));
    }

    // The page of the trip, written without a database; the test fails when it is not written.
    std::vector<VHtmlTable> Export(const VSyntheticTripSpec& spec)
    {
        EXPECT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", spec)), 1)) << dataSet.GetLastError();
        const std::wstring result = ExportPrNgrAreasHtml(dataSet, VFileName(output), nullptr);
        EXPECT_EQ(result, L"");
        // After a failed export the empty list makes the callers' ASSERT on the number of tables
        // stop the test.
        if (!result.empty())
            return {};
        return Tables(output);
    }

    VDataSet dataSet;
    const std::wstring output = Path("pr_ngr.html");
};

// Five lead columns and six figures for each of four channels make 5 + 4 * 6 = 29, which is also
// the sum of the spans in the row above: 2 + 3 + 6 + 6 + 6 + 6.
std::vector<std::wstring> SecondHeaderRow()
{
    std::vector<std::wstring> texts = {L"начало", L"конец", L"тип\nрельс", L"тип\nскреплений", L"макс\nскорость"};
    for (int i = 0; i < 4; ++i)
        texts.insert(texts.end(), {L"мин", L"сред", L"макс", L"<1/60", L">1/12", L"% сбоев"});
    return texts;
}

TEST_F(ExportPrNgrAreasHtmlTest, AWayWithoutRailTypesGivesTheHeaderAndAnEmptyBody)
{
    const std::vector<VHtmlTable> tables = Export(Spec({}, {}));
    ASSERT_EQ(tables.size(), 1u);
    const VHtmlTable& table = tables[0];
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].Texts(), (std::vector<std::wstring>{L"границы", L"область", L"подукл.лев", L"подукл.прав",
                                                           L"накл.лев", L"накл.прав"}));
    std::vector<std::size_t> spans;
    for (const VHtmlCell& cell : table[0].cells)
        spans.push_back(cell.columnSpan);
    EXPECT_EQ(spans, (std::vector<std::size_t>{2, 3, 6, 6, 6, 6}));
    EXPECT_EQ(table[1].Texts(), SecondHeaderRow());
    EXPECT_EQ(table[1].cells.size(), 29u);
    EXPECT_TRUE(table[1].cells[0].header);

    const std::string page = ReadBytes(output);
    EXPECT_NE(page.find("<title>Величины ПР/НПК на участках пути</title>"), std::string::npos);
    const std::string head = HeadOf(page);
    EXPECT_NE(head.find("<br>Отладочная ведомость значений ППР на участках типов рельсов/скреплений</h3>"),
              std::string::npos)
        << head;
    // The words of the title must stay out of the heading, which has a wording of its own.
    EXPECT_EQ(head.find("Величины ПР/НПК"), std::string::npos) << head;
}

TEST_F(ExportPrNgrAreasHtmlTest, EachSectionHasItsBoundsTypesSpeedAndTheStatisticsWithTwoDecimals)
{
    // Two rail types under one fastening; the left underslope is corrupt throughout.
    VSyntheticTripSpec spec = Spec({{first, middle, 2, L"Р65 <б/у>"}, {middle, last, 3, L"Р50"}},
                                   {{first, last, 1, L"КБ & Ж"}});
    VSyntheticWordBlock extra;
    // Every frame has the bit set, so the left underslope must come out as 100 percent corrupt and
    // the three other channels as 0.
    extra.words.assign(frameCount, PPR_POD_LEFT_BIT);
    spec.wordBlocks[216] = extra;
    const std::vector<VHtmlTable> tables = Export(spec);
    ASSERT_EQ(tables.size(), 1u);
    const VHtmlTable& table = tables[0];
    const VPrNgrAreas& areas = dataSet.GetPrNgrAreas();
    ASSERT_EQ(areas.GetCount(), 2u);
    ASSERT_EQ(table.size(), 2 + areas.GetCount());

    // The first rail type has angle brackets in its name and the fastening an ampersand; they come
    // back from the parsed page unchanged only if the section escapes them.
    const std::wstring texts[] = {L"Р65 <б/у>", L"Р50"};
    for (std::size_t i = 0; i < areas.GetCount(); ++i)
    {
        SCOPED_TRACE(i);
        const VPrNgrAreaDescr& area = areas.GetItem(i);
        std::vector<std::wstring> cells = {WayCoordToString(area.section.start), WayCoordToString(area.section.end),
                                           texts[i], L"КБ & Ж", L"120"};
        for (VPrNgrAreaDescr::VChannel channel : {VPrNgrAreaDescr::UNDERSLOPE_LEFT, VPrNgrAreaDescr::UNDERSLOPE_RIGHT,
                                                  VPrNgrAreaDescr::TILT_LEFT, VPrNgrAreaDescr::TILT_RIGHT})
        {
            const VPrNgrStatistics& s = area.channels[channel];
            cells.insert(cells.end(), {Fixed2(s.min), Fixed2(s.mean), Fixed2(s.max), Fixed2(s.lengthBelow),
                                       Fixed2(s.lengthAbove), Fixed2(s.corruptPercent)});
        }
        const VHtmlRow& row = table[2 + i];
        EXPECT_EQ(row.Texts(), cells);
        EXPECT_EQ(row.cells.size(), 29u);
        EXPECT_FALSE(row.cells[0].header);
        EXPECT_EQ(row.group, table[1].group + 1);
    }
    // The values of a noise-free 1/20 lie between the bounds wherever they were measured.
    const std::vector<std::wstring> second = table[3].Texts();
    EXPECT_EQ(second[0], WayCoordToString(VWayCoord(101, 200)));
    // Index 5 + 5 is the sixth figure of the first channel, after the five lead cells: the share
    // of corrupt frames.
    EXPECT_EQ(second[5 + 5], L"100.00");
    // The three channels without corrupt frames: an inclination of 1/20 reads 5.00 in percent,
    // between 1/60 (1.67) and 1/12 (8.33), so both lengths outside the bounds are zero.
    for (std::size_t group = 1; group < 4; ++group)
    {
        SCOPED_TRACE(group);
        EXPECT_EQ(second[5 + 6 * group + 1], L"5.00");
        EXPECT_EQ(second[5 + 6 * group + 3], L"0.00");
        EXPECT_EQ(second[5 + 6 * group + 4], L"0.00");
        EXPECT_EQ(second[5 + 6 * group + 5], L"0.00");
    }
    const std::vector<std::wstring> firstRow = table[2].Texts();
    EXPECT_EQ(firstRow[0], L"101 км 0 м");
    EXPECT_EQ(firstRow[5 + 5], L"100.00");
    EXPECT_EQ(firstRow[5 + 6 + 5], L"0.00");
    EXPECT_EQ(windows.GetWindows().at(0).title, L"Экспорт значений ПР/НПК на участках типов рельсов/скреплений");
    EXPECT_EQ(windows.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"Получение априорной информации из базы", L"Подготовка данных",
                                         L"Загрузка ПР/НПК", L"Экспорт данных"}));
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ExportPrNgrAreasHtmlTest, ATripWithoutTheRailProfileFailsWithTheDataSetsTextAndWritesNothing)
{
    VSyntheticTripSpec spec = Spec({{first, last, 2, L"Р65"}}, {{first, last, 1, L"КБ"}});
    // Only the coordinates, the speed and the corrupt words remain, so the rail-profile channels
    // that the areas need are absent.
    spec.codes = {ABS_COORD, SPEED, CORRUPT_BLOCK};
    const std::wstring trip = WriteTrip("trip.t6f", spec);
    // A separate data set goes through the same failing load, which gives the expected text
    // without touching the data set under test.
    VDataSet probe;
    ASSERT_TRUE(probe.Open(VFileName(trip), 1));
    ASSERT_FALSE(probe.Load(PR_NGR_AREAS));
    ASSERT_TRUE(dataSet.Open(VFileName(trip), 1));
    const std::wstring result = ExportPrNgrAreasHtml(dataSet, VFileName(output), nullptr);
    EXPECT_EQ(result, probe.GetLastError());
    // Without this check two empty texts would count as equal above, and a failure without a
    // message would pass.
    EXPECT_FALSE(result.empty());
    EXPECT_TRUE(OnlyTheTripIsThere());
}

} // namespace
