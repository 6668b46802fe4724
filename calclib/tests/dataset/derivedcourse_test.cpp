/*
 * Checks how a data set builds the corrected course, the courses from the left and right
 * alignment, and the plans and ideal course that rest on them. The course tests open a synthetic
 * trip, overwrite its input channels and compare the loaded result with the formula. The plan
 * tests share a trip with one curve, whose course is loaded and turned before anything is derived
 * from it. Loaded channels stay in the data set until they are unloaded, so a test that changes an
 * input or an option has to unload the result to see it computed again.
 */
#include "calclib/dataset/derivedloaders.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/processing/processingfixture.h"

#include "baselib/core/exception.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Radians in one degree: the angles below are compared in radians, so the 39° meridian becomes
// about 0.681.
constexpr double DEGREE = std::numbers::pi / 180;
// The log message that tells the two ways apart: it is expected when the convergence of the
// meridians was left out of the course, and must be absent when it was applied.
const wchar_t NO_CONVERGENCE[] = L"Курс рассчитан без учета схождения меридианов.";

class DerivedCourseTest : public VProcessingTest
{
protected:
    // The default trip with the measured course, and the position channels when asked.
    void OpenCourseTrip(bool positions, double startLongitude = 0)
    {
        VSyntheticTripSpec spec = DefaultSpec();
        spec.codes.push_back(KURS);
        if (positions)
        {
            for (std::int32_t code : VSyntheticTripSpec::PositionCodes())
                spec.codes.push_back(code);
        }
        // Goes into the header before the trip is opened. With 0 the convergence is expected from
        // the zone's meridian, with another value from that longitude.
        spec.header.startLongitude = startLongitude;
        OpenTrip(spec);
    }
};

TEST_F(DerivedCourseTest, WithoutCoordinatesTheCourseIsTheMeasuredOneWithSingleJumpsMended)
{
    OpenCourseTrip(false);
    // One frame jumps by 3 rad and must be replaced by the mean of its neighbours: (0.5599 +
    // 0.5601) / 2 = 0.56. The slow slope elsewhere must come through unchanged.
    const VParameter& measured = Fill(KURS, [](std::size_t i) { return i == 600 ? 0.5 + 3 : 0.5 + i * 1e-4; });
    // The option makes no difference here: the trip has no position channels, so even when
    // convergence is switched on there is nothing to compute it from.
    for (const wchar_t* convergence : {L"Нет", L"Да"})
    {
        VScopedCalcOption option(L"USE_CONVERGENCE", convergence);
        // Without this the second pass would get the course kept from the first, and the load
        // would log nothing.
        dataSet->Unload(COURSE);
        const VDebugLogCapture log;
        ASSERT_TRUE(dataSet->Load(COURSE)) << dataSet->GetLastError();
        EXPECT_TRUE(log.Contains(NO_CONVERGENCE));
        const VParameter& course = dataSet->GetParameter(COURSE);
        ASSERT_EQ(course.GetCount(), trip.frameCount);
        for (std::size_t i = 0; i < trip.frameCount; ++i)
        {
            const float expected = i == 600 ? (measured.GetItem(599) + measured.GetItem(601)) / 2 : measured.GetItem(i);
            ASSERT_FLOAT_EQ(course.GetItem(i), expected) << convergence << ", frame " << i;
        }
    }
}

