/*
 * Checks that AddBallastData turns the ballast-arm, ballast-box and conicity oversteps of a data
 * set into database rows, and what is left when an insert or a channel fails. The base fixture
 * builds a way description, opens a synthetic trip, puts hand-made oversteps into it, runs the
 * loader and compares the rows read back by SQL. The oversteps are built from the same way
 * description that the tests later ask for expected threads and speeds, so both sides must use one
 * aprinfo. The conicity fixture adds channels, corrupt marks and a loaded situation, and also
 * tests the descriptors on their own. Two tests at the end go through the driver, where rows of an
 * earlier load must survive a failure.
 */
#include "calclib/measurements/ballastloader.h"

#include "baselib/text/strlib.h"

#include "calclib/oversteps/ballastoversteps.h"
#include "calclib/oversteps/conicitydata.h"
#include "calclib/oversteps/conicityoverstep.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/measurements/kindloadtest.h"
#include "t6flib/coords/tracktexts.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::string>>;

// A run of two samples of the value at from and at to.
VExcess SampleRun(double from, double to, double value)
{
    // With from equal to to, both samples share one coordinate, which gives the single-frame
    // overstep the conicity tests need.
    return VExcess({VPoint(from, value), VPoint(to, value)}, {});
}

// The oversteps of the kms of the hand-made way of the situation tests at 120 km/h, with a
// left curve of 500 m over [1200, 1400] and the sleeper types 0, 1, 2, 3 and 7 over the hundreds
// from 0, put into a trip of the fixture way.
class BallastLoadTest : public VKindLoadTest
{
protected:
    BallastLoadTest()
    {
        // This must come first: the assignment replaces the whole aprinfo, so a curve or sleepers
        // added before it would be lost.
        aprinfo = VSituationTestWay::MakeKmsAtSpeed(120);
        VAprinfoPlanCurve curve;
        curve.base = 1200;
        curve.end = 1400;
        curve.isThere = 1;
        curve.orientation = -1;
        // The marks draw a trapezoid: a rise from 0 at 1200 to 100 at 1250, flat up to 1350, back
        // to 0 at 1400. The curve arms of PutBallast, between 1290 and 1310, lie on the flat part.
        for (const auto& [x, value] : std::vector<std::pair<double, float>>{{1200, 0}, {1250, 100}, {1350, 100}, {1400, 0}})
        {
            VAprinfoCrvLabel mark;
            mark.coord = x;
            mark.value = value;
            curve.label.push_back(mark);
        }
        // This radius is the 500 expected in the radius column of the two arms on the curve.
        VAprinfoPlanRadius element;
        element.radius = 500;
        curve.radius.push_back(element);
        aprinfo.crvPassport.curvePlanList.Add(curve);
        const std::int32_t types[] = {0, 1, 2, 3, 7};
        // The records end at 500, so the arms at 1290, 1300 and 1600 have no sleeper record and
        // show what type the loader writes in that case.
        for (int i = 0; i < 5; ++i)
            aprinfo.spalaList.Add(VSituationTestWay::IndexRecord<VAprinfoSpalaRecord>(100.0 * i, 100.0 * i + 100, types[i]));
    }

    boost::shared_ptr<VDataSet> Open(VSyntheticTripSpec spec = MeasurementTripSpec(2000))
    {
        return OpenTrip(nullptr, spec);
    }

