/*
 * Exercises the overstep lists built from acceleration signals, first through the data set and
 * then by direct construction. The fixture tests load a source parameter, overwrite its values and
 * then load the list code that depends on it, so the list is built from the synthetic signal. They
 * read the result through a reference into the data set, and a list must be unloaded before it can
 * be built again from other values. The body acceleration tests skip the data set and hand a small
 * run of points to the constructors, with either a situation or the a-priori information as
 * context.
 */
#include "calclib/oversteps/accelerationoverstep.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace {

class AccelerationOverstepTest : public VProcessingTest
{
protected:
    void SetUp() override
    {
        VProcessingTest::SetUp();
        // The extra codes go into the spec before OpenTrip, because the trip is opened from that
        // spec.
        VSyntheticTripSpec spec = DefaultSpec();
        spec.codes.push_back(USK_VERT);
        spec.codes.push_back(USK_HOR);
        OpenTrip(spec);
        // One zero per frame, marked as loaded by hand, so the parameter counts as present without
        // a Load call.
        dataSet->GetParameter(USK_LINEAR).Create(trip.frameCount, 1, 0.0f);
        dataSet->SetLoaded(USK_LINEAR);
    }

    // Loads the source, gives it the values and builds the list of the code.
    const VOverstepList& Oversteps(std::int32_t source, std::int32_t code, const std::function<double(std::size_t)>& value)
    {
        // The source is loaded before SetValues so that the synthetic values replace the loaded
        // ones, and the list code comes last because it reads them. The checks are EXPECT because
        // ASSERT macros need a function returning void.
        EXPECT_TRUE(dataSet->Load(source)) << dataSet->GetLastError();
        std::vector<float> values(trip.frameCount);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<float>(value(i));
        dataSet->GetParameter(source).SetValues(values);
        EXPECT_TRUE(dataSet->Load(code));
        return dataSet->GetOverstepList(code);
    }

    // value inside frames [first, last], 0 elsewhere.
    static std::function<double(std::size_t)> Pulse(double value, std::size_t first, std::size_t last)
    {
        // Captures by copy, since the function outlives the parameters. Both ends are inclusive,
        // so equal bounds give a pulse of one frame.
        return [=](std::size_t i) { return i >= first && i <= last ? value : 0.0; };
    }
};

TEST_F(AccelerationOverstepTest, SummaryAccelerationBandsGiveTheirDegrees)
{
    struct Case
    {
        double value;
        std::size_t count;
        std::uint64_t degree;
        double rounded;
    };
    // The bands apply to the value rounded to 0.01: 1.104 becomes 1.10 and starts no run, while
    // 1.106 becomes 1.11 and is of degree 2. The value 3.0 still belongs to degree 3, and 3.01 is
    // already degree 4.
    const Case cases[] = {{1.1, 0, 0, 0}, {1.104, 0, 0, 0}, {1.106, 1, 2, 1.11}, {2.3, 1, 2, 2.3},
                          {3.0, 1, 3, 3.0},  {3.01, 1, 4, 3.01}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        // Without the unload the list of the previous case would stay, as loading a loaded list
        // does not build it again.
        dataSet->Unload(SUMMARY_ACCELERATION_OVERSTEPS);
        const VOverstepList& list = Oversteps(USK_SUMMARY, SUMMARY_ACCELERATION_OVERSTEPS, Pulse(c.value, 400, 440));
        ASSERT_EQ(list.GetCount(), c.count);
        if (c.count == 0)
            continue;
        const VBasicOverstep& overstep = *list.GetItem(0);
        EXPECT_EQ(overstep.GetDegree(), c.degree);
        EXPECT_DOUBLE_EQ(overstep.GetValue(), c.rounded);
        EXPECT_EQ(overstep.GetType(), VSummaryAccelerationOverstep::TYPE);
        EXPECT_EQ(overstep.GetGroup(), 2);
        // The place is the midpoint between the coordinates of the first and last frame of the
        // run. Its 40 frame steps make a length of 10, which is 0.25 a step.
        EXPECT_DOUBLE_EQ(overstep.GetAbsCoordExact(), (Coordinate().GetItem(400) + Coordinate().GetItem(440)) / 2);
        EXPECT_DOUBLE_EQ(overstep.GetLength(), 10);
    }
}

