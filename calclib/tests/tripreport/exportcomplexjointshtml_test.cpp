/*
 * Checks the HTML table of complex joint assessments, two rows per joint, the left rail first.
 * Most tests build VComplexJoint records from small rail specs, put them into an opened trip and
 * mark the list as loaded, so the page shows exactly those values; others let the export load the
 * list itself. The page is then parsed into cells or compared as raw text. A full row has 25
 * cells, and the right rail's row has 23, or 22 when both rails share a coordinate, because cells
 * of the left row span down into it. Cell indexes in the tests depend on this.
 */
#include "calclib/tripreport/exportcomplexjointshtml.h"

#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/joints/complexjoint.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/jointtrip.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "calclib/tests/tripreport/sectiontest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The middle letter is a Latin c among Cyrillic ones. Retyping the word wholly in Cyrillic would
// look the same but break the byte comparison of the page head.
const std::wstring TITLE = L"Комплек" L"c" L"ная оценка стыка";

// A rail with a joint (gap 0 or more) or without one, its coordinate, types, temperature and steps.
struct VRailSpec
{
    // A gap of 0 still counts as a joint; a negative one means none. The step defaults of -1 are
    // shown as a dash, while a step of 0 is shown as 0.
    float gap = 4;
    VWayCoord way{101, 250};
    std::int32_t jointType = 0;
    std::int32_t fishplate = 1;
    std::int32_t fastening = 1;
    double temperature = 20;
    float horStep = -1;
    float vertStep = -1;
};

VJointObservation Rail(const VRailSpec& spec)
{
    VJointObservation rail;
    rail.gap = spec.gap;
    // The frame index follows the sign of the gap, so a rail without a joint has -1 in both fields
    // and the record does not contradict itself.
    rail.frameIndex = spec.gap >= 0 ? 1000 : -1;
    rail.wayCoord = spec.way;
    rail.gapType = spec.jointType;
    rail.overlayType = spec.fishplate;
    rail.braceType = spec.fastening;
    rail.hasTemperature = 1;
    rail.temperature = spec.temperature;
    rail.horStep = spec.horStep;
    rail.vertStep = spec.vertStep;
    return rail;
}

// With the default database coordinate the second cell of the row is expected to be empty. A test
// that wants text there passes its own, such as 12 km 345.5 m, shown as 12:346.
VComplexJoint Joint(const VRailSpec& left, const VRailSpec& right, std::int32_t sleeper = 2,
                    VWayCoord database = VWayCoord())
{
    VComplexJoint joint(Rail(left), Rail(right), VAprinfo());
    joint.SetCrosstieType(sleeper);
    joint.GetAprJointCoordRef() = database;
    return joint;
}

// An overstep of the value and length.
boost::shared_ptr<VBasicOverstep> Overstep(double value, double length)
{
    // The coordinate is fixed because the table cell shows just the value and the length, for
    // example 15/6 for a value of 15 and a length of 6.
    VStoredOverstepSpec spec;
    spec.coordinate = 100250;
    spec.value = value;
    spec.length = length;
    return MakeStoredOverstep(spec);
}

// Open prepares the trip, Run exports it and Body exports it again by calling Run. Options, locale
// and joints must therefore be set before Body is called.
class ExportComplexJointsHtmlTest : public VSectionTest
{
protected:
    // A 500 m trip from the absolute 100000 (km 101 of the stored kms) with the joints in memory.
    void Open(const std::vector<VComplexJoint>& joints)
    {
        VSyntheticTripSpec spec;
        spec.length = 500;
        spec.aprinfoBlocks = {10};
        ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", spec)), 1)) << dataSet.GetLastError();
        for (const VComplexJoint& joint : joints)
            dataSet.GetComplexJoints().Add(joint);
        // Without this mark the export would try to load the list itself, and for a trip of this
        // spec that load fails, as a test below shows.
        dataSet.SetLoaded(COMPLEX_JOINTS);
    }

    std::wstring Run() { return ExportComplexJointsToHtml(dataSet, VFileName(output), nullptr); }

    // The body rows of the page's one table.
    std::vector<VHtmlRow> Body()
    {
        // EXPECT is used because a fatal assertion cannot stand in a function that returns a
        // value. The size test after it keeps begin() + 2 from running past the end of a table
        // that has fewer than the two header rows.
        const VHtmlTable table = OnlyTable(Run(), output);
        EXPECT_GE(table.size(), 2u);
        return table.size() < 2 ? std::vector<VHtmlRow>() : std::vector<VHtmlRow>(table.begin() + 2, table.end());
    }

