#pragma once

// The overstep kinds of the rails and of the wheel-rail contact: side wear and its summary over a
// curve, joint gaps too wide or closed, the elevation ramp of a curve ("tap") and its mismatch
// with the passport, and the wheel diameter check. The detectors decide that an overstep exists;
// the constructors decide its values, speed restriction, comments and exclusion. Degree is 0.

#include "calclib/oversteps/curvesectionfunctions.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/groupoversteps.h"

#include "baselib/signal/excess.h"
#include "baselib/signal/overstepcondition.h"
#include "baselib/signal/point.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

class VSituation;

// The next lower speed step of a wear restriction, with the rule of StepDownSpeeds over the wear
// ladder: under "УТН-436/р" rows of four speeds from 140/90/90/250 down to 50/50/50/50, otherwise
// the rows 80/70/70, 70/60/60 and 40/40/40 of the categories 0 to 2 only. A set no row lowers
// comes back unchanged.
VSpeeds WearStepDownSpeeds(const VSpeeds& speeds);

// The most severe of the oversteps by VOverstepSeverityLess, the first of equally severe ones.
// Throws "Item not found" for an empty list.
const boost::shared_ptr<VBasicOverstep>& GetWorstOverstep(const VOverstepSeries& oversteps);

// What the tap kinds and the curve detector read of a curve section. Every one of them refuses an
// empty section with the section's "Out of bounds" error.

// The steepest elevation ramp (mm/m, rounded to 0.01) over a base of 30 m, or of the section's span
// when shorter, placed in the middle of its window; the first of equal ramps. Categories 0 to 3
// read the level on the third base, the others that on the speed base. (0, 0) when no window
// spans the base.
VPoint GetTapPoint(const VCurveCalc& section, VSpeedCategory category);
// The set speeds that rate a ramp at x, as SPEED_CHANGE_ALGORITHM chooses: 1 and 2 those at x,
// otherwise the lowest over the working plan zero-line segment that holds x.
VSpeeds GetTapSpeeds(double x, const VSituation& situation);
// The lowest set speeds over the section's span.
VSpeeds GetSectionSpeeds(const VCurveCalc& section, const VSituation& situation);

// "Изн.лв" (33), "Изн.пр" (34) or "Изн" (4): a run of side wear above its norm on one rail side
// (-1 left, 1 right, anything else neither). Runs the restriction down the wear ladder while a
// part of the run long enough still exceeds the norm; a run that keeps its set speeds is marked
// close to unsafe and excluded.
class VWearOverstep : public VBasicOverstep
{
public:
    static constexpr std::uint32_t LEFT_TYPE = 33;
    static constexpr std::uint32_t RIGHT_TYPE = 34;
    static constexpr std::uint32_t TYPE = 4;

    // The run holds at least one sample; an empty one is refused as out of bounds.
    VWearOverstep(const VExcess& run, std::int32_t side, const VSituation& situation);

    int GetGroup() const override { return 2; }
};

// "крив. изн." (97): the wear oversteps of one curve, placed at the most severe of them.
class VSummaryWearOverstep : public VGroupOverstep
{
public:
    static constexpr std::uint32_t TYPE = 97;

    // At least one member; an empty list is an error. Not bound to the situation.
    explicit VSummaryWearOverstep(const VOverstepSeries& series);

    int GetGroup() const override { return 2; }
    // 50 when some member restricts speed and the summary is not excluded, else 0.
    int GetPenalty() const override;
    std::wstring GetDegreeText() const override { return std::wstring(); }
    std::wstring GetValueText() const override { return std::wstring(); }
    std::wstring GetLengthText() const override { return std::wstring(); }
};

// "Заз.лв" (21) or "Заз.пр" (22): one joint gap (mm) wider than its norm. Lowers the restriction
// by 5 km/h while the gap exceeds the restricting bands at it.
class VZazorOverstep : public VBasicOverstep
{
public:
    static constexpr std::uint32_t LEFT_TYPE = 21;
    static constexpr std::uint32_t RIGHT_TYPE = 22;

    VZazorOverstep(const VPoint& gap, double temperature, std::int32_t side, const VSituation& situation);

