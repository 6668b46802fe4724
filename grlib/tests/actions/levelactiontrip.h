#pragma once

// The curve trip of the level and model-curve action tests, whose curve lists the tests fill,
// with one curve made active where a test marks one.

#include "calclib/curves/curve.h"
#include "calclib/curves/curvelist.h"
#include "grlib/tests/providers/curvestrip.h"

#include <cstdint>
#include <vector>

class VLevelActionTest : public VCurvesTripTest
{
protected:
    void SetUp() override { Open(CurveSpec(false)); }

    // The list of the code holds the curves, each of that list's model flag, and is not marked
    // changed; the one at active (none for -1) is being marked.
    void SetList(std::int32_t code, std::vector<VCurve> curves, std::int64_t active = -1)
    {
        for (VCurve& curve : curves)
            curve.isModel = code == MODEL_CURVES;
        dataSet->GetCurveList(code).ClearCurves();
        SetCurves(code, std::move(curves));
        dataSet->ClearChanged(code);
        if (active >= 0)
            dataSet->GetCurveList(code).SetActiveCurve(active);
    }

    VCurve& Curve(std::int32_t code, std::size_t i) { return dataSet->GetCurveList(code).GetItem(i); }

    static std::vector<double> LevelValues(const VCurve& curve)
    {
        std::vector<double> values;
        for (std::size_t i = 0; i < curve.GetLevelMarkCount(); ++i)
            values.push_back(curve.GetLevelMark(i).value);
        return values;
    }
    static std::vector<std::uint64_t> LevelFrames(const VCurve& curve)
    {
        std::vector<std::uint64_t> frames;
        for (std::size_t i = 0; i < curve.GetLevelMarkCount(); ++i)
            frames.push_back(curve.GetLevelMark(i).index);
        return frames;
    }
    static std::vector<double> PlanValues(const VCurve& curve)
    {
        std::vector<double> values;
        for (std::size_t i = 0; i < curve.GetPlanMarkCount(); ++i)
            values.push_back(curve.GetPlanMark(i).value);
        return values;
    }
    static std::vector<std::uint64_t> PlanFrames(const VCurve& curve)
    {
        std::vector<std::uint64_t> frames;
        for (std::size_t i = 0; i < curve.GetPlanMarkCount(); ++i)
            frames.push_back(curve.GetPlanMark(i).index);
        return frames;
    }

    // The fixture curve's frames: 200 m of radius 600 m between 60 m transitions.
    static constexpr std::uint64_t CURVE_FRAMES[] = {800, 1040, 1840, 2080};
};
