/*
 * Checks the tables a data set exports: measurements, curve, operator and profile marks,
 * statistics per kilometre, and the list of codes that can be exported. Most tests use a 50 m trip
 * with a frame every 0.25 m, beginning at coordinate 100000 in km 101, so frame n lies n / 4 m
 * from the start. A table is written to a memory stream, split into lines and cells and compared
 * with exact texts. The export functions return the number of items written, without the header
 * line.
 */
#include "calclib/dataset/dataset.h"

#include "baselib/text/utf8stream.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/parameters/textblock.h"
#include "calclib/tests/dataset/tripwithkms.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

class TableExportTest : public VTripWithKmsTest
{
protected:
    // A 50 m trip (200 frames) with a level of 1.5.
    boost::shared_ptr<VDataSet> OpenShortTrip(VSyntheticTripSpec spec = {})
    {
        auto dataSet = Open(WriteTrip("trip.t6f", 50, spec));
        Fill(*dataSet, LEVEL, [](std::size_t) { return 1.5; });
        return dataSet;
    }

    // Starts with one cell and adds one per separator, so "a,,b" gives three cells and an empty
    // line gives one. Quotes are not interpreted: a line with a quoted separator would be split
    // inside the quotes.
    static std::vector<std::wstring> Cells(const std::wstring& line, wchar_t separator)
    {
        std::vector<std::wstring> cells(1);
        for (wchar_t c : line)
        {
            if (c == separator)
                cells.emplace_back();
            else
                cells.back() += c;
        }
        return cells;
    }
};

TEST_F(TableExportTest, MeasurementTableQuotesCellsHoldingTheSeparator)
{
    auto dataSet = OpenShortTrip();
    // With marks present the table gets a marks column before the first parameter; the tests
    // without marks find that parameter in cell 4.
    SetBridgeMarks(*dataSet, {3});
    struct Case
    {
        std::wstring separator;
        std::wstring markCell;
    };
    // The mark text itself contains a comma, so it is quoted only when the comma is the separator.
    const Case cases[] = {{L",", L"\"мост,радар\""}, {L";", L"мост,радар"}};
    for (const Case& c : cases)
    {
        VUtf8Stream out;
        // The section from 0 to 2 m includes both ends: 2 / 0.25 + 1 = 9 rows.
        EXPECT_EQ(dataSet->ExportMeasurementsCsv(out, {LEVEL}, 0, 0, Section(0, 2), 0, false, c.separator), 9u);
        const std::vector<std::wstring> lines = Lines(out);
        // Nine rows, the header before them and an empty piece after the last line break make 11.
        ASSERT_EQ(lines.size(), 11u);
        const std::wstring& s = c.separator;
        EXPECT_EQ(lines[0], L"Номер кадра" + s + GetParameterTitle(ABS_COORD) + s + L"км" + s + L"м" + s +
                                GetParameterTitle(OP_MARKS) + s + GetParameterTitle(LEVEL));
        EXPECT_EQ(lines[4], L"4" + s + L"100000.75" + s + L"101" + s + L"0.75" + s + c.markCell + s + L"1.500000");
        // The two separators in a row are the empty mark cell, which keeps the columns aligned.
        EXPECT_EQ(lines[5], L"5" + s + L"100001.00" + s + L"101" + s + L"1.00" + s + s + L"1.500000");
        EXPECT_EQ(lines[10], L"");
    }
}

