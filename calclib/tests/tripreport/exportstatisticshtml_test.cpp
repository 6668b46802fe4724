/*
 * Checks the statistics page by kilometre and by picket against the records it is made from.
 * OpenTrip writes a synthetic trip and loads its statistics, List gives access to the loaded
 * records, and Table exports and parses the page. Tests change records between OpenTrip and Table,
 * and the export shows the changed figures. The expected cells come from ExpectedRow or from
 * literal texts. Two header rows precede the data, so while every record has a row, record i is at
 * table row 2 + i.
 */
#include "calclib/tripreport/exportstatisticshtml.h"

#include "baselib/math/numeric.h"
#include "baselib/text/strlib.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/statistics/statistics.h"
#include "calclib/tests/tripreport/sectiontest.h"
#include "t6flib/coords/waycoord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Expected status of a record with nothing to report, that is with no excluded points and as many
// computed points as steps.
const std::wstring NBSP = L"\u00a0";

// The value in fixed notation with the decimals.
std::wstring Fixed(double value, int decimals)
{
    // A new stream takes the global locale of the moment, so the decimal sign here depends on no
    // locale with a comma having been set globally.
    std::wostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

std::vector<std::wstring> MeanSd(const VStatMeanSd& values)
{
    return {Fixed(values.mean, 2), Fixed(values.sd, 2)};
}

// The cells of a record's row as the columns give their precision.
std::vector<std::wstring> ExpectedRow(const VStatData& r, bool byPicket)
{
    // The picket number is an extra second cell, so by picket each later column lies one place
    // further right: 53 cells instead of 52.
    std::vector<std::wstring> cells = {std::to_wstring(r.km)};
    if (byPicket)
        cells.push_back(std::to_wstring(r.pk));
    const auto add = [&cells](const std::vector<std::wstring>& more) {
        cells.insert(cells.end(), more.begin(), more.end());
    };
    // The coordinates come from the record's section, but the length comes from its own start and
    // end, rounded to whole metres.
    add({WayCoordToString(r.section.start), WayCoordToString(r.section.end), Fixed(r.end - r.start, 0),
         std::to_wstring(r.steps), std::to_wstring(r.computed), std::to_wstring(r.excluded)});
    // Exclusion takes precedence: with 50 steps, 40 computed and 2 excluded the status tells of
    // the exclusion, although points are unmeasured as well.
    add({r.excluded > 0 ? L"исключено" : r.computed != r.steps ? L"нет измерений" : NBSP});
    add(MeanSd(r.level));
    add(MeanSd(r.shortLevel));
    // The two lengths are cut to whole metres by the cast, not rounded: 37.9 gives 37, where Fixed
    // with no decimals would give 38.
    add({Fixed(r.zeroLineMin, 2), Fixed(r.zeroLineMax, 2), std::to_wstring(std::int64_t(r.lengthOver4)),
         std::to_wstring(std::int64_t(r.lengthOver6))});
    for (const VStatMeanSd* values : {&r.pitLeft, &r.pitRight, &r.alignmentLeft, &r.alignmentRight, &r.gauge})
        add(MeanSd(*values));
    // Both branches must add 18 cells, or the ballast and quality columns would slide under wrong
    // headers: two sides of mean, deviation and five shares make 14, and two inclinations of mean
    // and deviation make 4.
    if (r.hasProfileData)
    {
        for (const auto& [values, bands] : {std::pair{&r.underslopeLeft, &r.underslopeLeftBands},
                                            std::pair{&r.underslopeRight, &r.underslopeRightBands}})
        {
            // The mean is in per cent and FormatGradient takes a fraction, hence the division: 5
            // becomes 0.05 and reads 1/20. The deviation stays a plain number.
            add({FormatGradient(values->mean / 100), Fixed(values->sd, 2)});
            for (float share : *bands)
                add({Fixed(share, 2)});
        }
        for (const VStatMeanSd* values : {&r.tiltLeft, &r.tiltRight})
            add({FormatGradient(values->mean / 100), Fixed(values->sd, 2)});
    }
    else
        add(std::vector<std::wstring>(18, L"-"));
    add({Fixed(r.ballastLeftMin, 2), Fixed(r.ballastLeftUnder400, 2), Fixed(r.ballastRightMin, 2),
         Fixed(r.ballastRightUnder400, 2), Fixed(r.sigma, 2), Fixed(r.speedIndex, 0), Fixed(r.sigma2, 2),
         Fixed(r.speedIndex2, 0)});
    return cells;
}

// The columns a header gives: the spans of its first row.
std::size_t ColumnCount(const VHtmlRow& row)
{
    // The first header row has 24 cells for 52 columns by kilometre, as group headers span
    // several, so counting the cells alone would not do.
    std::size_t count = 0;
    for (const VHtmlCell& cell : row.cells)
        count += cell.columnSpan;
    return count;
}

class ExportStatisticsHtmlTest : public VSectionTest
{
protected:
    // A 2500 m trip from the absolute 100400 over the stored kms 101 to 103, with or without their
    // 100 m pickets, and with or without the rail-profile channels; its statistics loaded.
    void OpenTrip(bool pickets, bool railProfile)
    {
        VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(2500, 1, 100400);
        spec.aprinfoBlocks = {10};
        spec.kmPickets = pickets;
        if (railProfile)
        {
            // Added to the typical channels, not put in their place. With these channels the
            // records carry rail-profile data; without them hasProfileData is false.
            for (std::int32_t code : VSyntheticTripSpec::RailProfileCodes())
                spec.codes.push_back(code);
        }
        ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", spec)), 1)) << dataSet.GetLastError();
        // Loading has to precede any change to the records. The export then uses the loaded lists
        // as they stand and does not compute them again.
        ASSERT_TRUE(dataSet.Load(STATISTICS)) << dataSet.GetLastError();
    }

    VStatList& List(int mode)
    {
        // Returns a reference into the data set, so a change made through it reaches the next
        // export. Any mode other than by picket gives the kilometres.
        VStatistics& statistics = dataSet.GetStatistics();
        return mode == STATISTICS_BY_PICKET ? statistics.GetPickets() : statistics.GetKilometres();
    }

    // The section's table; the test fails when the page is not written.
    VHtmlTable Table(int mode)
    {
        return OnlyTable(ExportStatisticsHtml(mode, dataSet, VFileName(output), nullptr), output);
    }

    VDataSet dataSet;
    const std::wstring output = Path("stat.html");
};

TEST_F(ExportStatisticsHtmlTest, EveryCellIsTheRecordsFigureWithItsColumnsPrecision)
{
    struct VCase
    {
        int mode;
        // Number of table bodies: by kilometre the rows share one, by picket there is one for each
        // of the kilometres 101 to 103.
        std::size_t bodies;
        std::wstring title;
        std::wstring progress;
    };
    const VCase cases[] = {
        {STATISTICS_BY_KM, 1, L"Покилометровая статистика", L"Экспорт покилометровой статистики в таблицу HTML"},
        {STATISTICS_BY_PICKET, 3, L"Попикетная статистика", L"Экспорт попикетной статистики в таблицу HTML"},
    };
    OpenTrip(true, true);
    // Distinct shares show their order under the class headers; a row without rail-profile data
    // follows one with them, so that a precision left over shows.
    for (const VCase& c : cases)
    {
        VStatList& list = List(c.mode);
        ASSERT_GE(list.GetCount(), 3u);
        // Each side's five shares add up to 100 and are exact in binary, so two decimals print
        // them without rounding doubts. Two equal shares would hide a swap of their columns.
        list.GetItem(0).underslopeLeftBands = {1.5f, 2.25f, 3, 4, 89.25f};
        list.GetItem(0).underslopeRightBands = {10, 20, 30, 39.5f, 0.5f};
        list.GetItem(1).hasProfileData = false;
        ASSERT_TRUE(list.GetItem(0).hasProfileData);
    }
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.mode);
        const bool byPicket = c.mode == STATISTICS_BY_PICKET;
        const VHtmlTable table = Table(c.mode);
        const VStatList& list = List(c.mode);
        // Every loaded record must have its row here. The indexing by 2 + i below relies on it.
        ASSERT_EQ(table.size(), 2 + list.GetCount());
        const std::size_t columns = byPicket ? 53 : 52;
        EXPECT_EQ(ColumnCount(table[0]), columns);
        std::vector<std::size_t> bodies;
        for (std::size_t i = 0; i < list.GetCount(); ++i)
        {
            SCOPED_TRACE(i);
            const VHtmlRow& row = table[2 + i];
            EXPECT_EQ(row.Texts(), ExpectedRow(list.GetItem(i), byPicket));
            EXPECT_EQ(row.cells.size(), columns);
            EXPECT_TRUE(row.cells.at(0).header);
            // By picket both the kilometre and the picket number are header cells; by kilometre
            // the second cell is already the start coordinate, a plain cell.
            EXPECT_EQ(row.cells.at(1).header, byPicket);
            EXPECT_FALSE(row.cells.at(2).header);
            // Counts a body whenever the group changes from one row to the next, so a group that
            // came back after another one would be counted twice and fail the test.
            if (bodies.empty() || bodies.back() != row.group)
                bodies.push_back(row.group);
        }
        EXPECT_EQ(bodies.size(), c.bodies);
        // The loop exports twice, so the latest window is the one to compare.
        EXPECT_EQ(windows.GetWindows().back().title, c.progress);
        const std::vector<std::wstring> messages = windows.GetProgress().Messages(0);
        // Needed before end() - 3 below, which would otherwise point before the start of the
        // vector. Only the last three messages are compared; earlier ones are allowed.
        ASSERT_GE(messages.size(), 3u);
        EXPECT_EQ(std::vector<std::wstring>(messages.end() - 3, messages.end()),
                  (std::vector<std::wstring>{L"Получение априорной информации из базы", L"Подготовка данных",
                                             L"Экспорт данных"}));
        const std::string page = ReadBytes(output);
        EXPECT_NE(page.find("<title>" + WStringToUtf8(c.title) + "</title>"), std::string::npos);
        EXPECT_NE(page.find("<br>" + WStringToUtf8(c.title) + "</h3>"), std::string::npos);
        // The trip starts at absolute 100400 and kilometre 101 at 100000, which gives 400 m. The
        // end, 102900, lies 900 m into kilometre 103.
        EXPECT_NE(page.find("<strong>Границы файла:</strong> 101 км 400 м - 103 км 900 м</p>\r\n\r\n<table>"),
                  std::string::npos);
    }
}