TEST_F(DerivedCourseTest, ConvergenceIsMeasuredFromTheZoneMeridianOrTheTripStart)
{
    VScopedCalcOption option(L"USE_CONVERGENCE", L"Да");
    const struct
    {
        double startLongitude;
        // The trip lies near longitude 37.62°, in the six-degree zone from 36° to 42°, whose
        // central meridian is 39°. A start longitude of 37° takes its place in the second case.
        double meridian;
    } cases[] = {{0, 39 * DEGREE}, {37 * DEGREE, 37 * DEGREE}};
    for (const auto& c : cases)
    {
        OpenCourseTrip(true, c.startLongitude);
        const VDebugLogCapture log;
        const VParameter& measured = Fill(KURS, [](std::size_t i) { return 0.2 + i * 1e-5; });
        ASSERT_TRUE(dataSet->Load(COURSE)) << dataSet->GetLastError();
        EXPECT_FALSE(log.Contains(NO_CONVERGENCE));
        const VParameter& course = dataSet->GetParameter(COURSE);
        const VTemplateParameter<double>& latitude = dataSet->GetDoubleParameter(GPS_LATITUDE);
        const VTemplateParameter<double>& longitude = dataSet->GetDoubleParameter(GPS_LONGITUDE);
        for (const std::size_t i : {std::size_t(10), trip.frameCount / 2, trip.frameCount - 10})
        {
            // The sine of the latitude times the longitude's offset from the meridian. For 39°
            // this is 0.827 · (-0.0241) = -0.0199 rad, for 37° it is 0.827 · 0.0108 = +0.0089 rad,
            // so the sign of the correction is checked too.
            const double convergence = std::sin(latitude.GetItem(i)) * (longitude.GetItem(i) - c.meridian);
            EXPECT_NEAR(convergence, std::sin(55.75 * DEGREE) * (37.62 * DEGREE - c.meridian), 1e-4);
            EXPECT_FLOAT_EQ(course.GetItem(i), static_cast<float>(measured.GetItem(i) + convergence)) << i;
        }
    }
}

TEST_F(DerivedCourseTest, CourseFailsWithoutTheMeasuredCourseAndTheAlignmentCourseStartsAtZeroThen)
{
    OpenTrip(DefaultSpec());
    EXPECT_FALSE(dataSet->Load(COURSE));
    EXPECT_EQ(dataSet->GetLastError(), L"Не удалось загрузить скорректированный курс");
    // An alignment course fails with its own text when its alignment channel is absent. The two
    // spaces inside the text are part of what is compared.
    EXPECT_FALSE(dataSet->Load(COURSE_RIGHT));
    EXPECT_EQ(dataSet->GetLastError(), L"Не удалось загрузить курс по  правой рихтовке");
    // A required input's failure leaves the row's own text.
    EXPECT_FALSE(dataSet->Load(IDEAL_COURSE));
    EXPECT_EQ(dataSet->GetLastError(), L"Не удалось загрузить скорректированный курс");

    // With the left alignment supplied the load succeeds although the measured course is still
    // absent: that course gives only the starting value, and 0 stands in for it.
    Fill(RICH_LEFT, [](std::size_t) { return 20.0; });
    ASSERT_TRUE(dataSet->Load(COURSE_LEFT)) << dataSet->GetLastError();
    const VParameter& course = dataSet->GetParameter(COURSE_LEFT);
    EXPECT_EQ(course.GetItem(0), 0);
    EXPECT_GT(course.GetItem(trip.frameCount - 1), 0);
}

TEST_F(DerivedCourseTest, AlignmentCourseStartsAtTheMeasuredCourse)
{
    OpenCourseTrip(false);
    Fill(KURS, [](std::size_t) { return 0.75; });
    // Zero alignment adds no turn, so the starting value has to last to the final frame.
    Fill(RICH_LEFT, [](std::size_t) { return 0.0; });
    ASSERT_TRUE(dataSet->Load(COURSE_LEFT)) << dataSet->GetLastError();
    const VParameter& course = dataSet->GetParameter(COURSE_LEFT);
    EXPECT_FLOAT_EQ(course.GetItem(0), 0.75f);
    EXPECT_FLOAT_EQ(course.GetItem(trip.frameCount - 1), 0.75f);
}

