/*
 * Checks how VLiveCurrentValues takes over the values a panel shows from a VLiveParameter frame.
 * Fill copies the frame's slots into the snapshot's fields, turning some angles into degrees, and
 * FillPlace adds what belongs to the place. The snapshot carries state from one call to the next:
 * a negative gap leaves the earlier gap standing, and the place's values outlast a later frame.
 * The tests therefore go from an untouched snapshot through a single Fill to two calls on the same
 * object.
 */
#include "live/ride/currentvalues.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/pipeline/positionanalyser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

// Writes a float reading into a channel slot for the case table and the gap test. The satellite
// slots are set directly with double literals instead, and plain members such as speed, dpp and
// path are assigned.
void SetSlot(VLiveChannelValue& slot, float value)
{
    slot.Set(value, false);
}

} // namespace

TEST(LiveCurrentValuesTest, ANewSnapshotHoldsNothingMeasured)
{
    const VLiveCurrentValues values;
    EXPECT_EQ(values.wayCoord, (VWayCoord{0, 0}));
    EXPECT_EQ(values.speed, 0);
    // The sets need no marker for "nothing yet": an empty set is their starting state, and Fill
    // brings in whatever the frame holds.
    for (const auto& set : values.sets)
        EXPECT_TRUE(set.empty());
    // A gap starts at -1 because 0 is a real reading: a frame with a gap of 0 must be told apart
    // from a snapshot that has had no gap yet. The gauge and the speed start at 0 instead.
    EXPECT_EQ(values.zazorLeft, -1);
    EXPECT_EQ(values.zazorRight, -1);
    EXPECT_EQ(values.magZazorLeft, -1);
    EXPECT_EQ(values.magZazorRight, -1);
    EXPECT_EQ(values.railLenLeft, -1);
    EXPECT_EQ(values.railLenRight, -1);
    // The status has its own starting value, 0xFFFF, so a snapshot without a frame differs from
    // one that holds a received status such as the 3 in the case table.
    EXPECT_EQ(values.gnssStatus, 0xFFFF);
    EXPECT_EQ(values.width, 0);
    EXPECT_EQ(values.raCoord, 0u);
    // This 0 lasts only until the first Fill: a new frame brings -1 here, so the two values tell
    // an untouched snapshot from a filled one.
    EXPECT_EQ(values.blockValue, 0);
}