TEST_F(TableExportTest, MeasurementTableRowsFollowStepDistanceAndSideTracks)
{
    auto dataSet = OpenShortTrip();
    SetBridgeMarks(*dataSet, {15});
    dataSet->GetSideways().Assign({VSideway{10, 20, 3}}, dataSet->GetFrameCount());
    // Builds the expected first column from frame indices: the written number is the index plus 1,
    // while skip holds indices.
    auto frames = [](std::size_t from, std::size_t to, std::size_t step, std::vector<std::size_t> skip = {})
    {
        std::vector<std::wstring> numbers;
        for (std::size_t n = from; n <= to; n += step)
        {
            if (std::find(skip.begin(), skip.end(), n) == skip.end())
                numbers.push_back(std::to_wstring(n + 1));
        }
        return numbers;
    };
    struct Case
    {
        std::uint64_t minStep;
        float minDistance;
        int sidewayMode;
        std::vector<std::wstring> rows;
    };
    // The side track holds frames 11..19: its ends lie outside.
    const Case cases[] = {{0, 0, 0, frames(0, 40, 1)},
                          {5, 0, 0, frames(0, 40, 5)},
                          {0, 2.0f, 0, frames(0, 40, 8)},
                          {0, 0, 2, frames(0, 40, 1, {11, 12, 13, 14, 15, 16, 17, 18, 19})},
                          {0, 0, 1, frames(0, 40, 1)}};
    for (const Case& c : cases)
    {
        VUtf8Stream out;
        EXPECT_EQ(dataSet->ExportMeasurementsCsv(out, {LEVEL}, c.minStep, c.minDistance, Section(0, 10), c.sidewayMode,
                                                 false, L","),
                  c.rows.size());
        const std::vector<std::wstring> lines = Lines(out);
        ASSERT_EQ(lines.size(), c.rows.size() + 2);
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(Cells(lines[i + 1], L',')[0], c.rows[i]) << c.sidewayMode << " row " << i;
        // Only mode 1 writes zero rows, so the other cases end with the row numbers.
        if (c.sidewayMode != 1)
            continue;
        // A zero row: as many cells, the coordinate as usual, no mark, measured values 0.
        EXPECT_EQ(lines[16], L"16,100003.75,101,3.75,,0.000000");
        EXPECT_EQ(lines[20], L"20,100004.75,101,4.75,,0.000000");
        // Frame 20 is the end of the side track and counts as outside, so the level is back at
        // 1.5.
        EXPECT_EQ(lines[21], L"21,100005.00,101,5.00,,1.500000");
    }
}

// The plan, offered when the file holds the course and the satellite position, is written as two
// columns of its points, also in the zero rows of a side track.
TEST_F(TableExportTest, RequestedPlanIsWrittenAsItsTwoCoordinates)
{
    auto dataSet = OpenShortTrip();
    // A course that keeps changing bends the plan, so the second coordinate moves away from zero.
    Fill(*dataSet, KURS, [](std::size_t i) { return 0.01 * static_cast<double>(i + 1); });
    // Of the side track from 2 to 6 only frames 3 to 5 are inside.
    dataSet->GetSideways().Assign({VSideway{2, 6, 3}}, dataSet->GetFrameCount());
    VUtf8Stream out;
    ASSERT_EQ(dataSet->ExportMeasurementsCsv(out, {LEVEL, PLAN}, 0, 0, Section(0, 2), 1, false, L";"), 9u);
    ASSERT_TRUE(dataSet->IsLoaded(PLAN)) << dataSet->GetLastError();
    const std::vector<std::wstring> lines = Lines(out);
    const std::vector<std::wstring> head = Cells(lines[0], L';');
    // Number, coordinate, km, metre and level make five columns, and the plan adds two for a
    // single requested code.
    ASSERT_EQ(head.size(), 7u);
    EXPECT_EQ(head[5], GetParameterTitle(PLAN) + L" (X)");
    EXPECT_EQ(head[6], GetParameterTitle(PLAN) + L" (Y)");
    const VPlan& plan = dataSet->GetPlan();
    const auto fixed6 = [](double value)
    {
        std::wostringstream text;
        // The classic locale fixes the decimal point, whatever the global locale is.
        text.imbue(std::locale::classic());
        text << std::fixed << std::setprecision(6) << value;
        return text.str();
    };
    // Frame 4 lies inside the side track: a zero row, whose plan cells are written as usual.
    for (std::size_t n : {0u, 4u, 8u})
    {
        const std::vector<std::wstring> cells = Cells(lines[n + 1], L';');
        ASSERT_EQ(cells.size(), head.size()) << n;
        EXPECT_EQ(cells[5], fixed6(plan.GetItem(n).x)) << n;
        EXPECT_EQ(cells[6], fixed6(plan.GetItem(n).y)) << n;
    }
    EXPECT_EQ(Cells(lines[5], L';')[4], L"0.000000");
    // Without this the comparison of the second column could pass on zeros alone.
    EXPECT_NE(plan.GetItem(8).y, 0.0);
}

