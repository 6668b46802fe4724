/*
 * Checks the HTML export of oversteps by writing a page for a synthetic trip and comparing its
 * parsed table or, where the exact markup matters, its raw bytes. OpenTrip writes the trip file,
 * stores the oversteps in it under a norm instruction, then opens it and loads them into the
 * fixture's data set. A test can change the loaded entries through Entry, which has to happen
 * before Table runs the export and reads the page. Row 0 of a table is the header, so entry i
 * stands in row i + 1.
 */
#include "calclib/tripreport/exportoverstepshtml.h"

#include "baselib/text/strlib.h"
#include "calclib/oversteps/overstepcodetable.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/tripreport/sectiontest.h"

#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Many cells without a value hold a non-breaking space, so the expectations compare with this text
// and not with a string of length 0.
const std::wstring NBSP = L"\u00a0";

// Columns of a row without the penalty column.
enum VColumn : std::size_t
{
    COORD,
    TIME,
    PREFIX,
    TYPE,
    VALUE,
    NORM,
    PASSPORT,
    SWITCH,
    LENGTH,
    DEGREE,
    // With the penalty column, which stands right after DEGREE, this column and those after it
    // move up by one. DEGREE + 1 is then the penalty and otherwise the side.
    SIDE,
    SET_SPEEDS,
    TEMP_SPEEDS,
    RESTRICTION,
    COMMENTS,
    EXCLUDED,
    EDITED,
    GROUP,
    CORRECTION_KIND,
    CORRECTION_REASON,
    POSITION,
    IDENTITY,
    COLUMN_COUNT
};

// An overstep of the code at the absolute coordinate, on the way coordinate of the trip's stored
// kms (km 101 from 100000), with its value and norm.
VStoredOverstepSpec Overstep(std::uint32_t type, double coordinate, double value = 12, double norma = 1520)
{
    VStoredOverstepSpec spec;
    spec.type = type;
    spec.coordinate = coordinate;
    // For example 101300 gives 1300 m, so km 101 + 1 = 102 and metre 300. The coordinate must not
    // be below 100000, as the cast and fmod would then give km 101 with negative metres.
    const double metres = coordinate - 100000;
    spec.way = VWayCoord(101 + static_cast<std::int32_t>(metres / 1000), static_cast<float>(std::fmod(metres, 1000)));
    spec.value = value;
    spec.norma = norma;
    spec.time = 1704449250.5;
    return spec;
}

class ExportOverstepsHtmlTest : public VSectionTest
{
protected:
    // A 3000 m trip from the absolute 100000 with its distance counter and the GNSS channels.
    static VSyntheticTripSpec Spec()
    {
        VSyntheticTripSpec spec;
        spec.length = 3000;
        spec.aprinfoBlocks = {10};
        for (std::int32_t code : {DPP, GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE})
            spec.codes.push_back(code);
        return spec;
    }

    // The described trip with the oversteps stored under the instruction, opened into the data set
    // with the stored oversteps loaded.
    void OpenTrip(const std::vector<VStoredOverstepSpec>& oversteps, const wchar_t* instruction = L"ГН-617",
                  const VSyntheticTripSpec& spec = Spec())
    {
        const std::wstring tripFile = WriteTrip("trip.t6f", spec);
        {
            // The options last for this block alone, so the trip is opened and exported after they
            // are gone. The instruction on the page must therefore come from what was stored with
            // the oversteps and not from the current setting.
            const VNormOptions options(instruction);
            SaveStoredOversteps(tripFile, MakeStoredOverstepList(oversteps));
        }
        // A failed ASSERT leaves OpenTrip but not the test that called it, so the lines after the
        // call still run.
        ASSERT_TRUE(dataSet.Open(VFileName(tripFile), 1)) << dataSet.GetLastError();
        ASSERT_TRUE(dataSet.Load(OVRS3)) << dataSet.GetLastError();
    }

    // Gives a reference into the data set, so a change made through it is what the export sees. An
    // index past the end throws from at().
    VOverstepAnalysis& Entry(std::size_t i) { return *dataSet.GetOverstepAnalysis().GetEntries().at(i); }

