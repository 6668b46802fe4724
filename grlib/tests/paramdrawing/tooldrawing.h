#pragma once

// A parameter chart whose tools the tests build one entry at a time, as the build does for an
// axes: noise-free curve trips (calclib/tests/fixtures/curvetripfixture.h) loaded from their
// files, one area with its axes, the fake dialogs, and a record of every event registration.

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "calclib/tests/fixtures/progressrecorder.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/synthetic/synthetictrip.h"
#include "grlib/actions/action.h"
#include "grlib/drawing/eventhandler.h"
#include "grlib/elements/selectioninfo.h"
#include "grlib/paramdrawing/axesbuildstate.h"
#include "grlib/paramdrawing/parameterdrawing.h"
#include "grlib/providers/mousepositiondata.h"
#include "grlib/tests/fixtures/dialogfakes.h"
#include "t6flib/files/filename.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class VToolTestDrawing : public VParameterDrawing
{
public:
    using VParameterDrawing::axesActions;
    using VParameterDrawing::layout;
    using VParameterDrawing::selection;
    using VParameterDrawing::waySection;

    void AddEventHandler(int type, const std::shared_ptr<VEventHandler>& handler) override
    {
        registrations.emplace_back(type, handler);
        VParameterDrawing::AddEventHandler(type, handler);
    }

    // The drawing-wide context actions, in the order they were added.
    const std::vector<std::shared_ptr<VAction>>& GetDrawingActions() const { return GetAllActions(); }
    // The event types the handler is registered for, in registration order.
    std::vector<int> GetTypesOf(const std::shared_ptr<VEventHandler>& handler) const
    {
        std::vector<int> types;
        for (const auto& [type, registered] : registrations)
            if (registered == handler)
                types.push_back(type);
        return types;
    }

    std::vector<std::pair<int, std::shared_ptr<VEventHandler>>> registrations;
};

class VToolDrawingTest : public ::testing::Test
{
protected:
    VToolDrawingTest()
    {
        drawing.layout.aprinfoSource = 1;
        drawing.SetSelectItemDialog(selectItem);
        drawing.SetSaveFileDialog(saveFile);
        drawing.SetSelectDirDialog(selectDir);
        drawing.SetProgressDialog(progress);
        drawing.SetPropertyDialog(property);
        drawing.SetInputDialog(input);
        drawing.SetImageView(imageView);
        drawing.SetWebView(webView);
    }

    // The trips under the names, each of the fixture curve trip (with model curves when asked),
    // loaded latest first with the shared test database, then the layers, the selection and one
    // axes with its build state.
    void Open(const std::vector<std::string>& names, bool withModelCurves = true)
    {
        Open(names, VAprinfoTestDatabase::Get().Connect(), withModelCurves);
    }
    // The same over the connection given; adjustTrip changes each trip's description first.
    void Open(const std::vector<std::string>& names, const std::shared_ptr<VIBDatabase>& connection,
              bool withModelCurves = true)
    {
        std::vector<VFileName> files;
        int hour = 8;
        for (const auto& name : names)
        {
            VSyntheticTripSpec spec = MakeCurveTripSpec();
            spec.header.start.hour = static_cast<std::uint16_t>(hour++);
            if (withModelCurves)
                spec.curveMarkBlocks.push_back(154);
            if (adjustTrip)
                adjustTrip(spec);
            trips.push_back(WriteSyntheticTrip((folder / name).wstring(), spec));
            files.emplace_back(trips.back().fileName);
        }
        drawing.LoadDataSets(files, connection, VWaySectionEntry());
        selectItem->ChoosePreselected();
        drawing.CreateLayers();
        drawing.selection = std::make_shared<VSelectionInfo>();
        drawing.selection->SetActive(false);
        AddAxes();
    }

    // A further area with its axes, whose tools the next Make calls build.
    void AddAxes()
    {
        const auto area = drawing.CreateArea(VAreaLayout());
        state.axes = drawing.CreateAxes(VAxesLayout(), area);
        state.mousePosition = std::make_shared<VMousePositionData>();
        viewActionCount = drawing.axesActions[state.axes].size();
        registrationCount = drawing.registrations.size();
    }

    // Builds one tool entry of the data type (and name) for the current axes.
    void Make(const std::wstring& dataType, const std::wstring& name = std::wstring())
    {
        VToolLayout tool;
        tool.name = name;
        tool.dataType = dataType;
        drawing.CreateTool(tool, state);
    }

    // The text of the error of Make, empty when it made the tool.
    std::string ErrorOf(const std::wstring& dataType, const std::wstring& name = std::wstring())
    {
        try
        {
            Make(dataType, name);
        }
        catch (const std::exception& e)
        {
            return e.what();
        }
        return std::string();
    }

    // The context actions the tools added to the current axes, after those of the axes' own.
    std::vector<std::shared_ptr<VAction>> AxesActions()
    {
        const auto& all = drawing.axesActions[state.axes];
        return std::vector<std::shared_ptr<VAction>>(all.begin() + static_cast<std::ptrdiff_t>(viewActionCount),
                                                     all.end());
    }
    // The event registrations the tools made, after those of the areas and axes.
    std::size_t ToolRegistrationCount() const { return drawing.registrations.size() - registrationCount; }
    std::vector<std::wstring> AxesActionNames()
    {
        std::vector<std::wstring> names;
        for (const auto& action : AxesActions())
            names.push_back(action->GetName());
        return names;
    }

    VScratchFolder folder;
    std::function<void(VSyntheticTripSpec&)> adjustTrip;
    std::vector<VSyntheticTrip> trips;
    std::shared_ptr<VFakeSelectItemDialog> selectItem = std::make_shared<VFakeSelectItemDialog>();
    std::shared_ptr<VFakeSaveFileDialog> saveFile = std::make_shared<VFakeSaveFileDialog>();
    std::shared_ptr<VFakeSelectDirDialog> selectDir = std::make_shared<VFakeSelectDirDialog>();
    std::shared_ptr<VProgressRecorder> progress = std::make_shared<VProgressRecorder>();
    std::shared_ptr<VFakePropertyDialog> property = std::make_shared<VFakePropertyDialog>();
    std::shared_ptr<VFakeInputDialog> input = std::make_shared<VFakeInputDialog>();
    std::shared_ptr<VFakeImageView> imageView = std::make_shared<VFakeImageView>();
    std::shared_ptr<VFakeWebView> webView = std::make_shared<VFakeWebView>();
    VToolTestDrawing drawing;
    VAxesBuildState state;
    std::size_t viewActionCount = 0;
    std::size_t registrationCount = 0;
};
