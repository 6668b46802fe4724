/*
 * Checks the HTML table of continuous rail wear, one row per picket, against the wear that
 * GetPicketWearTable computes for the same data set. Open writes and opens a trip, Table exports
 * it and fills pickets, and ExpectedRow turns a picket record into the cell texts the page should
 * have. Groups of columns depend on the data: a group without its parameter is left out of the
 * table, while a group that merely has nothing for one picket keeps blank cells there. A full row
 * has 25 cells, and the indexes used in the tests count from that layout.
 */
#include "calclib/tripreport/exportcontinuouswearhtml.h"

#include "baselib/stats/histogram.h"
#include "baselib/text/strlib.h"
#include "calclib/curves/curvelist.h"
#include "calclib/options/option.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/statistics/pkwear.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/tripreport/sectiontest.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The number of decimals is kept even for whole values, so 4 with two decimals gives 4.00.
std::wstring Fixed(double value, int decimals)
{
    std::wostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

class ExportContinuousWearHtmlTest : public VSectionTest
{
protected:
    // Each call makes a new data set, so a test that opens several trips in a loop carries no
    // loaded parameters from one to the next.
    void Open(const VSyntheticTripSpec& spec)
    {
        dataSet = boost::make_shared<VDataSet>();
        ASSERT_TRUE(dataSet->Open(VFileName(WriteTrip("trip.t6f", spec)), 1)) << dataSet->GetLastError();
    }

    // The section's table, and the wear the page shows computed for the same data set.
    VHtmlTable Table()
    {
        // The export runs first on a data set that has not been prepared for it, so it must load
        // what it needs itself. The wear is computed afterwards and cannot help it.
        const std::wstring result = ExportContinuousWearHtml(dataSet, VFileName(output), nullptr);
        EXPECT_EQ(result, L"");
        if (!result.empty())
            return {};
        // Table may be called more than once in a test, and rows of an earlier trip must not
        // remain.
        pickets.clear();
        EXPECT_EQ(GetPicketWearTable(dataSet, pickets), L"");
        const std::vector<VHtmlTable> tables = Tables(output);
        EXPECT_EQ(tables.size(), 1u);
        return tables.empty() ? VHtmlTable() : tables[0];
    }

    boost::shared_ptr<VDataSet> dataSet;
    std::vector<VPicketWear> pickets;
    const std::wstring output = Path("ppr_wear.html");
};

// A cell without a value holds a no-break space, not an empty text, so comparing it with L"" would
// fail.
const std::wstring NBSP = L"\u00a0";

std::vector<std::wstring> MeanMax(const VWearValues& values, bool shown)
{
    if (!shown)
        return {NBSP, NBSP};
    // The maximum is rounded with floor(x + 0.5), so 4.5 gives 5. Formatting 4.5 directly with no
    // decimals may give 4, because stream output commonly rounds an exact half to the even digit.
    return {Fixed(values.mean, 2), Fixed(std::floor(values.max + 0.5), 0)};
}

std::vector<std::wstring> Vertical(const VWearValues& values, const VHistogramBins& lengths)
{
    std::vector<std::wstring> cells = MeanMax(values, true);
    // For each limit the cell is the sum of the histogram's lengths above it, so the three numbers
    // can only stay equal or fall from left to right as long as lengths are not negative.
    for (double above : {4.0, 10.0, 13.0})
        cells.push_back(Fixed(HistogramTailSum(lengths, above), 0));
    return cells;
}

// The cells of a picket's row when every group is shown.
std::vector<std::wstring> ExpectedRow(const VPicketWear& r)
{
    // The cells add up as 3 for the picket and curve mark, 4 for the two threads, 10 for the
    // vertical wear and 8 for the reduced wear, 25 in all.
    std::vector<std::wstring> cells = {std::to_wstring(r.picket.km), std::to_wstring(r.picket.pk),
                                       r.hasCurve ? L"+" : NBSP};
    const auto add = [&cells](const std::vector<std::wstring>& more) {
        cells.insert(cells.end(), more.begin(), more.end());
    };
    // The thread groups depend on the curve mark of the picket, while each reduced group below
    // depends on the count for its own rail and kind. A picket can therefore fill both the curve
    // and the straight columns.
    add(MeanMax(r.loadedThread, r.hasCurve != 0));
    add(MeanMax(r.unloadedThread, r.hasCurve != 0));
    add(Vertical(r.verticalLeft, r.verticalHistogramLeft));
    add(Vertical(r.verticalRight, r.verticalHistogramRight));
    add(MeanMax(r.reducedCurveLeft, r.curveCountLeft != 0));
    add(MeanMax(r.reducedStraightLeft, r.straightCountLeft != 0));
    add(MeanMax(r.reducedCurveRight, r.curveCountRight != 0));
    add(MeanMax(r.reducedStraightRight, r.straightCountRight != 0));
    return cells;
}

// The wear trip with its 100 m pickets.
VSyntheticTripSpec WearTrip()
{
    VSyntheticTripSpec spec = MeasurementWearTripSpec();
    spec.kmPickets = true;
    return spec;
}

// A 1000 m trip from the absolute 100500 over the stored kms 101 and 102 with their 100 m
// pickets, whose left vertical wear is the value in every frame.
VSyntheticTripSpec VerticalWearTrip(float wear)
{
    VSyntheticTripSpec spec;
    spec.startCoordinate = 100500;
    spec.length = 1000;
    spec.aprinfoBlocks = {10};
    spec.kmPickets = true;
    // 4000 values over 1000 m are one for each 0.25 m. No other wear channel is set, so the right
    // vertical wear and the reduced wear are missing in this trip.
    spec.channelBlocks[GetParameterBlockType(PPR_IZN_VERT_LEFT)] = std::vector<float>(4000, wear);
    return spec;
}

TEST_F(ExportContinuousWearHtmlTest, EveryCellIsTheWearOfItsPicketWithItsColumnsPrecision)
{
    Open(WearTrip());
    const VHtmlTable table = Table();
    ASSERT_EQ(pickets.size(), 45u);
    ASSERT_EQ(table.size(), 2 + pickets.size());
    EXPECT_EQ(table[0].Texts(),
              (std::vector<std::wstring>{L"км", L"пк", L"крв", L"Износ по упорной нити", L"Износ по неупорной нити",
                                         L"ППР: Износ вертикальный левый", L"ППР: Износ вертикальный правый",
                                         L"Приведенный износ левый (кривые)", L"Приведенный износ левый (прямые)",
                                         L"Приведенный износ правый (кривые)", L"Приведенный износ правый (прямые)"}));
    // The first three titles have no counterpart here, so this row has 4 + 2 * 5 + 4 * 2 = 22
    // texts for the remaining columns.
    std::vector<std::wstring> second = {L"сред", L"макс", L"сред", L"макс"};
    for (int i = 0; i < 2; ++i)
        second.insert(second.end(), {L"сред", L"макс", L">4", L">10", L">13"});
    for (int i = 0; i < 4; ++i)
        second.insert(second.end(), {L"сред", L"макс"});
    EXPECT_EQ(table[1].Texts(), second);
    // These two flags prove that the trip has both kinds of picket. Without them the loop could
    // pass while never meeting blank cells or never meeting filled ones.
    bool curveSeen = false;
    bool straightOnlySeen = false;
    for (std::size_t i = 0; i < pickets.size(); ++i)
    {
        SCOPED_TRACE(i);
        const VPicketWear& record = pickets[i];
        EXPECT_EQ(table[2 + i].Texts(), ExpectedRow(record));
        EXPECT_TRUE(table[2 + i].cells.at(0).header);
        EXPECT_TRUE(table[2 + i].cells.at(1).header);
        EXPECT_FALSE(table[2 + i].cells.at(2).header);
        curveSeen = curveSeen || record.hasCurve != 0;
        straightOnlySeen = straightOnlySeen || (record.curveCountLeft == 0 && record.straightCountLeft != 0);
    }
    // Rows in curves and rows on straights alternate, so that a precision left over shows.
    EXPECT_TRUE(curveSeen);
    EXPECT_TRUE(straightOnlySeen);
    const std::string page = ReadBytes(output);
    // The table follows the wear source directly, so no list of missing parameters stands between
    // them.
    EXPECT_NE(page.find("<br>\r\n<strong>Источник износов:</strong> ППР по рабочей грани</p>\r\n\r\n<table><thead>"),
              std::string::npos);
    EXPECT_EQ(windows.GetWindows().at(0).title, L"Экспорт сплошного износа в таблицу HTML");
    EXPECT_EQ(windows.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"Получение априорной информации из базы", L"Загрузка данных"}));
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ExportContinuousWearHtmlTest, APicketOnAStraightHasEmptyCellsUnderTheCurves)
{
    Open(WearTrip());
    const VHtmlTable table = Table();
    ASSERT_EQ(table.size(), 2 + pickets.size());
    // Km 11 picket 6 lies on a straight before the first curve.
    const VPicketWear& record = pickets.at(0);
    ASSERT_EQ(record.picket.km, 11);
    ASSERT_EQ(record.picket.pk, 6);
    ASSERT_EQ(record.hasCurve, 0);
    // Ensures that the straight columns checked below hold numbers and not blanks.
    ASSERT_NE(record.straightCountLeft, 0u);
    const std::vector<std::wstring> cells = table[2].Texts();
    ASSERT_EQ(cells.size(), 25u);
    EXPECT_EQ(cells[2], NBSP);
    EXPECT_EQ(std::vector<std::wstring>(cells.begin() + 3, cells.begin() + 7), std::vector<std::wstring>(4, NBSP));
    // The left reduced wear starts after 3 + 4 + 10 = 17 cells: 17 and 18 are for curves, 19 and
    // 20 for straights.
    EXPECT_EQ(std::vector<std::wstring>(cells.begin() + 17, cells.begin() + 19), std::vector<std::wstring>(2, NBSP));
    EXPECT_EQ(cells[19], Fixed(record.reducedStraightLeft.mean, 2));
    EXPECT_EQ(cells[20], Fixed(record.reducedStraightLeft.max, 0));
}