TEST_F(ExportStatisticsHtmlTest, TheHeaderKeepsItsTextsWhileTheSharesFollowTheStatisticsBounds)
{
    OpenTrip(true, false);
    const VHtmlTable table = Table(STATISTICS_BY_KM);
    ASSERT_EQ(table.size(), 2 + List(STATISTICS_BY_KM).GetCount());
    EXPECT_EQ(table[0].Texts(),
              (std::vector<std::wstring>{L"км", L"начало", L"конец", L"длина", L"число расч точек", L"статус",
                                         L"уровень", L"перекос", L"откл от нул линии", L"пр лев", L"пр прав",
                                         L"рихт лев", L"рихт прав", L"шк", L"подукл лев", L"подукл прав",
                                         L"накл гр лев", L"накл гр прав", L"плечо БП лев", L"плечо БП прав",
                                         L"сигма", L"сссп", L"сигма\nв.с.", L"сссп\nв.с."}));
    const std::vector<std::wstring> classes = {L"менее 1/60", L"от 1/60 до 1/30", L"от 1/30 до 1/15",
                                               L"от 1/15 до 1/12", L"более 1/12"};
    std::vector<std::wstring> second = {L"сум", L"расч", L"исключ", L"мо", L"сско", L"мо", L"сско", L"мин", L"макс",
                                        L">4мм, м", L">6мм, м"};
    // The first five pairs belong to the pits, the alignments and the gauge. The sixth already
    // opens the left underslope group, whose five share classes follow; the right group adds its
    // own pair after them.
    for (int i = 0; i < 6; ++i)
        second.insert(second.end(), {L"мо", L"сско"});
    second.insert(second.end(), classes.begin(), classes.end());
    second.insert(second.end(), {L"мо", L"сско"});
    second.insert(second.end(), classes.begin(), classes.end());
    second.insert(second.end(), {L"мо", L"сско", L"мо", L"сско", L"мин", L"менее 400", L"мин", L"менее 400"});
    EXPECT_EQ(table[1].Texts(), second);
    // The classes of the statistics lie at 100/61, 100/31, 100/15 and 100/11 per cent of slope,
    // the middle class holding both its edges, whatever the headers say.
    struct VBand
    {
        double value;
        std::size_t band;
    };
    // A value on an edge falls to the side nearer the middle class: 100/61 is already in band 1,
    // and 100/11 is still in band 3. The steps of 1e-9 fall just beyond the edges.
    const VBand bands[] = {{100.0 / 61 - 1e-9, 0}, {100.0 / 61, 1}, {100.0 / 31, 2}, {100.0 / 15, 2},
                           {100.0 / 15 + 1e-9, 3}, {100.0 / 11, 3}, {100.0 / 11 + 1e-9, 4}};
    for (const VBand& band : bands)
        EXPECT_EQ(GetUnderslopeBand(band.value), band.band) << band.value;
}

