/*
 * Exports the rails of both threads to HTML and checks the two tables, the page text around them
 * and the progress calls. Most tests build rails from two joints with EndJoint and Rail, hand them
 * to Open, which stores them as already loaded lists, and then call Run. The failure test damages
 * the trip's coordinates instead, and the database test lets the data set work the rails out from
 * gap and length channels. Rows are compared as text, so rounding, dashes and the fault mark are
 * all part of what is checked.
 */
#include "calclib/tripreport/exportraillengthshtml.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/joints/raillengths.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/measurements/measurementloadtest.h"
#include "calclib/tests/tripreport/sectiontest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A joint at the frame and coordinate with its gap, temperature (none when empty) and type.
VRailEndJoint EndJoint(std::uint64_t frame, double coordinate, float gap, std::optional<double> temperature,
                       std::int32_t type)
{
    VRailEndJoint joint;
    joint.gap = VZazor(frame, gap, false);
    joint.coordinate = coordinate;
    // The flag tells a missing temperature from a real one of 0, since the number is 0 in both
    // cases.
    joint.hasTemperature = temperature.has_value();
    joint.temperature = temperature.value_or(0);
    joint.insulated = type;
    return joint;
}

// A rail from the absolute start of the length between the joints, with its wear.
VRailLength Rail(const VRailEndJoint& start, const VRailEndJoint& end, double startCoord, float length,
                 double meanWear = 1.25, double maxWear = 2.5)
{
    // The way coordinates come from the start and the length, not from the joints, so a displaced
    // joint leaves the rail's own ends unchanged. Subtracting 100000 gives the metre within km
    // 101: 100100 with 12.5 m runs from 100 to 112.5. The length is stored at the frame of the end
    // joint.
    return VRailLength(start, end, VZazor(end.gap.frameIndex, length, false),
                       VWayCoord(101, float(startCoord - 100000)), VWayCoord(101, float(startCoord + length - 100000)), 1, startCoord, meanWear, maxWear);
}

class ExportRailLengthsHtmlTest : public VSectionTest
{
protected:
    static VSyntheticTripSpec Spec()
    {
        VSyntheticTripSpec spec;
        spec.length = 500;
        spec.aprinfoBlocks = {10};
        return spec;
    }
    // A 500 m trip from the absolute 100000 (km 101 of the stored kms) with the rails in memory;
    // a thread without a list is left to the data set.
    void Open(const std::optional<std::vector<VRailLength>>& left, const std::optional<std::vector<VRailLength>>& right)
    {
        ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", Spec())), 1)) << dataSet.GetLastError();
        // An engaged but empty list is still marked as loaded, so the export sees a thread without
        // rails. A list that is not given stays unmarked.
        for (const auto& [code, rails] : {std::pair{RAILS_LEFT, left}, std::pair{RAILS_RIGHT, right}})
        {
            if (!rails)
                continue;
            for (const VRailLength& rail : *rails)
                dataSet.GetRailLengths(code).Add(rail);
            // Marked after the rails are added, so that the export takes the list as it stands.
            dataSet.SetLoaded(code);
        }
    }

    // The null connection makes the export work without a database; the last test passes a real
    // one.
    std::wstring Run() { return ExportRailLengthsToHtml(dataSet, VFileName(output), nullptr); }

    VDataSet dataSet;
    const std::wstring output = Path("rail_length.html");
};

// The first three cells span 4 + 4 + 2 = 10 columns, which are the ten cells of the second head
// row. Length and comment span both head rows, so a rail row has 12 cells.
const std::vector<std::wstring> FIRST_HEADER = {L"начало", L"конец", L"износ", L"длина (м)", L"комментарий"};
const std::vector<std::wstring> SECOND_HEADER = {L"координата",       L"зазор (мм)", L"температура (°C)",
                                                 L"изостык",          L"координата", L"зазор (мм)",
                                                 L"температура (°C)", L"изостык",    L"средний (мм)",
                                                 L"максимальный (мм)"};

void ExpectHead(const VHtmlTable& table)
{
    // Stops here when a head row is missing, because the lines below index both rows.
    ASSERT_GE(table.size(), 2u);
    EXPECT_EQ(table[0].Texts(), FIRST_HEADER);
    EXPECT_EQ(table[1].Texts(), SECOND_HEADER);
    ASSERT_EQ(table[0].cells.size(), 5u);
    const std::size_t columns[] = {4, 4, 2, 1, 1};
    const std::size_t rows[] = {1, 1, 1, 2, 2};
    for (std::size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(table[0].cells[i].columnSpan, columns[i]) << i;
        EXPECT_EQ(table[0].cells[i].rowSpan, rows[i]) << i;
    }
}