    VDataSet dataSet;
    const std::wstring output = Path("joints.html");
};

// The first twelve titles cover one column each, and the last two cover 2 and 11 columns, which
// gives the 25 cells of a full body row.
const std::vector<std::wstring> FIRST_HEADER = {
    L"Тип шпал", L"коорд (БПД)", L"нить",    L"коорд",     L"тип стыка", L"тип накладки", L"тип скрепл",
    L"зазор (мм)", L"отступл (мм/м)", L"просадка (мм/м)", L"накл", L"темп", L"ступенька", L"дефекты"};
// These 13 titles stand under the last two cells of the first row: two for the steps, then eleven
// for the defects.
const std::vector<std::wstring> SECOND_HEADER = {
    L"гор",          L"верт",     L"деф накл",     L"отст болтов",           L"выплеск бал",
    L"отст/нег эл скреп", L"отст/нег подкл", L"нег шпал", L"разверн шпал", L"нед/изб к-во балласта",
    L"невскр стык",  L"смятие гол рел", L"раз-упр осн"};

TEST_F(ExportComplexJointsHtmlTest, AnEmptyListGivesTheHeadTheTwoHeaderRowsAndAnEmptyBody)
{
    // No joints is not an error here: the export succeeds and writes a page with an empty table
    // body.
    Open({});
    ASSERT_EQ(Run(), L"");
    const std::string page = ReadBytes(output);
    const std::string head = "<h3>" + WStringToUtf8(dataSet.GetFileName().GetPath()) + "<br>" +
                             WStringToUtf8(TITLE) + "</h3>\r\n" +
                             "<p><strong>Дата поездки:</strong> 14.05.2024 10:00:00<br>\r\n"
                             "<strong>Границы файла:</strong> 101 км 0 м - 101 км 500 м<br>\r\n</p>\r\n\r\n";
    EXPECT_EQ(HeadOf(page), head);
    // Compared as raw text, since the parsed cells checked further down would not show a changed
    // line break or attribute spelling.
    const std::string headerRows =
        "<table><thead>\r\n"
        "<tr><th rowspan=2>Тип шпал</th><th rowspan=2>коорд (БПД)</th><th rowspan=2>нить</th>\r\n"
        "<th rowspan=2>коорд</th><th rowspan=2>тип стыка</th><th rowspan=2>тип накладки</th>"
        "<th rowspan=2>тип скрепл</th><th rowspan=2>зазор (мм)</th><th rowspan=2>отступл (мм/м)</th>"
        "<th rowspan=2>просадка (мм/м)</th><th rowspan=2>накл</th><th rowspan=2>темп</th>"
        "<th colspan=2>ступенька</th><th colspan=11>дефекты</th>\r\n"
        "</tr>\r\n"
        "<tr><th>гор</th><th>верт</th><th>деф накл</th><th>отст болтов</th><th>выплеск бал</th>"
        "<th>отст/нег эл скреп</th><th>отст/нег подкл</th><th>нег шпал</th><th>разверн шпал</th>"
        "<th>нед/изб к-во балласта</th><th>невскр стык</th><th>смятие гол рел</th><th>раз-упр осн</th></tr>\r\n"
        "</thead><tbody>\r\n\r\n</tbody></table>\r\n</body>";
    EXPECT_NE(page.find(headerRows), std::string::npos) << page;

    const std::vector<VHtmlTable> tables = Tables(output);
    ASSERT_EQ(tables.size(), 1u);
    const VHtmlTable& table = tables[0];
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].Texts(), FIRST_HEADER);
    EXPECT_EQ(table[1].Texts(), SECOND_HEADER);
    // Cells 0 to 11 reach down over both header rows, so the second row has no cells for them.
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(table[0].cells[i].rowSpan, 2u) << i;
    EXPECT_EQ(table[0].cells[12].columnSpan, 2u);
    EXPECT_EQ(table[0].cells[13].columnSpan, 11u);
    for (const VHtmlRow& row : table)
        for (const VHtmlCell& cell : row.cells)
            EXPECT_TRUE(cell.header);

    EXPECT_EQ(windows.GetWindows().at(0).title, L"Экспорт комплексной оценки стыка в таблицу HTML");
    // The message about the database appears although Run passes no connection.
    EXPECT_EQ(windows.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"Получение априорной информации из базы", L"Подготовка данных"}));
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ExportComplexJointsHtmlTest, EachJointHasARowPerRailWithItsValuesRoundedAsShown)
{
    VRailSpec left;
    // The numbers sit on or near a half to fix the rounding: a gap of 2.5 becomes 3, a temperature
    // of -2.5 becomes -2 and 17.49 becomes 17, and 345.5 m becomes 346. Halves go up, also below
    // zero. The steps are not rounded to whole numbers: 1.5 and 0.25 stay.
    left.gap = 2.5f;
    left.way = VWayCoord(101, 250.4f);
    left.jointType = 1;
    left.fishplate = 2;
    left.fastening = 21;
    left.temperature = -2.5;
    left.horStep = 0;
    left.vertStep = 1.5f;
    VRailSpec right;
    right.gap = -1;
    right.way = VWayCoord(101, 251);
    right.temperature = 17.49;
    right.horStep = -1;
    right.vertStep = 0.25f;
    VComplexJoint first = Joint(left, right, 16, VWayCoord(12, 345.5f));
    // The side argument is -1 for the left rail and 1 for the right one. Each rail gets one kind
    // of overstep, so its other overstep cell must be a dash.
    first.AddZazorOverstep(Overstep(15, 6), 3, -1);
    first.AddPitOverstep(Overstep(22, 4.5), 1);
    // The value comes first and the side second: 1 on the left gives a plus, 0 on the right gives
    // a dash.
    first.SetButtStrap(1, -1);
    first.SetButtStrap(0, 1);
    // Any negative count must show as a dash, which is why both -1 and -5 are used, while 0 must
    // stay a 0. The values differ where possible, so swapped columns would be noticed.
    VJointDefects& defects = first.GetDefects(-1);
    defects.brokenBootstraps = 0;
    defects.lostBolts = -1;
    defects.ballastSplash = -1;
    defects.lostBond = 3;
    defects.lostLining = 0;
    defects.badJoints = 2;
    defects.rotatedJoints = 1;
    defects.insuffExcessBallast = 3;
    defects.snowJoint = 0;
    defects.deformedHead = 1;
    defects.diffElasticity = -5;

    // Sleeper codes without a name, no track-database coordinate, both rails without a joint.
    VRailSpec none;
    none.gap = -1;
    none.way = VWayCoord(101, 300);
    VRailSpec other = none;
    other.way = VWayCoord(101, 301);
    const VComplexJoint zero = Joint(none, other, 0);
    const VComplexJoint eighteen = Joint(none, other, 18);

    Open({first, zero, eighteen});
    const std::vector<VHtmlRow> body = Body();
    // Three joints with two rows each, so joint i starts at row 2 * i.
    ASSERT_EQ(body.size(), 6u);
    EXPECT_EQ(body[0].Texts(),
              (std::vector<std::wstring>{L"Комб. решётка", L"12:346", L"левая", L"101:250", L"Изолирующий",
                                         L"Четырехдырная", L"СБ-3", L"3", L"15/6", L"-", L"+", L"-2", L"0", L"1.5",
                                         L"0", L"-", L"-", L"3", L"0", L"2", L"1", L"3", L"0", L"1", L"-"}));
    // The defects of the right rail are not set in this test. The 1 under the bolts and under the
    // ballast are the values that its record holds from the start.
    EXPECT_EQ(body[1].Texts(),
              (std::vector<std::wstring>{L"правая", L"101:251", L"-", L"-", L"-", L"-", L"-", L"22/4.5", L"-",
                                         L"17", L"-", L"0.25", L"0", L"1", L"0", L"0", L"0", L"0", L"0", L"1", L"0",
                                         L"0", L"0"}));
    // Rows 2 and 4 open the joints with sleeper codes 0 and 18. Their first two cells span both
    // rows, which leaves 25 - 2 = 23 cells in the row below.
    for (std::size_t row : {2u, 4u})
    {
        SCOPED_TRACE(row);
        ASSERT_EQ(body[row].cells.size(), 25u);
        EXPECT_EQ(body[row].cells[0].text, L"Некорректное значение");
        EXPECT_EQ(body[row].cells[1].text, L"");
        EXPECT_EQ(body[row].cells[0].rowSpan, 2u);
        EXPECT_EQ(body[row].cells[1].rowSpan, 2u);
        EXPECT_EQ(body[row + 1].cells.size(), 23u);
    }
    for (const VHtmlRow& row : body)
        for (const VHtmlCell& cell : row.cells)
            EXPECT_FALSE(cell.header);

    // The rail without a joint writes its four cells as one text, its other cells still from the record.
    const std::string page = ReadBytes(output);
    EXPECT_NE(page.find("<td>правая</td><td>101:251</td><td>-</td><td>-</td><td>-</td><td>-</td>"
                        "<td>-</td><td>22/4.5</td>"),
              std::string::npos);
    EXPECT_NE(page.find("<tr><td rowspan=2>Комб. решётка</td><td rowspan=2>12:346</td><td>левая</td>"
                        "<td>101:250</td><td>Изолирующий</td><td>Четырехдырная</td><td>СБ-3</td><td>3</td>\r\n"
                        "<td>15/6</td>"),
              std::string::npos);
}