TEST_F(ExportStatisticsHtmlTest, TheStatusTellsExcludedFromUnmeasuredAndARecordWithoutCalculationHasNoRow)
{
    struct VCase
    {
        std::uint64_t steps;
        std::uint64_t computed;
        std::uint64_t excluded;
        std::wstring status; // empty: no row
    };
    // Covers exclusion with and without unmeasured points, a single missing point, and no computed
    // point at all, for which the row is left out.
    const VCase cases[] = {
        {50, 50, 0, NBSP},
        {50, 50, 3, L"исключено"},
        {50, 40, 2, L"исключено"},
        {50, 49, 0, L"нет измерений"},
        {50, 0, 0, L""},
    };
    OpenTrip(true, false);
    VStatList& list = List(STATISTICS_BY_PICKET);
    ASSERT_GE(list.GetCount(), std::size(cases));
    std::vector<VStatData> records;
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        // A copy keeps the picket number and the other figures of the loaded record and changes
        // just the three counts.
        VStatData record = list.GetItem(i);
        record.steps = cases[i].steps;
        record.computed = cases[i].computed;
        record.excluded = cases[i].excluded;
        records.push_back(record);
    }
    // Replaces the whole list, so the table can hold rows for these five records only. The frame
    // count stays as it was.
    list.Assign(records, list.GetFrameCount());
    const VHtmlTable table = Table(STATISTICS_BY_PICKET);
    // Moves on only when a record has a row, so it lags behind the record index after a skipped
    // one.
    std::size_t row = 2;
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        if (cases[i].status.empty())
            continue;
        ASSERT_LT(row, table.size());
        // By picket the status is cell 8: kilometre, picket, two coordinates, length and three
        // counts come before it.
        EXPECT_EQ(table[row].cells.at(8).text, cases[i].status);
        // Ties the row to its record, so that a row left out or shifted cannot pass by having a
        // fitting status.
        EXPECT_EQ(table[row].cells.at(1).text, std::to_wstring(records[i].pk));
        ++row;
    }
    // Equality shows that no row remains beyond the expected ones, so the record without computed
    // points was really left out.
    EXPECT_EQ(row, table.size());
}

