/*
 * Exports rail creep positions to HTML and checks the place, coefficient and radius in each row.
 * Position builds an entry, with NaN standing for a rail without a mark, and Open puts the entries
 * into the data set as a loaded list before Table runs the export and reads the page. Two tests go
 * around Open: one needs the load to fail, the other needs the positions to be worked out from
 * beacon marks with a database.
 */
#include "calclib/tripreport/exportrailmovementhtml.h"

#include "calclib/lists/railmovement.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/tripreport/sectiontest.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// A creep position with the marks of the rails given (NaN: no mark on that rail).
VRailMovement Position(VWayCoord way, double radius, double left, double right)
{
    VRailMovement position;
    position.wayCoord = way;
    position.radius = radius;
    // NaN is the one value that is not equal to itself, so the comparison is false just for a
    // missing mark. The flag is then 0, and the value is stored as 0 to keep NaN out of the entry.
    position.leftPresent = left == left ? 1 : 0;
    position.leftValue = left == left ? left : 0;
    position.rightPresent = right == right ? 1 : 0;
    position.rightValue = right == right ? right : 0;
    return position;
}

constexpr double NONE = std::numeric_limits<double>::quiet_NaN();

class ExportRailMovementHtmlTest : public VSectionTest
{
protected:
    // A 500 m trip from the absolute 100000 (km 101 of the stored kms) with the positions in memory.
    void Open(const std::vector<VRailMovement>& positions)
    {
        VSyntheticTripSpec spec;
        spec.length = 500;
        spec.aprinfoBlocks = {10};
        ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", spec)), 1)) << dataSet.GetLastError();
        for (const VRailMovement& position : positions)
            dataSet.GetRailMovement().Add(position);
        // Set after filling, and also for an empty list, which then exports as a page with a head
        // only instead of failing to load.
        dataSet.SetLoaded(RAIL_MOVEMENT);
    }

    VHtmlTable Table() { return OnlyTable(ExportRailMovementToHtml(dataSet, VFileName(output), nullptr), output); }

    VDataSet dataSet;
    const std::wstring output = Path("rail_movement.html");
};

TEST_F(ExportRailMovementHtmlTest, EachPositionShowsItsPlaceCoefficientAndRadius)
{
    struct VCase
    {
        const char* name;
        VRailMovement position;
        std::vector<std::wstring> cells;
    };
    // A mark of 8 mm on a rail whose limit is L gives 8 * 5 / L.
    const VCase cases[] = {
        {"below 300 m the limit is 20", Position({101, 10}, 299, 8, NONE), {L"101", L"10", L"2", L"299"}},
        {"below 350 m 25", Position({101, 20}, 349, 8, NONE), {L"101", L"20", L"1.6", L"349"}},
        {"below 400 m 30", Position({101, 30}, 399, 8, NONE), {L"101", L"30", L"1.33", L"399"}},
        {"below 2000 m 35", Position({101, 40}, 1999, 8, NONE), {L"101", L"40", L"1.14", L"1999"}},
        {"from 2000 m 40", Position({101, 50}, 2000, 8, NONE), {L"101", L"50", L"1", L"2000"}},
        {"a straight", Position({101, 60}, 50000, 8, NONE), {L"101", L"60", L"1", L"-"}},
        {"just below the straight", Position({101, 70}, 49999.5, 8, NONE), {L"101", L"70", L"1", L"49999.5"}},
        {"six significant digits", Position({101, 80}, 123456.7, 8, NONE), {L"101", L"80", L"1", L"123457"}},
        {"metres half up", Position({102, 417.5f}, 50000, 8, NONE), {L"102", L"418", L"1", L"-"}},
        {"metres below the half", Position({102, 417.49f}, 50000, 8, NONE), {L"102", L"417", L"1", L"-"}},
        {"K 1.004 to hundredths", Position({102, 1}, 50000, 8.032, NONE), {L"102", L"1", L"1", L"-"}},
        {"K 1.006 to hundredths", Position({102, 2}, 50000, 8.048, NONE), {L"102", L"2", L"1.01", L"-"}},
        {"neither rail", Position({102, 3}, 50000, NONE, NONE), {L"102", L"3", L"0", L"-"}},
        {"only the right rail", Position({102, 4}, 50000, NONE, -6), {L"102", L"4", L"-0.75", L"-"}},
    };
    std::vector<VRailMovement> positions;
    for (const VCase& c : cases)
        positions.push_back(c.position);
    Open(positions);
    // Held for the whole test: coefficients such as 1.33 must keep the decimal point whatever the
    // locale.
    const VRussianLocale russian;
    const VHtmlTable table = Table();
    ASSERT_EQ(table.size(), 1 + std::size(cases));
    // The page writes the third heading with a subscript tag; the parsed text joins its parts.
    EXPECT_EQ(table[0].Texts(), (std::vector<std::wstring>{L"км", L"м", L"Kуг", L"радиус (м)"}));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(table[i + 1].Texts(), cases[i].cells);
        // The first cell is an ordinary one as well, unlike in the table of squeezed rails, where
        // it is a header cell.
        for (const VHtmlCell& cell : table[i + 1].cells)
            EXPECT_FALSE(cell.header);
    }
    EXPECT_EQ(windows.GetWindows().at(0).title, L"Экспорт угона плетей бесстыкового пути в таблицу HTML");
    EXPECT_EQ(windows.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"Получение априорной информации из базы", L"Подготовка данных"}));
    // The export sets messages only, with no range or position calls.
    EXPECT_TRUE(windows.GetProgress().CallsWithout("SetMessage").empty()) << "no gauge";
}

