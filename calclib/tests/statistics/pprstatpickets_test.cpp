/*
 * Checks the statistics that GetPPRStatPickets derives for each picket of a synthetic trip: which
 * pickets are listed, which frames count, and how the figures are rounded. A test on data
 * describes its trip with Spec, adds side tracks or a crossover to that spec, and opens it into
 * the dataSet that the helpers share. Only then can Fill overwrite channels and Pickets run the
 * calculation. Values are set by frame number, so the expected figures follow from counting the
 * frames of a picket.
 */
#include "calclib/statistics/pprstatpickets.h"

#include "calclib/aprinfo/switchrecord.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/measurements/overstepsloadtest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// The trips start at 10500 on the fixture way, whose km 10 has 100 m pickets from 10001: picket 5
// is cut to 10500..10501 (frames 0 to 4), picket n of 6 to 10 covers the frames 400 (n - 6) + 4
// to 400 (n - 5) + 4.
constexpr double FIRST = 10500;
std::size_t FirstFrameOf(int picket)
{
    // The picket must be 6 or more: for picket 5 the difference is negative and wraps in the
    // unsigned type. Picket 7 gives 400 * 1 + 4 = 404, and 11 gives 2004, the start of km 11 at
    // 11001 m.
    return 400 * static_cast<std::size_t>(picket - 6) + 4;
}
double X(std::size_t frame)
{
    return FIRST + syntheticFrameStep * double(frame);
}

// The wear channels and the gauge are written as channels of their own; the cant and inclination
// channels come with the rail-profile codes.
const std::vector<std::int32_t> WEAR_CODES = {PPR_IZN_VERT_LEFT, PPR_IZN_VERT_RIGHT, PPR_IZN_EXT_LEFT,
                                              PPR_IZN_EXT_RIGHT, PPR_IZN_INT_LEFT,   PPR_IZN_INT_RIGHT,
                                              PPR_IZN_LEFT,      PPR_IZN_RIGHT,      PPR_WIDTH};

class PPRStatPicketsTest : public VOverstepsLoadTest
{
protected:
    // A noise-free trip of the length from 10500 with or without the thirteen rail-profile
    // channels.
    static VSyntheticTripSpec Spec(double length, bool channels)
    {
        VSyntheticTripSpec spec = MeasurementTripSpec(length);
        spec.noiseScale = 0;
        if (channels)
        {
            for (std::int32_t code : VSyntheticTripSpec::RailProfileCodes())
                spec.codes.push_back(code);
            // Half a frame is added before the cast so that a quotient just below a whole number
            // isn't truncated to one frame too few; 500 m at 0.25 m gives 2000.
            const auto frames = static_cast<std::size_t>(length / syntheticFrameStep + 0.5);
            for (std::int32_t code : WEAR_CODES)
                spec.channelBlocks[GetParameterBlockType(code)] = std::vector<float>(frames, 0.0f);
        }
        return spec;
    }

    // Gives a loaded channel value(frame) in every frame, none of them corrupt.
    void Fill(std::int32_t code, const std::function<float(std::size_t)>& value)
    {
        // A failed assertion leaves only this helper, and the calling test goes on with the
        // channel unfilled.
        ASSERT_TRUE(dataSet->Load(code)) << dataSet->GetLastError();
        VParameter& parameter = dataSet->GetParameter(code);
        for (std::size_t i = 0; i < parameter.GetCount(); ++i)
        {
            parameter.GetItem(i) = value(i);
            parameter.GetCorrupt()->Set(i, false);
        }
        // The items were written in place, so whatever the parameter cached from the old values
        // has to be dropped before the statistics read it.
        parameter.ResetCaches();
    }

    std::vector<VPPRStatPk> Pickets()
    {
        std::vector<VPPRStatPk> pickets;
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. After an error the test continues with whatever was collected.
        EXPECT_EQ(GetPPRStatPickets(dataSet, pickets), L"");
        return pickets;
    }

