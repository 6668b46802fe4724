#include "calclib/statistics/prngrareas.h"

#include "calclib/dataset/dataset.h"
#include "calclib/lists/sideway.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/railprofiletrip.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The trip's first and last coordinate: 400 m of frames 0.25 m apart from 100 km.
constexpr double first = railprofiletrip::FIRST;
constexpr double last = railprofiletrip::LAST;

// Bits of the rail-profile channels in the extra corrupt words.
constexpr std::uint32_t PPR_POD_LEFT_BIT = 1u << 3;

const VSyntheticAprinfoRecord railP65{first, last, 2, L"Р65"};
const VSyntheticAprinfoRecord fasteningKb{first, last, 1, L"КБ"};

class PrNgrAreasTest : public VTestFolder
{
protected:
    static VSyntheticTripSpec Spec(std::vector<VSyntheticAprinfoRecord> rails,
                                   std::vector<VSyntheticAprinfoRecord> fastenings)
    {
        return railprofiletrip::Spec(std::move(rails), std::move(fastenings));
    }

    VDataSet& Open(const VSyntheticTripSpec& spec, const std::string& name = "trip.t6f")
    {
        trip = WriteSyntheticTrip(Path(name), spec);
        dataSet = boost::make_shared<VDataSet>();
        dataSet->Open(VFileName(trip.fileName), 1);
        EXPECT_TRUE(dataSet->Load(APRINFO)) << dataSet->GetLastError();
        return *dataSet;
    }

    // Gives a loaded channel value(frame) in every frame; the corrupt flags stay as read.
    void Fill(std::int32_t code, const std::function<float(std::size_t)>& value)
    {
        ASSERT_TRUE(dataSet->Load(code)) << dataSet->GetLastError();
        VParameter& parameter = dataSet->GetParameter(code);
        for (std::size_t i = 0; i < parameter.GetCount(); ++i)
            parameter.GetItem(i) = value(i);
        parameter.ResetCaches();
    }

    const VPrNgrAreas& Areas()
    {
        EXPECT_TRUE(dataSet->Load(PR_NGR_AREAS)) << dataSet->GetLastError();
        return dataSet->GetPrNgrAreas();
    }

    VSyntheticTrip trip;
    boost::shared_ptr<VDataSet> dataSet;
};

TEST_F(PrNgrAreasTest, SectionsWhereOneDescribedRailTypeAndOneFasteningHold)
{
    struct VSection
    {
        double start;
        double end;
        std::int32_t railType;
        std::wstring fastening;
    };
    struct VCase
    {
        const char* what;
        std::vector<VSyntheticAprinfoRecord> rails;
        std::vector<VSyntheticAprinfoRecord> fastenings;
        std::vector<VSection> sections;
    };
    const VCase cases[] = {
        {"a rail type change inside a fastening record splits it",
         {{first, 100200, 2, L"Р65"}, {100200, last, 3, L"Р50"}},
         {fasteningKb},
         {{first, 100200, 2, L"КБ"}, {100200, last, 3, L"КБ"}}},
        {"a boundary of both lists is taken once",
         {{first, 100200, 2, L"Р65"}, {100200, last, 3, L"Р50"}},
         {{first, 100200, 1, L"КБ"}, {100200, last, 4, L"ЖБР"}},
         {{first, 100200, 2, L"КБ"}, {100200, last, 3, L"ЖБР"}}},
        {"a gap in the fastening list gives no section",
         {{first, 100150, 2, L"Р65"}, {100150, last, 2, L"Р65"}},
         {{first, 100100, 1, L"КБ"}, {100150, last, 1, L"КБ"}},
         {{first, 100100, 2, L"КБ"}, {100150, last, 2, L"КБ"}}},
        {"overlapping rail types give no section",
         {{first, 100200, 2, L"Р65"}, {100100, last, 3, L"Р50"}},
         {fasteningKb},
         {{100200, last, 3, L"КБ"}}},
        {"a rail type without a description gives no section",
         {{first, 100200, 2, L""}, {100200, last, 3, L"Р50"}},
         {fasteningKb},
         {{100200, last, 3, L"КБ"}}},
    };
    int n = 0;
    for (const VCase& c : cases)
    {
        Open(Spec(c.rails, c.fastenings), "trip" + std::to_string(n++) + ".t6f");
        const VPrNgrAreas& areas = Areas();
        ASSERT_EQ(areas.GetCount(), c.sections.size()) << c.what;
        for (std::size_t i = 0; i < c.sections.size(); ++i)
        {
            const VPrNgrAreaDescr& area = areas.GetItem(i);
            const VSection& expected = c.sections[i];
            EXPECT_EQ(area.start, expected.start) << c.what << " #" << i;
            EXPECT_EQ(area.end, expected.end) << c.what << " #" << i;
            EXPECT_EQ(area.railType, expected.railType) << c.what << " #" << i;
            EXPECT_EQ(area.fasteningText, expected.fastening) << c.what << " #" << i;
            EXPECT_EQ(area.speed, 120u) << c.what << " #" << i;
            EXPECT_EQ(area.section.start, VWayCoord(101, static_cast<float>(expected.start - first))) << c.what;
            EXPECT_NEAR(area.channels[VPrNgrAreaDescr::UNDERSLOPE_LEFT].mean, 5, 1e-6) << c.what << " #" << i;
        }
    }
}

