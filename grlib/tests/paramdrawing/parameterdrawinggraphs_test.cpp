/*
 * Checks which element class the drawing makes for a graph type name, and how some of those
 * elements then look. The tests hand CreateGraphElement a data provider, the axes of a test scene
 * and a layout from MakeGraph. The class tests compare the dynamic type of the result or the error
 * text, without painting. The picture tests add the element to the scene, render it and count
 * pixels by colour, so their expected numbers follow from the resolution and area of that scene.
 */
#include "grlib/paramdrawing/parameterdrawing.h"

#include "baselib/text/strlib.h"

#include "grlib/elements/activewaysectiongraph.h"
#include "grlib/elements/bargraph.h"
#include "grlib/elements/constantlineyelement.h"
#include "grlib/elements/coordinatestextelement.h"
#include "grlib/elements/insulatedjointselement.h"
#include "grlib/elements/kmelement.h"
#include "grlib/elements/linegraph.h"
#include "grlib/elements/longrailselement.h"
#include "grlib/elements/pointgraph.h"
#include "grlib/elements/pointlinegraph.h"
#include "grlib/elements/pointstickgraph.h"
#include "grlib/elements/profileobjectselement.h"
#include "grlib/elements/rangeyelement.h"
#include "grlib/elements/rmnkobjectelements.h"
#include "grlib/elements/sectionsignelement.h"
#include "grlib/elements/situationobjectselement.h"
#include "grlib/elements/slopegraph.h"
#include "grlib/elements/splinegraph.h"
#include "grlib/elements/squaregraph.h"
#include "grlib/elements/stickgraph.h"
#include "grlib/elements/textgraph.h"
#include "grlib/elements/thumbnailgraph.h"
#include "grlib/elements/waysectiongraph.h"
#include "grlib/elements/xlinegraph.h"
#include "grlib/elements/xmarkgraph.h"
#include "grlib/paramdrawing/buttstrapglyph.h"
#include "grlib/paramdrawing/glyphgraph.h"
#include "grlib/providers/dequedata.h"
#include "grlib/providers/vectordata.h"
#include "grlib/providers/yconstantdata.h"
#include "grlib/tests/elements/elementscene.h"

#include <boost/core/demangle.hpp>
#include <gtest/gtest.h>

#include <regex>
#include <typeindex>
#include <vector>

namespace {

constexpr std::uint32_t RED = 0xff0000ff;
constexpr std::uint32_t GREEN = 0x00ff00ff;

// Red lines and a green fill are easy to tell apart in a rendered picture. The width of 3 is in
// millimetres and deliberately thick: an element that ignores it, such as the side-way section,
// shows that by a thin line.
VGraphLayout MakeGraph(const std::wstring& type, bool showLabels = false)
{
    VGraphLayout graph;
    graph.type = type;
    graph.SetColors(L"0xff0000ff");
    graph.SetFillColors(L"0x00ff00ff");
    graph.width = 3;
    graph.clip = 15;
    graph.showLabels = showLabels;
    return graph;
}

// Demangled names make a failed comparison readable, where a bare type_index would not say which
// class was made.
std::string ClassName(const std::type_index& type)
{
    return boost::core::demangle(type.name());
}

} // namespace