TEST_F(ExportRailLengthsHtmlTest, EachRailShowsItsJointsWearLengthAndWhetherItsJointsFit)
{
    struct VCase
    {
        const char* name;
        VRailLength rail;
        std::vector<std::wstring> cells;
    };
    // Gaps and temperatures are rounded to whole numbers, halves upwards: 8.4 gives 8, 9.5 gives
    // 10, 20.5 gives 21 and -0.5 gives 0. A joint 1 m from its rail end loses its three cells and
    // marks the row as a fault, while one 0.1 m off is accepted. Two joints at one frame keep
    // their cells but are marked too. A mean wear of 0 puts a dash in both wear cells, even with a
    // maximum of 1.2. A length of 800.004 shows as 800 at six significant digits.
    const VCase cases[] = {
        {"sound",
         Rail(EndJoint(400, 100100, 8.4f, 20.5, 0), EndJoint(450, 100112.5, 9.5f, std::nullopt, 1), 100100, 12.5f),
         {L"101 км 100 м", L"8", L"21", L"Болтовой", L"101 км 113 м", L"10", L"-", L"Изолирующий", L"1.25", L"2.5",
          L"12.5", L""}},
        {"start joint 1 m off",
         Rail(EndJoint(400, 100201, 8, 20, 2), EndJoint(450, 100212.5, 9, 20, 2), 100200, 12.5f),
         {L"101 км 200 м", L"-", L"-", L"-", L"101 км 213 м", L"9", L"20", L"Сварной", L"1.25", L"2.5", L"12.5",
          L"сбой"}},
        {"end joint 1 m off",
         Rail(EndJoint(400, 100200.1, 8, 20, -1), EndJoint(450, 100213.5, 9, 20, 2), 100200, 12.5f),
         {L"101 км 200 м", L"8", L"20", L"Не определено", L"101 км 213 м", L"-", L"-", L"-", L"1.25", L"2.5",
          L"12.5", L"сбой"}},
        {"both joints at one frame",
         Rail(EndJoint(400, 100300, 8, -0.5, 5), EndJoint(400, 100300, 8, -0.5, 5), 100300, 0.4f),
         {L"101 км 300 м", L"8", L"0", L"Некорректное значение", L"101 км 300 м", L"8", L"0",
          L"Некорректное значение", L"1.25", L"2.5", L"0.4", L"сбой"}},
        {"no mean wear",
         Rail(EndJoint(400, 100100, 8, 20, 0), EndJoint(450, 100112.5, 9, 20, 0), 100100, 12.5f, 0, 1.2),
         {L"101 км 100 м", L"8", L"20", L"Болтовой", L"101 км 113 м", L"9", L"20", L"Болтовой", L"-", L"-",
          L"12.5", L""}},
        {"six significant digits",
         Rail(EndJoint(0, 100000, 8, 20, 0), EndJoint(1999, 100800.004, 9, 20, 0), 100000, 800.004f),
         {L"101 км 0 м", L"8", L"20", L"Болтовой", L"101 км 800 м", L"9", L"20", L"Болтовой", L"1.25", L"2.5",
          L"800", L""}},
    };
    std::vector<VRailLength> left;
    for (const VCase& c : cases)
        left.push_back(c.rail);
    // The right thread gets only the first rail, so the tables differ in size and swapped threads
    // would be noticed.
    Open(left, std::vector<VRailLength>{cases[0].rail});
    // Stays in force until the test ends. The expected cells have decimal points, such as 12.5 and
    // 1.25, so the page's numbers must not follow the locale.
    const VRussianLocale russian;
    ASSERT_EQ(Run(), L"");
    const std::vector<VHtmlTable> tables = Tables(output);
    ASSERT_EQ(tables.size(), 2u);
    ExpectHead(tables[0]);
    ExpectHead(tables[1]);
    // Two head rows come before the rails, so case i is found in row 2 + i.
    ASSERT_EQ(tables[0].size(), 2 + std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(tables[0][2 + i].Texts(), cases[i].cells);
    }
    ASSERT_EQ(tables[1].size(), 3u);
    EXPECT_EQ(tables[1][2].Texts(), cases[0].cells);

    const std::string page = ReadBytes(output);
    // Compared as raw text, because the parsed tables don't show the thread captions, the line
    // ends or the way the attributes are written.
    EXPECT_NE(page.find("<br>\r\n</p>\r\n\r\n<strong>Левая нить:</strong><table><thead>\r\n<tr><th colspan=\"4\">начало"
                        "</th><th colspan=\"4\">конец</th><th colspan=\"2\">износ</th><th rowspan=\"2\">длина (м)</th>"
                        "<th rowspan=\"2\">комментарий</th></tr>\r\n<tr><th>координата</th>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("</tbody></table>\r\n<br><strong>Правая нить:</strong><table><thead>"), std::string::npos);
    EXPECT_NE(page.find("<td>101 км 0 м</td><td>8</td>"), std::string::npos);

    EXPECT_EQ(windows.GetWindows().at(0).title, L"Экспорт длин рельсов в таблицу HTML");
    EXPECT_EQ(windows.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"Получение априорной информации из базы", L"Подготовка данных",
                                         L"Экспорт длин рельсов (левая нить)", L"Экспорт длин рельсов (правая нить)"}));
    // Each thread sets its own range and then reports the index of each rail, so the position
    // never reaches the upper end: six left rails give the range 0 to 6 and positions 0 to 5, and
    // the single right rail gives 0 to 1 and position 0.
    std::vector<VProgressCall> calls = {{"SetRange", 0, static_cast<int>(std::size(cases)), L""}};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        calls.push_back({"SetPosition", 0, static_cast<int>(i), L""});
    calls.push_back({"SetRange", 0, 1, L""});
    calls.push_back({"SetPosition", 0, 0, L""});
    EXPECT_EQ(windows.GetProgress().CallsWithout("SetMessage"), calls);
}

