#pragma once

// The curve trip of the curve charts' tests: 800 m from 1000 m (4 frames a metre) with its
// a-priori information (1000 m kms), whose curve lists the tests fill with curves of their own.

#include "calclib/curves/curve.h"
#include "calclib/curves/curvelist.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "grlib/tests/providers/tripdataset.h"

#include <cstdint>
#include <functional>
#include <vector>

class VCurvesTripTest : public VTripDataSetTest
{
public:
    // The fixture trip, with the model curve block too when asked.
    static VSyntheticTripSpec CurveSpec(bool withModelCurves)
    {
        VSyntheticTripSpec spec = MakeCurveTripSpec();
        if (withModelCurves)
            spec.curveMarkBlocks.push_back(VCurveList::MODEL_CURVES_BLOCK);
        return spec;
    }

    // A curve with a mark of each list on every frame given: plan values 50000 / radius
    // (0 for a radius of 0, the ends of the transitions), level values as given, speeds 120/80.
    static VCurve MakeCurve(const std::vector<std::uint64_t>& frames, const std::vector<double>& radii,
                            const std::vector<double>& levels, bool isModel = true)
    {
        VCurve curve;
        for (std::size_t k = 0; k < frames.size(); ++k)
        {
            curve.AddPlanMark(frames[k], radii[k] == 0 ? 0 : 50000 / radii[k]);
            curve.AddLevelMark(frames[k], levels[k]);
        }
        curve.isModel = isModel;
        curve.speeds = VSpeeds(120, 80);
        return curve;
    }

    // A curve of one circular part of the radius (signed by its side) and level from frame
    // `from`: 60 m transitions around a circular part of `body` metres.
    static VCurve OneRadiusCurve(std::uint64_t from, double body, double radius, double level, bool isModel = true)
    {
        const auto bodyFrames = static_cast<std::uint64_t>(body * 4);
        return MakeCurve({from, from + 240, from + 240 + bodyFrames, from + 480 + bodyFrames}, {0, radius, radius, 0},
                         {0, level, level, 0}, isModel);
    }

protected:
    // The list of the code holds these curves, loaded.
    void SetCurves(std::int32_t code, std::vector<VCurve> curves)
    {
        dataSet->GetCurveList(code).Assign(std::move(curves), trip.frameCount);
        dataSet->SetLoaded(code);
    }

    // The parameter (loaded or not) holds value(frame) in every frame and is loaded.
    void SetParameter(std::int32_t code, const std::function<double(std::size_t)>& value)
    {
        VParameter& parameter = dataSet->GetParameter(code);
        parameter.Create(trip.frameCount, 1, 0.0f);
        for (std::size_t i = 0; i < trip.frameCount; ++i)
            parameter.GetItem(i) = static_cast<float>(value(i));
        dataSet->SetLoaded(code);
    }
};