TEST(GraphTypesTest, EveryTypeNameMakesItsElement)
{
    struct VCase
    {
        const wchar_t* type;
        std::type_index element;
    };
    // The relation is not one to one: CONSTANT and GRID_LINE both give VConstantLineYElement and
    // differ only in how it is set up, which a later test measures by its dashes and labels.
    const std::vector<VCase> cases = {
        {L"COORDINATES", typeid(VCoordinatesTextElement)},
        {L"CONSTANT", typeid(VConstantLineYElement)},
        {L"GRID_LINE", typeid(VConstantLineYElement)},
        {L"RANGE", typeid(VRangeYElement)},
        {L"LINE", typeid(VLineGraph)},
        {L"SPLINE", typeid(VSplineGraph)},
        {L"POINT", typeid(VPointGraph)},
        {L"POINT_LINE", typeid(VPointLineGraph)},
        {L"PICTURES", typeid(VThumbnailGraph)},
        {L"BARCHART", typeid(VBarGraph)},
        {L"SQUARE", typeid(VSquareGraph)},
        {L"STICK", typeid(VStickGraph)},
        {L"POINT_STICK", typeid(VPointStickGraph)},
        {L"XMARK", typeid(VXMarkGraph)},
        {L"XLINE", typeid(VXLineGraph)},
        {L"XTEXT", typeid(VTextGraph)},
        {L"SECTION", typeid(VWaySectionGraph)},
        {L"CROSSINGS", typeid(VCrossingElement)},
        {L"CHAMFERED_JOINTS", typeid(VRMNKChamferedJointElement)},
        {L"INSULATED_JOINTS", typeid(VInsulatedJointsElement)},
        {L"BRIDGES", typeid(VBridgeElement)},
        {L"TUNNELS", typeid(VTunnelElement)},
        {L"LONG_RAILS", typeid(VLongRailsElement)},
        {L"PROF_OBJECTS", typeid(VProfileObjectsElement)},
        {L"SITUATION_OBJECTS", typeid(VSituationObjectsElement)},
        {L"SLOPE", typeid(VSlopeGraph)},
        {L"KM", typeid(VKmElement)},
        {L"PK", typeid(VPkElement)},
        {L"BUTTSTRAP", typeid(VGlyphGraph<VButtStrapGlyph>)},
        {L"SIDEWAYS", typeid(VActiveWaySectionGraph)},
    };
    VParameterDrawing drawing;
    VElementScene scene(GRAPH_SCENE);
    // An empty provider is enough here, since the elements are made but not painted.
    const auto provider = std::make_shared<VVectorData>();
    for (const VCase& c : cases)
    {
        const std::shared_ptr<VElement> element = drawing.CreateGraphElement(provider, scene.axes, MakeGraph(c.type));
        // This has to stop the test on null, because typeid(*element) on a null pointer throws
        // std::bad_typeid.
        ASSERT_NE(element, nullptr) << WStringToUtf8(c.type);
        // Dereferencing gives the dynamic type, so the match is exact: an element of a class
        // derived from the expected one would fail.
        EXPECT_EQ(ClassName(typeid(*element)), ClassName(c.element)) << WStringToUtf8(c.type);
    }
}

// A name matches only as a whole, in its own case.
TEST(GraphTypesTest, OtherNamesAreNotSupported)
{
    VParameterDrawing drawing;
    VElementScene scene(GRAPH_SCENE);
    const auto provider = std::make_shared<VVectorData>();
    // The list covers wrong case, a space after or before the name, the empty name, a mere prefix
    // of LINE and a name in Cyrillic letters.
    for (const wchar_t* type : {L"line", L"LINE ", L" LINE", L"", L"Line", L"LIN", L"ЛИНИЯ"})
    {
        SCOPED_TRACE(WStringToUtf8(type));
        try
        {
            drawing.CreateGraphElement(provider, scene.axes, MakeGraph(type));
            // Reached when the call returned instead of throwing.
            ADD_FAILURE() << "an element was made";
        }
        catch (const std::runtime_error& e)
        {
            // The name goes into the pattern unescaped, which works because these names hold just
            // letters and spaces. The line number is left open as any digits, so edits to the
            // named source file do not break the test. regex_match needs the whole message to fit,
            // not a part of it.
            const std::regex form("Тип графика не поддерживается: " + WStringToUtf8(type) +
                                  " \\[parameterdrawinggraphs\\.cpp:[0-9]+\\]");
            EXPECT_TRUE(std::regex_match(e.what(), form)) << e.what();
        }
    }
}

// Both pointers are checked for a plain graph, a glyph graph and the side-way graph. The null must
// end in an exception at creation, not in a crash at the first paint.
TEST(GraphTypesTest, AMissingProviderOrAxesIsANullPointer)
{
    VParameterDrawing drawing;
    VElementScene scene(GRAPH_SCENE);
    for (const wchar_t* type : {L"LINE", L"BUTTSTRAP", L"SIDEWAYS"})
    {
        EXPECT_THROW(drawing.CreateGraphElement(nullptr, scene.axes, MakeGraph(type)), std::runtime_error);
        EXPECT_THROW(drawing.CreateGraphElement(std::make_shared<VVectorData>(), nullptr, MakeGraph(type)),
                     std::runtime_error);
    }
}