TEST_F(ExportComplexJointsHtmlTest, RailsAtTheSameCoordinateShareItsCell)
{
    // Each case places the left rail at the same metre and moves the right one, then says whether
    // one coordinate cell serves both rows.
    struct VCase
    {
        const char* name;
        float rightMetres;
        bool shared;
        // The second row's cell after the rail's name: its joint type when the coordinate is
        // shared, else its own coordinate.
        const wchar_t* afterName;
    };
    const float metres = 250.3f;
    const VCase cases[] = {
        {"equal", metres, true, L"Болтовой"},
        {"one float step apart", std::nextafter(metres, 1000.0f), false, L"101:250"},
        {"a metre apart", metres + 1, false, L"101:251"},
    };
    std::vector<VComplexJoint> joints;
    for (const VCase& c : cases)
    {
        VRailSpec left;
        left.way = VWayCoord(101, metres);
        VRailSpec right;
        right.way = VWayCoord(101, c.rightMetres);
        joints.push_back(Joint(left, right));
    }
    Open(joints);
    const std::vector<VHtmlRow> body = Body();
    ASSERT_EQ(body.size(), 2 * std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        const VHtmlRow& first = body[2 * i];
        const VHtmlRow& second = body[2 * i + 1];
        ASSERT_EQ(first.cells.size(), 25u);
        EXPECT_EQ(first.cells[3].text, L"101:250");
        EXPECT_EQ(first.cells[3].rowSpan, cases[i].shared ? 2u : 1u);
        // A shared coordinate takes one more cell from the second row, 23 - 1 = 22, so the cell
        // after the rail's name is then the joint type.
        EXPECT_EQ(second.cells.size(), cases[i].shared ? 22u : 23u);
        EXPECT_EQ(second.cells[0].text, L"правая");
        EXPECT_EQ(second.cells[1].text, cases[i].afterName);
    }
}