    // Lists the picket numbers without their kilometre, so a picket of km 11 would appear under
    // its number within that kilometre.
    static std::vector<std::int32_t> Numbers(const std::vector<VPPRStatPk>& pickets)
    {
        std::vector<std::int32_t> numbers;
        for (const VPPRStatPk& picket : pickets)
            numbers.push_back(picket.pkDescr.pk);
        return numbers;
    }

    // Null until a test assigns the opened trip; Fill and Pickets both need it.
    boost::shared_ptr<VDataSet> dataSet;
};

TEST_F(PPRStatPicketsTest, ColumnsInTheOrderOfTheRecord)
{
    const std::vector<VPPRStatColumn>& columns = GetPPRStatColumns();
    // Nine wear and gauge channels with two figures each, then two cant and two inclination
    // channels with four each: 9 * 2 + 4 * 4 = 34. The cant therefore starts at index 18, and
    // index 21 holds the last figure of the left rail.
    ASSERT_EQ(columns.size(), 34u);
    EXPECT_STREQ(columns.front().name, "wear_vert_avg_l");
    EXPECT_STREQ(columns[16].name, "width_avg");
    EXPECT_STREQ(columns[18].name, "pr_min_l");
    EXPECT_STREQ(columns.back().name, "ngr_sko_r");
    EXPECT_EQ(columns[21].value, &VPPRStatPk::pr_sko_l);
}

TEST_F(PPRStatPicketsTest, TripWithoutChannelsGivesZeroRecordsAndOneErrorLinePerChannel)
{
    dataSet = OpenTrip(nullptr, Spec(500, false));
    // Created after the trip is opened, so that only lines logged by the calculation are counted.
    // Thirteen lines for six pickets show that a missing channel is reported once, not once per
    // picket.
    const VDebugLogCapture log;
    const std::vector<VPPRStatPk> pickets = Pickets();
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR).size(), 13u);
    ASSERT_EQ(Numbers(pickets), (std::vector<std::int32_t>{5, 6, 7, 8, 9, 10}));
    for (const VPPRStatPk& picket : pickets)
    {
        EXPECT_TRUE(picket.valid);
        EXPECT_TRUE(picket.codes.empty());
        EXPECT_EQ(picket.pkDescr.km, 10);
        for (const VPPRStatColumn& column : GetPPRStatColumns())
            EXPECT_EQ(picket.*column.value, 0.0f) << column.name;
    }
    EXPECT_EQ(pickets.front().pkDescr.base, FIRST) << "the first picket is clipped to the trip";
    // The 2000 frames end at 1999 * 0.25 = 499.75 m past the start. Quarter metres are exact in
    // binary, so plain equality holds.
    EXPECT_EQ(pickets.back().pkDescr.end, FIRST + 499.75) << "and the last one";
}

TEST_F(PPRStatPicketsTest, PicketsMostlyOnSideTracksAreLeftOut)
{
    VSyntheticTripSpec spec = Spec(600, false);
    // Picket 7: half of its 400 frame steps on a side track; picket 9: 49 %; picket 8 and the
    // first picket of km 11 wholly inside a section, of the kinds 4 (way) and 1 (crossover).
    AddSideway(spec, X(FirstFrameOf(7)), X(FirstFrameOf(7) + 200), 3);
    AddSideway(spec, X(FirstFrameOf(8)), X(FirstFrameOf(9)), 4);
    AddSideway(spec, X(FirstFrameOf(9)), X(FirstFrameOf(9) + 196), 2);
    AddSideway(spec, X(FirstFrameOf(11)), X(2399), 1);
    dataSet = OpenTrip(nullptr, spec);
    // A share of exactly one half, 200 of 400 steps, already drops picket 7, while 196 of 400
    // keeps picket 9.
    EXPECT_EQ(Numbers(Pickets()), (std::vector<std::int32_t>{5, 6, 9, 10}));
}