TEST_F(ExportStatisticsHtmlTest, GradientsAndLengthsAreWrittenInTheirOwnForms)
{
    struct VCase
    {
        float underslopeMean;
        float lengthOver4;
        float lengthOver6;
        std::wstring underslope;
        std::wstring over4;
        std::wstring over6;
    };
    // The means are per cent: 5 is 1/20 and -2.5 is -1/40 with its sign kept, while 0.5, a slope
    // of 1 in 200, is written as plain 0. The lengths lose their fraction, so 6.99 gives 6 and
    // 99.5 gives 99.
    const VCase cases[] = {
        {5, 37.9f, 6.99f, L"1/20", L"37", L"6"},
        {0.5f, 0.9f, 0, L"0", L"0", L"0"},
        {-2.5f, 100, 99.5f, L"-1/40", L"100", L"99"},
    };
    OpenTrip(true, true);
    VStatList& list = List(STATISTICS_BY_KM);
    ASSERT_GE(list.GetCount(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        list.GetItem(i).underslopeLeft.mean = cases[i].underslopeMean;
        list.GetItem(i).lengthOver4 = cases[i].lengthOver4;
        list.GetItem(i).lengthOver6 = cases[i].lengthOver6;
    }
    const VHtmlTable table = Table(STATISTICS_BY_KM);
    ASSERT_EQ(table.size(), 2 + list.GetCount());
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        const VHtmlRow& row = table[2 + i];
        // By kilometre, cell 26 is the first of the left underslope group; cells 14 and 15 are the
        // two lengths that close the zero-line group.
        EXPECT_EQ(row.cells.at(26).text, cases[i].underslope);
        EXPECT_EQ(row.cells.at(14).text, cases[i].over4);
        EXPECT_EQ(row.cells.at(15).text, cases[i].over6);
    }
}