    // The section's table; the test fails when the page is not written.
    VHtmlTable Table()
    {
        return OnlyTable(ExportOverstepsHtml(dataSet, VFileName(output)), output);
    }

    VDataSet dataSet;
    const std::wstring output = Path("ovrsteps.html");
};

TEST_F(ExportOverstepsHtmlTest, WithoutStoredOverstepsThePageHasTheHeaderRowAndAnEmptyBody)
{
    const VNormOptions options(L"ГН-617");
    ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", Spec())), 1));
    // An empty list marked as loaded is a valid input and gives an empty table. Without the mark
    // the export would end with the load error, as in the last test.
    dataSet.GetOverstepAnalysis().Assign({});
    dataSet.SetLoaded(OVRS3);
    const VHtmlTable table = Table();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].cells.size(), std::size_t(COLUMN_COUNT));
    EXPECT_EQ(table[0].cells[COORD].text, L"коорд");
    EXPECT_EQ(table[0].cells[IDENTITY].text, L"хэш / номер");
    const std::string page = ReadBytes(output);
    EXPECT_NE(page.find("<th>хэш / номер</th></tr></thead><tbody>\r\n\r\n</tbody></table>\r\n</body>"), std::string::npos);
    EXPECT_NE(page.find("<strong>Инструкция:</strong> ГН-617</p>"), std::string::npos);
    EXPECT_EQ(windows.GetWindows().at(0).title, L"Экспорт отступлений в таблицу HTML");
    EXPECT_EQ(windows.GetProgress().Messages(0), (std::vector<std::wstring>{L"Подготовка данных", L"Построение отчета"}));
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ExportOverstepsHtmlTest, EachKilometreHasItsOwnTableBody)
{
    OpenTrip({Overstep(1, 100100), Overstep(1, 100600), Overstep(1, 101300)});
    const VHtmlTable table = Table();
    ASSERT_EQ(table.size(), 4u);
    // The groups tell which tbody a row is in: 100100 and 100600 share km 101, while 101300 is on
    // km 102 and starts a new one.
    EXPECT_EQ(table[1].group, table[2].group);
    EXPECT_NE(table[2].group, table[3].group);
    EXPECT_EQ(table[1].cells[COORD].text, L"101 км 100 м");
    EXPECT_EQ(table[3].cells[COORD].text, L"102 км 300 м");
    const std::string page = ReadBytes(output);
    EXPECT_NE(page.find("</tr>\r\n\r\n</tbody><tbody><tr>"), std::string::npos);
}

TEST_F(ExportOverstepsHtmlTest, OnlyTheInstructionWithPenaltiesHasTheirColumn)
{
    struct VCase
    {
        const wchar_t* instruction;
        std::wstring name;
        bool penalty;
    };
    const VCase cases[] = {{L"ГН-515", L"ГН-515", false}, {L"УТН-436/р", L"УТН-436/р", true}, {L"ГН-617", L"ГН-617", false}};
    int n = 0;
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        VDataSet trip;
        // A file of its own for each case, so that no trip is written over one stored under
        // another instruction.
        const std::wstring tripFile = WriteTrip("trip" + std::to_string(n++) + ".t6f", Spec());
        {
            const VNormOptions options(c.instruction);
            SaveStoredOversteps(tripFile, MakeStoredOverstepList({Overstep(1, 100100), Overstep(1, 100200)}));
        }
        ASSERT_TRUE(trip.Open(VFileName(tripFile), 1));
        ASSERT_TRUE(trip.Load(OVRS3));
        // The penalties are set after loading and under all three instructions, so the column must
        // depend on the instruction and not on the values. A penalty of 0 shows as a blank cell.
        trip.GetOverstepAnalysis().GetEntries().at(0)->SetPenalty(150);
        trip.GetOverstepAnalysis().GetEntries().at(1)->SetPenalty(0);
        ASSERT_EQ(ExportOverstepsHtml(trip, VFileName(output)), L"");
        const std::string page = ReadBytes(output);
        EXPECT_NE(page.find(WStringToUtf8(L"<strong>Инструкция:</strong> " + c.name + L"</p>\r\n\r\n")),
                  std::string::npos);
        const VHtmlTable table = Tables(output).at(0);
        ASSERT_EQ(table.size(), 3u);
        const std::size_t columns = COLUMN_COUNT + (c.penalty ? 1 : 0);
        for (const VHtmlRow& row : table)
            EXPECT_EQ(row.cells.size(), columns);
        EXPECT_EQ(table[0].cells[DEGREE + 1].text, c.penalty ? L"баллы" : L"сторона");
        if (c.penalty)
        {
            EXPECT_EQ(table[1].cells[DEGREE + 1].text, L"150");
            EXPECT_EQ(table[2].cells[DEGREE + 1].text, NBSP);
        }
    }
}