    // Left arms on the sleepers of 0 to 4 and one on the curve; a right arm on the curve and one
    // on a straight; a box over each sleeper type.
    void PutBallast(VDataSet& dataSet) const
    {
        // The oversteps take aprinfo at construction, so a change to it has to be made before this
        // method is called.
        std::vector<boost::shared_ptr<VBasicOverstep>> left;
        // Position and value both follow i, so a row can be traced to its sleeper type: i = 2
        // gives 210 to 220 with the value 302 on type 2.
        for (int i = 0; i < 5; ++i)
            left.push_back(boost::make_shared<VBallastArmOverstep>(SampleRun(100.0 * i + 10, 100.0 * i + 20, 300 + i), -1, aprinfo));
        left.push_back(boost::make_shared<VBallastArmOverstep>(SampleRun(1290, 1300, 250), -1, aprinfo));
        PutOversteps(dataSet, BALLAST_ARM_LEFT_OVERSTEPS, left);
        // The second arm, at 1600, is past the curve end at 1400, so its row must have neither
        // radius nor thread.
        PutOversteps(dataSet, BALLAST_ARM_RIGHT_OVERSTEPS,
            {boost::make_shared<VBallastArmOverstep>(SampleRun(1300, 1310, 200), 1, aprinfo),
             boost::make_shared<VBallastArmOverstep>(SampleRun(1600, 1610, 210), 1, aprinfo)});
        std::vector<boost::shared_ptr<VBasicOverstep>> boxes;
        // Boxes start 30 into each hundred, clear of the arms at 10 to 20: i = 3 gives 330 to 340
        // with the value 63 on type 3.
        for (int i = 0; i < 5; ++i)
            boxes.push_back(boost::make_shared<VBallastDepthOverstep>(SampleRun(100.0 * i + 30, 100.0 * i + 40, 60 + i), aprinfo));
        PutOversteps(dataSet, BALLAST_DEPTH_OVERSTEP, boxes);
    }

    // An empty result means the load succeeded; otherwise it is the text of the error.
    std::wstring Load(const boost::shared_ptr<VDataSet>& dataSet, VProgressBox* progress = nullptr)
    {
        return RunLoader(AddBallastData, dataSet, progress);
    }

    VAprinfo aprinfo;
};

// The rows come out in the order of loading: six left arms, two right arms, and the boxes in their
// own table. The sleeper types 0, 1, 2, 3 and 7 become the ids 2, 1, 3, 17 and 2, and a place
// without a sleeper record also gets 2.
TEST_F(BallastLoadTest, ArmsAndBoxesWithTheirSleepersAndCurves)
{
    const auto dataSet = Open();
    PutBallast(*dataSet);
    ASSERT_EQ(Load(dataSet), L"");
    // 1295 is the middle of the left arm at 1290 to 1300, as 1305 below is that of the right arm
    // at 1300 to 1310.
    const std::string curveThread = WStringToUtf8(SideShortName(aprinfo.GetThread(1295)));
    // The expected name is computed, not written out, so this makes sure the curve really yields a
    // thread; an undetermined one on both sides would otherwise pass as equal.
    ASSERT_NE(curveThread, "неопр.");
    // The program version changes between builds, so the query only asks whether it is filled in.
    EXPECT_EQ(Rows("MSR_BALLAST_PRISM",
                   "(select s_name from enu_side s where s.id = enu_side_id), enu_crosstie_type_id, start_abs, "
                   "end_abs, val_min, radius, riht, iif(prog_version is null, 0, 1)"),
              (VRows{{"Л", "2", "10", "20", "300", "NULL", "NULL", "1"},
                     {"Л", "1", "110", "120", "301", "NULL", "NULL", "1"},
                     {"Л", "3", "210", "220", "302", "NULL", "NULL", "1"},
                     {"Л", "17", "310", "320", "303", "NULL", "NULL", "1"},
                     {"Л", "2", "410", "420", "304", "NULL", "NULL", "1"},
                     {"Л", "2", "1290", "1300", "250", "500", curveThread, "1"},
                     {"П", "2", "1300", "1310", "200", "500", WStringToUtf8(SideShortName(aprinfo.GetThread(1305))), "1"},
                     {"П", "2", "1600", "1610", "210", "NULL", "NULL", "1"}}));
    EXPECT_EQ(Rows("MSR_CROSSTIE_BOX_FILL", "enu_crosstie_type_id, enu_ballast_type_id, start_abs, end_abs, val, radius"),
              (VRows{{"2", "1", "30", "40", "60", "NULL"},
                     {"1", "1", "130", "140", "61", "NULL"},
                     {"3", "1", "230", "240", "62", "NULL"},
                     {"17", "1", "330", "340", "63", "NULL"},
                     {"2", "1", "430", "440", "64", "NULL"}}));
}

