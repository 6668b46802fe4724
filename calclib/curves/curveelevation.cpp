// Elevation modelling of curves: optimal, rational and equalised elevations of the level marks,
// and the permitted speed on a straight insertion between two curves.

#include "calclib/curves/curveelevation.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/math/numeric.h"
#include "baselib/math/trackformulas.h"
#include "baselib/text/strlib.h"
#include "calclib/curves/curve.h"
#include "calclib/dataset/dataset.h"
#include "calclib/norms/additionalconditions.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"

#include <boost/format.hpp>

#include <cmath>
#include <string>

namespace {

// Curvatures above this round the design radius to 10 m, others to 5 m.
constexpr double COARSE_ROUNDING_CURVATURE = 350;
// The length of a straight insertion that is always evaluated, m.
constexpr double INSERTION_LENGTH = 25;

// The marks the elevation can be modelled on: both lists valid with signs, and a plan mark for
// every level mark, since circular part i of the level takes the radius of plan mark i.
bool HasModelMarks(const VCurve& curve)
{
    return curve.CheckPlanMarks(true) && curve.CheckLevelMarks(true) &&
           curve.GetLevelMarkCount() <= curve.GetPlanMarkCount();
}

// The sign the modelled elevation takes: -1 for a curve whose plan marks sum below 0, else +1.
double ElevationSign(const VCurve& curve)
{
    return curve.GetOrientation() < 0 ? -1 : 1;
}

double CoordinateOf(VDataSet& dataSet, std::uint64_t frame)
{
    EnsureParameterLoaded(dataSet, ABS_COORD);
    return dataSet.GetAbsCoord().GetItem(frame);
}

// The message with the way coordinates ("km:m") of level marks i and i + 1 of the curve.
std::string NoElevationText(VDataSet& dataSet, const VCurve& curve, std::size_t i, const char* message)
{
    const auto wayCoord = [&](std::size_t mark) {
        const double x = CoordinateOf(dataSet, curve.GetLevelMark(mark).index);
        return WStringToUtf8(WayCoordToShortString(dataSet.GetAprinfo().GetRealCoord(x)));
    };
    return (boost::format(message) % wayCoord(i) % wayCoord(i + 1)).str();
}

// The end of a curve that faces an insertion: its last end (atEnd) or its first.
VCurveEndInfo GetInsertionEnd(VDataSet& dataSet, const VCurve& curve, bool atEnd)
{
    VCurveEndInfo end;
    const std::size_t lastPlanMark = curve.GetPlanMarkCount() - 1;
    double turn = 0;
    if (EnsureParameterLoaded(dataSet, COURSE))
    {
        const VParameter& course = dataSet.GetParameter(COURSE);
        turn = course.GetDifference(curve.GetPlanMark(0).index, curve.GetPlanMark(lastPlanMark).index);
    }
    end.sign = turn >= 0 ? 1 : -1;
    end.length = curve.GetElementLength(dataSet, atEnd ? lastPlanMark - 1 : 0);
    end.radius = curve.GetAvgRadius(dataSet, atEnd ? static_cast<int>(curve.GetRadiusCount()) - 1 : 0);
    end.ramp = curve.GetAvgLevelOtvod(dataSet, atEnd ? curve.GetLevelMarkCount() / 2 - 1 : 0);
    return end;
}

} // namespace

const VSpeedCategorySet& OptimalElevationCategories()
{
    static const VSpeedCategorySet categories = [] {
        VSpeedCategorySet result = CurveHighSpeedCategories();
        result.insert(SPEED_PASSENGER);
        return result;
    }();
    return categories;
}

double GetDesignRadius(double curvature)
{
    const double radius = RadiusToCurvature(std::fabs(curvature));
    return FloorToStep(radius, curvature > COARSE_ROUNDING_CURVATURE ? 10 : 5);
}