// The side-way section X 1050 to 1100 of the chart scene (columns 70 to 120) in a graph that
// asks for red 3 mm lines filled green: the borders are black and 0.2 mm (one pixel) wide, the
// corner marks blue at half opacity.
TEST(GraphTypesTest, SideWaysKeepTheirOwnColoursAndWidth)
{
    VParameterDrawing drawing;
    VElementScene scene(CHART_SCENE);
    const auto sections = std::make_shared<VDequeData>();
    // The first two values are the start and the length: 1050 + 50 = 1100, the end of the section.
    sections->AddPoint(1050, 50, 0, 0, L"EH", 0);
    scene.Add(drawing.CreateGraphElement(sections, scene.axes, MakeGraph(L"SIDEWAYS")));
    const VTestPicture picture = scene.Render();
    // No red and no green anywhere proves that neither the line colour nor the fill colour of the
    // layout got through.
    EXPECT_EQ(CountColor(picture, 0xff0000), 0);
    EXPECT_EQ(CountColor(picture, 0x00ff00), 0);
    // The strip is one row high and spans the left border near column 70, so a count of 1 means a
    // border one pixel wide. The next line does the same around column 120.
    EXPECT_EQ(CountColor(picture, 0x000000, 60, 50, 80, 51), 1);
    EXPECT_EQ(CountColor(picture, 0x000000, 110, 50, 130, 51), 1);
    // Blue at half opacity over white.
    EXPECT_GT(CountColor(picture, 0x7f7fff) + CountColor(picture, 0x8080ff), 0);
}

// A constant line at Y 0.5 of an area 100 pixels a side at 60, 120 (50 pixels a centimetre, Y -1
// to 1): "CONSTANT" dashes 3 mm on and off and tags its value inside the right edge, "GRID_LINE"
// dashes 5 mm on and 1.5 mm off and writes its value left of the area; without show_labels
// neither writes anything.
TEST(GraphTypesTest, ConstantAndGridLinesFixTheirDashesAndLabels)
{
    constexpr int LEFT = 60;
    constexpr int TOP = 120;
    constexpr int SIZE = 100;
    struct VCase
    {
        const wchar_t* type;
        bool showLabels;
        // Length in pixels of the dash at the left edge. At 50 pixels a centimetre a millimetre is
        // 5 pixels, so 3 mm give 15 and 5 mm give 25.
        int firstDash;
        bool tag;
        bool leftText;
    };
    const std::vector<VCase> cases = {
        {L"CONSTANT", true, 15, true, false},
        {L"CONSTANT", false, 15, false, false},
        {L"GRID_LINE", true, 25, false, true},
        {L"GRID_LINE", false, 25, false, false},
    };
    VParameterDrawing drawing;
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << WStringToUtf8(c.type) << (c.showLabels ? " with labels" : ""));
        // The picture is larger than the area, 220 by 340 pixels, so text written outside the area
        // still lands in the picture and can be found.
        VElementScene scene(LEFT + SIZE + 60, TOP + SIZE + 120, LEFT, TOP, SIZE, SIZE, DPI_50);
        VGraphLayout graph = MakeGraph(c.type, c.showLabels);
        // 0.2 mm at 5 pixels a millimetre is one pixel, which lets the scan below expect a single
        // red row.
        graph.width = 0.2;
        scene.Add(drawing.CreateGraphElement(std::make_shared<VYConstantData>(scene.axes, 0.5, L"EH"), scene.axes,
                                             graph));
        const VTestPicture picture = scene.Render();
        std::vector<int> rows;
        // The column just inside the left edge lies in the first dash, so it meets the line
        // whatever the dash pattern is.
        for (int y = TOP; y < TOP + SIZE; ++y)
            if (picture.At(LEFT + 1, y) == 0xff0000)
                rows.push_back(y);
        // One pixel wide, on the line's row.
        ASSERT_EQ(rows.size(), 1u);
        // Y runs from 1 at the top to -1 at the bottom, so 0.5 lies a quarter of the way down: (1
        // - 0.5) / 2 * 100 = 25 rows.
        EXPECT_NEAR(rows[0], TOP + 25, 1);
        // Counts red pixels from the left edge to the first gap, which gives the length of the
        // first dash.
        int run = 0;
        while (run < SIZE && picture.At(LEFT + run, rows[0]) == 0xff0000)
            ++run;
        EXPECT_NEAR(run, c.firstDash, 1);
        // Green is the fill colour of the layout, so it stands for the tag. Comparing with c.tag
        // also fails when a tag appears where none is expected.
        EXPECT_EQ(CountColor(picture, 0x00ff00) > 0, c.tag);
        // The searched strip is everything left of the area over the full height of the picture.
        EXPECT_EQ(!FindInk(picture, 0, 0, LEFT, TOP + SIZE + 120).IsEmpty(), c.leftText);
    }
}