// The expected speed is looked up at the middle of each arm: every arm is 10 long, so start_abs +
// 5 is its centre, for example 1295 for the one from 1290.
TEST_F(BallastLoadTest, SpeedIsTheHighestSetSpeed)
{
    const auto dataSet = Open();
    PutBallast(*dataSet);
    ASSERT_EQ(Load(dataSet), L"");
    const VRows rows = Rows("MSR_BALLAST_PRISM", "speed_max, start_abs");
    ASSERT_EQ(rows.size(), 8u);
    for (const auto& row : rows)
        EXPECT_EQ(row[0], std::to_string(aprinfo.GetSpeeds(std::stod(row[1]) + 5).GetMaxSpeed())) << row[1];
}

// A loader that did not clear the trip's rows first would leave 16 arm rows after the second run
// instead of 8, and the snapshots would differ.
TEST_F(BallastLoadTest, LoadingTwiceGivesTheSameRowsOnce)
{
    const auto dataSet = Open();
    PutBallast(*dataSet);
    ASSERT_EQ(Load(dataSet), L"");
    const VMeasurementSnapshot once = TakeMeasurementSnapshot(*db.GetDatabase(), tripId);
    ASSERT_EQ(Load(dataSet), L"");
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase(), tripId), once);
}

// Seven messages come before the first export: three for clearing tables, then four for loading
// the overstep kinds. The export of conicity is announced last even though this trip has no such
// oversteps.
TEST_F(BallastLoadTest, ProgressEndsExactlyAtItsRange)
{
    const auto dataSet = Open();
    PutBallast(*dataSet);
    VRecordedProgressBox progress;
    ASSERT_EQ(Load(dataSet, progress.GetBox()), L"");
    const auto& calls = progress.GetProgress().GetCalls();
    const std::vector<std::wstring> messages = progress.GetProgress().Messages(0);
    ASSERT_GE(messages.size(), 7u);
    EXPECT_EQ(std::vector<std::wstring>(messages.begin(), messages.begin() + 7),
              (std::vector<std::wstring>{L"Очистка таблиц параметров балластной призмы",
                                         L"Очистка таблиц заполнения шпальных ящиков",
                                         L"Очистка таблиц отступлений по эквивалентной конусности",
                                         L"Загрузка параметров балластной призмы (левая нить)",
                                         L"Загрузка параметров балластной призмы (правая нить)",
                                         L"Загрузка параметров заполнения шпальных ящиков",
                                         L"Загрузка параметров эквивалентной конусности"}));
    EXPECT_EQ(messages[7], L"Экспорт параметров балластной призмы (левая нить) :: запись 1 из 6");
    EXPECT_EQ(messages.back(), L"Экспорт параметров эквивалентной конусности");
    // Starting at -1 makes the check fail if the loader never sets a range. If it sets several,
    // the last one counts.
    int range = -1;
    int steps = 0;
    for (const VProgressCall& call : calls)
    {
        if (call.operation == "SetRange")
            range = call.value;
        if (call.operation == "Step")
            ++steps;
    }
    // One step per overstep: 6 left arms + 2 right arms + 5 boxes + 0 conicity oversteps = 13.
    EXPECT_EQ(range, 13);
    EXPECT_EQ(steps, range);
}