TEST_F(ExportRailLengthsHtmlTest, AnEmptyLeftListGivesItsHeadAndTheRightTable)
{
    const VRailLength rail = Rail(EndJoint(400, 100100, 8, 20, 0), EndJoint(450, 100112.5, 9, 20, 0), 100100, 12.5f);
    Open(std::vector<VRailLength>{}, std::vector<VRailLength>{rail});
    ASSERT_EQ(Run(), L"");
    const std::vector<VHtmlTable> tables = Tables(output);
    ASSERT_EQ(tables.size(), 2u);
    // Only the two head rows: an empty thread still gets its table, and the right one follows it.
    EXPECT_EQ(tables[0].size(), 2u);
    ExpectHead(tables[0]);
    ASSERT_EQ(tables[1].size(), 3u);
    EXPECT_EQ(tables[1][2].cells.size(), 12u);
    EXPECT_NE(HeadOf(ReadBytes(output)).find("<strong>Границы файла:</strong> 101 км 0 м - 101 км 500 м<br>\r\n</p>"),
              std::string::npos);
}

TEST_F(ExportRailLengthsHtmlTest, OnlyTheRightListFailingGivesItsTextAndNoPage)
{
    // A trip whose coordinates are damaged: the right rails, which the data set computes from
    // them, cannot load; the left ones are held already.
    const std::wstring trip = WriteTrip("trip.t6f", Spec());
    // The file still opens after this; the damage shows only when something that needs the
    // coordinates is loaded.
    DamageTripBlock(trip, static_cast<std::uint32_t>(GetParameterBlockType(ABS_COORD)), VBlockDamage::Checksum);
    VDataSet probe;
    ASSERT_TRUE(probe.Open(VFileName(trip), 1));
    // Takes the expected text from a separate data set, so the tested one has not tried the right
    // rails before the export does.
    ASSERT_FALSE(probe.Load(RAILS_RIGHT));
    const std::wstring expected = probe.GetLastError();
    ASSERT_FALSE(expected.empty());

    ASSERT_TRUE(dataSet.Open(VFileName(trip), 1));
    // Marks the left list as loaded while it is empty, so the export does not have to compute it
    // from the damaged coordinates and the failure can only come from the right one.
    dataSet.SetLoaded(RAILS_LEFT);
    EXPECT_EQ(Run(), expected);
    EXPECT_FALSE(Exists(output));
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ExportRailLengthsHtmlTest, WithTheDatabaseTheRailsComeFromTheGapsAndReportedLengths)
{
    // On each rail joints at frames 400 and 500 (25 m apart) and the length 25 reported at the second.
    VSyntheticTripSpec spec = MeasurementTripSpec(500);
    // Channels 113 and 117 hold the gaps of the left and the right thread, as the last two checks
    // show: 8 is the left start gap and 9 the right end gap. The reported length of 25 is set at
    // frame 500, where the rail ends.
    spec.channelBlocks[113] = GapChannel(2000, {{400, 8}, {500, 6}});
    spec.channelBlocks[117] = GapChannel(2000, {{400, 7}, {500, 9}});
    spec.channelBlocks[233] = GapChannel(2000, {{500, 25}});
    spec.channelBlocks[234] = GapChannel(2000, {{500, 25}});
    ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("measured.t6f", spec)), 1));
    ASSERT_EQ(ExportRailLengthsToHtml(dataSet, VFileName(output), VAprinfoTestDatabase::Get().Connect()), L"");
    // Shows that the connection was really used and the data did not come from the trip file.
    EXPECT_EQ(dataSet.GetAprinfo().GetLoadMode(), VAprinfo::FromDatabaseRideDate);
    const std::vector<VHtmlTable> tables = Tables(output);
    ASSERT_EQ(tables.size(), 2u);
    for (const VHtmlTable& table : tables)
    {
        ASSERT_EQ(table.size(), 3u);
        ASSERT_EQ(table[2].cells.size(), 12u);
        // Cell 10 is the length, after four cells for each joint and two for the wear; cells 1 and
        // 5 are the start and end gaps.
        EXPECT_EQ(table[2].cells[10].text, L"25");
    }
    EXPECT_EQ(tables[0][2].cells[1].text, L"8");
    EXPECT_EQ(tables[1][2].cells[5].text, L"9");
}

} // namespace