TEST_F(TableExportTest, CorruptWordsAreWrittenAsHexOrAsFlagTexts)
{
    VSyntheticTripSpec spec;
    // The flagged place is 1 m from the start, which is frame 4 and so the last of the five rows
    // exported below.
    spec.corrupt.push_back({LEVEL, start + 1, 0.25});
    auto dataSet = OpenShortTrip(spec);
    struct Case
    {
        bool hex;
        std::wstring clear;
        std::wstring flagged;
    };
    // The level is bit 2 of the main word, "L ".
    const Case cases[] = {{true, L"0x00000000", L"0x00000004"}, {false, L"", L"L "}};
    for (const Case& c : cases)
    {
        VUtf8Stream out;
        ASSERT_EQ(dataSet->ExportMeasurementsCsv(out, {CORRUPT_BLOCK}, 0, 0, Section(0, 1), 0, c.hex, L";"), 5u);
        const std::vector<std::wstring> lines = Lines(out);
        EXPECT_EQ(Cells(lines[0], L';')[4], GetParameterTitle(CORRUPT_BLOCK));
        EXPECT_EQ(Cells(lines[1], L';')[4], c.clear);
        EXPECT_EQ(Cells(lines[5], L';')[4], c.flagged);
    }
}

TEST_F(TableExportTest, WithoutAprioriInformationNothingIsWritten)
{
    auto dataSet = boost::make_shared<VDataSet>();
    // Opened directly, not through the fixture's Open, so the a-priori information is absent. Not
    // even a header line may be written then.
    dataSet->Open(VFileName(WriteTrip("trip.t6f", 50).fileName), 1);
    VUtf8Stream out;
    EXPECT_EQ(dataSet->ExportMeasurementsCsv(out, {LEVEL}, 0, 0, Section(0, 2), 0, false, L","), 0u);
    EXPECT_EQ(dataSet->ExportCurveMarks(out, L",", false), 0u);
    EXPECT_EQ(dataSet->ExportProfileMarks(out, L","), 0u);
    EXPECT_TRUE(out.GetBuffer().empty());
}

TEST_F(TableExportTest, MarkTablesListCurvesOperatorAndProfileMarks)
{
    auto dataSet = OpenShortTrip();
    VCurve curve;
    curve.AddPlanMark(40, 0);
    curve.AddPlanMark(80, 500);
    curve.AddLevelMark(40, 0);
    curve.AddLevelMark(80, 120);
    // The second curve has no marks. It still counts in the result and gets a line with just its
    // number.
    dataSet->GetCurveList(CURVE_MARKS).Assign({curve, VCurve()}, dataSet->GetFrameCount());
    VUtf8Stream curves;
    EXPECT_EQ(dataSet->ExportCurveMarks(curves, L",", false), 2u);
    // Frames 40 and 80 lie at 10 m and 20 m. A curvature of 0 leaves the radius cell empty, and
    // 500 gives 50000 / 500 = 100.
    EXPECT_EQ(Lines(curves), (std::vector<std::wstring>{
                                 L",,кривизна,,,",
                                 L"№ кривой,№ метки,абс.к-та,км,м,значение,радиус,абс.к-та,км,м,значение",
                                 L"",
                                 L"1,1,100010.000000,101,10.000000,0.000000,,100010.000000,101,10.000000,0.000000",
                                 L",2,100020.000000,101,20.000000,500.000000,100.000000,100020.000000,101,20."
                                 L"000000,120.000000",
                                 L"",
                                 L"2",
                                 L""}));

    SetBridgeMarks(*dataSet, {3, 100});
    VUtf8Stream marks;
    EXPECT_EQ(dataSet->ExportCoordinates(marks, L","), 2u);
    // Coordinates are rounded to whole metres here: frame 3 lies at 100000.75 and is written as
    // 100001, frame 100 at exactly 100025.
    EXPECT_EQ(Lines(marks), (std::vector<std::wstring>{L"абс.координата,координата,метки",
                                                        L"100001,101 км 1 м,\"мост,радар\"",
                                                        L"100025,101 км 25 м,\"мост,радар\"", L""}));
    dataSet->GetOpMarks().Assign({}, dataSet->GetFrameCount());
    VUtf8Stream none;
    EXPECT_EQ(dataSet->ExportCoordinates(none, L","), 0u);
    // An empty mark list still produces the header, unlike a data set without a-priori
    // information.
    EXPECT_EQ(Lines(none), (std::vector<std::wstring>{L"абс.координата,координата,метки", L""}));

    dataSet->GetProfileMarks().Assign({VProfileMark{8, start + 2, 1.25, false}}, dataSet->GetFrameCount());
    VUtf8Stream profile;
    EXPECT_EQ(dataSet->ExportProfileMarks(profile, L";"), 1u);
    EXPECT_EQ(Lines(profile), (std::vector<std::wstring>{L"№ метки;абс.к-та;км;м;величина",
                                                          L"1;100002.000000;101;2.000000;1.250000", L""}));
}

