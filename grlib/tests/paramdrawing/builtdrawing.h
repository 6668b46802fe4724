#pragma once

#include "calclib/tests/fixtures/progressrecorder.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/drawing/layer.h"
#include "grlib/layout/chartlayout.h"
#include "grlib/paramdrawing/parameterdrawing.h"
#include "grlib/tests/fixtures/dialogfakes.h"
#include "t6flib/files/filename.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class VEventHandler;
class VIBDatabase;
struct VSyntheticTripSpec;

// A parameter chart for the tests of its build: it writes down every handler the build registers,
// with its event type, and opens its action lists and description to the test.
class VBuiltDrawing : public VParameterDrawing
{
public:
    struct VRegistration
    {
        int type;
        std::shared_ptr<VEventHandler> handler;
    };

    void AddEventHandler(int type, const std::shared_ptr<VEventHandler>& handler) override;

    // The event types the handler was registered for, in registration order.
    std::vector<int> TypesOf(const VEventHandler* handler) const;
    // The drawing-wide context actions, the context actions of the axes at the place, the
    // tool-bar actions.
    const std::vector<std::shared_ptr<VAction>>& DrawingActions() const { return GetAllActions(); }
    const std::vector<std::shared_ptr<VAction>>& AxesActions(std::size_t axesIndex) const;
    const std::vector<std::shared_ptr<VAction>>& ToolbarActions() { return ToolActions(); }
    // The elements of a layer of that name.
    std::size_t ElementCount(const std::wstring& layer) const;

    using VParameterDrawing::layout;
    using VParameterDrawing::madeSources;

    std::vector<VRegistration> registered;
};

// The first element of the layer of that type, null when there is none.
template <typename T> std::shared_ptr<T> FindElement(const VParameterDrawing& drawing, const std::wstring& layer);
// How many elements of that type the layer holds.
template <typename T> std::size_t CountElements(const VParameterDrawing& drawing, const std::wstring& layer);

// What a build test builds over: trips of the fixture way of the a-priori test database written
// into a scratch folder, the database (read only unless a test asks for a copy), the recording
// dialog fakes, and a description the test fills.
class VBuildTest : public ::testing::Test
{
protected:
    VBuildTest();

    // A trip of the fixture way starting on the fixture ride date at the hour; of the measurement
    // trip form unless a trip description is given (its start hour is then set).
    VFileName WriteTrip(const std::string& name, int hour);
    VFileName WriteTrip(const std::string& name, int hour, VSyntheticTripSpec spec);
    // The fixture way: direction "90001", way "1", its whole section.
    static VWaySectionEntry FixtureWay();
    // Builds the drawing over the files and the database.
    void Build(const std::vector<VFileName>& files = {});
    // Gives the drawing the test's dialogs and views.
    void GiveDialogs(VParameterDrawing& target) const;

    // An area entry of that name holding the axes entry, every decoration flag off.
    static VAreaLayout Area(const std::wstring& name);
    static VGraphLayout Graph(const std::wstring& dataType, const std::wstring& name = L"График");
    static VToolLayout Tool(const std::wstring& dataType, const std::wstring& name = std::wstring());

    VScratchFolder folder;
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VFakeSelectItemDialog> selectItem = std::make_shared<VFakeSelectItemDialog>();
    std::shared_ptr<VFakeSaveFileDialog> saveFile = std::make_shared<VFakeSaveFileDialog>();
    std::shared_ptr<VFakeWebView> webView = std::make_shared<VFakeWebView>();
    std::shared_ptr<VFakeSelectDirDialog> selectDir = std::make_shared<VFakeSelectDirDialog>();
    std::shared_ptr<VProgressRecorder> progress = std::make_shared<VProgressRecorder>();
    std::shared_ptr<VFakePropertyDialog> property = std::make_shared<VFakePropertyDialog>();
    std::shared_ptr<VFakeInputDialog> input = std::make_shared<VFakeInputDialog>();
    std::shared_ptr<VFakeImageView> imageView = std::make_shared<VFakeImageView>();
    std::unique_ptr<VBuiltDrawing> drawing;
};

template <typename T> std::shared_ptr<T> FindElement(const VParameterDrawing& drawing, const std::wstring& layer)
{
    for (const auto& element : drawing.GetLayer(layer)->GetElements())
        if (auto found = std::dynamic_pointer_cast<T>(element))
            return found;
    return nullptr;
}

template <typename T> std::size_t CountElements(const VParameterDrawing& drawing, const std::wstring& layer)
{
    std::size_t count = 0;
    for (const auto& element : drawing.GetLayer(layer)->GetElements())
        count += std::dynamic_pointer_cast<T>(element) ? 1 : 0;
    return count;
}