// Each slot goes to its own field; the angles the panels show in degrees are multiplied by 57.2958.
TEST(LiveCurrentValuesTest, EverySlotReachesItsField)
{
    VLiveParameter frame{VLiveParameter::FromFrame{}};
    struct VCase
    {
        const char* name;
        // Puts the input into the shared frame. It must touch only its own slot, because the frame
        // is not reset between cases and a stray write would spoil another case's expectation.
        std::function<void(VLiveParameter&)> set;
        // Reads the field back as a double, whatever its own type, so that integers, floats and
        // the ride time go through one comparison. The largest value here, 1700000000, is still
        // exact in a double.
        std::function<double(const VLiveCurrentValues&)> get;
        // The value after Fill, in the unit of the snapshot; for converted angles it differs from
        // the value that was set.
        double expected;
    };
    // The left and right of a pair carry different values, so a swapped copy fails. Latitude 2
    // becomes 2 * 57.2958 = 114.5916 and heading 0.5 becomes 28.6479, while roll 0.5 and pitch
    // 0.25 stay unconverted. Profile channel 1 is the gauge; from channel 2 to 11 the even numbers
    // are left and the odd ones right. The short irregularities from index 0 to 5 also alternate
    // left and right. The right gap of 0 must replace the starting -1.
    const std::vector<VCase> cases = {
        {"pit left", [](auto& f) { SetSlot(f.pitLeft, 1.5f); }, [](auto& v) { return v.pitLeft; }, 1.5},
        {"pit right", [](auto& f) { SetSlot(f.pitRight, 2.5f); }, [](auto& v) { return v.pitRight; }, 2.5},
        {"alignment left", [](auto& f) { SetSlot(f.richLeft, -3.5f); }, [](auto& v) { return v.richLeft; }, -3.5},
        {"alignment right", [](auto& f) { SetSlot(f.richRight, 4.5f); }, [](auto& v) { return v.richRight; }, 4.5},
        {"temperature left", [](auto& f) { SetSlot(f.tempLeft, 21); }, [](auto& v) { return v.tempLeft; }, 21},
        {"temperature right", [](auto& f) { SetSlot(f.tempRight, 22); }, [](auto& v) { return v.tempRight; }, 22},
        {"wear left", [](auto& f) { SetSlot(f.wearLeft, 0.25f); }, [](auto& v) { return v.wearLeft; }, 0.25},
        {"wear right", [](auto& f) { SetSlot(f.wearRight, 0.75f); }, [](auto& v) { return v.wearRight; }, 0.75},
        {"gap left", [](auto& f) { SetSlot(f.zazorLeft, 7); }, [](auto& v) { return v.zazorLeft; }, 7},
        {"gap right", [](auto& f) { SetSlot(f.zazorRight, 0); }, [](auto& v) { return v.zazorRight; }, 0},
        {"magnetic gap left", [](auto& f) { SetSlot(f.magZazorLeft, 9); }, [](auto& v) { return v.magZazorLeft; }, 9},
        {"magnetic gap right", [](auto& f) { SetSlot(f.magZazorRight, 10); }, [](auto& v) { return v.magZazorRight; }, 10},
        {"satellite latitude", [](auto& f) { f.gpsLatitude.Set(1.0, false); }, [](auto& v) { return v.gpsLatitude; }, 57.2958},
        {"satellite longitude", [](auto& f) { f.gpsLongitude.Set(0.5, false); }, [](auto& v) { return v.gpsLongitude; }, 28.6479},
        {"satellite altitude", [](auto& f) { f.gpsAltitude.Set(151.25, false); }, [](auto& v) { return v.gpsAltitude; }, 151.25},
        {"GNSS status", [](auto& f) { f.gpsStatus = 3; }, [](auto& v) { return v.gnssStatus; }, 3},
        {"vertical acceleration", [](auto& f) { SetSlot(f.uskVert, 0.5f); }, [](auto& v) { return v.uskVert; }, 0.5},
        {"horizontal acceleration", [](auto& f) { SetSlot(f.uskHor, -0.5f); }, [](auto& v) { return v.uskHor; }, -0.5},
        {"linear acceleration", [](auto& f) { SetSlot(f.uskLinear, 0.125f); }, [](auto& v) { return v.uskLinear; }, 0.125},
        {"front gauge", [](auto& f) { SetSlot(f.widthFront, 1521); }, [](auto& v) { return v.widthFront; }, 1521},
        {"gauge", [](auto& f) { SetSlot(f.width, 1522); }, [](auto& v) { return v.width; }, 1522},
        {"rear gauge", [](auto& f) { SetSlot(f.widthBack, 1523); }, [](auto& v) { return v.widthBack; }, 1523},
        {"inertial latitude", [](auto& f) { SetSlot(f.latitude, 2); }, [](auto& v) { return v.latitude; }, 114.5916},
        {"inertial longitude", [](auto& f) { SetSlot(f.longitude, -1); }, [](auto& v) { return v.longitude; }, -57.2958},
        {"level", [](auto& f) { SetSlot(f.level, 12); }, [](auto& v) { return v.level; }, 12},
        {"gradient", [](auto& f) { SetSlot(f.gradient, -4); }, [](auto& v) { return v.gradient; }, -4},
        {"curvature", [](auto& f) { SetSlot(f.curv, 250); }, [](auto& v) { return v.curv; }, 250},
        {"heading", [](auto& f) { SetSlot(f.kurs, 0.5f); }, [](auto& v) { return v.kurs; }, 28.6479},
        {"roll", [](auto& f) { SetSlot(f.kren, 0.5f); }, [](auto& v) { return v.kren; }, 0.5},
        {"pitch", [](auto& f) { SetSlot(f.tangage, 0.25f); }, [](auto& v) { return v.tangage; }, 0.25},
        {"profile gauge", [](auto& f) { SetSlot(f.ppr.Channel(1), 1519); }, [](auto& v) { return v.pprWidth; }, 1519},
        {"profile wear left", [](auto& f) { SetSlot(f.ppr.Channel(2), 1.25f); }, [](auto& v) { return v.pprIznLeft; }, 1.25},
        {"profile wear right", [](auto& f) { SetSlot(f.ppr.Channel(3), 2.25f); }, [](auto& v) { return v.pprIznRight; }, 2.25},
        {"underslope left", [](auto& f) { SetSlot(f.ppr.Channel(4), 20); }, [](auto& v) { return v.pprPodLeft; }, 20},
        {"underslope right", [](auto& f) { SetSlot(f.ppr.Channel(5), 21); }, [](auto& v) { return v.pprPodRight; }, 21},
        {"head tilt left", [](auto& f) { SetSlot(f.ppr.Channel(6), 18); }, [](auto& v) { return v.pprNakLeft; }, 18},
        {"head tilt right", [](auto& f) { SetSlot(f.ppr.Channel(7), 19); }, [](auto& v) { return v.pprNakRight; }, 19},
        {"inner wear left", [](auto& f) { SetSlot(f.ppr.Channel(8), 3.5f); }, [](auto& v) { return v.pprIznIntLeft; }, 3.5},
        {"inner wear right", [](auto& f) { SetSlot(f.ppr.Channel(9), 4.5f); }, [](auto& v) { return v.pprIznIntRight; }, 4.5},
        {"outer wear left", [](auto& f) { SetSlot(f.ppr.Channel(10), 5.5f); }, [](auto& v) { return v.pprIznExtLeft; }, 5.5},
        {"outer wear right", [](auto& f) { SetSlot(f.ppr.Channel(11), 6.5f); }, [](auto& v) { return v.pprIznExtRight; }, 6.5},
        {"vertical wear left", [](auto& f) { SetSlot(f.pprIznVertLeft, 7.5f); }, [](auto& v) { return v.pprIznVertLeft; }, 7.5},
        {"vertical wear right", [](auto& f) { SetSlot(f.pprIznVertRight, 8.5f); }, [](auto& v) { return v.pprIznVertRight; }, 8.5},
        {"short left 0.2", [](auto& f) { SetSlot(f.shortIrregularities[0], 0.1f); }, [](auto& v) { return v.shortIrregularities[0]; }, 0.1f},
        {"short right 0.2", [](auto& f) { SetSlot(f.shortIrregularities[1], 0.2f); }, [](auto& v) { return v.shortIrregularities[1]; }, 0.2f},
        {"short left 0.7", [](auto& f) { SetSlot(f.shortIrregularities[2], 0.3f); }, [](auto& v) { return v.shortIrregularities[2]; }, 0.3f},
        {"short right 0.7", [](auto& f) { SetSlot(f.shortIrregularities[3], 0.4f); }, [](auto& v) { return v.shortIrregularities[3]; }, 0.4f},
        {"short left 1.5", [](auto& f) { SetSlot(f.shortIrregularities[4], 0.5f); }, [](auto& v) { return v.shortIrregularities[4]; }, 0.5},
        {"short right 1.5", [](auto& f) { SetSlot(f.shortIrregularities[5], 0.6f); }, [](auto& v) { return v.shortIrregularities[5]; }, 0.6f},
        {"rail length left", [](auto& f) { SetSlot(f.railLenLeft, 25); }, [](auto& v) { return v.railLenLeft; }, 25},
        {"rail length right", [](auto& f) { SetSlot(f.railLenRight, 12.5f); }, [](auto& v) { return v.railLenRight; }, 12.5},
        {"axle box x left", [](auto& f) { SetSlot(f.buksXLeft, 1); }, [](auto& v) { return v.buksXLeft; }, 1},
        {"axle box y left", [](auto& f) { SetSlot(f.buksYLeft, 2); }, [](auto& v) { return v.buksYLeft; }, 2},
        {"axle box z left", [](auto& f) { SetSlot(f.buksZLeft, 3); }, [](auto& v) { return v.buksZLeft; }, 3},
        {"axle box x right", [](auto& f) { SetSlot(f.buksXRight, 4); }, [](auto& v) { return v.buksXRight; }, 4},
        {"axle box y right", [](auto& f) { SetSlot(f.buksYRight, 5); }, [](auto& v) { return v.buksYRight; }, 5},
        {"axle box z right", [](auto& f) { SetSlot(f.buksZRight, 6); }, [](auto& v) { return v.buksZRight; }, 6},
        {"speed", [](auto& f) { f.speed = -61.5f; }, [](auto& v) { return v.speed; }, -61.5},
        {"DPP", [](auto& f) { f.dpp = 123456; }, [](auto& v) { return v.dpp; }, 123456},
        {"path", [](auto& f) { f.path = 1234.5; }, [](auto& v) { return v.path; }, 1234.5},
        {"coordinate corrected", [](auto& f) { f.coordCorrected = 1; }, [](auto& v) { return v.coordCorrected; }, 1},
        {"ride time", [](auto& f) { f.startTime = 1700000000; }, [](auto& v) { return v.rideTime; }, 1700000000},
        {"camera coordinate", [](auto& f) { f.raCoord = 98; }, [](auto& v) { return v.raCoord; }, 98},
        {"way coordinate km", [](auto& f) { f.wayCoord = {12, 345.5f}; }, [](auto& v) { return v.wayCoord.km; }, 12},
        {"way coordinate m", [](auto& f) { f.wayCoord = {12, 345.5f}; }, [](auto& v) { return v.wayCoord.m; }, 345.5},
    };
    // All setters run before the one Fill, so a field that is overwritten from a neighbouring slot
    // shows up, which a separate frame for each case would hide. The two way coordinate cases
    // write the same pair, so their order does not matter.
    for (const VCase& c : cases)
        c.set(frame);
    VLiveCurrentValues values;
    values.Fill(frame);
    // The tolerance covers float rounding and the rounded factor: 2 radians are 114.59156 degrees,
    // about 0.00004 from the expected 114.5916. The name is printed because a failure inside the
    // loop would otherwise not tell which case it was.
    for (const VCase& c : cases)
        EXPECT_NEAR(c.get(values), c.expected, 1e-4) << c.name;
}