// The course from either alignment turns as the measured course does, along the kilometres and
// against them, where the car turns the other way: over a curve of 500 m between 40 m transitions.
TEST_F(DerivedCourseTest, AlignmentCourseTurnsAsTheMeasuredCourseAlongTheKilometresAndAgainstThem)
{
    VSyntheticTripSpec spec = DefaultSpec();
    spec.codes = {ABS_COORD, SPEED, KURS, RICH_LEFT, RICH_RIGHT, CORRUPT_BLOCK};
    spec.noiseScale = 0;
    // A start other than 0 shows whether the alignment courses take over the measured start, since
    // the values themselves are compared below, not their changes.
    spec.startCourse = 0.4;
    // Each 40 m transition counts half, so the turn is (20 + 150 + 20) / 500 = 0.38 rad. Its sign
    // depends on the direction of the ride, hence the absolute value in the check.
    spec.curves = {{100050, 40, 150, 40, 500, 0, 0}};
    for (const bool against : {false, true})
    {
        SCOPED_TRACE(against ? "against" : "along");
        dataSet.reset();
        OpenTrip(against ? spec.Reversed() : spec);
        const VParameter& measured = Loaded(COURSE);
        // The curve turns the course by 0.38 rad.
        EXPECT_NEAR(std::fabs(measured.GetItem(trip.frameCount - 1) - measured.GetItem(0)), 190.0 / 500, 1e-3);
        for (const std::int32_t code : {COURSE_LEFT, COURSE_RIGHT})
        {
            const VParameter& course = Loaded(code);
            for (std::size_t i = 0; i < trip.frameCount; ++i)
                ASSERT_NEAR(course.GetItem(i), measured.GetItem(i), 1e-4) << code << ", frame " << i;
        }
    }
}

class DerivedPlanGeometryTest : public VTestFolder
{
protected:
    // The order matters: the course is loaded first and then changed in place, and since it stays
    // loaded, the plans and the ideal course in the tests are built from the turned values. A
    // failed assertion here keeps the test body from running.
    void SetUp() override
    {
        VTestFolder::SetUp();
        trip = WriteSyntheticTrip(Path("curve.t6f"), MakeCurveTripSpec());
        dataSet = boost::make_shared<VDataSet>();
        dataSet->Open(VFileName(trip.fileName), 1);
        ASSERT_TRUE(dataSet->IsOpen());
        ASSERT_TRUE(dataSet->Load(APRINFO));
        ASSERT_TRUE(LoadCourseFromKurs(*dataSet));
        // The trip heads due north, where the course is 0 and the plan would not start before
        // the curve: the whole trip is turned a little.
        VParameter& course = dataSet->GetParameter(COURSE);
        for (std::size_t i = 0; i < course.GetCount(); ++i)
            course.GetItem(i) += 0.3f;
        course.ResetCaches();
    }

    VSyntheticTrip trip;
    boost::shared_ptr<VDataSet> dataSet;
};

TEST_F(DerivedPlanGeometryTest, IdealPlanOfAStraightAndACurveFollowsTheirGeometry)
{
    // This one load also brings in the measured plan and the ideal plan, which are read below
    // without loads of their own.
    ASSERT_TRUE(dataSet->Load(PLAN_OFFSET)) << dataSet->GetLastError();
    const VPlan& plan = dataSet->GetPlan();
    const VIdealPlan& ideal = dataSet->GetIdealPlan(IDEAL_PLAN);
    ASSERT_EQ(plan.GetCount(), trip.frameCount);
    ASSERT_EQ(ideal.GetCount(), trip.frameCount);
    const VSyntheticCurvePlace& curve = trip.curves.at(0);
    // The ideal plan keeps to the measured one: the curve's marks describe the measured curve.
    const VParameter& offsets = dataSet->GetParameter(PLAN_OFFSET);
    // The first and last frames are left out of the comparison.
    EXPECT_LT(offsets.GetMaxAbs(1, trip.frameCount - 2), 0.5);
    // The curve turns the path by its angle: transitions count half.
    const auto heading = [&](std::size_t from, std::size_t to) {
        // The arguments are x before y, so the angle is counted from the y axis towards x, as a
        // course is counted from north.
        return std::atan2(ideal.GetItem(to).x - ideal.GetItem(from).x, ideal.GetItem(to).y - ideal.GetItem(from).y);
    };
    // The two 60 m transitions count as 60 m together, which with the 200 m body gives 260 / 600 =
    // 0.433 rad. The headings are taken at least 40 frames away from the curve, on the straights.
    const double angle = (60.0 + 200.0) / 600.0;
    EXPECT_NEAR(heading(curve.end + 40, curve.end + 200) - heading(curve.start - 200, curve.start - 40), angle, 1e-3);
    // Between the curve's ends a point of its body lies on the circle's arc: its distance from the
    // chord of the body equals the arc's sagitta.
    const VPlanePoint& a = ideal.GetItem(curve.bodyFirst);
    const VPlanePoint& b = ideal.GetItem(curve.bodyLast);
    const VPlanePoint& m = ideal.GetItem((curve.bodyFirst + curve.bodyLast) / 2);
    const double chord = std::hypot(b.x - a.x, b.y - a.y);
    // The cross product of the chord with the line to the point, divided by the chord's length, is
    // the point's perpendicular distance from the chord. For a 200 m arc of radius 600 m the chord
    // is about 199.1 m and the sagitta about 8.31 m.
    const double distance = std::fabs((b.x - a.x) * (a.y - m.y) - (a.x - m.x) * (b.y - a.y)) / chord;
    EXPECT_NEAR(distance, 600 - std::sqrt(600.0 * 600.0 - chord * chord / 4), 0.01);
}