TEST_F(ExportRailMovementHtmlTest, AnEmptyListGivesTheHeadAndAnEmptyBody)
{
    Open({});
    const VHtmlTable table = Table();
    // A single row, the head: having no positions is a valid result and the page is still written.
    ASSERT_EQ(table.size(), 1u);
    const std::string page = ReadBytes(output);
    EXPECT_NE(page.find("<table><thead><tr><th>км</th><th>м</th><th>K<sub>уг</sub></th><th>радиус (м)</th>"
                        "</thead>\r\n<tbody>\r\n</tbody></table>\r\n</body>"),
              std::string::npos)
        << page;
    const std::string head = HeadOf(page);
    EXPECT_NE(head.find("<br>Угон плетей бесстыкового пути</h3>\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("<strong>Границы файла:</strong> 101 км 0 м - 101 км 500 м<br>\r\n</p>\r\n\r\n"),
              std::string::npos)
        << head;
}

TEST_F(ExportRailMovementHtmlTest, ATripWithoutBeaconsFailsWithTheDataSetsTextAndWritesNothing)
{
    VSyntheticTripSpec spec;
    spec.length = 500;
    spec.aprinfoBlocks = {10};
    // Opened directly, because the fixture's Open would mark the list as loaded and the export
    // would then have nothing to fail on.
    ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", spec)), 1));
    EXPECT_EQ(ExportRailMovementToHtml(dataSet, VFileName(output), nullptr),
              VDataSet::FormatLoadError(RAIL_MOVEMENT, L"Не загружены исходные данные для расчёта"));
    EXPECT_TRUE(OnlyTheTripIsThere());
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ExportRailMovementHtmlTest, WithTheDatabaseThePositionsComeFromTheBeaconMarks)
{
    // Beacon marks of both rails 2 m apart at 10600 on the straight of the fixture way.
    VSyntheticTripSpec spec = MeasurementTripSpec(500);
    // A list item carries its value as 32 raw bits, so the float is passed by its bit pattern; a
    // plain conversion would store the integer 8 instead.
    spec.listItems[275] = {{10600, std::bit_cast<std::uint32_t>(8.0f)}};
    spec.listItems[276] = {{10602, std::bit_cast<std::uint32_t>(4.0f)}};
    ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("measured.t6f", spec)), 1));
    ASSERT_EQ(ExportRailMovementToHtml(dataSet, VFileName(output), VAprinfoTestDatabase::Get().Connect()), L"");
    EXPECT_EQ(dataSet.GetAprinfo().GetLoadMode(), VAprinfo::FromDatabaseRideDate);
    const std::vector<VHtmlTable> tables = Tables(output);
    ASSERT_EQ(tables.size(), 1u);
    // The head and one row: the two marks, 2 m apart, make a single position and not one for each
    // rail.
    ASSERT_EQ(tables[0].size(), 2u);
    EXPECT_EQ(tables[0][1].cells.size(), 4u);
}

} // namespace