TEST_F(TableExportTest, StatisticsTableWritesTheKmsThatHaveFrames)
{
    auto dataSet = Open(WriteTrip("trip.t6f", 1500));
    // Km 100 only touches the trip's first coordinate.
    std::vector<VAprinfoKmRecord> kms;
    // Gives km 100, 101 and 102, each 1000 m long, the first of them ending exactly where the trip
    // begins.
    for (int k = -1; k < 2; ++k)
        kms.emplace_back(firstKm + k, start + 1000.0 * k, start + 1000.0 * (k + 1));
    dataSet->GetAprinfo().SetKmList(kms);
    // Alternating 1 and 3 have the mean 2, and each value is 1 away from it, so the deviation is
    // 1.
    Fill(*dataSet, PIT_LEFT, [](std::size_t i) { return i % 2 == 0 ? 1.0 : 3.0; });
    VUtf8Stream out;
    dataSet->ExportStatisticsTable(out, L";");
    const std::vector<std::wstring> lines = Lines(out);
    // A header, two kilometres and the empty piece after the last line break: km 100 has no row.
    ASSERT_EQ(lines.size(), 4u);
    const std::vector<std::wstring> head = Cells(lines[0], L';');
    ASSERT_GE(head.size(), 4u);
    EXPECT_EQ(head[0], L"Км");
    EXPECT_EQ(head[2], GetParameterTitle(PIT_LEFT) + L"(МО)");
    EXPECT_EQ(head[3], GetParameterTitle(PIT_LEFT) + L"(СКО)");
    EXPECT_EQ(head.back(), GetParameterTitle(LEVEL) + L"-среднее(СКО)");
    const std::vector<std::wstring> first = Cells(lines[1], L';');
    const std::vector<std::wstring> second = Cells(lines[2], L';');
    ASSERT_EQ(first.size(), head.size());
    ASSERT_EQ(second.size(), head.size());
    EXPECT_EQ(std::vector<std::wstring>(first.begin(), first.begin() + 4),
              (std::vector<std::wstring>{L"101", L"1000", L"2.00", L"1.00"}));
    // The trip ends 500 m into km 102, so the second column shows 500 instead of 1000.
    EXPECT_EQ(std::vector<std::wstring>(second.begin(), second.begin() + 3),
              (std::vector<std::wstring>{L"102", L"500", L"2.00"}));
}

TEST_F(TableExportTest, ExportableCodesNeedTheCoordinatesAndTheAprioriBlock)
{
    const VSyntheticTrip trip = WriteTrip("trip.t6f", 50);
    // The file has no a-priori block yet, and without it no code is offered, even though the
    // channels are stored.
    EXPECT_TRUE(Open(trip)->GetExportableCodes().empty());
    {
        VMainFile file;
        file.Open(trip.fileName, VMappedFile::MODE_READ_WRITE);
        VTextBlock aprinfo;
        // The text is arbitrary: a block of the right type in the file is enough for the codes to
        // be offered.
        aprinfo.SetText(L"a-priori block");
        ASSERT_TRUE(aprinfo.Save(file, GetParameterBlockType(APRINFO)));
    }
    // A new data set is opened because the block was added after the first one had read the file.
    const std::set<std::int32_t> codes = Open(trip)->GetExportableCodes();
    // Stored channels, the computed ones and the course from KURS; no channel the file lacks.
    for (std::int32_t code : {SPEED, LEVEL, PIT_LEFT, CORRUPT_BLOCK, MID_LEVEL, ACTIVE_WIDTH, COURSE})
        EXPECT_EQ(codes.count(code), 1u) << code;
    for (std::int32_t code : {WIDTH_FRONT, GPS_LATITUDE, LOCAL_TIME, ZAZOR_LEFT, PLAN, ABS_COORD})
        EXPECT_EQ(codes.count(code), 0u) << code;
}

} // namespace
