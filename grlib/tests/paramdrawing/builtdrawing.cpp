/*
 * Supplies the drawing and fixture with which the build tests run a whole chart build and then
 * look inside it. The fixture connects to the a-priori test database, hands the fake dialogs to a
 * fresh drawing, and writes synthetic trips into its scratch folder; Build then joins files,
 * database and the fixture way. A test fills the drawing's layout before calling Build and reads
 * elements, actions or handler registrations after it.
 */
#include "grlib/tests/paramdrawing/builtdrawing.h"

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/synthetic/synthetictrip.h"

#include <filesystem>

void VBuiltDrawing::AddEventHandler(int type, const std::shared_ptr<VEventHandler>& handler)
{
    // The record shares ownership of the handler, so a handler stays alive as long as its drawing
    // and TypesOf can compare plain addresses without meeting a reused one.
    registered.push_back({type, handler});
    VParameterDrawing::AddEventHandler(type, handler);
}

std::vector<int> VBuiltDrawing::TypesOf(const VEventHandler* handler) const
{
    std::vector<int> types;
    for (const auto& registration : registered)
        if (registration.handler.get() == handler)
            types.push_back(registration.type);
    return types;
}

const std::vector<std::shared_ptr<VAction>>& VBuiltDrawing::AxesActions(std::size_t axesIndex) const
{
    // The lookup goes from place to axes to action list, and at throws for a place past the end or
    // an axes without an entry.
    return axesActions.at(GetAxes().at(axesIndex));
}

std::size_t VBuiltDrawing::ElementCount(const std::wstring& layer) const
{
    return GetLayer(layer)->GetElements().size();
}

VBuildTest::VBuildTest() : database(VAprinfoTestDatabase::Get().Connect()), drawing(std::make_unique<VBuiltDrawing>())
{
    // The fakes come from default member initializers, so they already exist when the constructor
    // body hands them out.
    GiveDialogs(*drawing);
    drawing->layout.scaleX = L"100";
}

void VBuildTest::GiveDialogs(VParameterDrawing& target) const
{
    target.SetSelectItemDialog(selectItem);
    target.SetSaveFileDialog(saveFile);
    target.SetSelectDirDialog(selectDir);
    target.SetProgressDialog(progress);
    target.SetPropertyDialog(property);
    target.SetInputDialog(input);
    target.SetImageView(imageView);
    target.SetWebView(webView);
}

VFileName VBuildTest::WriteTrip(const std::string& name, int hour)
{
    return WriteTrip(name, hour, MeasurementTripSpec());
}

VFileName VBuildTest::WriteTrip(const std::string& name, int hour, VSyntheticTripSpec spec)
{
    // The description was passed by value, so the caller's own copy keeps its start hour and can
    // be used for another trip.
    spec.header.start.hour = static_cast<std::uint16_t>(hour);
    const std::filesystem::path path = folder / name;
    WriteSyntheticTrip(path.wstring(), spec);
    return VFileName(path.wstring());
}

VWaySectionEntry VBuildTest::FixtureWay()
{
    VWaySectionEntry entry;
    entry.dirCode = L"90001";
    entry.wayCode = L"1";
    entry.section = FixtureWaySection();
    return entry;
}

void VBuildTest::Build(const std::vector<VFileName>& files)
{
    drawing->Build(files, database, FixtureWay());
}

VAreaLayout VBuildTest::Area(const std::wstring& name)
{
    VAreaLayout area;
    area.name = name;
    VAxesLayout& axes = area.axes;
    axes.name = name;
    axes.showXLines = axes.showXCoord = axes.showYLines = axes.showYCoord = false;
    axes.showXScale = axes.showYScale = axes.showYLegend = axes.showLocator = false;
    return area;
}

VGraphLayout VBuildTest::Graph(const std::wstring& dataType, const std::wstring& name)
{
    VGraphLayout graph;
    graph.dataType = dataType;
    graph.name = name;
    return graph;
}

VToolLayout VBuildTest::Tool(const std::wstring& dataType, const std::wstring& name)
{
    VToolLayout tool;
    tool.dataType = dataType;
    tool.name = name;
    return tool;
}
