/*
 * Loads arbitrary bytes as a chart layout and checks that the result is usable and survives
 * saving. A refusal must leave the layout equal to a fresh one. For an accepted file, Run first
 * applies the axes texts of each area through ApplyAxes, then saves the layout, loads it into a
 * second object and compares the two. The first failure found ends the run.
 */
#include "grlib/fuzz/layoutfuzz.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/threadclock.h"
#include "baselib/text/strlib.h"
#include "grlib/axes/scalelist.h"
#include "grlib/layout/chartlayout.h"

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {
constexpr std::chrono::seconds TIME_LIMIT{1};
const std::wstring FILE_NAME = L"layout.xml";

// Applies the texts of one axes entry as the trip chart does; an empty failure when they apply.
std::string ApplyAxes(const VAxesLayout& axes)
{
    // The conversions and the scale list may throw; Run turns a standard exception from here into
    // a failure, because the file has already been accepted.
    VScaleList scales(axes.availScaleY);
    const double scale = WStringToDouble(axes.scaleY);
    scales.Select(scale);
    // The comparison is exact: a neighbouring scale chosen in place of the requested one counts as
    // a failure.
    if (scales.GetCurrent() != scale)
        return "the Y scale is not selected in the list";
    for (const std::wstring& limit : {axes.minY, axes.maxY})
        if (!limit.empty() && limit != L"auto" && !std::isfinite(WStringToDouble(limit)))
            return "a Y limit that is not a finite number";
    // The stored colour lists are compared with a new parse of their own texts, which shows
    // whether list and text have drifted apart.
    for (const VGraphLayout& graph : axes.graphs)
        if (graph.GetColors().GetColors() != ParseColorList(graph.GetColorsText()).GetColors() ||
            graph.GetFillColors().GetColors() != ParseColorList(graph.GetFillColorsText()).GetColors())
            return "colour lists that do not follow their texts";
    return "";
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto start = VThreadCpuClock::now();
    VChartLayout layout;
    try
    {
        layout.LoadText(bytes, FILE_NAME);
    }
    catch (const VException&)
    {
        outcome.reached.insert("refused");
        // Loading works on an object that holds only defaults, so any difference from a new layout
        // means that a part of the refused file was kept.
        if (layout != VChartLayout())
            outcome.failure = "a refused file changed the layout";
        return;
    }
    outcome.reached.insert(layout.areas.empty() ? "loaded" : "loaded areas");
    for (const VAreaLayout& area : layout.areas)
    {
        // Unlike the catch above, this one never means a refusal: whatever is thrown for a loaded
        // layout is reported as a failure.
        try
        {
            outcome.failure = ApplyAxes(area.axes);
        }
        catch (const std::exception& e)
        {
            outcome.failure = std::string("the axes texts of a loaded layout do not apply: ") + e.what();
        }
        if (!outcome.failure.empty())
            return;
    }
    VChartLayout again;
    try
    {
        // Text produced by SaveText has to be accepted by LoadText, so a refusal at this point is
        // a failure and not a normal outcome.
        again.LoadText(layout.SaveText(), FILE_NAME);
    }
    catch (const VException& e)
    {
        outcome.failure = "a saved layout is refused: " + WStringToUtf8(e.GetDescription());
        return;
    }
    if (again != layout)
        outcome.failure = "a saved layout reads back different";
    else if (VThreadCpuClock::now() - start > TIME_LIMIT)
        outcome.failure = "the file takes more than a second of processor time";
}
} // namespace

VFuzzOutcome FuzzLayout(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the layout reader", [&](VFuzzOutcome& outcome) { Run(data, size, outcome); });
}

std::vector<VFuzzSeed> MakeLayoutSeeds()
{
    // The first three seeds are built as objects and passed through SaveText, so they follow the
    // writer when the format changes.
    VChartLayout full;
    full.SetName(L"Ширина колеи");
    full.SetGroup(L"Основные");
    full.leftMargin = 12.5;
    full.aprinfoSource = 1;
    full.SetScaleX(L"50");
    VGraphLayout graph;
    graph.name = L"Шаблон";
    // The quotes, angle brackets and ampersand have a meaning in XML, so this legend survives only
    // if it is escaped on saving and unescaped on loading.
    graph.legend = L"$n <ш> & \"к\" 'ф'";
    graph.SetColors(L"0xff0000ff;;0x00ff00ff");
    graph.width = 0.5;
    graph.clip = 15;
    graph.showLabels = true;
    VToolLayout tool;
    tool.name = L"Метки";
    tool.clip = 15;
    VAreaLayout area;
    area.SetName(L"Уровень");
    area.relSize = 40;
    area.relPos = 60;
    area.showName = true;
    // A default graph follows the filled one, as a default area does below, so that values carried
    // over from one element to the next would show in the round trip.
    area.axes.graphs = {graph, VGraphLayout()};
    area.axes.tools = {tool};
    area.axes.scaleMethod = L"Масштаб";
    area.axes.minY = L"-12.5";
    area.axes.maxY = L"25";
    // The scale is one of the available ones listed on the next line, as ApplyAxes needs to get 2
    // back after selecting 2.
    area.axes.scaleY = L"2";
    area.axes.availScaleY = L"1;2;5";
    area.axes.relative = true;
    full.areas = {area, VAreaLayout()};
    VChartLayout empty;
    VChartLayout defaults;
    // One area with one graph and one tool, all untouched, covers the saving of default values at
    // each level.
    defaults.areas.resize(1);
    defaults.areas[0].axes.graphs.resize(1);
    defaults.areas[0].axes.tools.resize(1);
    return {
        {"full", full.SaveText()},
        {"root-only", empty.SaveText()},
        {"defaults", defaults.SaveText()},
        {"bare-root", "<graphics/>"},
        {"other-case", "<graphics><AREA rel_size='-1' show_frame='01'><Axes/><axes avail_scale_y='0.5/10/0.5' scale_y='0,5'>"
                       "<Static_Graph clip='+1' width='0.25'/><TOOL clip='-0'/></axes><x/></AREA></graphics>"},
        {"bad-flag", "<graphics><area show_frame='true'/></graphics>"},
        {"bad-scales", "<graphics><area><axes avail_scale_y='1/3/0'/></area></graphics>"},
        {"zero-scale", "<graphics><area><axes scale_y='0'/></area></graphics>"},
        {"malformed", "<graphics><area></graphics>"},
        {"external-entity", "<?xml version='1.0'?>\n<!DOCTYPE graphics [<!ENTITY e SYSTEM 'file:///etc/passwd'>]>\n"
                            "<graphics><area name='x'>&e;</area></graphics>"},
    };
}
