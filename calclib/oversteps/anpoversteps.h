#pragma once

// The overstep kinds of the unbalanced (lateral) acceleration of a curve, "Анп", and of its rate of
// change along the track, "Пси". Both grow with the train's speed, so each kind is decided for one
// speed category and lowers that category's speed until the norm is met.

#include "calclib/oversteps/curvesectionfunctions.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/groupoversteps.h"

#include "baselib/signal/excess.h"
#include "baselib/signal/overstepcondition.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class VSituation;

// The speed of a category at x as SPEED_CHANGE_ALGORITHM chooses it: 1 the set speed at x, 2 the
// speed with the ramps of speed changes, otherwise the lowest speed over the working plan
// zero-line segment that holds x (the speed at x outside the line); -1 when there is none.
std::int32_t GetAnpSpeed(double x, VSpeedCategory category, const VSituation& situation);

// Whether the category reads the curvature and level on the speed base (the high-speed kinds 4 to
// 10 and 13); the others read them on the third base.
bool UsesSpeedBase(VSpeedCategory category);

// The unbalanced acceleration of a sample at the speed, with the sample's curvature and level of
// the category, not rounded and without the curve's sign.
double GetSampleAnp(const VCurveSample& sample, VSpeedCategory category, double speed);

// Neither the curvature nor the level of the category is flagged corrupt.
bool IsUsableSample(const VCurveSample& sample, VSpeedCategory category);

// +1 when the section's mean raw curvature is 0 or above, else -1.
double GetCurveSign(const VCurveCalc& section);

// The mean anp (with the curve's sign) of the usable samples that have a speed of their own,
// each at that speed capped by `cap` when given; 0 when there is none; rounded to 0.01.
double GetAverageAnp(const VCurveCalc& section, VSpeedCategory category, std::optional<std::int32_t> cap,
                     const VSituation& situation);

struct VAnpPeak
{
    double coordinate = 0;
    // Rounded to 0.01, with the curve's sign.
    double anp = 0;
};

// The usable sample of the largest rounded anp (the first one on ties) at the speed `speedAt` gives
// for it, samples without a speed skipped; only within `range` when given. The search starts from
// anp 0 at coordinate 0, so the result is never below 0.
VAnpPeak FindLargestAnp(const VCurveCalc& section, VSpeedCategory category,
                        const std::function<std::int32_t(const VCurveSample&)>& speedAt,
                        const std::optional<VInterval>& range = std::nullopt);

struct VPsiRecord
{
    // The middle of the window's first and last coordinates.
    double coordinate = 0;
    // |psi| rounded to 0.01.
    double psi = 0;
};

// Slides a window over the samples in order: once it spans the psi base of its speed, records
// the psi between its first and last sample and drops its first one. `speedAt` gives a window's
// speed from the middle of its ends; a speed of -1 counts as that number. No sample is skipped.
std::vector<VPsiRecord> GetPsiWindows(const VCurveCalc& section, VSpeedCategory category,
                                      const std::function<std::int32_t(double)>& speedAt);

// "Анп" (56): the average unbalanced acceleration over a curve section of one category.
class VAnpAverageOverstep : public VBasicOverstep
{
public:
    static constexpr std::uint32_t TYPE = 56;
    // The section holds at least one sample; an empty one is refused as out of bounds.
    VAnpAverageOverstep(const VCurveCalc& section, VSpeedCategory category, const VSituation& situation);

    int GetGroup() const override { return 1; }
    std::wstring GetValueText() const override;
    std::wstring GetDegreeText() const override { return std::wstring(); }
    std::wstring GetLengthText() const override { return std::wstring(); }
    std::wstring GetPenaltyText() const override { return std::wstring(); }

    VSpeedCategory GetCategory() const { return category; }

private:
    // The median of the coordinates of the samples whose speed is above the final restriction.
    void MoveCentre(const VCurveCalc& section, const VSituation& situation);

    VSpeedCategory category;
};

// "Анп на радиусе" (105): the average oversteps of one section that restrict speed, gathered.
class VAnpAverageGroupOverstep : public VGroupOverstep
{
public:
    static constexpr std::uint32_t TYPE = 105;
    // At least one member; an empty list is an error.
    VAnpAverageGroupOverstep(const VOverstepSeries& series, const VSituation& situation);

