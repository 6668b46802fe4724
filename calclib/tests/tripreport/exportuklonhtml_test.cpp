/*
 * Checks the page of gradient ramps against a list that the tests supply themselves. Table writes
 * and opens a trip, puts the ramps into the data set's list, runs ExportUklonHtml and returns the
 * one table of the page; the tests compare its rows, then read the raw page for what a parsed
 * table does not show. The failure test goes round Table, since it needs a trip without the
 * gradient.
 */
#include "calclib/tripreport/exportuklonhtml.h"

#include "calclib/parameters/parametercodes.h"
#include "calclib/profile/uklon.h"
#include "calclib/tests/tripreport/sectiontest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ExportUklonHtmlTest : public VSectionTest
{
protected:
    // A 2000 m trip from the absolute 100000 (km 101 of the stored kms).
    static VSyntheticTripSpec Spec()
    {
        VSyntheticTripSpec spec;
        spec.length = 2000;
        spec.aprinfoBlocks = {10};
        return spec;
    }

    // The page of the trip with the ramps as its list; the test fails when it is not written.
    VHtmlTable Table(const std::vector<VUklon>& ramps)
    {
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function with a
        // result cannot do.
        EXPECT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", Spec())), 1)) << dataSet.GetLastError();
        // Must follow Open, as the frame count is that of the opened trip.
        dataSet.GetUklonList().Assign(ramps, dataSet.GetFrameCount());
        return OnlyTable(ExportUklonHtml(dataSet, VFileName(output), nullptr), output);
    }

    VDataSet dataSet;
    const std::wstring output = Path("uklon_grad.html");
};

const std::vector<std::wstring> HEADER = {L"К-та", L"База", L"Порог", L"Длина участка", L"Величина"};

TEST_F(ExportUklonHtmlTest, WithoutRampsThePageHasTheHeaderRowAndAnEmptyBody)
{
    const VHtmlTable table = Table({});
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].Texts(), HEADER);
    EXPECT_TRUE(table[0].cells[0].header);
    const std::string page = ReadBytes(output);
    EXPECT_NE(page.find("<title>Величины отвода уклона на участках пути</title>"), std::string::npos);
    EXPECT_NE(HeadOf(page).find("<br>Отладочная ведомость значений отвода уклона на участках пути</h3>"),
              std::string::npos);
}

TEST_F(ExportUklonHtmlTest, EachRampHasItsWayCoordinateWithTheAbsoluteOneInAComment)
{
    // The fields do not stand in column order. In the first ramp 10 is the base, 5 the threshold,
    // 12.345 the length and 6.789 the value. The absolute 101234.5 lies 1234.5 m past 100000, so
    // in the second kilometre, 102, at 234.5 m, shown as 235.
    const VHtmlTable table = Table({{12.345, 6.789, 10, 101234.5, 5}, {25, 10.5, 25, 100500.25, 8}});
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[1].Texts(), (std::vector<std::wstring>{L"102 км 235 м", L"10", L"5", L"12.35", L"6.79"}));
    EXPECT_EQ(table[2].Texts(), (std::vector<std::wstring>{L"101 км 500 м", L"25", L"8", L"25.00", L"10.50"}));
    const std::string page = ReadBytes(output);
    // The comment stands between two cells, so the cell texts above do not contain it and the raw
    // page is searched.
    EXPECT_NE(page.find("<tr><td>102 км 235 м</td><!-- 101234.50 -->\r\n<td>10</td>"), std::string::npos);
    EXPECT_NE(page.find("<!-- 100500.25 -->"), std::string::npos);
    EXPECT_EQ(windows.GetWindows().at(0).title, L"Экспорт значений отвода уклона на участках типов рельсов/скреплений");
    EXPECT_EQ(windows.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"Подготовка данных", L"Получение априорной информации из базы",
                                         L"Загрузка отводов уклона"}));
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ExportUklonHtmlTest, ATripWithoutTheGradientFailsWithTheDataSetsTextAndWritesNothing)
{
    VSyntheticTripSpec spec = Spec();
    spec.codes = {ABS_COORD, SPEED};
    const std::wstring trip = WriteTrip("trip.t6f", spec);
    // A second data set fails on the same trip first, which yields the expected text without
    // touching the one under test.
    VDataSet probe;
    ASSERT_TRUE(probe.Open(VFileName(trip), 1));
    ASSERT_FALSE(probe.Load(GRADIENT));
    ASSERT_TRUE(dataSet.Open(VFileName(trip), 1));
    EXPECT_EQ(ExportUklonHtml(dataSet, VFileName(output), nullptr), probe.GetLastError());
    EXPECT_FALSE(dataSet.GetUklonList().IsLoaded());
    EXPECT_TRUE(OnlyTheTripIsThere());
}

} // namespace