TEST_F(PPRStatPicketsTest, CrossoverFramesCountNowhereAndSwitchFramesOnlyInTheCantAndInclination)
{
    VSyntheticTripSpec spec = Spec(500, true);
    // A crossover over 10530 to 10540 m in picket 6, a switch over [10800, 10830) m in picket 9.
    AddCrossover(spec, 10530, 10540);
    dataSet = OpenTrip(nullptr, spec);
    const auto crossover = [](std::size_t i) { return X(i) >= 10530 && X(i) <= 10540; };
    const auto onSwitch = [](std::size_t i) { return X(i) >= 10800 && X(i) < 10830; };
    // Crossover frames get the largest wear, so a single one counted by mistake would raise the
    // maximum of picket 6 from 1 to 9.
    Fill(PPR_IZN_LEFT, [&](std::size_t i) { return crossover(i) ? 9.0f : onSwitch(i) ? 3.0f : 1.0f; });
    Fill(PPR_POD_LEFT, [&](std::size_t i) { return crossover(i) ? 20.0f : onSwitch(i) ? 30.0f : 5.0f; });
    Fill(PPR_NAK_RIGHT, [](std::size_t i) { return i % 2 == 0 ? 4.0f : 6.0f; });
    VAprinfoSwitchRecord record;
    record.base = 10800;
    record.end = 10830;
    record.isThere = true;
    // The list is replaced by an empty one first, leaving the record added here as the only switch
    // of the trip.
    dataSet->GetAprinfo().switchList = VAprinfoParameter<VAprinfoSwitchRecord>();
    dataSet->GetAprinfo().switchList.Add(record);
    ASSERT_TRUE(dataSet->GetAprinfo().HasSwitch(10815));

    const std::vector<VPPRStatPk> pickets = Pickets();
    ASSERT_EQ(Numbers(pickets), (std::vector<std::int32_t>{5, 6, 7, 8, 9, 10}));
    // All thirteen codes are present although just three channels were filled: a loaded channel is
    // recorded even when its values are all zero.
    EXPECT_EQ(pickets[1].codes, (std::set<std::int32_t>{65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77}));
    const VPPRStatPk& six = pickets[1];
    EXPECT_EQ(six.wear_sum_max_l, 1);
    EXPECT_EQ(six.wear_sum_avg_l, 1);
    EXPECT_EQ(six.pr_max_l, 5);
    const VPPRStatPk& nine = pickets[4];
    EXPECT_EQ(nine.wear_sum_max_l, 3) << "switch frames count in the wear";
    EXPECT_EQ(nine.pr_max_l, 5) << "but not in the cant";
    EXPECT_EQ(nine.pr_min_l, 5);
    EXPECT_EQ(nine.pr_mo_l, 5);
    EXPECT_EQ(nine.pr_sko_l, 0);
    // The 401 frames from frame 4 less the 41 on the crossover: 180 of them 4 and 180 of them 6,
    // so the mean 5 and the population deviation 1.
    EXPECT_EQ(six.ngr_min_r, 4);
    // Frames 4 to 404 hold 201 even and 200 odd numbers; the crossover, frames 120 to 160, removes
    // 21 and 20 of them. Dividing by 359 instead of 360 would give a deviation of about 1.0014,
    // outside the tolerance.
    EXPECT_EQ(six.ngr_max_r, 6);
    EXPECT_NEAR(six.ngr_mo_r, 5, 1e-6);
    EXPECT_NEAR(six.ngr_sko_r, 1, 1e-6);
}

