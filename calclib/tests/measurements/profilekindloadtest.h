#pragma once

// What the tests of the loaders of slope changes, irregularities and accelerations share beside
// the kind tests' fixture: trips with two items of each of these kinds and values of a parameter
// chosen by the test.

#include "calclib/dataset/dataset.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/oversteps/accelerationoverstep.h"
#include "calclib/oversteps/jaggyprofileoverstep.h"
#include "calclib/tests/measurements/kindloadtest.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class VProfileKindLoadTest : public VKindLoadTest
{
public:
    // Trips of the fixture way with two items of a kind each, their header rows written.
    // The gradient steps up by 6 per mille at 11500 m and down again at 12500 m: a 10 m slope
    // change at each step, too small for the 25 m base.
    boost::shared_ptr<VDataSet> OpenSlopeTrip(const std::string& name)
    {
        const auto dataSet = OpenTrip(nullptr, MeasurementTripSpec(5000), name);
        Fill(*dataSet, GRADIENT, [](std::size_t i) { return i >= FrameOf(11500) && i < FrameOf(12500) ? 6.0 : 0.0; });
        return dataSet;
    }
    // A vertical run of 0.8 m/s² over 3 m from 11500 m and a horizontal one of 0.3 m/s² from
    // 12500 m: one run each, of the first threshold pair.
    boost::shared_ptr<VDataSet> OpenBodyAccelerationTrip(const std::string& name)
    {
        VSyntheticTripSpec spec = MeasurementTripSpec(5000);
        spec.codes.push_back(USK_VERT);
        spec.codes.push_back(USK_HOR);
        const auto dataSet = OpenTrip(nullptr, spec, name);
        Fill(*dataSet, USK_VERT, [](std::size_t i) { return i >= FrameOf(11500) && i < FrameOf(11512) ? 0.8 : 0.0; });
        Fill(*dataSet, USK_HOR, [](std::size_t i) { return i >= FrameOf(12500) && i < FrameOf(12512) ? 0.3 : 0.0; });
        return dataSet;
    }
    // A trip with profile and curve marks whose irregularity lists hold one profile irregularity
    // of degree 1 at 10900 m and one plan irregularity of degree 2 at 10700 m, 10 m long each, in
    // km 10, which has no bridge zone, switch or station.
    boost::shared_ptr<VDataSet> OpenIrregularityTrip(const std::string& name)
    {
        const auto dataSet = OpenTrip(nullptr, IrregularitySpec(), name);
        SetIrregularities(*dataSet);
        return dataSet;
    }
    // Those irregularities, each list only when the trip has its marks.
    static void SetIrregularities(VDataSet& dataSet)
    {
        const VAprinfo& aprinfo = dataSet.GetAprinfo();
        if (dataSet.FileHasParameter(PROF_MARKS))
            ReplaceOversteps(dataSet, JAGGY_PROFILE_OVERSTEP,
                             {boost::make_shared<VJaggyProfileOverstep>(10895, 10905, 10900, -12.5, 1.25, 1, aprinfo)});
        if (dataSet.FileHasParameter(CURVE_MARKS))
            ReplaceOversteps(dataSet, JAGGY_PLAN_OVERSTEP,
                             {boost::make_shared<VJaggyPlanOverstep>(10695, 10705, 10700, 21.5, 2.5, 2, aprinfo)});
    }
    // A trip whose acceleration lists hold one horizontal overstep over the frames of
    // [12296, 12304] m and one vertical overstep over [12696, 12704] m.
    boost::shared_ptr<VDataSet> OpenJaggyAccelerationTrip(const std::string& name)
    {
        const auto dataSet = OpenTrip(nullptr, IrregularitySpec(), name);
        SetAccelerations(*dataSet);
        return dataSet;
    }
    static void SetAccelerations(VDataSet& dataSet)
    {
        EXPECT_TRUE(dataSet.Load(JAGGY_PLAN)) << WStringToUtf8(dataSet.GetLastError());
        EXPECT_TRUE(dataSet.Load(JAGGY_PROFILE)) << WStringToUtf8(dataSet.GetLastError());
        ReplaceOversteps(dataSet, ACCELERATION_HORIZONTAL_OVERSTEP,
                         {boost::make_shared<VAccelerationHorizontalOverstep>(Stretch(12296, 12304, 0.4),
                                                                               dataSet.GetAprinfo())});
        ReplaceOversteps(dataSet, ACCELERATION_VERTICAL_OVERSTEP,
                         {boost::make_shared<VAccelerationVerticalOverstep>(Stretch(12696, 12704, -0.6),
                                                                             dataSet.GetAprinfo())});
    }

    // The trip of the irregularity kinds: the default channels with the pitch and the altitude,
    // two profile marks and a marked curve.
    static VSyntheticTripSpec IrregularitySpec()
    {
        VSyntheticTripSpec spec = MeasurementTripSpec(5000);
        for (std::int32_t code : VSyntheticTripSpec::ProfileCodes())
            spec.codes.push_back(code);
        spec.profileMarks = {{10600, 0, false}, {15400, 0, false}};
        VSyntheticCurve curve;
        curve.start = 13500;
        curve.entry = 50;
        curve.body = 200;
        curve.exit = 50;
        curve.radius = 1000;
        curve.level = 50;
        spec.curves = {curve};
        spec.curveMarkBlocks = {15};
        return spec;
    }

    // A run of the value over the frames from a to b (m), its peak at the frame of the middle and
    // half the value elsewhere.
    static boost::shared_ptr<VExcess> Stretch(double a, double b, double value)
    {
        std::deque<VPoint> points;
        for (std::size_t i = FrameOf(a); i <= FrameOf(b); ++i)
            points.emplace_back(X(i), i == FrameOf((a + b) / 2) ? value : value / 2);
        return boost::make_shared<VExcess>(points, std::deque<VPoint>());
    }

    // The absolute coordinate of a frame of the trips of MeasurementTripSpec, and the frame of a
    // coordinate.
    static double X(std::size_t frame) { return 10500 + syntheticFrameStep * double(frame); }
    static std::size_t FrameOf(double x) { return static_cast<std::size_t>((x - 10500) / syntheticFrameStep + 0.5); }

protected:
    // The loaded parameter with value(frame) in every frame and no corrupt flag.
    static VParameter& Fill(VDataSet& dataSet, std::int32_t code, const std::function<double(std::size_t)>& value)
    {
        EXPECT_TRUE(dataSet.Load(code)) << WStringToUtf8(dataSet.GetLastError());
        VParameter& parameter = dataSet.GetParameter(code);
        std::vector<float> values(parameter.GetCount());
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<float>(value(i));
        parameter.SetValues(values);
        if (parameter.GetCorrupt())
            for (std::size_t i = 0; i < values.size(); ++i)
                parameter.GetCorrupt()->Set(i, false);
        return parameter;
    }
};
