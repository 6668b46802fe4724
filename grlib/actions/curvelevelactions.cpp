/*
 * Changes the elevation marks of the active curve and brings everything derived from them up to
 * date. Each Execute looks the curve up again and does nothing when there is none, then alters the
 * marks through VCurve. Most edits share one ending, FinishLevelEdit. The conversion to a curve of
 * large radius spells those steps out itself, because it also alters the plan, which has to be
 * recomputed in between.
 */
#include "grlib/actions/curvelevelactions.h"

#include "calclib/curves/curve.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"

namespace {

// The level step, mm.
constexpr double LEVEL_STEP = 5;

bool HasLevelMarksToEdit(const VCurve* curve)
{
    return curve != nullptr && curve->CheckLevelMarks(false);
}

} // namespace

void VCurveLevelAction::FinishLevelEdit(const VCurve& curve) const
{
    // The cache is emptied before the recomputations, so that they cannot start from values cached
    // for the old marks.
    curve.GetCache().Clear();
    dataSet->MarkChanged(code);
    RefreshModelAcceleration();
    dataSet->CalcDiffLevel(IsModel());
}

VIncreaseLevelAction::VIncreaseLevelAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name,
                                           std::int32_t code)
    : VCurveLevelAction(dataSet, name, code)
{
}

bool VIncreaseLevelAction::IsEnabled() const
{
    return HasLevelMarksToEdit(FindActiveCurve());
}

void VIncreaseLevelAction::Execute()
{
    VCurve* curve = FindActiveCurve();
    if (curve == nullptr)
        return;
    curve->IncreaseLevel(LEVEL_STEP);
    FinishLevelEdit(*curve);
}

VDecreaseLevelAction::VDecreaseLevelAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name,
                                           std::int32_t code)
    : VCurveLevelAction(dataSet, name, code)
{
}

bool VDecreaseLevelAction::IsEnabled() const
{
    return HasLevelMarksToEdit(FindActiveCurve());
}

void VDecreaseLevelAction::Execute()
{
    VCurve* curve = FindActiveCurve();
    if (curve == nullptr)
        return;
    curve->DecreaseLevel(LEVEL_STEP);
    FinishLevelEdit(*curve);
}

VFixLevelCoordinates::VFixLevelCoordinates(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name,
                                           std::int32_t code, bool all)
    : VCurveLevelAction(dataSet, name, code), all(all)
{
}

bool VFixLevelCoordinates::IsEnabled() const
{
    return FindActiveCurve() != nullptr;
}

void VFixLevelCoordinates::Execute()
{
    VCurve* curve = FindActiveCurve();
    if (curve == nullptr)
        return;
    // Stored ahead of both the rebuild and the move, so that the history holds the marks as they
    // were before either.
    curve->StoreMarks();
    // Marks are paired by number, which needs equally many on both sides: 4 plan marks against 0
    // level marks lead to a rebuild, while 4 against 4 keep the existing level marks.
    if (curve->GetLevelMarkCount() != curve->GetPlanMarkCount())
        curve->RebuildLevelMarks(*dataSet);
    curve->SyncLevelMarkFrames(*dataSet, all);
    FinishLevelEdit(*curve);
}

VEqualizeLevel::VEqualizeLevel(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name,
                               std::int32_t code)
    : VCurveLevelAction(dataSet, name, code)
{
}

bool VEqualizeLevel::IsEnabled() const
{
    return HasLevelMarksToEdit(FindActiveCurve());
}

void VEqualizeLevel::Execute()
{
    VCurve* curve = FindActiveCurve();
    if (curve == nullptr)
        return;
    // The history entry has to precede the change; stored afterwards, it would hold the marks
    // already equalized.
    curve->StoreMarks();
    curve->EqualizeLevel(*dataSet);
    FinishLevelEdit(*curve);
}

VMarkAsBRC::VMarkAsBRC(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name, std::int32_t code)
    : VCurveLevelAction(dataSet, name, code)
{
}

bool VMarkAsBRC::IsEnabled() const
{
    const VCurve* curve = FindActiveCurve();
    return curve != nullptr && curve->GetPlanMarkCount() == 2 && curve->GetLevelMarkCount() == 0;
}

void VMarkAsBRC::Execute()
{
    VCurve* curve = FindActiveCurve();
    if (curve == nullptr)
        return;
    curve->MarkAsBigRadius(*dataSet);
    curve->GetCache().Clear();
    dataSet->MarkChanged(code);
    // Must follow MarkAsBigRadius: until then plan mark 1 is the curve's end, afterwards it is the
    // start of the circular part, whose frame is wanted here.
    RecalcPlanAtArc(*curve);
    RefreshModelAcceleration();
    dataSet->CalcDiffLevel(IsModel());
}