TEST_F(ExportStatisticsHtmlTest, WithoutRailProfileDataAllEighteenCellsAreDashes)
{
    OpenTrip(true, false);
    for (int mode : {STATISTICS_BY_KM, STATISTICS_BY_PICKET})
    {
        SCOPED_TRACE(mode);
        const VStatList& list = List(mode);
        const VHtmlTable table = Table(mode);
        ASSERT_EQ(table.size(), 2 + list.GetCount());
        // Index of the first rail-profile cell, which equals the number of cells before it: 26 by
        // kilometre, and one more with the picket number.
        const std::size_t first = mode == STATISTICS_BY_PICKET ? 27 : 26;
        for (std::size_t i = 0; i < list.GetCount(); ++i)
        {
            SCOPED_TRACE(i);
            const VStatData& record = list.GetItem(i);
            ASSERT_FALSE(record.hasProfileData);
            const std::vector<std::wstring> cells = table[2 + i].Texts();
            // After the leading cells come 18 dashes and 8 ballast and quality cells, 26 in all.
            ASSERT_EQ(cells.size(), first + 26);
            EXPECT_EQ(std::vector<std::wstring>(cells.begin() + first, cells.begin() + first + 18),
                      std::vector<std::wstring>(18, L"-"));
            // The ballast and the quality indexes stay under their own headers.
            EXPECT_EQ(cells[first + 18], Fixed(record.ballastLeftMin, 2));
            // Offsets 18 to 21 hold the four ballast figures, so sigma is at 22 and its speed
            // index at 23.
            EXPECT_EQ(cells[first + 22], Fixed(record.sigma, 2));
            EXPECT_EQ(cells[first + 23], Fixed(record.speedIndex, 0));
        }
        const std::string page = ReadBytes(output);
        std::string dashes;
        for (int i = 0; i < 18; ++i)
            dashes += "<td>-</td>";
        // The line breaks on both sides show that the dashes fill a line of their own, without
        // further cells on it.
        EXPECT_NE(page.find("</td>\r\n" + dashes + "\r\n<td>"), std::string::npos);
    }
}