TEST_F(DerivedPlanGeometryTest, IdealCourseAndTheCurvatureBandLoadFromTheirInputs)
{
    // Without model curves the trip is one straight: its ideal course runs linearly from the
    // course of the first frame to that of the last.
    ASSERT_TRUE(dataSet->Load(IDEAL_COURSE)) << dataSet->GetLastError();
    const VParameter& course = dataSet->GetParameter(COURSE);
    const VParameter& ideal = dataSet->GetParameter(IDEAL_COURSE);
    const std::size_t last = trip.frameCount - 1;
    EXPECT_FLOAT_EQ(ideal.GetItem(0), course.GetItem(0));
    EXPECT_FLOAT_EQ(ideal.GetItem(last), course.GetItem(last));
    EXPECT_NEAR(ideal.GetItem(last / 2), (course.GetItem(0) + course.GetItem(last)) / 2, 1e-3);

    ASSERT_TRUE(dataSet->Load(KRIV_L_F_LIRS)) << dataSet->GetLastError();
    EXPECT_EQ(dataSet->GetParameter(KRIV_L_F_LIRS).GetCount(), trip.frameCount);
    // The channel loaded above needs this one, which stays loaded in the data set as well.
    EXPECT_TRUE(dataSet->IsLoaded(KRIV_L_LIRS));
}

TEST_F(DerivedPlanGeometryTest, PlansAreLoadedOnceAndBuiltAgainAfterUnloading)
{
    ASSERT_TRUE(dataSet->Load(PLAN_OFFSET)) << dataSet->GetLastError();
    // A copy, not a reference: the plan is rebuilt below, and the old point is needed for
    // comparison.
    const VPlanePoint last = dataSet->GetPlan().GetItem(trip.frameCount - 1);
    // A change of course at frame 10 shifts the path after it, so the last point tells whether the
    // plan was rebuilt. The load that follows must keep the old plan, as nothing has unloaded it.
    dataSet->GetParameter(COURSE).GetItem(10) += 0.1f;
    ASSERT_TRUE(dataSet->Load(PLAN));
    EXPECT_EQ(dataSet->GetPlan().GetItem(trip.frameCount - 1), last);
    dataSet->Unload(PLAN);
    EXPECT_FALSE(dataSet->IsLoaded(PLAN));
    ASSERT_TRUE(dataSet->Load(PLAN));
    EXPECT_NE(dataSet->GetPlan().GetItem(trip.frameCount - 1), last);

    dataSet->Unload(MODEL_IDEAL_PLAN);
    // An unloaded ideal plan can still be asked for and reports itself as not loaded; only a code
    // that is no ideal plan throws.
    EXPECT_FALSE(dataSet->GetIdealPlan(MODEL_IDEAL_PLAN).IsLoaded());
    try
    {
        dataSet->GetIdealPlan(PLAN_ELEM_LIST);
        FAIL() << "an element list is no ideal plan";
    }
    catch (const VSimpleException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Некорректный код параметра");
        // The details hold the rejected code in brackets.
        EXPECT_EQ(e.GetDetails(), L"(94)");
        // The log shows where it was thrown.
        EXPECT_NE(e.GetLocation().find(L".cpp:"), std::wstring::npos) << e.GetLocation();
    }
}

} // namespace
