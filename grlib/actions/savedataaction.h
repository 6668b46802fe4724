#pragma once

#include "grlib/actions/action.h"

#include <memory>
#include <string>

class VAUISaveFileDialog;
class VDataProvider;
class VInterval;
class VSelectionInfo;

// Context-menu actions that save the data of one graph into a text file the user chooses: the
// selected stretch of the chart, or the whole graph when nothing is selected. The graph's provider
// writes the file; a failure of the write leaves Execute for the menu route to report.
class VSaveDataAction : public VAction
{
public:
    // Without a provider or a selection nothing is kept and the action, nameless, does nothing.
    // The save dialog may be empty: the action then does nothing either.
    VSaveDataAction(const std::shared_ptr<VDataProvider>& provider, const std::shared_ptr<VSelectionInfo>& selection,
                    const std::shared_ptr<VAUISaveFileDialog>& saveDialog, const std::wstring& name);

    // The range is the selection's ends when it holds a selection, else the graph's X extent,
    // smaller end first and both ends included. A provider that cannot save this way is not
    // offered the file, and the dialog is not shown.
    void Execute() override;

protected:
    virtual bool CanSave(const VDataProvider& provider) const = 0;
    virtual void Save(VDataProvider& provider, const std::wstring& path, const VInterval& range) const = 0;

private:
    std::shared_ptr<VDataProvider> provider;
    std::shared_ptr<VSelectionInfo> selection;
    std::shared_ptr<VAUISaveFileDialog> saveDialog;
};

// The points as "x, y" lines.
class VSaveDataAsCSVAction : public VSaveDataAction
{
public:
    using VSaveDataAction::VSaveDataAction;

protected:
    bool CanSave(const VDataProvider& provider) const override;
    void Save(VDataProvider& provider, const std::wstring& path, const VInterval& range) const override;
};

// The amplitude spectrum of the points.
class VSaveSpectreAsCSVAction : public VSaveDataAction
{
public:
    using VSaveDataAction::VSaveDataAction;

protected:
    bool CanSave(const VDataProvider& provider) const override;
    void Save(VDataProvider& provider, const std::wstring& path, const VInterval& range) const override;
};

// The one-line statistics of the points.
class VSaveDataStatisticAction : public VSaveDataAction
{
public:
    using VSaveDataAction::VSaveDataAction;

protected:
    bool CanSave(const VDataProvider& provider) const override;
    void Save(VDataProvider& provider, const std::wstring& path, const VInterval& range) const override;
};
