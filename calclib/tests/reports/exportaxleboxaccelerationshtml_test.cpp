#include "calclib/reports/exportaxleboxaccelerationshtml.h"

#include "baselib/log/log.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/reports/axleboxpeak.h"
#include "calclib/tests/tripreport/sectiontest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// The peak search on hand-made frames 0.25 m apart from 1000 m on.
TEST(AxleboxPeakTest, CountingFramesJoinWhileTheyStayNearTheMovingPeak)
{
    struct VCase
    {
        const char* name;
        std::map<std::size_t, std::pair<float, float>> frames; // frame -> left, right in m/s²
        std::vector<VAxleboxPeak> peaks;
    };
    const float g6 = 6 * 9.81f;
    const VCase cases[] = {
        {"below the cut-off", {{4, {g6 - 0.01f, 0}}}, {}},
        {"one frame", {{4, {g6, 9.81f}}}, {{6, 1001, g6 / 9.81, 1, 40}}},
        {"0.25 m apart join", {{4, {g6, 0}}, {5, {0, 70}}, {6, {80, 0}}},
         {{6, ((1001 + 1001.25) / 2 + 1001.5) / 2, 80 / 9.81, 70 / 9.81, 40}}},
        {"2 m apart stay apart", {{4, {g6, 0}}, {12, {g6, 0}}},
         {{6, 1001, g6 / 9.81, 0, 40}, {6, 1003, g6 / 9.81, 0, 40}}},
        // 2.25 m from the first frame, but 1.5 m from the peak moved to 1000.75 by the second.
        {"measured from the moving coordinate", {{0, {g6, 0}}, {6, {g6, 0}}, {9, {g6, 0}}},
         {{6, 1001.5, g6 / 9.81, 0, 40}}},
    };
    for (const VCase& c : cases)
    {
        std::vector<float> left(20), right(20), speed(20, 40);
        std::vector<double> x(20);
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = 1000 + 0.25 * double(i);
        for (const auto& [frame, values] : c.frames)
        {
            left[frame] = values.first;
            right[frame] = values.second;
        }
        const std::deque<VAxleboxPeak> peaks = FindAxleboxPeaks(left, right, x, speed);
        ASSERT_EQ(peaks.size(), c.peaks.size()) << c.name;
        for (std::size_t k = 0; k < peaks.size(); ++k)
        {
            EXPECT_DOUBLE_EQ(peaks[k].coordinate, c.peaks[k].coordinate) << c.name << " " << k;
            EXPECT_FLOAT_EQ(float(peaks[k].left), float(c.peaks[k].left)) << c.name << " " << k;
            EXPECT_FLOAT_EQ(float(peaks[k].right), float(c.peaks[k].right)) << c.name << " " << k;
            EXPECT_EQ(peaks[k].speed, 40) << c.name << " " << k;
            EXPECT_EQ(peaks[k].cutOff, 6) << c.name << " " << k;
        }
    }
    // Without a speed channel the speed is unknown.
    const std::vector<float> high{60, 0};
    const std::vector<double> x{0, 5};
    ASSERT_EQ(FindAxleboxPeaks(high, high, x, {}).size(), 1u);
    EXPECT_TRUE(std::isnan(FindAxleboxPeaks(high, high, x, {})[0].speed));
}

TEST(AxleboxPeakTest, ASideReachingTheCutOffIsInBold)
{
    const VAxleboxPeak peak{6, 0, 6, 5.994, 0};
    EXPECT_EQ(peak.GetSideText(-1), L"<strong>6.00</strong>");
    EXPECT_EQ(peak.GetSideText(1), L"5.99");
    EXPECT_EQ(peak.GetSideText(0), L"0.00");
}

// A 1000 m trip from the absolute 100000 (frames 0.25 m apart) with the axlebox channels set by
// hand: every frame 1 m/s² but those given.
class ExportAxleboxAccelerationsHtmlTest : public VSectionTest
{
protected:
    void Open(std::vector<std::int32_t> codes = VSyntheticTripSpec::SupportedCodes())
    {
        VSyntheticTripSpec spec;
        spec.length = 1000;
        spec.aprinfoBlocks = {10};
        spec.codes = std::move(codes);
        ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", spec)), 1)) << dataSet.GetLastError();
        ASSERT_TRUE(dataSet.Load(ABS_COORD));
    }

    void SetChannels(const std::map<std::size_t, std::pair<float, float>>& frames)
    {
        const std::size_t n = dataSet.GetFrameCount();
        std::vector<float> left(n, 1), right(n, 1);
        for (const auto& [frame, values] : frames)
        {
            left.at(frame) = values.first;
            right.at(frame) = values.second;
        }
        dataSet.GetParameter(USK_BUKS_SUM_LEFT).Create(std::move(left), 1);
        dataSet.SetLoaded(USK_BUKS_SUM_LEFT);
        dataSet.GetParameter(USK_BUKS_SUM_RIGHT).Create(std::move(right), 1);
        dataSet.SetLoaded(USK_BUKS_SUM_RIGHT);
    }