TEST_F(ExportComplexJointsHtmlTest, NumbersKeepThePointUnderARussianLocale)
{
    VRailSpec left;
    left.vertStep = 1.5f;
    // Large enough to pass the six significant digits that the page prints, so the exponent form
    // is expected instead of all seven digits.
    left.gap = 1234567;
    VRailSpec right;
    right.horStep = 0.125f;
    VComplexJoint joint = Joint(left, right);
    joint.AddZazorOverstep(Overstep(12.5, 2.25), 0, 1);
    Open({joint});
    // A named object, so the locale lasts until the end of the test and covers the export inside
    // Body. A decimal comma in a cell would then show up as a failure.
    const VRussianLocale russian;
    const std::vector<VHtmlRow> body = Body();
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0].cells[7].text, L"1.23457e+06") << "six significant digits";
    EXPECT_EQ(body[0].cells[13].text, L"1.5");
    // The right row without the shared coordinate cell.
    ASSERT_EQ(body[1].cells.size(), 22u);
    // Three cells of the left row span into this one, so column 8 is found at index 5 and column
    // 12 at index 9.
    EXPECT_EQ(body[1].cells[5].text, L"12.5/2.25");
    EXPECT_EQ(body[1].cells[9].text, L"0.125");
}

TEST_F(ExportComplexJointsHtmlTest, AListThatDoesNotLoadFailsWithTheDataSetsTextAndWritesNothing)
{
    VSyntheticTripSpec spec;
    spec.length = 500;
    spec.aprinfoBlocks = {10};
    ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", spec)), 1));
    // A second data set on the same file gives the expected error text without touching the one
    // under test. The checks that the load fails and that the text is not empty matter, because an
    // empty result would mean success.
    VDataSet probe;
    ASSERT_TRUE(probe.Open(dataSet.GetFileName(), 1));
    ASSERT_FALSE(probe.Load(COMPLEX_JOINTS));
    ASSERT_FALSE(probe.GetLastError().empty());
    EXPECT_EQ(Run(), probe.GetLastError());
    EXPECT_TRUE(OnlyTheTripIsThere());
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ExportComplexJointsHtmlTest, ATripWithoutTheAssessmentListsTheJointsOfItsGaps)
{
    // Both rails at 100 m (the right gap at 100.75 m) and the left rail alone at 250 m.
    VSyntheticTripSpec spec = JointTripSpec(500, {100, 250}, {100.75});
    // A trip of a way, with the stored kms from 101 km.
    spec.header.directionCode = 12345;
    spec.header.stationCode = 0;
    spec.aprinfoBlocks = {10};
    ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", spec)), 1)) << dataSet.GetLastError();
    // Must be set before Body, which runs the export; a later change could not reach the page.
    dataSet.GetDetectOptions().GetOption(L"ZAZOR_SOURCE").SetValue(L"стандарт");
    const std::vector<VHtmlRow> body = Body();
    ASSERT_EQ(body.size(), 4u);
    const std::vector<std::wstring> left = body[0].Texts();
    ASSERT_EQ(left.size(), 25u);
    // The range takes columns 2 to 7, from the rail's name to the gap. The right row lacks the two
    // cells in front, so the same columns start at its index 0.
    EXPECT_EQ(std::vector<std::wstring>(left.begin() + 2, left.begin() + 8),
              (std::vector<std::wstring>{L"левая", L"101:100", L"Болтовой", L"Четырехдырная", L"ЖБ", L"6"}));
    const std::vector<std::wstring> right = body[1].Texts();
    ASSERT_EQ(right.size(), 23u);
    // The right gap at 100.75 m is rounded to 101:101. It differs from the left one at 100 m, so
    // this row keeps its own coordinate cell and has 23 cells.
    EXPECT_EQ(std::vector<std::wstring>(right.begin(), right.begin() + 6),
              (std::vector<std::wstring>{L"правая", L"101:101", L"Болтовой", L"Четырехдырная", L"ЖБ", L"8"}));
    ASSERT_EQ(body[2].cells.size(), 25u);
    EXPECT_EQ(body[2].cells[3].text, L"101:250");
    EXPECT_EQ(body[2].cells[7].text, L"6");
    // The right rail has no gap near 250 m. It takes the coordinate of the left one, so the cell
    // is shared and 22 remain, with dashes for the fishplate at index 2 and the overstep at index
    // 5.
    ASSERT_EQ(body[3].cells.size(), 22u);
    EXPECT_EQ(body[3].cells[2].text, L"-");
    EXPECT_EQ(body[3].cells[5].text, L"-");
}