TEST_F(ExportContinuousWearHtmlTest, TheLengthsCountTheWearRoundedToWholeMillimetres)
{
    // The wear is the same in the whole trip, so a length is either 0 or the full 100 m of the
    // picket. 4.4 becomes 4, which is not above 4, and gives 0; 4.5 becomes 5 and gives 100. The
    // mean of 4.00 for 4.4 shows that values are rounded before they are averaged.
    struct VCase
    {
        float wear;
        std::vector<std::wstring> cells; // mean, maximum, >4, >10, >13
    };
    const VCase cases[] = {
        {4.4f, {L"4.00", L"4", L"0", L"0", L"0"}},
        {4.5f, {L"5.00", L"5", L"100", L"0", L"0"}},
        {12, {L"12.00", L"12", L"100", L"100", L"0"}},
        {13.5f, {L"14.00", L"14", L"100", L"100", L"100"}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.wear);
        Open(VerticalWearTrip(c.wear));
        const VHtmlTable table = Table();
        // Two header rows and ten pickets of 100 m. With one vertical group and no reduced wear a
        // row has 3 + 4 + 5 = 12 cells, the last five being the left vertical wear.
        ASSERT_EQ(table.size(), 12u);
        EXPECT_EQ(table[0].cells.at(5).text, L"ППР: Износ вертикальный левый");
        for (std::size_t row = 2; row < table.size(); ++row)
        {
            SCOPED_TRACE(row);
            const std::vector<std::wstring> cells = table[row].Texts();
            ASSERT_EQ(cells.size(), 12u);
            EXPECT_EQ(std::vector<std::wstring>(cells.begin() + 7, cells.end()), c.cells);
        }
    }
}