TEST_F(BallastLoadTest, RefusedRowEndsWithTheStatementAndTheServerText)
{
    const auto dataSet = Open();
    PutBallast(*dataSet);
    RefuseInserts("MSR_CROSSTIE_BOX_FILL");
    const std::wstring result = Load(dataSet);
    // rfind with position 0 can only match at the very start, so the result has to begin with the
    // refused statement.
    EXPECT_EQ(result.rfind(L"insert into MSR_CROSSTIE_BOX_FILL", 0), 0u) << WStringToUtf8(result);
    EXPECT_NE(result.find(L"Отказ теста"), std::wstring::npos) << WStringToUtf8(result);
    // The arm rows before it stay in the transaction, as committed here.
    EXPECT_EQ(Rows("MSR_BALLAST_PRISM", "id").size(), 8u);
}

// Conicity oversteps of a trip with the rail-profile and satellite channels: the first all
// corrupt in the left cant, the second of one frame.
class ConicityLoadTest : public BallastLoadTest
{
protected:
    static constexpr double START = 10500;
    // Four frames per unit of length, counted from START: 10600 gives (10600 - 10500) * 4 = 400. A
    // coordinate below START would make the number negative before the cast to an unsigned type,
    // so callers must stay at or above it.
    static std::size_t FrameAt(double x) { return static_cast<std::size_t>(std::lround((x - START) * 4)); }

    // Opens a trip with the rail-profile channels, and the satellite ones if gps is set, then puts
    // three conicity oversteps into it. The tests rely on their order: 0 has a corrupt left cant,
    // 1 is a single frame, 2 is whole.
    boost::shared_ptr<VDataSet> OpenWithChannels(bool gps)
    {
        VSyntheticTripSpec spec = MeasurementTripSpec(2000);
        for (std::int32_t code : VSyntheticTripSpec::RailProfileCodes())
            spec.codes.push_back(code);
        if (gps)
            for (std::int32_t code : {GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE})
                spec.codes.push_back(code);
        const auto dataSet = Open(spec);
        // The gauge of the main measuring system, whatever the car's orientation.
        dataSet->GetDetectOptions().GetOption(L"WIDTH_SOURCE").SetValue(L"стандарт");
        // EXPECT is used because the ASSERT macros return without a value, which does not compile
        // in a method that returns a data set.
        EXPECT_TRUE(dataSet->Load(SITUATION)) << dataSet->GetLastError();
        EXPECT_TRUE(dataSet->Load(PPR_POD_LEFT)) << dataSet->GetLastError();
        VParameter& left = dataSet->GetParameter(PPR_POD_LEFT);
        // Both ends are included, so frames 400 to 440 are marked, exactly the range of the first
        // overstep. Leaving out one end would leave a sound frame and the left cant would no
        // longer be missing. The right cant stays untouched.
        for (std::size_t f = FrameAt(10600); f <= FrameAt(10610); ++f)
            left.GetCorrupt()->Set(f, true);
        // The oversteps are built from the situation, so it has to be loaded before this point.
        const VSituation& situation = dataSet->GetSituation();
        PutOversteps(*dataSet, EQUIVALENT_CONICITY_OVERSTEP,
            {boost::make_shared<VEquivalentConicityOverstep>(SampleRun(10600, 10610, 0.45), situation),
             boost::make_shared<VEquivalentConicityOverstep>(SampleRun(10700, 10700, 0.5), situation),
             boost::make_shared<VEquivalentConicityOverstep>(SampleRun(10800, 10820, 0.6), situation)});
        return dataSet;
    }

    // The largest and the mean value of the code over the non-corrupt frames of [from, to].
    static std::pair<double, double> Sound(VDataSet& dataSet, std::int32_t code, double from, double to)
    {
        // At least one frame of the range must be sound: with none, the maximum would stay at
        // -1e300 and the mean would be 0 / 0, not a number.
        const VParameter& parameter = dataSet.GetParameter(code);
        double max = -1e300;
        double sum = 0;
        int count = 0;
        for (std::size_t f = FrameAt(from); f <= FrameAt(to); ++f)
            if (!parameter.IsCorrupt(f))
            {
                // Naming double lets max accept an item of another numeric type, such as float,
                // next to the double maximum.
                max = std::max<double>(max, parameter.GetItem(f));
                sum += parameter.GetItem(f);
                ++count;
            }
        return {max, sum / count};
    }
};