    std::vector<VHtmlTable> Export()
    {
        EXPECT_EQ(ExportAxleboxAccelerationsHtml(dataSet, VFileName(output), nullptr), L"");
        return Tables(output);
    }
    bool PageHas(const std::string& text) const { return ReadBytes(output).find(text) != std::string::npos; }

    VDataSet dataSet;
    const std::wstring output = Path("usk_buks.html");
};

TEST_F(ExportAxleboxAccelerationsHtmlTest, NoPeakGivesZeroCountsAndTwoEmptyTables)
{
    Open();
    SetChannels({});
    const std::vector<VHtmlTable> tables = Export();
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].size(), 1u);
    EXPECT_EQ(tables[0][0].cells.size(), 5u);
    EXPECT_EQ(tables[1].size(), 1u);
    EXPECT_EQ(tables[1][0].cells.size(), 4u);
    EXPECT_TRUE(PageHas("<strong>Порог отсечки:</strong> 6.000000<br>"));
    EXPECT_TRUE(PageHas("<strong>Количество записей:</strong> 0<br>"));
    EXPECT_TRUE(PageHas("<strong>Средний шаг: </strong> 0.000000</p>"));
}

TEST_F(ExportAxleboxAccelerationsHtmlTest, PeaksAlongTheTripAndTheStrongestHundred)
{
    Open();
    // 150 peaks 4 m apart from frame 40 on (100010 m), the sum growing with k; the first at
    // exactly 6 g on the left only.
    std::map<std::size_t, std::pair<float, float>> frames;
    for (std::size_t k = 0; k < 150; ++k)
        frames[40 + 16 * k] = {k == 0 ? 6 * 9.81f : 60.f + float(k), k == 0 ? 5.f : 10.f};
    SetChannels(frames);
    const std::vector<VHtmlTable> tables = Export();
    ASSERT_EQ(tables.size(), 2u);
    ASSERT_EQ(tables[0].size(), 151u);
    ASSERT_EQ(tables[1].size(), 101u);
    EXPECT_TRUE(PageHas("<strong>Количество записей:</strong> 150<br>"));
    EXPECT_TRUE(PageHas("<strong>Средний шаг: </strong> 4.000000</p>"));
    EXPECT_TRUE(PageHas("<td><strong>6.00</strong></td><td>0.51</td>"));

    dataSet.Load(SPEED);
    const VParameter& speed = dataSet.GetParameter(SPEED);
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    for (std::size_t k = 0; k < 150; ++k)
    {
        const std::size_t frame = 40 + 16 * k;
        const VWayCoord way = aprinfo.GetRealCoord(dataSet.GetAbsCoord().GetItem(frame));
        const std::vector<std::wstring> cells = tables[0][1 + k].Texts();
        ASSERT_EQ(cells.size(), 5u);
        EXPECT_EQ(cells[0], std::to_wstring(way.km) + L" км " + std::to_wstring(std::lround(way.m)) + L" м") << k;
        EXPECT_EQ(cells[3], std::to_wstring(std::lround(speed.GetItem(frame)))) << k;
        EXPECT_EQ(cells[4], k == 0 ? L"-" : L"4") << k;
    }
    // The maxima: the largest sums first, down to the 100th.
    EXPECT_EQ(tables[1][1].cells[1].text, L"21.30");   // (60 + 149) / 9.81
    EXPECT_EQ(tables[1][100].cells[1].text, L"11.21"); // (60 + 50) / 9.81
}

TEST_F(ExportAxleboxAccelerationsHtmlTest, WithoutTheSpeedThePeaksShowADashAndAWarningIsLogged)
{
    std::vector<std::int32_t> codes = VSyntheticTripSpec::SupportedCodes();
    std::erase(codes, SPEED);
    Open(codes);
    SetChannels({{100, {70, 70}}});
    const std::vector<VHtmlTable> tables = Export();
    ASSERT_EQ(tables.size(), 2u);
    ASSERT_EQ(tables[0].size(), 2u);
    EXPECT_EQ(tables[0][1].cells[3].text, L"-");
    EXPECT_EQ(tables[1][1].cells[3].text, L"-");
    EXPECT_TRUE(LoggedAt(L"", LOG_LEVEL_WARN));
}

TEST_F(ExportAxleboxAccelerationsHtmlTest, AMissingAccelerationChannelLeavesItsErrorAndNoPage)
{
    Open();
    const std::wstring result = ExportAxleboxAccelerationsHtml(dataSet, VFileName(output), nullptr);
    EXPECT_FALSE(result.empty());
    EXPECT_EQ(result, dataSet.GetLastError());
    EXPECT_FALSE(Exists(output));
}

} // namespace
