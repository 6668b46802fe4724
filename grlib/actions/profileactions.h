#pragma once

#include "grlib/actions/action.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

class VAUIProgressDialog;
class VDataSet;
class VIBDatabase;

// The actions of a trip chart over the profile marks (PROF_MARKS) of the data set, which does the
// marking itself. The marks stay unsaved until the data set is saved. Each action that needs the
// measured profile (PROFILE) raises the reason it cannot be loaded instead of ending as if it had
// run.

// "Автоматическая разметка профиля" (VDataSet::MarkProfile): the marks are placed anew, so the
// menu and the tool bar ask first. Always enabled. An empty data set raises the null-pointer
// error; without a progress dialog it runs without progress and cannot be stopped.
class VAutomarkProfileAction : public VAction
{
public:
    VAutomarkProfileAction(const boost::shared_ptr<VDataSet>& dataSet,
                           const std::shared_ptr<VAUIProgressDialog>& progress);

    bool NeedsConfirmation() const override { return true; }
    std::wstring GetConfirmationQuestion() const override;
    void Execute() override;

private:
    boost::shared_ptr<VDataSet> dataSet;
    std::shared_ptr<VAUIProgressDialog> progress;
};

// "Оптимизация разметки профиля" (OptimizeProfileMarks): enabled from three marks on, when there
// is an inner mark to move. Raises the reason the deviation from the ideal profile cannot be
// computed. The pointers as for VAutomarkProfileAction.
class VOptimizeProfileAction : public VAction
{
public:
    VOptimizeProfileAction(const boost::shared_ptr<VDataSet>& dataSet,
                           const std::shared_ptr<VAUIProgressDialog>& progress);

    bool IsEnabled() const override;
    void Execute() override;

private:
    boost::shared_ptr<VDataSet> dataSet;
    std::shared_ptr<VAUIProgressDialog> progress;
};

// "Разметка по предыдущим проездам" (VDataSet::LoadProfileMarksFromDB): the marks are replaced by
// the element boundaries of the reference trips in the database, so the menu and the tool bar ask
// first; without such trips the data set's error leaves the marks as they were. Always enabled.
// An empty data set, database or progress dialog raises the null-pointer error.
class VTransferMeasuredProfileAction : public VAction
{
public:
    VTransferMeasuredProfileAction(const boost::shared_ptr<VDataSet>& dataSet,
                                   const std::shared_ptr<VIBDatabase>& database,
                                   const std::shared_ptr<VAUIProgressDialog>& progress);

    bool NeedsConfirmation() const override { return true; }
    std::wstring GetConfirmationQuestion() const override;
    void Execute() override;

private:
    boost::shared_ptr<VDataSet> dataSet;
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VAUIProgressDialog> progress;
};

// Every mark takes the height of the measured profile at its frame; the profile elements and what
// is derived from them are computed again and the marks marked changed. Enabled while there is a
// mark. An empty data set raises the null-pointer error.
class VAdjustProfileMarkHeight : public VAction
{
public:
    VAdjustProfileMarkHeight(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name);

    bool IsEnabled() const override;
    // The heights stay set when the elements cannot be computed again; the reason is raised. A
    // single mark takes its height and bounds no element.
    void Execute() override;

private:
    boost::shared_ptr<VDataSet> dataSet;
};
