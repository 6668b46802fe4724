#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/tests/fixtures/childprocesshome.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Each channel filled with its own constant shows where the data set's statistics take it from:
// a swapped or missing input moves its mean; constant pits leave the level alone in the sigma.
class DerivedStatisticsTest : public VProcessingTest
{
protected:
    void OpenFilledTrip(const std::function<double(std::size_t)>& level)
    {
        OpenTripOnTestWay(300, {PIT_LEFT, PIT_RIGHT, RICH_RIGHT});
        // The gauge is the channel WIDTH_SOURCE chooses.
        dataSet->GetDetectOptions().GetOption(L"WIDTH_SOURCE").SetValue(L"стандарт");
        Fill(WIDTH, [](std::size_t) { return 1530; });
        Fill(LEVEL, level);
        Fill(PIT_LEFT, [](std::size_t) { return 3; });
        Fill(PIT_RIGHT, [](std::size_t) { return -4; });
        Fill(RICH_LEFT, [](std::size_t) { return 5; });
        Fill(RICH_RIGHT, [](std::size_t) { return -6; });
    }
};

// A level of +-5 mm alternating every 10 m.
double SquareLevel(std::size_t frame)
{
    return (frame / 40) % 2 == 0 ? 5 : -5;
}

TEST_F(DerivedStatisticsTest, LoadComputesTheListsFromTheTripChannelsOnceUntilUnloaded)
{
    OpenFilledTrip([](std::size_t) { return 0; });

    ASSERT_TRUE(dataSet->Load(STATISTICS)) << dataSet->GetLastError();
    const VStatistics& statistics = dataSet->GetStatistics();
    ASSERT_EQ(statistics.GetKilometres().GetCount(), 1u);
    ASSERT_GT(statistics.GetPickets().GetCount(), 0u);
    for (const VStatList* list : {&statistics.GetPickets(), &statistics.GetKilometres()})
    {
        const VStatData& record = list->GetItem(0);
        EXPECT_GT(record.computed, 0u);
        EXPECT_FLOAT_EQ(record.gauge.mean, 1530);
        EXPECT_FLOAT_EQ(record.pitLeft.mean, 3);
        EXPECT_FLOAT_EQ(record.pitRight.mean, -4);
        EXPECT_FLOAT_EQ(record.alignmentLeft.mean, 5);
        EXPECT_FLOAT_EQ(record.alignmentRight.mean, -6);
        EXPECT_FLOAT_EQ(record.sigma, 0);
        EXPECT_FLOAT_EQ(record.speedIndex, 250);
        EXPECT_FALSE(record.hasProfileData);
    }

    // Kept as computed while loaded; computed anew from the channels after an unload.
    Fill(PIT_LEFT, [](std::size_t) { return 7; });
    ASSERT_TRUE(dataSet->Load(STATISTICS));
    EXPECT_FLOAT_EQ(statistics.GetPickets().GetItem(0).pitLeft.mean, 3);
    dataSet->Unload(STATISTICS);
    EXPECT_EQ(statistics.GetPickets().GetCount(), 0u);
    EXPECT_EQ(statistics.GetKilometres().GetCount(), 0u);
    ASSERT_TRUE(dataSet->Load(STATISTICS));
    EXPECT_FLOAT_EQ(statistics.GetPickets().GetItem(0).pitLeft.mean, 7);
}