TEST_F(ExportOverstepsHtmlTest, ExclusionsEditsAndCorrectionsAreShown)
{
    // A crossover over 100250 to 100350 and a half curve over 100500 to 100600.
    VSyntheticTripSpec spec = Spec();
    // Sideways are given in samples of 0.25 m from the start of the trip: 1000 to 1400 is 250 to
    // 350 m. The overstep at 100300 lies in the crossover and gets excluded by the export, while
    // the one at 100550 in the half curve stays.
    spec.recordBlocks[131] = SidewayBlock({{1000, 1400, VSideway::CROSSOVER}, {2000, 2400, VSideway::HALF_CURVE}});
    OpenTrip({Overstep(1, 100300), Overstep(1, 100550), Overstep(1, 100800), Overstep(1, 100900)}, L"ГН-617", spec);
    // Excluded without a reason, so the page has to put its own text in the cell.
    Entry(2).Exclude(L"");
    Entry(3).SetCorrection(CORRECTION_CHANGE, 1, 1);
    Entry(3).SetEdited();
    const VHtmlTable table = Table();
    ASSERT_EQ(table.size(), 5u);

    EXPECT_EQ(table[1].cells[EXCLUDED].text, L"Съезд на боковой путь\n[вручную]");
    EXPECT_EQ(table[1].cells[EXCLUDED].cssClass, L"left");
    EXPECT_EQ(table[2].cells[EXCLUDED].text, NBSP);
    EXPECT_EQ(table[3].cells[EXCLUDED].text, L"Причина не указана\n[вручную]");
    // The data set keeps the exclusion, the trip file does not.
    EXPECT_EQ(Entry(0).GetExclReason(), L"Съезд на боковой путь");

    EXPECT_EQ(table[3].cssClass, L"");
    EXPECT_EQ(table[4].cssClass, L"selected");
    EXPECT_EQ(table[4].cells[CORRECTION_KIND].text, L"Изменение параметров отступления");
    EXPECT_EQ(table[4].cells[CORRECTION_REASON].text, L"Сбой датчика стрелок [СДС]");
    EXPECT_EQ(table[4].cells[EDITED].text, L"Да");
    EXPECT_EQ(table[3].cells[EDITED].text, NBSP);
    EXPECT_NE(ReadBytes(output).find("<tr class=selected><td class=left><nobr>101 км 900 м</nobr></td>"),
              std::string::npos);

    // Read through a second data set, because the one already open holds the exclusion in memory
    // and could not show what the file says.
    VDataSet reopened;
    ASSERT_TRUE(reopened.Open(dataSet.GetFileName(), 1));
    ASSERT_TRUE(reopened.Load(OVRS3));
    EXPECT_FALSE(reopened.GetOverstepAnalysis().GetEntries().at(0)->IsExcluded());
}

TEST_F(ExportOverstepsHtmlTest, ValuesAndNormsHaveThePrecisionOfTheirCode)
{
    struct VCase
    {
        std::uint32_t type;
        double value;
        double norma;
        std::wstring valueText;
        std::wstring normText;
    };
    // The order of the cases matters, since the norm of the last three rows depends on the
    // precision left by the cells before it. The gradients are ratios of the value to 100: 2.5 /
    // 100 = 1/40 and -5 / 100 = -1/20.
    const VCase cases[] = {
        {3, 1.234, 5.5, L"1.23", L"5.50"},
        {56, 2.346, 10, L"2.35", L"10.00"},
        {29, 1.5, 7, L"1.50", NBSP},
        {1, 12.4, 1520, L"12", L"1520"},
        // Gradients in hundredths; they and a value of 0 (an empty cell) leave the norm in the
        // precision of the cells before, the two decimals of the row before's absolute coordinate.
        {79, 2.5, 3, L"1/40", L"3.00"},
        {80, -5, 4, L"-1/20", L"4.00"},
        {1, 0, 1520, NBSP, L"1520.00"},
    };
    std::vector<VStoredOverstepSpec> oversteps;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        oversteps.push_back(Overstep(cases[i].type, 100100 + 10 * double(i), cases[i].value, cases[i].norma));
    OpenTrip(oversteps);
    const VHtmlTable table = Table();
    ASSERT_EQ(table.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i + 1].cells[VALUE].text, cases[i].valueText);
        EXPECT_EQ(table[i + 1].cells[NORM].text, cases[i].normText);
    }
}