// 1.5 up to 3.5 and back: a run in each band it crosses, in the order the runs end.
TEST_F(AccelerationOverstepTest, ARisingAndFallingSignalGivesOneOverstepPerBandCrossing)
{
    // The return type is spelled out because the two returns, an int and a double, would not
    // deduce to one type.
    auto hill = [](std::size_t i) -> double
    {
        if (i < 100 || i > 300)
            return 0;
        const double t = std::abs(static_cast<double>(i) - 200) / 100; // 1 at the feet, 0 at the top
        return 3.5 - 2.0 * t;
    };
    const VOverstepList& list = Oversteps(USK_SUMMARY, SUMMARY_ACCELERATION_OVERSTEPS, hill);
    std::vector<std::uint64_t> degrees;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        degrees.push_back(list.GetItem(i)->GetDegree());
    // Bands 2 and 3 are passed on the way up and again on the way down, giving two separate
    // entries apiece, while the top band is entered once. That makes the middle entry the one
    // holding the peak of 3.5 at frame 200.
    EXPECT_EQ(degrees, (std::vector<std::uint64_t>{2, 3, 4, 3, 2}));
    EXPECT_DOUBLE_EQ(list.GetItem(2)->GetValue(), 3.5);
}

// The last defect of a trip is kept: a run open at the last frame is closed there.
TEST_F(AccelerationOverstepTest, RunsOpenAtTheTripEndAreReported)
{
    // The pulse reaches the last frame index, so no zero follows it that could end the run. The
    // two checks use different codes, hence no unload between them.
    const std::size_t last = trip.frameCount - 1;
    EXPECT_EQ(Oversteps(USK_SUMMARY, SUMMARY_ACCELERATION_OVERSTEPS, Pulse(2.0, last - 40, last)).GetCount(), 1u);
    EXPECT_EQ(Oversteps(COMFORT_INDICATOR_DISCRETE, COMFORT_INDICATOR_DISCRETE_OVERSTEPS, Pulse(50, last - 40, last))
                  .GetCount(),
              1u);
}

TEST_F(AccelerationOverstepTest, ComfortIndicatorAboveTenRoundedStartsARun)
{
    struct Case
    {
        double value;
        std::size_t count;
    };
    // The indicator is rounded to a whole number before the comparison with 10: 10.49 becomes 10
    // and gives nothing, 10.5 becomes 11 and starts a run. Both cases that give a run therefore
    // report 11.
    for (const Case c : {Case{10, 0}, Case{10.49, 0}, Case{10.5, 1}, Case{11, 1}})
    {
        SCOPED_TRACE(c.value);
        dataSet->Unload(COMFORT_INDICATOR_DISCRETE_OVERSTEPS);
        const VOverstepList& list =
            Oversteps(COMFORT_INDICATOR_DISCRETE, COMFORT_INDICATOR_DISCRETE_OVERSTEPS, Pulse(c.value, 400, 400));
        ASSERT_EQ(list.GetCount(), c.count);
        if (c.count == 0)
            continue;
        EXPECT_EQ(list.GetItem(0)->GetType(), VComfortIndicatorDiscreteOverstep::TYPE);
        EXPECT_DOUBLE_EQ(list.GetItem(0)->GetValue(), 11);
        EXPECT_EQ(list.GetItem(0)->GetDegree(), 0u);
        // A single frame still has the shortest length.
        EXPECT_DOUBLE_EQ(list.GetItem(0)->GetLength(), 1);
    }
}

