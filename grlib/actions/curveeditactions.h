#pragma once

#include "grlib/actions/curvelistaction.h"

#include <memory>

class VAUIPropertyDialog;

// The edits of the active curve's marks, each undoable step by step with VRestoreMarks (the
// marks are stored in the curve's history first). Enabled while a curve is active and its plan
// marks pass VCurve::CheckPlanMarks without signs.

// Ctrl+Q: the plan marks normalised and fitted to the curvature, the level marks rebuilt and
// normalised; the plan recomputed at every plan mark and the level difference refreshed.
class VNormalizeCurve : public VCurveListAction
{
public:
    VNormalizeCurve(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name, std::int32_t code);

    bool IsEnabled() const override;
    void Execute() override;
};

// Ctrl+W: the plan marks scaled to the turn of the course and optimised; a curve of fewer than
// four plan marks fails with "Оптимизация невозможна. Меток на кривой меньше 4-х".
class VOptimizeCurve : public VCurveListAction
{
public:
    VOptimizeCurve(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name, std::int32_t code);

    bool IsEnabled() const override;
    void Execute() override;
};

// Ctrl+Z: one step back in the active curve's plan and level mark histories; enabled while a
// curve is active and either history holds a step.
class VRestoreMarks : public VCurveListAction
{
public:
    VRestoreMarks(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name, std::int32_t code);

    bool IsEnabled() const override;
    void Execute() override;
};

// "Установить радиусы": the radius of each circular part in whole metres, one field "Радиус n:"
// per part, edited in the property dialog; on OK the plan marks are fitted again with those radii
// held. A field that is no number ends the action before anything changed; a fit whose marks
// fail VCurve::CheckMarks with signs is undone, the curve and its history as before and nothing
// marked changed. Cancel changes nothing.
class VSetRadiusCurve : public VCurveListAction
{
public:
    // An empty dialog pointer raises the null-pointer error.
    VSetRadiusCurve(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name,
                    const std::shared_ptr<VAUIPropertyDialog>& dialog, std::int32_t code);

    bool IsEnabled() const override;
    void Execute() override;

private:
    std::shared_ptr<VAUIPropertyDialog> dialog;
};

// A radius field's value read back: the whole text a number (a comma counts as the decimal
// point), finite. Otherwise VSimpleException "Неверное значение радиуса" with the field's name
// and text in the details.
double ParseRadiusText(const std::wstring& field, const std::wstring& text);