TEST_F(ConicityLoadTest, DescriptorsTakeOnlyTheSoundFramesOfTheirChannels)
{
    const auto dataSet = OpenWithChannels(true);
    VEquivalentConicityData data;
    ASSERT_TRUE(data.Load(dataSet));
    ASSERT_EQ(data.GetCount(), 3u);
    // The gauge channel depends on the WIDTH_SOURCE option, so its code is asked of the data set
    // rather than fixed here.
    const std::int32_t gauge = dataSet->GetWidthSourceCode();

    const VEquivalentConicityDescr& corrupt = data.GetItem(0);
    EXPECT_EQ(corrupt.startFrame, FrameAt(10600));
    EXPECT_EQ(corrupt.endFrame, FrameAt(10610));
    EXPECT_FALSE(corrupt.hasLeftCant);
    // A missing value is stored as 0, so only the has flag tells it from a measured 0.
    EXPECT_EQ(corrupt.leftCantMax, 0);
    EXPECT_TRUE(corrupt.hasRightCant);
    EXPECT_TRUE(corrupt.hasGauge);

    // A range of one frame, here 800 for 10700, yields no cant and no gauge even though that frame
    // is not marked corrupt.
    const VEquivalentConicityDescr& single = data.GetItem(1);
    EXPECT_EQ(single.startFrame, single.endFrame);
    EXPECT_FALSE(single.hasLeftCant || single.hasRightCant || single.hasGauge);
    EXPECT_EQ(single.leftCantMax + single.leftCantMean + single.rightCantMax + single.rightCantMean +
                  single.gaugeMax + single.gaugeMean,
              0);

    const VEquivalentConicityDescr& whole = data.GetItem(2);
    ASSERT_TRUE(whole.hasLeftCant && whole.hasRightCant && whole.hasGauge);
    // Sound works the values out independently over frames 1200 to 1280. The maximum is one of the
    // samples and must match closely, while the mean is a sum whose rounding may differ, hence the
    // tolerance.
    const auto [leftMax, leftMean] = Sound(*dataSet, PPR_POD_LEFT, 10800, 10820);
    EXPECT_DOUBLE_EQ(whole.leftCantMax, leftMax);
    EXPECT_NEAR(whole.leftCantMean, leftMean, 1e-9);
    const auto [gaugeMax, gaugeMean] = Sound(*dataSet, gauge, 10800, 10820);
    EXPECT_DOUBLE_EQ(whole.gaugeMax, gaugeMax);
    EXPECT_NEAR(whole.gaugeMean, gaugeMean, 1e-9);
    ASSERT_TRUE(whole.hasAltitude && whole.hasLatitude && whole.hasLongitude);
    // The position is read at the frame of the overstep's own absolute coordinate, so latitude is
    // compared at centreFrame.
    EXPECT_EQ(whole.centreFrame, FrameAt(dataSet->GetOverstepList(EQUIVALENT_CONICITY_OVERSTEP).GetItem(2)->GetAbsCoord()));
    EXPECT_EQ(whole.latitude, dataSet->GetDoubleParameter(GPS_LATITUDE).GetItem(whole.centreFrame));
    // There are three descriptors, so index 3 is the first one past the end.
    EXPECT_THROW(data.GetItem(3), std::out_of_range);
}

