#pragma once

#include "baselib/math/angle.h"
#include "t6flib/coords/speeds.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

class VCurve;
class VDataSet;

// Per-curve values of a trip's curve list for the curve charts and passports: the model curves
// or the marked ones. Curve indexes (i) and element indexes (j) pass on unchecked; the list and
// the curve throw std::out_of_range themselves.
class VCurvesSource
{
public:
    // Loads the list chosen by model. A null data set raises the null-pointer error; errors of
    // the load pass to the caller.
    VCurvesSource(boost::shared_ptr<VDataSet> dataSet, bool model);
    // The model curves when they load, else the marked ones.
    explicit VCurvesSource(boost::shared_ptr<VDataSet> dataSet);

    bool IsModel() const { return model; }
    std::size_t GetCount() const;
    // Plan and level marks valid and equal in number, not empty; the signs are not tested.
    bool IsValid(std::size_t i) const;
    int GetOrientation(std::size_t i) const;
    const VCurve& GetCurve(std::size_t i) const;

    // Absolute coordinates (m) of the first and last plan (level) mark of the whole curve.
    double GetPlanStart(std::size_t i) const;
    double GetPlanEnd(std::size_t i) const;
    double GetLevelStart(std::size_t i) const;
    double GetLevelEnd(std::size_t i) const;

    // Radius element j: circular part j with its entry and exit transitions.
    std::size_t GetRadiusCount(std::size_t i) const;
    double GetRadiusStart(std::size_t i, int j) const;
    double GetRadiusEnd(std::size_t i, int j) const;
    double GetRadius(std::size_t i, int j) const;
    // Mean elevation of the circular part, mm.
    double GetRadiusLevel(std::size_t i, int j) const;
    double GetEntryLength(std::size_t i, int j) const;
    double GetCircleLength(std::size_t i, int j) const;
    double GetExitLength(std::size_t i, int j) const;
    // The turn of radius element j; WHOLE_CURVE gives that of the whole curve.
    VAngle GetTurnAngle(std::size_t i, int j) const;
    // The metres within the kilometre of the way coordinate of the element's start (end).
    float GetStartMetre(std::size_t i, int j) const;
    float GetEndMetre(std::size_t i, int j) const;

    // Plan element j.
    double GetElementLength(std::size_t i, std::size_t j) const;
    double GetElementRadius(std::size_t i, std::size_t j) const;
    bool IsRadiusElement(std::size_t i, std::size_t j) const;

    // The largest deviation from the ideal plan over the whole curve.
    double GetMaxPlanOffset(std::size_t i) const;
    // The status text, then " (comment)" when the curve has a comment.
    std::wstring GetTitle(std::size_t i) const;
    const VSpeeds& GetSpeeds(std::size_t i) const;

    // The passports' values of plan element j at the curve's speed of a category.
    // The set speed of the category, km/h; NoSpeed when not set.
    std::int32_t GetSpeed(std::size_t i, VSpeedCategory category) const;
    // The distance (m) between level marks j and j + 1 and the absolute mean of their values (mm).
    double GetLevelElementLength(std::size_t i, std::size_t j) const;
    double GetLevelElementElevation(std::size_t i, std::size_t j) const;
    // The largest model anp at the element's marks and its largest psi over it, to 0.01; 0 when
    // the category has no speed.
    double GetModelAnp(std::size_t i, std::size_t j, VSpeedCategory category) const;
    double GetModelPsi(std::size_t i, std::size_t j, VSpeedCategory category) const;
    // The elevation ramp of the element, mm/m to 0.01.
    double GetRamp(std::size_t i, std::size_t j) const;
    // Whole metres between the plan and the level mark at the element's start and at its end.
    std::pair<std::int64_t, std::int64_t> GetMarkOffsets(std::size_t i, std::size_t j) const;
    // The anp mismatch of the plan and the level mark at the element's start and at its end, to
    // 0.01; both 0 when the category has no speed.
    std::pair<double, double> GetAnpOffsets(std::size_t i, std::size_t j, VSpeedCategory category) const;
    // The permitted speeds of the element by its anp, its ramp and its psi (VCurve::GetElementVkr
    // ...); the psi search is the same for every category.
    std::int32_t GetVkr(std::size_t i, std::size_t j, VSpeedCategory category) const;
    std::int32_t GetVpr(std::size_t i, std::size_t j, VSpeedCategory category) const;
    std::int32_t GetViz(std::size_t i, std::size_t j, VSpeedCategory category) const;

private:
    double GetMarkCoord(std::size_t i, int kind, int position, int r) const;

    boost::shared_ptr<VDataSet> dataSet;
    bool model = false;
};
