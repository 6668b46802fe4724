#pragma once

#include "grlib/actions/curvelistaction.h"

#include <cstdint>
#include <string>

// The elevation side of the active curve of a curve list, edited on the level marks' chart. Each
// edit ends by emptying the curve's cache, marking the list changed, computing the model
// acceleration again (model curves) and refreshing the level difference. The step edits, the
// coordinate fixing and the constant level are stored in the curve's history first, so that
// VRestoreMarks undoes them.

// The base of the level edits: the end of every edit of the active curve.
class VCurveLevelAction : public VCurveListAction
{
protected:
    using VCurveListAction::VCurveListAction;

    // Empties the curve's cache, marks the list changed, computes the model acceleration again
    // (model curves) and refreshes the level difference.
    void FinishLevelEdit(const VCurve& curve) const;
};

// Ctrl+Up and Ctrl+Down: every inner level mark (all but the first and the last) 5 mm up or down,
// algebraically, so that on a curve of negative elevation "up" lessens its magnitude. A step whose
// marks then fail their check with signs is undone at once. Enabled while a curve is active and
// its level marks pass their check without signs.
class VIncreaseLevelAction : public VCurveLevelAction
{
public:
    VIncreaseLevelAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name, std::int32_t code);

    bool IsEnabled() const override;
    void Execute() override;
};

class VDecreaseLevelAction : public VCurveLevelAction
{
public:
    VDecreaseLevelAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name, std::int32_t code);

    bool IsEnabled() const override;
    void Execute() override;
};

// The level marks moved onto the frames of the plan marks of the same number, their elevations
// kept: every mark with all (Ctrl+V), else the inner marks 2 .. n-3 of a curve of more than four
// marks. Level marks not as many as the plan marks are built from the plan first. A mark goes only
// where a level mark may lie; marks that then break the mark rules are put back. Enabled while a
// curve is active.
class VFixLevelCoordinates : public VCurveLevelAction
{
public:
    VFixLevelCoordinates(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name, std::int32_t code,
                         bool all);

    bool IsEnabled() const override;
    void Execute() override;

private:
    const bool all;
};

// Every inner level mark takes the permitted elevation nearest to the curve's measured mean
// elevation (the lower of two equally near). Enabled as the level steps.
class VEqualizeLevel : public VCurveLevelAction
{
public:
    VEqualizeLevel(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name, std::int32_t code);

    bool IsEnabled() const override;
    void Execute() override;
};

// "Разметить как кривую большого радиуса": a curve given by its two end marks becomes one of a
// single circular part 20 m inside its ends, of the mean curvature from the course there, with
// level marks of 0 on the same frames; the plan is then computed again at the circular part.
// Not stored in the history: Ctrl+Z does not undo it. Enabled while a curve is active that has
// exactly two plan marks and no level marks.
class VMarkAsBRC : public VCurveLevelAction
{
public:
    VMarkAsBRC(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name, std::int32_t code);

    bool IsEnabled() const override;
    void Execute() override;
};