TEST_F(AccelerationOverstepTest, ListsAreBuiltOnceAndEmptiedByUnload)
{
    const VOverstepList& list = Oversteps(USK_SUMMARY, SUMMARY_ACCELERATION_OVERSTEPS, Pulse(2.0, 400, 440));
    ASSERT_EQ(list.GetCount(), 1u);
    // A second Load succeeds and leaves the one entry as it was, without a duplicate.
    ASSERT_TRUE(dataSet->Load(SUMMARY_ACCELERATION_OVERSTEPS));
    EXPECT_EQ(list.GetCount(), 1u);
    // Unload returns the set of codes it dropped. The reference taken earlier remains usable: the
    // list object stays in the data set, emptied and marked as not loaded.
    EXPECT_TRUE(dataSet->Unload(SUMMARY_ACCELERATION_OVERSTEPS).count(SUMMARY_ACCELERATION_OVERSTEPS));
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_FALSE(dataSet->IsLoaded(SUMMARY_ACCELERATION_OVERSTEPS));
}

} // namespace

namespace {

// A run over [1450.4, 1462.9] on the test way (km 13 from 1000, 160/90 km/h): its centre sample is
// at 1456.4 and it is 12.5 m long. The samples between the ends carry the largest and the smallest
// value; every sample has DPP 7.
boost::shared_ptr<VExcess> MakeBodyRun(double largest, double smallest)
{
    std::deque<VPoint> points;
    // Thirteen samples from 1450.4 to 1462.4; the one added after the loop lies half a metre
    // further, which makes the length fractional and lets the tests see the rounding.
    for (double x = 1450.4; x < 1462.5; x += 1)
        points.emplace_back(x, 0.21, false, false, 7, 0, 0, 0.0, 0.0, 0.0, 0.0);
    points.emplace_back(1462.9, 0.21, false, false, 7, 0, 0, 0.0, 0.0, 0.0, 0.0);
    // The other samples hold 0.21, so `largest` must not be below that nor `smallest` above it, or
    // the filler would become the extreme.
    points[3].value = largest;
    points[5].value = smallest;
    return boost::make_shared<VExcess>(points, std::deque<VPoint>());
}

using VBodyFactory = std::function<std::unique_ptr<VBasicOverstep>(const boost::shared_ptr<VExcess>&)>;

} // namespace

// The value is the extreme of the larger magnitude, the smallest one on a tie, rounded to 0.01
// with its sign; both kinds and both constructors alike.
TEST(BodyAccelerationOversteps, ValueIsTheLargerExtreme)
{
    const VAprinfo aprinfo = VSituationTestWay::Make();
    const VSituation situation(aprinfo);
    // The lambdas refer to the situation and the a-priori information, which therefore have to
    // outlive the factories.
    const std::vector<VBodyFactory> factories = {
        [&](const auto& run) { return std::make_unique<VAccelerationHorizontalOverstep>(run, situation); },
        [&](const auto& run) { return std::make_unique<VAccelerationVerticalOverstep>(run, situation); },
        [&](const auto& run) { return std::make_unique<VAccelerationHorizontalOverstep>(run, aprinfo); },
        [&](const auto& run) { return std::make_unique<VAccelerationVerticalOverstep>(run, aprinfo); },
    };
    struct VCase
    {
        double largest;
        double smallest;
        double value;
    };
    const VCase cases[] = {{0.25, -0.31, -0.31}, {0.25, -0.25, -0.25}, {0.314, -0.2, 0.31}, {0.256, 0.21, 0.26}};
    for (const VBodyFactory& make : factories)
    {
        for (const VCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.largest << " / " << c.smallest);
            const auto overstep = make(MakeBodyRun(c.largest, c.smallest));
            EXPECT_DOUBLE_EQ(overstep->GetValue(), c.value);
            // The two extremes are kept unrounded: 0.314 stays 0.314 here while the value becomes
            // 0.31.
            EXPECT_EQ(overstep->GetLeftValue(), c.largest);
            EXPECT_EQ(overstep->GetRightValue(), c.smallest);
            EXPECT_EQ(overstep->GetLength(), 13);
            EXPECT_EQ(overstep->GetDegree(), 0u);
            EXPECT_EQ(overstep->GetGroup(), 2);
            // The centre is the coordinate of a sample, 1456.4, and not the midpoint of the ends,
            // which would be 1456.65. The ends are rounded to whole metres, 1450.4 to 1450 and
            // 1462.9 to 1463.
            EXPECT_DOUBLE_EQ(overstep->GetAbsCoordExact(), 1456.4);
            EXPECT_EQ(overstep->GetStart(), 1450);
            EXPECT_EQ(overstep->GetEnd(), 1463);
        }
    }
}