TEST(LiveCurrentValuesTest, TheSetsAndTheReservedStateAreCopied)
{
    VLiveParameter frame{VLiveParameter::FromFrame{}};
    frame.sets[0] = {1, 2};
    // Index 1 is left out on purpose of the filled ones: if Fill shifted or merged the sets, the
    // empty one in the middle would show it. The negative member checks that the sign survives.
    frame.sets[2] = {-7};
    VLiveCurrentValues values;
    values.Fill(frame);
    EXPECT_EQ(values.sets[0], (std::set<std::int32_t>{1, 2}));
    EXPECT_TRUE(values.sets[1].empty());
    EXPECT_EQ(values.sets[2], (std::set<std::int32_t>{-7}));
    // A new frame's block: the gauge word 1520, the word before 0, the sixth value -1.
    EXPECT_EQ(values.blockGauge, 1520);
    EXPECT_EQ(values.blockWord, 0);
    // A new snapshot has 0 here, so -1 can only have come from the frame through Fill.
    EXPECT_EQ(values.blockValue, -1);
}

// A frame without a measured gap (-1) keeps the gap the panel shows; rail lengths of -1 are shown
// as they are.
TEST(LiveCurrentValuesTest, AMissingGapKeepsThePreviousOneButRailLengthsAreCopied)
{
    // The first frame gives every gap and rail length a measured value, so that the second Fill
    // has something to keep or to replace.
    VLiveParameter measured{VLiveParameter::FromFrame{}};
    SetSlot(measured.zazorLeft, 7);
    SetSlot(measured.zazorRight, 8);
    SetSlot(measured.magZazorLeft, 9);
    SetSlot(measured.magZazorRight, 10);
    SetSlot(measured.railLenLeft, 25);
    SetSlot(measured.railLenRight, 25);
    VLiveCurrentValues values;
    values.Fill(measured);

    VLiveParameter missing{VLiveParameter::FromFrame{}};
    // Each pair mixes a missing gap with a measured one, which shows that the sides are judged
    // separately: the left gap keeps 7 while the right one goes from 8 to 0.
    SetSlot(missing.zazorLeft, -1);
    SetSlot(missing.zazorRight, 0);
    // Any negative gap must count as missing, not just -1: a test for equality with -1 would let
    // -0.5 replace the 9.
    SetSlot(missing.magZazorLeft, -0.5f);
    SetSlot(missing.magZazorRight, 3);
    SetSlot(missing.railLenLeft, -1);
    SetSlot(missing.railLenRight, -1);
    values.Fill(missing);
    EXPECT_EQ(values.zazorLeft, 7);
    EXPECT_EQ(values.zazorRight, 0);
    EXPECT_EQ(values.magZazorLeft, 9);
    EXPECT_EQ(values.magZazorRight, 3);
    // The earlier 25 must not survive: unlike a gap, a rail length of -1 overwrites what was
    // shown.
    EXPECT_EQ(values.railLenLeft, -1);
    EXPECT_EQ(values.railLenRight, -1);
}