TEST_F(ExportOverstepsHtmlTest, CodesWithoutANormLeaveTheNormCellEmpty)
{
    const std::uint32_t codes[] = {23, 24, 25, 26, 27, 28, 29, 30, 44, 45, 46, 47,
                                   48, 49, 50, 51, 52, 53, 54, 55, 95, 10035, 10080};
    std::vector<VStoredOverstepSpec> oversteps;
    for (std::size_t i = 0; i < std::size(codes); ++i)
        oversteps.push_back(Overstep(codes[i], 100100 + 10 * double(i), 3, 1520));
    // The counter-example: same value and norm under a code that has one. It shows that the blank
    // cells above come from their codes and not from the data.
    oversteps.push_back(Overstep(2, 100900, 3, 1520));
    OpenTrip(oversteps);
    const VHtmlTable table = Table();
    ASSERT_EQ(table.size(), std::size(codes) + 2);
    for (std::size_t i = 0; i < std::size(codes); ++i)
        EXPECT_EQ(table[i + 1].cells[NORM].text, NBSP) << codes[i];
    EXPECT_EQ(table.back().cells[NORM].text, L"1520");
}

TEST_F(ExportOverstepsHtmlTest, ThePositionShowsTheGnssPointOfAKnownDistanceCounter)
{
    VStoredOverstepSpec outside = Overstep(1, 100500);
    // No sample of the trip has this counter value, so the counter is shown without a GNSS point.
    // The third overstep has no counter set and shows its absolute coordinate alone.
    outside.dpp = 5;
    VStoredOverstepSpec inside = Overstep(1, 100500.25);
    // Sample 2001 lies at 2001 * 0.25 = 500.25 m, the coordinate of the overstep.
    inside.dpp = VSyntheticTripSpec::DppAt(2001);
    OpenTrip({outside, inside, Overstep(1, 100600)});
    const VHtmlTable table = Table();
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[1].cells[POSITION].text, L"Абс: 100500.00\nДПП: 5");
    EXPECT_EQ(table[3].cells[POSITION].text, L"Абс: 100600.00");

    const VGpsPoint point = dataSet.GetGpsPointAt(2001);
    ASSERT_TRUE(point.hasLatitude && point.hasLongitude && point.hasAltitude);
    // Latitude and longitude are stored in radians and shown in degrees. The precision stays set
    // on the stream, so it goes to 6 for the two angles and has to be put back to 2 before the
    // altitude.
    std::wostringstream expected;
    expected << std::fixed << std::setprecision(2) << L"Абс: " << Entry(1).GetAbsCoord() << L"\nДПП: "
             << inside.dpp << std::setprecision(6) << L"\nШир: " << point.latitude * 180 / std::numbers::pi
             << L"\nДолг: " << point.longitude * 180 / std::numbers::pi << std::setprecision(2) << L"\nВозв: "
             << point.altitude;
    EXPECT_EQ(table[2].cells[POSITION].text, expected.str());
    // The expected text is built from the same data set as the page, so this fixed number checks
    // on its own that the angle is in degrees.
    EXPECT_NE(table[2].cells[POSITION].text.find(L"Шир: 55.7"), std::wstring::npos);

    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(table[i + 1].cells[IDENTITY].text,
                  L"\nХэш: " + std::to_wstring(Entry(i).GetHash()) + L"\nНомер: 0");
}