    // Some member of code 56 restricts speed.
    bool HasRestriction() const override;
    // 50 when it restricts speed and is not excluded, else 0.
    int GetPenalty() const override;
    std::wstring GetValueText() const override { return std::wstring(); }
    std::wstring GetDegreeText() const override { return std::wstring(); }
    std::wstring GetLengthText() const override { return std::wstring(); }
};

// What the run-based kinds share: the position of the run without the rail-profile frame codes,
// the value its largest one rounded to 0.01, the set speeds at the centre and the a-priori context.
class VAnpRunOverstep : public VBasicOverstep
{
public:
    int GetGroup() const override { return 1; }
    std::wstring GetValueText() const override;
    std::wstring GetDegreeText() const override { return std::wstring(); }
    std::wstring GetPenaltyText() const override { return std::wstring(); }

    VSpeedCategory GetCategory() const { return category; }

protected:
    VAnpRunOverstep(const VExcess& run, VSpeedCategory category, std::uint32_t code, const VSituation& situation);
    // Lowers the category's restriction by 5 km/h while it is above 0 and the test holds at it.
    void LowerWhile(const std::function<bool(std::int32_t)>& exceeds);
    // The category name when nothing is restricted, "дз" on a subgrade mark under "УТН-436/р".
    void AddCategoryComments();

    VSpeedCategory category;
};

// "Аг" (57): a run of the unbalanced acceleration signal above its norm.
class VAnpHorizontalOverstep : public VAnpRunOverstep
{
public:
    static constexpr std::uint32_t TYPE = 57;
    VAnpHorizontalOverstep(const boost::shared_ptr<VExcess>& run, const VCurveCalc& section,
                           VSpeedCategory category, const VSituation& situation);
};

// "Пси" (58): a run of the psi signal above its norm.
class VPsiOverstep : public VAnpRunOverstep
{
public:
    static constexpr std::uint32_t TYPE = 58;
    VPsiOverstep(const boost::shared_ptr<VExcess>& run, const VCurveCalc& section, VSpeedCategory category,
                 const VSituation& situation);

    std::wstring GetLengthText() const override { return std::wstring(); }
    std::wstring GetCommentText() const override { return std::wstring(); }
};

// "Уск" (19): the older rating of a section by its largest unbalanced acceleration, of the
// passenger category (VAnpOverstepOld) or of Talgo trains (VAnpOverstepTalgo).
class VAnpOverstepOldBase : public VBasicOverstep
{
public:
    static constexpr std::uint32_t TYPE = 19;

    int GetGroup() const override { return 1; }
    std::wstring GetDegreeText() const override { return std::wstring(); }
    std::wstring GetPenaltyText() const override { return std::wstring(); }

protected:
    // The section holds at least one sample; an empty one is refused as out of bounds.
    VAnpOverstepOldBase(const VCurveCalc& section, VSpeedCategory category, const VOverstepCondition& condition,
                        const VSituation& situation);
};

class VAnpOverstepOld : public VAnpOverstepOldBase
{
public:
    VAnpOverstepOld(const VCurveCalc& section, const VSituation& situation);
};

class VAnpOverstepTalgo : public VAnpOverstepOldBase
{
public:
    VAnpOverstepTalgo(const VCurveCalc& section, const VSituation& situation);
};

// "Пси" (58): the older rating of a section by its largest psi, of the passenger category
// (VPsiOverstepOld) or of Talgo trains (VPsiOverstepTalgo). Never restricts, no comments.
class VPsiOverstepOldBase : public VBasicOverstep
{
public:
    static constexpr std::uint32_t TYPE = 58;

    int GetGroup() const override { return 1; }
    std::wstring GetDegreeText() const override { return std::wstring(); }
    std::wstring GetLengthText() const override { return std::wstring(); }
    std::wstring GetPenaltyText() const override { return std::wstring(); }

protected:
    // The section holds at least one sample; an empty one is refused as out of bounds.
    VPsiOverstepOldBase(const VCurveCalc& section, VSpeedCategory category, const VSituation& situation);
};

class VPsiOverstepOld : public VPsiOverstepOldBase
{
public:
    VPsiOverstepOld(const VCurveCalc& section, const VSituation& situation);
};

class VPsiOverstepTalgo : public VPsiOverstepOldBase
{
public:
    VPsiOverstepTalgo(const VCurveCalc& section, const VSituation& situation);
};