// The ride panel's speeds, norms and sleeper type come from the place, not from the frame; a
// frame filled afterwards leaves them.
TEST(LiveCurrentValuesTest, ThePlaceGivesTheSpeedsNormsAndSleeperType)
{
    VPositionFrame place;
    place.speeds = VSpeeds(120, 80);
    place.tempSpeeds = VSpeeds(60, 40);
    // Built from one speed, which the freight query below must return as 25.
    place.testRunSpeeds = VSpeeds(25);
    place.gaugeNorm = 1520;
    place.levelNorm = 5;
    place.sleeperType = 2;
    VLiveCurrentValues values;
    // The place goes in first and the frame second. In the reverse order the test would pass even
    // if Fill reset the speeds, the norms or the sleeper type.
    values.FillPlace(place);
    values.Fill(VLiveParameter{VLiveParameter::FromFrame{}});
    EXPECT_EQ(values.speeds.GetSpeed(SPEED_PASSENGER), 120);
    EXPECT_EQ(values.speeds.GetSpeed(SPEED_FREIGHT), 80);
    EXPECT_EQ(values.tempSpeeds.GetSpeed(SPEED_PASSENGER), 60);
    EXPECT_EQ(values.tempSpeeds.GetSpeed(SPEED_FREIGHT), 40);
    EXPECT_EQ(values.testRunSpeeds.GetSpeed(SPEED_FREIGHT), 25);
    EXPECT_EQ(values.gaugeNorm, 1520);
    EXPECT_EQ(values.levelNorm, 5);
    EXPECT_EQ(values.sleeperType, 2);
}