TEST_F(PrNgrAreasTest, SwitchCrossoverAndCorruptFramesStayOutOfTheValues)
{
    VSyntheticTripSpec spec = Spec({railP65}, {fasteningKb});
    // A switch over 100097.5..100127.5 m (frames 390..510), a crossover over frames 800..899
    // and corrupt left underslope over frames 1200..1299.
    spec.switchPoints = {100100};
    std::string crossover(12, '\0');
    const std::uint32_t crossoverRecord[3] = {800, 899, VSideway::CROSSOVER};
    std::memcpy(crossover.data(), crossoverRecord, sizeof(crossoverRecord));
    spec.recordBlocks[131] = {12, 1, crossover};
    VSyntheticWordBlock extra;
    extra.words.assign(1600, 0);
    for (std::size_t i = 1200; i < 1300; ++i)
        extra.words[i] = PPR_POD_LEFT_BIT;
    spec.wordBlocks[216] = extra;
    Open(spec);
    // Values that would show in every statistic if their frames were counted.
    auto value = [](std::size_t i) {
        if (i >= 392 && i <= 508)
            return 50.0f;
        if (i >= 800 && i <= 899)
            return -50.0f;
        if (i >= 1200 && i < 1300)
            return 100.0f;
        return i % 2 == 0 ? 4.0f : 6.0f;
    };
    Fill(PPR_POD_LEFT, value);
    Fill(PPR_POD_RIGHT, value);

    const VPrNgrAreas& areas = Areas();
    ASSERT_EQ(areas.GetCount(), 1u);
    const VPrNgrStatistics& left = areas.GetItem(0).channels[VPrNgrAreaDescr::UNDERSLOPE_LEFT];
    EXPECT_EQ(left.min, 4);
    // As many 4s as 6s but for a frame or two at the switch's ends.
    EXPECT_NEAR(left.mean, 5, 0.005);
    EXPECT_EQ(left.max, 6);
    EXPECT_DOUBLE_EQ(left.corruptPercent, 100.0 * 100 / 1600);
    EXPECT_EQ(left.lengthAbove, 0);
    EXPECT_EQ(left.lengthBelow, 0);
    // The right rail has no corrupt frames: its stuck values count.
    const VPrNgrStatistics& right = areas.GetItem(0).channels[VPrNgrAreaDescr::UNDERSLOPE_RIGHT];
    EXPECT_EQ(right.max, 100);
    EXPECT_EQ(right.corruptPercent, 0);
    EXPECT_DOUBLE_EQ(right.lengthAbove, 100 * 0.25);
}