TEST(BodyAccelerationOversteps, BuiltWithTheSituation)
{
    const VSituation situation(VSituationTestWay::Make());
    const VAccelerationHorizontalOverstep horizontal(MakeBodyRun(0.25, -0.31), situation);
    const VAccelerationVerticalOverstep vertical(MakeBodyRun(0.25, -0.31), situation);
    EXPECT_EQ(horizontal.GetType(), 20100u);
    EXPECT_EQ(vertical.GetType(), 20101u);
    EXPECT_EQ(horizontal.GetNorma(), 0.2);
    EXPECT_EQ(horizontal.GetDpp(), 7u);
    EXPECT_EQ(horizontal.GetSpeeds(), VSpeeds(160, 90));
    // The restriction equals the set speeds, which is why HasRestriction is false although the
    // restriction is defined.
    EXPECT_EQ(horizontal.GetRestriction(), VSpeeds(160, 90));
    EXPECT_FALSE(horizontal.HasRestriction());
    EXPECT_FALSE(horizontal.GetPchNum().empty()) << "bound to the a-priori context";
    // The way coordinate of the rounded centre; no absolute coordinate, degree or comment.
    EXPECT_EQ(horizontal.GetWayCoord().m, 456);
    // The first 13 is the kilometre and the one after the value is the length. The metre follows
    // from the centre: 1456.4 rounds to 1456, and kilometre 13 begins at 1000.
    EXPECT_EQ(horizontal.GetDescription(), L"13 км 456 м УДНг  -0.31 13   ");
    EXPECT_EQ(vertical.GetDescription(), L"13 км 456 м УДНв  -0.31 13   ");
}

TEST(BodyAccelerationOversteps, BuiltFromTheAprioriInformationOnly)
{
    const VAprinfo aprinfo = VSituationTestWay::Make();
    const VAccelerationVerticalOverstep overstep(MakeBodyRun(0.25, -0.31), aprinfo);
    EXPECT_EQ(overstep.GetType(), 20101u);
    // Without a situation the norm is 0, the speeds stay undefined and the odometer reading is 0,
    // even though the samples carry 7.
    EXPECT_EQ(overstep.GetNorma(), 0);
    EXPECT_FALSE(overstep.GetSpeeds().IsDefined());
    EXPECT_FALSE(overstep.GetRestriction().IsDefined());
    EXPECT_EQ(overstep.GetDpp(), 0u);
    EXPECT_TRUE(overstep.GetPchNum().empty());
    // The way coordinate of the exact centre.
    EXPECT_EQ(overstep.GetWayCoord().km, 13);
    EXPECT_NEAR(overstep.GetWayCoord().m, 456.4, 1e-3);
    EXPECT_EQ(overstep.GetDescription(), L"13 км 456 м УДНв  -0.31 13   ");
}

TEST(BodyAccelerationOversteps, RunWithoutSamplesThrows)
{
    const VAprinfo aprinfo = VSituationTestWay::Make();
    const VSituation situation(aprinfo);
    // A default-built run has no points, so there is no extreme or centre to take. Between them
    // the two checks cover both kinds and both contexts.
    const auto empty = boost::make_shared<VExcess>();
    EXPECT_ANY_THROW(VAccelerationHorizontalOverstep(empty, situation));
    EXPECT_ANY_THROW(VAccelerationVerticalOverstep(empty, aprinfo));
}