    int GetGroup() const override { return 2; }
    // The comments each after a blank, without the rail temperature ones ("12°C").
    std::wstring GetCommentText() const override;
    std::wstring GetLengthText() const override { return std::wstring(); }
    std::wstring GetPenaltyText() const override { return std::wstring(); }

    std::int32_t GetRailSide() const { return railSide; }
    double GetHoleDiameter() const { return holeDiameter; }
    double GetTemperature() const { return temperature; }
    bool IsNearFrog() const { return nearFrog; }

private:
    std::int32_t railSide;
    double holeDiameter;
    double temperature;
    bool nearFrog;
};

// "СЗ.лв" (39) or "СЗ.пр" (40): a run of closed joint gaps. Never restricts speed.
class VZeroZazorOverstep : public VBasicOverstep
{
public:
    static constexpr std::uint32_t LEFT_TYPE = 39;
    static constexpr std::uint32_t RIGHT_TYPE = 40;

    VZeroZazorOverstep(double from, double to, double gapValue, double temperature, std::int32_t side,
                       const VSituation& situation);

    int GetGroup() const override { return 2; }
    std::int32_t GetRailSide() const { return railSide; }

private:
    std::int32_t railSide;
};

// What the two kinds of a curve section share: the ends from its first and last sample, the
// centre from its middle one (n / 2), the frame data of the curvature on the speed base, no
// rail-profile frame codes; the value shown with two decimals ("0.85").
class VCurveSectionOverstep : public VBasicOverstep
{
public:
    int GetGroup() const override { return 1; }
    std::wstring GetValueText() const override;
    std::wstring GetDegreeText() const override { return std::wstring(); }
    std::wstring GetPenaltyText() const override { return std::wstring(); }

protected:
    // Also the length, the span rounded up. Refuses an empty section as out of bounds.
    void SetSectionPositions(const VCurveCalc& section, const VSituation& situation);
    // Excluded "Сбой аппаратуры" with the comment "сбой" when fewer than half the samples are good.
    void ExcludeCorruptSection(const VCurveCalc& section);
};

// "Укл" (59): the steepest elevation ramp of a curve section, rated for one speed category, whose
// speed is lowered by 5 km/h while the ramp is too steep for it.
class VTapOverstep : public VCurveSectionOverstep
{
public:
    static constexpr std::uint32_t TYPE = 59;

    // The section holds at least one sample; an empty one is refused as out of bounds.
    VTapOverstep(const VCurveCalc& section, VSpeedCategory category, const VSituation& situation);

    std::wstring GetLengthText() const override { return std::wstring(); }

    VSpeedCategory GetCategory() const { return category; }

private:
    VSpeedCategory category;
};

// "Доп.Aнп" (10083): the spread of the passport unbalanced acceleration over a curve section for
// one speed category. Never restricts speed.
class VTapMismatchOverstep : public VCurveSectionOverstep
{
public:
    static constexpr std::uint32_t TYPE = 10083;

    // The section holds at least one sample; an empty one is refused as out of bounds.
    VTapMismatchOverstep(const VCurveCalc& section, VSpeedCategory category, const VSituation& situation);

    VSpeedCategory GetCategory() const { return category; }

private:
    VSpeedCategory category;
};

// When a section gets a tap mismatch overstep: the mismatch above 0.2 over more than 20 m.
class VTapMismatchCondition : public VOverstepCondition
{
public:
    bool Test(double value, double length) const override;
};

// "диаметр колеса" (10038): the wheel diameter check at one place, "в норме" below 5 in absolute
// value. Shown nowhere, with no speeds.
class VWheelDiameterOverstep : public VBasicOverstep
{
public:
    static constexpr std::uint32_t TYPE = 10038;

    VWheelDiameterOverstep(double coordinate, double diameterValue, const VSituation& situation);

    int GetGroup() const override { return 3; }
    std::wstring GetLengthText() const override { return std::wstring(); }
    std::wstring GetRestrictionText() const override { return std::wstring(); }
    bool IsVisible() const override { return false; }
    bool IsVisibleSecondary() const override { return false; }
};