TEST_F(ExportContinuousWearHtmlTest, WithoutPlanElementsNoPicketIsInACurveAndTheReducedWearIsAbsent)
{
    Open(WearTrip());
    // Two copies of a marked curve overlap: the plan elements cannot be made.
    ASSERT_TRUE(dataSet->Load(CURVE_MARKS));
    VCurveList& curves = dataSet->GetCurveList(CURVE_MARKS);
    ASSERT_GT(curves.GetCount(), 0u);
    curves.Add(curves.GetItem(0));
    const VHtmlTable table = Table();
    // The missing plan elements are a warning and not a failure: Table has already expected an
    // empty result.
    ASSERT_FALSE(dataSet->IsLoaded(PLAN_ELEM_LIST));
    EXPECT_TRUE(LoggedAt(L"Элементы плана", LOG_LEVEL_WARN));
    ASSERT_EQ(table.size(), 2 + pickets.size());
    EXPECT_EQ(table[0].Texts(),
              (std::vector<std::wstring>{L"км", L"пк", L"крв", L"Износ по упорной нити", L"Износ по неупорной нити",
                                         L"ППР: Износ вертикальный левый", L"ППР: Износ вертикальный правый"}));
    for (std::size_t i = 0; i < pickets.size(); ++i)
    {
        SCOPED_TRACE(i);
        const std::vector<std::wstring> cells = table[2 + i].Texts();
        // The eight reduced wear cells are gone, 25 - 8 = 17. The curve mark and the four thread
        // cells stay in the row but are blank in every picket.
        ASSERT_EQ(cells.size(), 17u);
        EXPECT_EQ(std::vector<std::wstring>(cells.begin() + 2, cells.begin() + 7), std::vector<std::wstring>(5, NBSP));
    }
    const std::string page = ReadBytes(output);
    const std::string listed = "<p><strong>Незагруженные параметры:</strong><br>Элементы плана<br>";
    EXPECT_NE(page.find("</p>\r\n\r\n" + listed), std::string::npos);
}

