#pragma once

#include "grlib/actions/curvelistaction.h"

// Edits of a curve list as a whole, each asking first on the menu and the tool bar.

// "Удалить все кривые": every curve of the list and every half-curve section of the side-track
// list go; both lists are marked changed, so that the saved trip keeps no half-curve section
// whose curve is gone, and the plan and the level difference are recomputed over the whole
// trip. Enabled while the list holds a curve. Stored side-track sections that cannot be read end
// the action before anything changed.
class VDeleteAllCurvesAction : public VCurveListAction
{
public:
    VDeleteAllCurvesAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name, std::int32_t code);

    bool IsEnabled() const override;
    bool NeedsConfirmation() const override { return true; }
    std::wstring GetConfirmationQuestion() const override;
    void Execute() override;
};

// "Удалить разметку прямых": every straight mark goes and the plan of the list's curves is
// recomputed; enabled while there is a straight mark.
class VDeleteAllLinesAction : public VCurveListAction
{
public:
    VDeleteAllLinesAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name, std::int32_t code);

    bool IsEnabled() const override;
    bool NeedsConfirmation() const override { return true; }
    std::wstring GetConfirmationQuestion() const override;
    void Execute() override;
};

// Copies the curves of the other list into this one (VDataSet::CopyCurves): copies into the
// model list take their a-priori speeds; an empty source is logged ("Исходная разметка
// отсутствует"). Always enabled.
class VCopyCurvesAction : public VCurveListAction
{
public:
    VCopyCurvesAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name, std::int32_t code);

    bool IsEnabled() const override;
    bool NeedsConfirmation() const override { return true; }
    std::wstring GetConfirmationQuestion() const override;
    void Execute() override;
};

// The question of the actions that replace a whole marking.
std::wstring ReplaceMarkingQuestion();