TEST_F(ExportComplexJointsHtmlTest, APageThatCannotBeSavedGivesTheSaveErrorAndNoFile)
{
    Open({Joint(VRailSpec(), VRailSpec())});
    const std::wstring missing = Path("missing/joints.html");
    EXPECT_EQ(ExportComplexJointsToHtml(dataSet, VFileName(missing), nullptr),
              L"Не удалось сохранить файл: " + missing);
    // Has to come before the folder below is made, since that would be a second entry beside the
    // trip.
    EXPECT_TRUE(OnlyTheTripIsThere());

    // A folder in the place of the page: the old one stays as it was.
    const std::wstring blocked = Path("blocked.html");
    // The inner folder keeps the blocking one from being empty, so it cannot simply be removed or
    // replaced by the page. Afterwards it must still be there.
    ASSERT_TRUE(std::filesystem::create_directories(ToFsPath(blocked + L"/inside")));
    EXPECT_EQ(ExportComplexJointsToHtml(dataSet, VFileName(blocked), nullptr),
              L"Не удалось сохранить файл: " + blocked);
    EXPECT_TRUE(std::filesystem::is_directory(ToFsPath(blocked + L"/inside")));
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ExportComplexJointsHtmlTest, WithTheDatabaseTheWorkingInformationIsTaken)
{
    const boost::shared_ptr<VDataSet> trip = WriteMeasurementTrip(Path("measured.t6f"), MeasurementTripSpec(1000));
    trip->GetComplexJoints().Add(Joint(VRailSpec(), VRailSpec()));
    trip->SetLoaded(COMPLEX_JOINTS);
    ASSERT_EQ(ExportComplexJointsToHtml(*trip, VFileName(output), VAprinfoTestDatabase::Get().Connect()), L"");
    // Run always passes a null connection, so this test calls the export directly. The load mode
    // shows that the export filled the working information by the trip date.
    EXPECT_EQ(trip->GetAprinfo().GetLoadMode(), VAprinfo::FromDatabaseRideDate);
    const std::vector<VHtmlTable> tables = Tables(output);
    ASSERT_EQ(tables.size(), 1u);
    // Two header rows and one joint. Both default rails lie at 101 km 250 m, so they share the
    // coordinate cell and the second row has 22 cells.
    ASSERT_EQ(tables[0].size(), 4u);
    EXPECT_EQ(tables[0][2].cells.size(), 25u);
    EXPECT_EQ(tables[0][3].cells.size(), 22u);
}

} // namespace