TEST_F(DerivedStatisticsTest, DebugOptionsSetTheMeanLevelWindowAndTheLevelWeight)
{
    // Both options are read once per process: a child process with a home whose ".debug" narrows
    // the mean-level window below one frame step (no mean: 0) and turns the experiment on, so the
    // level series is the mean level less the constant zero line and its deviation vanishes, while
    // the short level keeps the whole +-5 mm.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    OpenFilledTrip(SquareLevel);
    if (!VChildProcessHome::IsChild("STATISTICS_HOME"))
    {
        ASSERT_TRUE(dataSet->Load(STATISTICS)) << dataSet->GetLastError();
        const VStatData& picket = dataSet->GetStatistics().GetPickets().GetItem(0);
        EXPECT_GT(picket.level.sd, 1);
        EXPECT_GT(picket.shortLevel.sd, 1);
        EXPECT_NEAR(picket.sigma, (0.5 * picket.shortLevel.sd + picket.level.sd / 3) / 4, 1e-4);
        dataSet->Unload(STATISTICS);
    }
    const VChildProcessHome home("STATISTICS_HOME",
                                 {{".debug", "SSSP_LEVEL_EXPERIMENT = 1\nMEAN_PARAMETER_BASE = 0.1\n"}});
    const auto withOptions = [this]() {
        if (!dataSet->Load(STATISTICS))
            return false;
        const VStatList& pickets = dataSet->GetStatistics().GetPickets();
        bool expected = pickets.GetCount() > 0;
        for (std::size_t i = 0; i < pickets.GetCount(); ++i)
        {
            const VStatData& picket = pickets.GetItem(i);
            std::cerr << "short level sd " << picket.shortLevel.sd << ", level sd " << picket.level.sd << ", sigma "
                      << picket.sigma << "\n";
            expected = expected && picket.level.sd < 1e-6 && std::fabs(picket.shortLevel.sd - 5) < 1e-3 &&
                       std::fabs(picket.sigma - (0.5 * picket.shortLevel.sd + 0.5 * picket.level.sd) / 4) < 1e-4;
        }
        return expected;
    };
    EXPECT_EXIT(std::exit(withOptions() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// The steps are logged on every request; a missing chosen gauge gives way to the first gauge of
// the file, and a missing alignment is only a warning (the statistics then fail by their own
// status).
TEST_F(DerivedStatisticsTest, StepsAreLoggedOnEveryRequestAndMissingInputsOnlyWarn)
{
    const auto dataSetLines = [](const VDebugLogCapture& log) {
        std::vector<std::wstring> lines;
        for (const std::wstring& line : log.Lines())
            if (line.rfind(L"DataSet: ", 0) == 0)
                lines.push_back(line);
        return lines;
    };
    const std::vector<std::wstring> steps = {
        L"DataSet: BASE",    L"DataSet: LEVEL",   L"DataSet: ZLINE",    L"DataSet: PIT",
        L"DataSet: RICH",    L"DataSet: WIDTH(" + GetParameterTitle(PPR_WIDTH),
        L"DataSet: PPR",     L"DataSet: BALLAST", L"DataSet: SIDEWAYS", L"DataSet: STATISTICS"};

    OpenTripOnTestWay(300, {PIT_LEFT, PIT_RIGHT, RICH_RIGHT, WIDTH_FRONT});
    dataSet->GetDetectOptions().GetOption(L"WIDTH_SOURCE").SetValue(L"ППР");
    for (int request = 0; request < 2; ++request)
    {
        SCOPED_TRACE(request);
        const VDebugLogCapture log;
        ASSERT_TRUE(dataSet->Load(STATISTICS)) << dataSet->GetLastError();
        EXPECT_EQ(dataSetLines(log), steps);
        // The trip has no rail-profile gauge.
        EXPECT_TRUE(log.Contains(L"Для оценки ШК использован параметр " + GetParameterTitle(WIDTH_FRONT)));
    }

    OpenTripOnTestWay(300, {PIT_LEFT, PIT_RIGHT, WIDTH_FRONT});
    dataSet->GetDetectOptions().GetOption(L"WIDTH_SOURCE").SetValue(L"ППР");
    const VDebugLogCapture log;
    EXPECT_FALSE(dataSet->Load(STATISTICS));
    EXPECT_EQ(dataSet->GetLastError(), VDataSet::FormatLoadError(STATISTICS, dataSet->GetStatistics().GetStatus()));
    EXPECT_EQ(dataSetLines(log), steps);
    ASSERT_FALSE(dataSet->Load(RICH_RIGHT));
    EXPECT_TRUE(log.Contains(dataSet->GetLastError()));
}

TEST_F(DerivedStatisticsTest, TripWithoutPitsFailsWithEmptyLists)
{
    OpenTripOnTestWay();
    EXPECT_FALSE(dataSet->Load(STATISTICS));
    EXPECT_NE(dataSet->GetLastError().find(GetParameterTitle(PIT_LEFT)), std::wstring::npos)
        << dataSet->GetLastError();
    EXPECT_EQ(dataSet->GetStatistics().GetPickets().GetCount(), 0u);
    EXPECT_EQ(dataSet->GetStatistics().GetKilometres().GetCount(), 0u);
}

} // namespace
