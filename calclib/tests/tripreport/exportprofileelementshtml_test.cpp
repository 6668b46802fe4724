/*
 * Checks the page of profile elements that ExportProfileElementsHtml builds from the profile marks
 * of a trip. Table writes a synthetic trip with the given marks, opens it, runs the section
 * without a database and returns the page's table, two header rows followed by a row for each
 * mark. The trip and the data set stay in the fixture, so a test can compare the cells with the
 * channels as they stand after the run.
 */
#include "calclib/tripreport/exportprofileelementshtml.h"

#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/tripreport/sectiontest.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::wstring NBSP = L"\u00a0";

// A figure as the page writes it: fixed, no decimals.
std::wstring Whole(double value)
{
    // The stream rounds where a cast to an integer would cut: 12.6 becomes 13.
    std::wostringstream text;
    text << std::fixed << std::setprecision(0) << value;
    return text.str();
}

class ExportProfileElementsHtmlTest : public VSectionTest
{
protected:
    // A 2000 m trip from the absolute 100000 (km 101 of the stored kms) with the marks.
    static VSyntheticTripSpec Spec(const std::vector<VSyntheticProfileMark>& marks)
    {
        VSyntheticTripSpec spec;
        spec.length = 2000;
        spec.aprinfoBlocks = {10};
        // A mark is its coordinate, its height and a flag that is true for a curve.
        spec.profileMarks = marks;
        return spec;
    }

    // The page of the trip, written without a database; the test fails when it is not written.
    VHtmlTable Table(const VSyntheticTripSpec& spec)
    {
        trip = WriteSyntheticTrip(Path("trip.t6f"), spec);
        EXPECT_TRUE(dataSet.Open(VFileName(trip.fileName), 1)) << dataSet.GetLastError();
        return OnlyTable(ExportProfileElementsHtml(dataSet, VFileName(output), nullptr), output);
    }

    VSyntheticTrip trip;
    VDataSet dataSet;
    const std::wstring output = Path("profile.html");
};

const std::vector<std::wstring> MARK_HEADER = {L"Метка профиля", L"Элемент профиля"};
// Nine columns, four about the mark and five about the element, matching the spans of the row
// above.
const std::vector<std::wstring> COLUMN_HEADER = {
    L"№",          L"Координата\n(индекс)", L"Высота",           L"Тип\nэлемента",         L"Длина\nэлемента, м",
    L"Возвышение\nв начале", L"Возвышение\nв конце", L"Макс.\nнеровность", L"Макс.\nотклонение"};

TEST_F(ExportProfileElementsHtmlTest, WithoutMarksThePageHasTheHeaderAndAWarning)
{
    const VHtmlTable table = Table(Spec({}));
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].Texts(), MARK_HEADER);
    EXPECT_EQ(table[0].cells[0].columnSpan, 4u);
    EXPECT_EQ(table[0].cells[1].columnSpan, 5u);
    EXPECT_EQ(table[1].Texts(), COLUMN_HEADER);
    EXPECT_TRUE(table[1].cells[0].header);
    // A trip without marks is not a failure: the page is written, and the data set's text is
    // logged as a warning.
    EXPECT_TRUE(LoggedAt(dataSet.GetLastError(), LOG_LEVEL_WARN)) << dataSet.GetLastError();
    const std::string page = ReadBytes(output);
    EXPECT_NE(page.find("<title>Элементы профиля</title>"), std::string::npos);
    EXPECT_NE(HeadOf(page).find("<br>Отладочная ведомость элементов профиля</h3>"), std::string::npos);
}

TEST_F(ExportProfileElementsHtmlTest, OneMarkHasNoElement)
{
    // 100.2 m at 0.25 m a frame are 400.8 steps, which the page shows as frame 401.
    const VHtmlTable table = Table(Spec({{100100.2, 12.6f, false}}));
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[2].Texts(), (std::vector<std::wstring>{L"1", L"101 км 100 м (401)", L"13", L"прямая", NBSP}));
    ASSERT_EQ(table[2].cells.size(), 5u);
    // One cell stretches over the five element columns, because the first mark has no mark before
    // it from which an element could start.
    EXPECT_EQ(table[2].cells[4].columnSpan, 5u);
    EXPECT_EQ(table[2].cells[1].cssClass, L"left");
}

TEST_F(ExportProfileElementsHtmlTest, EachLaterMarkHasTheElementFromTheMarkBeforeIt)
{
    // The fourth mark lies on the frame of the third: its element holds no frame.
    const VHtmlTable table =
        Table(Spec({{100100, 10, false}, {100600, 20, true}, {100900.25, -5.4f, false}, {100900.25, 7, false}}));
    ASSERT_EQ(table.size(), 6u);
    ASSERT_TRUE(dataSet.IsLoaded(DIFF_PROFILE)) << dataSet.GetLastError();
    const VParameter& profile = dataSet.GetParameter(PROFILE);
    const VParameter& jaggy = dataSet.GetParameter(JAGGY_PROFILE);
    const VParameter& deviation = dataSet.GetParameter(DIFF_PROFILE);
    const std::size_t frames[] = {400, 2400, 3601, 3601};
    // The expected rows hold only if the opened trip has its coordinates where the writer put
    // them, so this is settled before any row is compared.
    for (std::size_t frame : frames)
        ASSERT_EQ(trip.CoordinateOf(frame), dataSet.GetAbsCoord().GetItem(frame));
    // Row 3 covers frames 2400 to 3601, 300.25 m written as 300. In row 4 both ends are frame
    // 3601, so the length is 0, the two elevations are equal and the maxima over no frames are 0.
    const std::vector<std::wstring> rows[] = {
        {L"1", L"101 км 100 м (400)", L"10", L"прямая", NBSP},
        {L"2", L"101 км 600 м (2400)", L"20", L"кривая", L"500", Whole(profile.GetItem(400)),
         Whole(profile.GetItem(2400)), Whole(jaggy.GetMaxAbs(400, 2400)), Whole(deviation.GetMaxAbs(400, 2400))},
        {L"3", L"101 км 900 м (3601)", L"-5", L"прямая", L"300", Whole(profile.GetItem(2400)),
         Whole(profile.GetItem(3601)), Whole(jaggy.GetMaxAbs(2400, 3601)), Whole(deviation.GetMaxAbs(2400, 3601))},
        {L"4", L"101 км 900 м (3601)", L"7", L"прямая", L"0", Whole(profile.GetItem(3601)),
         Whole(profile.GetItem(3601)), L"0", L"0"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[2 + i].Texts(), rows[i]);
    }
    // The deviation is the section's own: a real one, not the 0 of a parameter never loaded.
    EXPECT_GE(deviation.GetMaxAbs(400, 2400), 1);
    EXPECT_EQ(table[3].cells[3].text, L"кривая");
    // The parsed text comes without the tags, so the bold type of a curve is looked for in the
    // page itself.
    EXPECT_NE(ReadBytes(output).find("<td class=\"left\"><b>кривая</b></td>"), std::string::npos);
    EXPECT_EQ(windows.GetWindows().at(0).title, L"Экспорт элементов профиля на участках типов рельсов/скреплений");
    EXPECT_EQ(windows.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"Получение априорной информации из базы", L"Загрузка данных"}));
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

} // namespace