TEST_F(ExportOverstepsHtmlTest, ARowIsWrittenAsTheTableOfColumnsSays)
{
    VStoredOverstepSpec spec = Overstep(1, 100500, 12.4, 1520);
    spec.length = 4;
    spec.degree = 2;
    spec.prefix = L"м";
    spec.comments = {L"П", L"?"};
    spec.passportRadius = 650.4;
    spec.passportLevel = 80;
    spec.onSwitch = true;
    OpenTrip({spec});
    ASSERT_EQ(ExportOverstepsHtml(dataSet, VFileName(output)), L"");
    const VOverstepAnalysis& o = Entry(0);
    // The row is compared byte for byte, so quoted and unquoted class attributes, and cells that
    // are empty rather than blank, must stay as they are. 12.4 is written as 12, the radius 650.4
    // as 650, and the two comments are joined by a space. Time, speeds and hash are taken from the
    // entry, as the test does not set them as text.
    const std::wstring row =
        L"<tr><td class=left><nobr>101 км 500 м</nobr></td><td class=left><nobr>" + o.GetTimeText() +
        L"</nobr></td><td class=left>м</td><td class=left>м" + GetOverstepShortName(1) + L"</td><td>12</td>"
        L"<td>1520</td><td>650/80</td><td>+</td><td>4/1</td><td>2</td><td>неопр.</td><td>" +
        o.GetSpeeds().ToString() + L"</td><td>" + o.GetTempSpeeds().ToString() + L"</td><td>" + VSpeeds().ToString() +
        L"</td><td class=\"left\">П ?</td><td>&nbsp;</td><td class=\"left\">&nbsp;</td><td class=left>ГРК</td>"
        L"<td></td><td></td><td><nobr>Абс: 100500.00</nobr></td><td><nobr><br>Хэш: " +
        std::to_wstring(o.GetHash()) + L"<br>Номер: 0</nobr></td></tr>\r\n\r\n";
    EXPECT_NE(ReadBytes(output).find(WStringToUtf8(row)), std::string::npos) << WStringToUtf8(row);
}

TEST_F(ExportOverstepsHtmlTest, TextsOfTheTripFileAppearAsText)
{
    VStoredOverstepSpec spec = Overstep(1, 100500);
    spec.comments = {L"<script>alert('x')</script>"};
    spec.prefix = L"<b>";
    spec.exclusion = L"A & B";
    OpenTrip({spec});
    const VHtmlTable table = Table();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1].cells[COMMENTS].text, L"<script>alert('x')</script>");
    EXPECT_EQ(table[1].cells[PREFIX].text, L"<b>");
    EXPECT_EQ(table[1].cells[EXCLUDED].text, L"A & B\n[вручную]");
    const std::string page = ReadBytes(output);
    // The raw tags are searched in the whole page, so this also requires that the page's own
    // markup has neither of them; its bold text uses strong.
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"), std::string::npos);
}

TEST_F(ExportOverstepsHtmlTest, MissingSideWaysAndDistanceCountersOnlyWarn)
{
    VSyntheticTripSpec spec = Spec();
    // Replaces the list of Spec instead of adding to it, which leaves out the distance counter and
    // the GNSS channels. The row must still be written.
    spec.codes = VSyntheticTripSpec::SupportedCodes();
    OpenTrip({Overstep(1, 100500)}, L"ГН-617", spec);
    const VHtmlTable table = Table();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_TRUE(LoggedAt(NotLoadedMessage(DPP), LOG_LEVEL_WARN));
    EXPECT_TRUE(LoggedAt(NotLoadedMessage(SIDEWAYS), LOG_LEVEL_WARN));
}

TEST_F(ExportOverstepsHtmlTest, ATripWithoutStoredOverstepsEndsWithTheLoadError)
{
    ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", Spec())), 1));
    const std::wstring result = ExportOverstepsHtml(dataSet, VFileName(output));
    // rfind from position 0 matches at the very start or not at all, so the result must begin with
    // the message but may go on after it.
    EXPECT_EQ(result.rfind(NotLoadedMessage(OVRS3), 0), 0u) << result;
    // The failed export leaves no page behind, and its windows are closed as after a success.
    EXPECT_TRUE(OnlyTheTripIsThere());
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

} // namespace