std::optional<double> FindOptimalElevation(double radius, const VSpeeds& speeds, bool check)
{
    // 50000 / R, the reciprocal both ways.
    const double curvature = CurvatureToRadius(radius);
    const auto accept = [&](double level) {
        if (!check)
            return true;
        for (const VSpeedCategory category : OptimalElevationCategories())
        {
            if (speeds.HasSpeed(category) &&
                VModelAnpCondition(category, radius).Test(CalcAnp(speeds.GetSpeed(category), curvature, level), 0))
                return false;
        }
        return true;
    };
    const std::int32_t average = speeds.GetSpeed(SPEED_AVERAGE_FREIGHT);
    return FindStandardLevel(accept, [&](double level) { return std::fabs(CalcAnp(average, curvature, level)); });
}

double VCurve::CreateLevelOptimal(VDataSet& dataSet)
{
    if (!HasModelMarks(*this))
        return 0;
    SyncLevelMarkFrames(dataSet, true);
    cache.Clear();
    const double sign = ElevationSign(*this);
    double last = 0;
    for (std::size_t i = 1; i + 1 < levelMarks.size(); i += 2)
    {
        const std::optional<double> level = FindOptimalElevation(GetDesignRadius(planMarks[i].value), speeds, true);
        if (!level)
            throw RUNTIME_ERROR(NoElevationText(
                dataSet, *this, i, "Невозможно подобрать оптимальное возвышение. Кривая с координатами %1% - %2%"));
        last = sign * *level;
        levelMarks[i].value = levelMarks[i + 1].value = last;
    }
    return last;
}

void VCurve::CreateLevelRational(VDataSet& dataSet)
{
    if (!HasModelMarks(*this))
        return;
    CreateLevelFact(dataSet);
    cache.Clear();
    const double sign = ElevationSign(*this);
    const std::int32_t passenger = speeds.GetSpeed(SPEED_PASSENGER);
    const std::int32_t average = speeds.GetSpeed(SPEED_AVERAGE_FREIGHT);
    for (std::size_t i = 1; i + 1 < levelMarks.size(); i += 2)
    {
        const double radius = GetDesignRadius(planMarks[i].value);
        const double curvature = CurvatureToRadius(radius);
        const VModelAnpCondition passengerNorm(SPEED_PASSENGER, radius);
        const VModelAnpCondition averageNorm(SPEED_AVERAGE_FREIGHT, radius);
        const double present = levelMarks[i].value;
        const std::optional<double> level = FindStandardLevel(
            [&](double h) {
                return !passengerNorm.Test(CalcAnp(passenger, curvature, h), 0) &&
                       !averageNorm.Test(CalcAnp(average, curvature, h), 0);
            },
            [&](double h) { return std::fabs(present - sign * h); });
        if (!level)
            throw RUNTIME_ERROR(NoElevationText(
                dataSet, *this, i, "Невозможно подобрать рациональное возвышение. Кривая с координатами %1% - %2%"));
        levelMarks[i].value = levelMarks[i + 1].value = sign * *level;
    }
}

void VCurve::EqualizeLevel(VDataSet& dataSet)
{
    const double level = RoundToStandardLevel(GetAvgMeasuredLevel(dataSet, WHOLE_CURVE) * GetOrientation());
    for (std::size_t i = 1; i + 1 < levelMarks.size(); ++i)
        levelMarks[i].value = level;
    cache.Clear();
}

std::int32_t GetInsertionSpeed(VDataSet& dataSet, const VCurve& previous, const VCurve& next)
{
    for (const VCurve* curve : {&previous, &next})
    {
        if (curve->GetPlanMarkCount() < 4 || curve->GetLevelMarkCount() < 4)
            return NoSpeed;
    }
    const double length = next.GetElementStartCoord(dataSet, 0) -
                          previous.GetElementEndCoord(dataSet, previous.GetPlanMarkCount() - 2);
    const VCalcOptions& options = VSingleton<VCalcOptions>::CheckInitialized(VSingleton<VCalcOptions>::Instance());
    if (length > INSERTION_LENGTH + options.GetOption(L"INSERTION_LENGTH_TOLERANCE").GetDouble())
        return NoSpeed;
    const int speed =
        CalcInsertionSpeed(GetInsertionEnd(dataSet, previous, true), GetInsertionEnd(dataSet, next, false), length);
    return speed < 0 ? NoSpeed : speed;
}