TEST_F(ExportStatisticsHtmlTest, ARowBreaksItsLinesWhereItsColumnGroupsEnd)
{
    OpenTrip(true, true);
    List(STATISTICS_BY_KM).GetItem(1).hasProfileData = false;
    // This test needs only the raw page, so it calls the export directly. An empty result means
    // success.
    ASSERT_EQ(ExportStatisticsHtml(STATISTICS_BY_KM, dataSet, VFileName(output), nullptr), L"");
    const std::string page = ReadBytes(output);
    std::vector<std::string> rows;
    // The kilometres 101 to 103 begin with 1, which picks out the data rows and passes over the
    // header rows. The 5 added to the length takes in the closing tr tag.
    for (std::size_t at = page.find("<tr><th>1"); at != std::string::npos; at = page.find("<tr><th>1", at + 1))
        rows.push_back(page.substr(at, page.find("</tr>", at) + 5 - at));
    ASSERT_EQ(rows.size(), 3u);
    const auto lines = [](const std::string& row) {
        std::vector<std::string> segments;
        std::size_t begin = 0;
        // Cuts at each CR LF pair and goes on two characters later. The text after the last break
        // is added once the loop has ended, so a row without breaks gives one segment.
        for (std::size_t end = row.find("\r\n"); end != std::string::npos; end = row.find("\r\n", begin))
        {
            segments.push_back(row.substr(begin, end - begin));
            begin = end + 2;
        }
        segments.push_back(row.substr(begin));
        return segments;
    };
    const auto cellsPerLine = [&lines](const std::string& row) {
        std::vector<std::size_t> counts;
        for (const std::string& line : lines(row))
        {
            std::size_t count = 0;
            // Matches plain td tags only, so the kilometre's th cell is not counted: each row's
            // counts add up to 51 of its 52 cells.
            for (std::size_t at = line.find("<td>"); at != std::string::npos; at = line.find("<td>", at + 1))
                ++count;
            counts.push_back(count);
        }
        return counts;
    };
    // Coordinates; counts and status; level, skew and zero line; pits, alignments and gauge;
    // each underslope group and the inclinations, or the dashes; ballast and quality indexes.
    EXPECT_EQ(cellsPerLine(rows[0]), (std::vector<std::size_t>{2, 5, 8, 10, 7, 7, 4, 8}));
    EXPECT_EQ(cellsPerLine(rows[1]), (std::vector<std::size_t>{2, 5, 8, 10, 18, 8}));
    // A search backwards from position 0 can match only at the start, which makes this a prefix
    // test. The record covers the whole of kilometre 101, although the trip begins 400 m into it.
    EXPECT_EQ(lines(rows[0])[0].rfind("<tr><th>101</th><td>101 км 0 м</td><td>102 км 0 м</td>", 0), 0u);
    std::string dashes;
    for (int i = 0; i < 18; ++i)
        dashes += "<td>-</td>";
    EXPECT_EQ(lines(rows[1])[4], dashes);
    EXPECT_NE(page.find("</tr>\r\n\r\n<tr><th>102</th>"), std::string::npos);
}

TEST_F(ExportStatisticsHtmlTest, EmptyListsGiveTheTwoHeaderRowsAndAnEmptyBody)
{
    // Without pickets the picket list is empty, and no kilometre has a calculated point.
    OpenTrip(false, false);
    ASSERT_EQ(List(STATISTICS_BY_PICKET).GetCount(), 0u);
    // The three kilometres are in the list, yet none gets a row, because the export leaves out
    // records without a computed point. The page therefore looks the same as for the empty picket
    // list.
    ASSERT_EQ(List(STATISTICS_BY_KM).GetCount(), 3u);
    for (int mode : {STATISTICS_BY_KM, STATISTICS_BY_PICKET})
    {
        SCOPED_TRACE(mode);
        const VHtmlTable table = Table(mode);
        ASSERT_EQ(table.size(), 2u);
        EXPECT_EQ(ColumnCount(table[0]), mode == STATISTICS_BY_PICKET ? 53u : 52u);
        EXPECT_NE(ReadBytes(output).find("</tr></thead>\r\n\r\n<tbody>\r\n</tbody></table>\r\n</body>"),
                  std::string::npos);
    }
}

TEST_F(ExportStatisticsHtmlTest, StatisticsThatCannotBeComputedEndTheSectionWithoutAPage)
{
    VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(2500, 1, 100400);
    spec.aprinfoBlocks = {10};
    // Replaces the typical channels with these ten, from which the statistics cannot be computed.
    // The trip itself must still open, so that the failure arises in the export.
    spec.codes = {ABS_COORD, SPEED, KURS, GRADIENT, CURV, WIDTH, PIT_LEFT, PIT_RIGHT, RICH_LEFT, RICH_RIGHT};
    spec.defects.clear();
    spec.corrupt.clear();
    ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", spec)), 1)) << dataSet.GetLastError();
    // Nothing has loaded the statistics beforehand: the export asks for them itself and returns
    // the data set's error text.
    const std::wstring result = ExportStatisticsHtml(STATISTICS_BY_PICKET, dataSet, VFileName(output), nullptr);
    EXPECT_FALSE(result.empty());
    EXPECT_EQ(result, dataSet.GetLastError());
    EXPECT_TRUE(OnlyTheTripIsThere());
    // The error comes before a progress window is opened, and the trip file remains the only file
    // in the folder.
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

} // namespace
