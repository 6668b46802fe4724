#pragma once

#include "grlib/actions/curvelistaction.h"

#include <memory>

class VAUIProgressDialog;
class VIBDatabase;

// The tool-bar actions that mark or fit a whole curve list under the chart's progress dialog,
// whose stop flag they poll between curves. Each is a tool-bar button with an icon of its own.

// The markings anew; each ends the marking of the active curve first and asks on the menu and
// the tool bar, since the list's curves are replaced. Always enabled. An empty progress dialog
// raises the null-pointer error.

// "Автоматическая разметка": from the curve sections the measurements show
// (VDataSet::AutomarkCurves).
class VAutomarkCurvesAction : public VCurveListAction
{
public:
    VAutomarkCurvesAction(const boost::shared_ptr<VDataSet>& dataSet,
                          const std::shared_ptr<VAUIProgressDialog>& progress, const std::wstring& name,
                          std::int32_t code);

    bool IsEnabled() const override;
    bool NeedsConfirmation() const override { return true; }
    std::wstring GetConfirmationQuestion() const override;
    void Execute() override;

private:
    std::shared_ptr<VAUIProgressDialog> progress;
};

// "Разметка по паспорту": from the passport curves of the a-priori information
// (VDataSet::TransferAprinfoCurves).
class VTransferAprinfoCurvesAction : public VCurveListAction
{
public:
    VTransferAprinfoCurvesAction(const boost::shared_ptr<VDataSet>& dataSet,
                                 const std::shared_ptr<VAUIProgressDialog>& progress, const std::wstring& name,
                                 std::int32_t code);

    bool IsEnabled() const override;
    bool NeedsConfirmation() const override { return true; }
    std::wstring GetConfirmationQuestion() const override;
    void Execute() override;

private:
    std::shared_ptr<VAUIProgressDialog> progress;
};

// "Разметка по нулевым линиям": from the plan and level zero lines
// (VDataSet::TransferZerolinesCurves). The chart's database connection is held for the chart's
// lifetime and not used; an empty one raises the null-pointer error too.
class VTransferZerolinesCurvesAction : public VCurveListAction
{
public:
    VTransferZerolinesCurvesAction(const boost::shared_ptr<VDataSet>& dataSet,
                                   const std::shared_ptr<VIBDatabase>& database,
                                   const std::shared_ptr<VAUIProgressDialog>& progress, const std::wstring& name,
                                   std::int32_t code);

    bool IsEnabled() const override;
    bool NeedsConfirmation() const override { return true; }
    std::wstring GetConfirmationQuestion() const override;
    void Execute() override;

private:
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VAUIProgressDialog> progress;
};

// "Оптимизация кривых": every curve normalised and optimised in turn (VDataSet::OptimizeCurves);
// a curve that fails is logged and the next one follows, a stop puts the curves back. The list
// is marked changed. Enabled while the list holds a curve; without a progress dialog it runs
// without progress and cannot be stopped.
class VOptimizeCurvesAction : public VCurveListAction
{
public:
    VOptimizeCurvesAction(const boost::shared_ptr<VDataSet>& dataSet,
                          const std::shared_ptr<VAUIProgressDialog>& progress, const std::wstring& name,
                          std::int32_t code);

    bool IsEnabled() const override;
    void Execute() override;

private:
    std::shared_ptr<VAUIProgressDialog> progress;
};
