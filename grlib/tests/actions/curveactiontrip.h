#pragma once

// The curve trip of the curve actions' tests (800 m from 1000 m, 4 frames a metre, one real curve
// of radius 600 m over frames 800-2080) with its course, the curvature from the course and the
// weighted level ready for the curve fits under loaded options, run once for each curve list: the marked curves
// (CURVE_MARKS) and the model ones (MODEL_CURVES), both stored with the fixture curve.

#include "calclib/dataset/derivedloaders.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "grlib/actions/actionroutes.h"
#include "grlib/tests/actions/routerecorder.h"
#include "grlib/tests/providers/curvestrip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class VCurveActionTest : public VCurvesTripTest, public ::testing::WithParamInterface<std::int32_t>
{
protected:
    void SetUp() override
    {
        Open(CurveSpec(true));
        ASSERT_TRUE(LoadCourseFromKurs(*dataSet));
        std::wstring reason;
        ASSERT_TRUE(ComputeCurvFromKurs(*dataSet, CURV_FROM_KURS, 0, reason)) << WStringToUtf8(reason);
        dataSet->SetLoaded(CURV_FROM_KURS);
        ASSERT_TRUE(dataSet->Load(LEVEL)) << WStringToUtf8(dataSet->GetLastError());
        const VParameter& level = dataSet->GetParameter(LEVEL);
        SetParameter(WEIGHTED_LEVEL, [&level](std::size_t i) { return level.GetItem(i); });
        for (const std::int32_t list : {CURVE_MARKS, MODEL_CURVES})
            ASSERT_TRUE(dataSet->Load(list)) << WStringToUtf8(dataSet->GetLastError());
    }

    std::int32_t Code() const { return GetParam(); }
    bool IsModel() const { return GetParam() == MODEL_CURVES; }
    VCurveList& Curves() { return dataSet->GetCurveList(Code()); }

    // The list holds these curves (taking the list's model flag), loaded, the one at `active`
    // being marked (none for -1), and nothing marked changed.
    void SetCurves(std::vector<VCurve> curves, std::int64_t active = -1)
    {
        for (VCurve& curve : curves)
            curve.isModel = IsModel();
        VCurvesTripTest::SetCurves(Code(), std::move(curves));
        Curves().SetActiveCurve(active);
        for (const std::int32_t code : std::vector<std::int32_t>(dataSet->GetChangedCodes().begin(),
                                                                 dataSet->GetChangedCodes().end()))
            dataSet->ClearChanged(code);
    }

    static std::vector<VCurveMark> PlanMarks(const VCurve& curve)
    {
        std::vector<VCurveMark> marks;
        for (std::size_t i = 0; i < curve.GetPlanMarkCount(); ++i)
            marks.push_back(curve.GetPlanMark(i));
        return marks;
    }

    static std::vector<VCurveMark> LevelMarks(const VCurve& curve) { return curve.GetLevelMarks(); }

    // The fits read the calculation options.
    const VNormOptions options{L"УТН-436/р"};
};

inline std::string CurveListName(const ::testing::TestParamInfo<std::int32_t>& info)
{
    return info.param == CURVE_MARKS ? "CurveMarks" : "ModelCurves";
}