TEST_F(PrNgrAreasTest, LengthsCountOnlyValuesBeyondTheEdges)
{
    Open(Spec({railP65}, {fasteningKb}));
    const float above = std::nextafter(VPrNgrAreas::UPPER_EDGE, 100.0f);
    const float below = std::nextafter(VPrNgrAreas::LOWER_EDGE, 0.0f);
    // 10 frames at the upper edge, 7 above it, 4 at the lower edge, 3 below it.
    Fill(PPR_NAK_RIGHT, [&](std::size_t i) {
        if (i < 10)
            return VPrNgrAreas::UPPER_EDGE;
        if (i < 17)
            return above;
        if (i < 21)
            return VPrNgrAreas::LOWER_EDGE;
        if (i < 24)
            return below;
        return 5.0f;
    });
    const VPrNgrStatistics& tilt = Areas().GetItem(0).channels[VPrNgrAreaDescr::TILT_RIGHT];
    EXPECT_DOUBLE_EQ(tilt.lengthAbove, 7 * 0.25);
    EXPECT_DOUBLE_EQ(tilt.lengthBelow, 3 * 0.25);
    EXPECT_EQ(tilt.max, above);
    EXPECT_EQ(tilt.min, below);
}

TEST_F(PrNgrAreasTest, SectionWithinOneFrameStepGetsZeros)
{
    Open(Spec({{first, first + 0.1, 2, L"Р65"}, {first + 0.1, last, 3, L"Р50"}}, {fasteningKb}));
    const VPrNgrAreas& areas = Areas();
    ASSERT_EQ(areas.GetCount(), 2u);
    for (const VPrNgrStatistics& statistics : areas.GetItem(0).channels)
    {
        EXPECT_EQ(statistics.min, 0);
        EXPECT_EQ(statistics.mean, 0);
        EXPECT_EQ(statistics.max, 0);
        EXPECT_EQ(statistics.corruptPercent, 0);
    }
    EXPECT_EQ(areas.GetItem(0).railTypeText, L"Р65");
    EXPECT_NEAR(areas.GetItem(1).channels[VPrNgrAreaDescr::TILT_LEFT].max, 5, 1e-6);
}

TEST_F(PrNgrAreasTest, ComputedOnceUntilUnloaded)
{
    VDataSet& d = Open(Spec({railP65}, {fasteningKb}));
    const VPrNgrAreas& areas = Areas();
    for (std::int32_t code : {PPR_POD_LEFT, PPR_POD_RIGHT, PPR_NAK_LEFT, PPR_NAK_RIGHT, SITUATION})
        EXPECT_TRUE(d.IsLoaded(code)) << code;
    ASSERT_EQ(areas.GetCount(), 1u);
    ASSERT_TRUE(d.Load(PR_NGR_AREAS));
    EXPECT_EQ(areas.GetCount(), 1u);
    EXPECT_EQ(d.Unload(PR_NGR_AREAS), std::set<std::int32_t>{PR_NGR_AREAS});
    EXPECT_FALSE(areas.IsLoaded());
    EXPECT_EQ(areas.GetCount(), 0u);
    ASSERT_TRUE(d.Load(PR_NGR_AREAS));
    EXPECT_EQ(areas.GetCount(), 1u);
    d.Unload(VDataSet::ALL_CODES);
    EXPECT_FALSE(d.IsLoaded(PR_NGR_AREAS));
    EXPECT_EQ(areas.GetCount(), 0u);
}

TEST_F(PrNgrAreasTest, MissingChannelFails)
{
    VSyntheticTripSpec spec = Spec({railP65}, {fasteningKb});
    spec.codes = {ABS_COORD, SPEED, CORRUPT_BLOCK, PPR_POD_LEFT, PPR_POD_RIGHT, PPR_NAK_LEFT};
    VDataSet& d = Open(spec);
    EXPECT_FALSE(d.Load(PR_NGR_AREAS));
    EXPECT_EQ(d.GetPrNgrAreas().GetCount(), 0u);

    VPrNgrAreas areas;
    EXPECT_FALSE(areas.Load(d.GetAprinfo(), d.GetAbsCoord(), d.GetParameter(PPR_POD_LEFT),
                            d.GetParameter(PPR_POD_RIGHT), d.GetParameter(PPR_NAK_LEFT),
                            d.GetParameter(PPR_NAK_RIGHT), d.GetSideways()));
    EXPECT_EQ(areas.GetStatus(), L"Необходимый параметр не загружен");
}

} // namespace