TEST_F(PPRStatPicketsTest, WearIsRoundedHalfUp)
{
    dataSet = OpenTrip(nullptr, Spec(500, true));
    // Both ends are included because neighbouring pickets share their boundary frame. If frame 404
    // were left at 0, the mean over picket 6 would be 400 * 2.5 / 401 = 2.494, no longer the half
    // this test needs.
    const auto in = [](std::size_t i, int picket) {
        return i >= FirstFrameOf(picket) && i <= FirstFrameOf(picket + 1);
    };
    Fill(PPR_IZN_VERT_RIGHT, [&](std::size_t i) { return in(i, 6) ? 2.5f : in(i, 8) ? -2.5f : 0.0f; });
    Fill(PPR_WIDTH, [](std::size_t) { return 1520.4f; });
    const std::vector<VPPRStatPk> pickets = Pickets();
    ASSERT_EQ(Numbers(pickets), (std::vector<std::int32_t>{5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(pickets[1].wear_vert_avg_r, 3);
    EXPECT_EQ(pickets[1].wear_vert_max_r, 3);
    // Halves go towards the larger number, as in floor(-2.5 + 0.5) = -2; rounding away from zero
    // would give -3.
    EXPECT_EQ(pickets[3].wear_vert_avg_r, -2);
    EXPECT_EQ(pickets[3].wear_vert_max_r, -2);
    EXPECT_EQ(pickets[2].width_avg, 1520);
    EXPECT_EQ(pickets[2].width_max, 1520);
}

TEST_F(PPRStatPicketsTest, APicketWithinOneFrameKeepsZeros)
{
    // From 10500.9: picket 5 is cut to 10500.9..10501, both ends at frame 0.
    VSyntheticTripSpec spec = Spec(500, true);
    // The next frame lies at 10501.15, so the picket end at 10501 is still nearest to frame 0.
    // FirstFrameOf doesn't apply to this shifted trip.
    spec.startCoordinate = 10500.9;
    dataSet = OpenTrip(nullptr, spec);
    Fill(PPR_IZN_LEFT, [](std::size_t) { return 4.0f; });
    Fill(PPR_POD_LEFT, [](std::size_t) { return 5.0f; });
    const std::vector<VPPRStatPk> pickets = Pickets();
    ASSERT_GT(pickets.size(), 1u);
    EXPECT_EQ(pickets[0].pkDescr.pk, 5);
    // The picket stays in the list, yet even its minima and maxima are 0 although the channels
    // hold 4 and 5 there.
    for (const VPPRStatColumn& column : GetPPRStatColumns())
        EXPECT_EQ(pickets[0].*column.value, 0.0f) << column.name;
    EXPECT_EQ(pickets[1].wear_sum_max_l, 4);
    EXPECT_EQ(pickets[1].pr_mo_l, 5);
}

TEST_F(PPRStatPicketsTest, CorruptFramesAreLeftOut)
{
    dataSet = OpenTrip(nullptr, Spec(500, true));
    // Picket 6 starts at frame 4, so ten of the fourteen high values, frames 4 to 13, fall inside
    // it and would make its maximum 50 if they counted. The flags are set after Fill, which clears
    // them.
    Fill(PPR_IZN_EXT_LEFT, [](std::size_t i) { return i < 14 ? 50.0f : 2.0f; });
    for (std::size_t i = 0; i < 14; ++i)
        dataSet->GetParameter(PPR_IZN_EXT_LEFT).GetCorrupt()->Set(i, true);
    const std::vector<VPPRStatPk> pickets = Pickets();
    ASSERT_GT(pickets.size(), 1u);
    EXPECT_EQ(pickets[1].wear_ext_max_l, 2);
}

TEST_F(PPRStatPicketsTest, WithoutAprioriInformationNothingIsComputed)
{
    dataSet = OpenTrip(nullptr, Spec(500, true));
    dataSet->GetAprinfo() = VAprinfo();
    std::vector<VPPRStatPk> pickets;
    // Called directly, since Pickets expects an empty error text. The rail channels are in the
    // trip, so the message concerns the a priori information alone.
    EXPECT_EQ(GetPPRStatPickets(dataSet, pickets), L"Не загружен параметр: Априорная информация");
    EXPECT_TRUE(pickets.empty());
}

} // namespace