TEST_F(ExportContinuousWearHtmlTest, TheWearSourceIsWrittenAsTextAndMissingChannelsAreNamed)
{
    Open(VerticalWearTrip(3));
    VOption& source = dataSet->GetDetectOptions().GetOption(L"WEAR_SOURCE");
    // The text is added to the allowed values before it is set, and the assertion below confirms
    // that the option took it. Its markup characters must appear escaped on the page.
    source.AddAllowedValue(L"ППР <рабочая> & грань");
    source.SetValue(L"ППР <рабочая> & грань");
    ASSERT_EQ(source.GetValue(), L"ППР <рабочая> & грань");
    const VHtmlTable table = Table();
    ASSERT_FALSE(table.empty());
    std::string missing;
    // The codes stand in the order in which the page lists their titles. The left vertical wear is
    // not among them, as the trip carries that channel.
    for (std::int32_t code : {PPR_IZN_VERT_RIGHT, REDUCED_WEAR_LEFT, REDUCED_WEAR_RIGHT})
        missing += WStringToUtf8(GetParameterTitle(code)) + "<br>";
    EXPECT_NE(ReadBytes(output).find("<br>\r\n<strong>Источник износов:</strong> ППР &lt;рабочая&gt; &amp; грань</p>"
                                     "\r\n\r\n<p><strong>Незагруженные параметры:</strong><br>" +
                                     missing + "</p>\r\n\r\n<table><thead>"),
              std::string::npos);
}

TEST_F(ExportContinuousWearHtmlTest, ATripWithoutPicketsGivesNoDataAndNoFile)
{
    VSyntheticTripSpec spec = VerticalWearTrip(3);
    // The wear channel is still there, so the missing pickets alone lead to the "no data" answer,
    // and no empty page is left behind.
    spec.kmPickets = false;
    Open(spec);
    EXPECT_EQ(ExportContinuousWearHtml(dataSet, VFileName(output), nullptr), L"Нет данных");
    EXPECT_TRUE(OnlyTheTripIsThere());
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

} // namespace