TEST_F(ConicityLoadTest, RowsLeaveOutWhatTheTripLacks)
{
    const auto dataSet = OpenWithChannels(false);
    ASSERT_EQ(Load(dataSet), L"");
    // Without GPS channels no position; the corrupt left cant and the single frame leave out
    // their cant and gauge columns.
    EXPECT_EQ(Rows("msr_equiv_taper",
                   "start_abs, end_abs, val, iif(podukl_max_l is null, 0, 1), iif(podukl_avg_l is null, 0, 1), "
                   "iif(podukl_max_r is null, 0, 1), iif(width_avg is null, 0, 1), iif(width_max is null, 0, 1), "
                   "altitude, latitude, longitude"),
              (VRows{{"10600", "10610", "0.45", "0", "0", "1", "1", "1", "NULL", "NULL", "NULL"},
                     {"10700", "10700", "0.5", "0", "0", "0", "0", "0", "NULL", "NULL", "NULL"},
                     {"10800", "10820", "0.6", "1", "1", "1", "1", "1", "NULL", "NULL", "NULL"}}));
    const VRows thresholds = Rows("msr_equiv_taper", "porog, abscoord");
    const VOverstepList& oversteps = dataSet->GetOverstepList(EQUIVALENT_CONICITY_OVERSTEP);
    ASSERT_EQ(thresholds.size(), oversteps.GetCount());
    // Rows and oversteps are paired by index, so the loader has to insert them in list order.
    for (std::size_t i = 0; i < thresholds.size(); ++i)
    {
        EXPECT_NEAR(std::stod(thresholds[i][0]), oversteps.GetItem(i)->GetNorma(), 1e-6);
        EXPECT_NEAR(std::stod(thresholds[i][1]), oversteps.GetItem(i)->GetAbsCoord(), 1e-6);
    }
}

// A missing gauge channel is no failure: Load still returns true, a warning is logged and the
// descriptors just lack the gauge.
TEST_F(ConicityLoadTest, GaugeOfTheRailProfileDeviceWarnsWhenMissing)
{
    const auto dataSet = OpenWithChannels(true);
    // This overrides the source set in OpenWithChannels and has to happen before data.Load, which
    // needs the gauge channel.
    dataSet->GetDetectOptions().GetOption(L"WIDTH_SOURCE").SetValue(L"ППР");
    ASSERT_EQ(dataSet->GetWidthSourceCode(), PPR_WIDTH);
    VEquivalentConicityData data;
    ASSERT_TRUE(data.Load(dataSet));
    EXPECT_TRUE(Logged(L"Не загружена ширина колеи (ППР: ШК)"));
    for (std::size_t i = 0; i < data.GetCount(); ++i)
        EXPECT_FALSE(data.GetItem(i).hasGauge);
}

// Each satellite and cant channel the trip lacks is told by its own warning, and only it.
TEST_F(ConicityLoadTest, EachMissingSatelliteOrCantChannelIsWarnedOf)
{
    const struct
    {
        std::int32_t missing;
        const wchar_t* warning;
    } cases[] = {
        {GPS_LATITUDE, L"Не загружена широта GPS"},
        {GPS_LONGITUDE, L"Не загружена долгота GPS"},
        {GPS_ALTITUDE, L"Не загружена высота GPS"},
        {PPR_POD_LEFT, L"Не загружена подуклонка левая"},
        {PPR_POD_RIGHT, L"Не загружена подуклонка правая"},
    };
    // The log may hold other warnings, so only lines from this list are collected.
    const std::vector<std::wstring> all = {L"Не загружена широта GPS", L"Не загружена долгота GPS",
                                           L"Не загружена высота GPS", L"Не загружена подуклонка левая",
                                           L"Не загружена подуклонка правая"};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.warning));
        // The trip is put together here and not by OpenWithChannels, because exactly one code has
        // to be left out of either the rail-profile or the satellite group.
        VSyntheticTripSpec spec = MeasurementTripSpec(2000);
        for (std::int32_t code : VSyntheticTripSpec::RailProfileCodes())
            if (code != c.missing)
                spec.codes.push_back(code);
        for (std::int32_t code : {GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE})
            if (code != c.missing)
                spec.codes.push_back(code);
        const auto dataSet = Open(spec);
        dataSet->GetDetectOptions().GetOption(L"WIDTH_SOURCE").SetValue(L"стандарт");
        ASSERT_TRUE(dataSet->Load(SITUATION)) << dataSet->GetLastError();
        PutOversteps(*dataSet, EQUIVALENT_CONICITY_OVERSTEP,
                     {boost::make_shared<VEquivalentConicityOverstep>(SampleRun(10800, 10820, 0.6),
                                                                      dataSet->GetSituation())});
        const VDebugLogCapture log;
        VEquivalentConicityData data;
        ASSERT_TRUE(data.Load(dataSet));
        std::vector<std::wstring> warned;
        for (const std::wstring& line : log.LinesOf(LOG_LEVEL_WARN))
            if (std::find(all.begin(), all.end(), line) != all.end())
                warned.push_back(line);
        // Whole lists are compared, so a second channel's warning fails the test, and so does the
        // right one logged twice.
        EXPECT_EQ(warned, std::vector<std::wstring>{c.warning});
    }
}

TEST_F(ConicityLoadTest, WithoutOverstepsNothingIsDescribed)
{
    const auto dataSet = Open();
    VEquivalentConicityData data;
    EXPECT_EQ(data.GetCount(), 0u);
    // Load returns false when there is nothing to describe, yet the loader below still succeeds
    // with an empty text and writes no conicity row.
    EXPECT_FALSE(data.Load(dataSet));
    EXPECT_EQ(data.GetCount(), 0u);
    ASSERT_EQ(Load(dataSet), L"");
    EXPECT_TRUE(Rows("msr_equiv_taper", "id").empty());
}

// The shoulder oversteps of the trip file's channel through the driver: a refused insert keeps
// the rows of the load before.
TEST_F(BallastLoadTest, RefusedInsertKeepsThePreviousRowsThroughTheDriver)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(2000);
    // At four frames per unit, as in FrameAt, 8000 values cover the 2000 given to the spec. Frames
    // 1000 to 1040 drop from 500 to 250, a stretch of 10 units.
    std::vector<float> arm(8000, 500);
    for (std::size_t f = 1000; f <= 1040; ++f)
        arm[f] = 250;
    spec.channelBlocks[267] = arm;
    Open(spec);
    ASSERT_EQ(LoadThroughDriver("trip.t6f", {20}), L"");
    const VMeasurementSnapshot before = TakeMeasurementSnapshot(*db.GetDatabase());
    // The first load must have put this table into the snapshot, or the comparison at the end
    // could pass without any arm rows.
    ASSERT_EQ(before.count("msr_ballast_prism"), 1u);
    // Refusing starts only after the first load, which needs its inserts to succeed. The second
    // load must then undo its clearing as well as its inserts.
    RefuseInserts("MSR_BALLAST_PRISM");
    const std::wstring report = LoadThroughDriver("trip.t6f", {20});
    EXPECT_NE(report.find(L"Отказ теста"), std::wstring::npos) << WStringToUtf8(report);
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()), before);
}

// A shoulder channel the trip file holds but that cannot be read: the rows of the load before
// stay, where clearing them would lose them.
TEST_F(BallastLoadTest, UnreadableChannelKeepsThePreviousRows)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(2000);
    spec.recordBlocks[267] = {4, 1, std::string(7, '\0')};
    Open(spec);
    // One row written by hand under this trip's id takes the place of an earlier load, since the
    // channel cannot be read to produce one.
    db.Run({"insert into MSR_BALLAST_PRISM (msr_trail_id, val_min) values (" + std::to_string(tripId) + ", 250)"});
    const std::vector<std::string> before = TripRows("msr_ballast_prism");
    // The driver has to report the unreadable channel; an empty text would mean it passed for a
    // trip without oversteps.
    EXPECT_FALSE(LoadThroughDriver("trip.t6f", {20}).empty());
    EXPECT_EQ(TripRows("msr_ballast_prism"), before);
}

} // namespace
