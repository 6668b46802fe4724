/*
 * Turns the type name of a graph into the element that draws it, by way of a constant table that
 * pairs each name with a small maker function. MakeGraphTypeElement finds the row and calls its
 * maker, which picks from the common argument record what its element's constructor takes and
 * fills the rest with constants of its own. Adding a type therefore means adding a row; the lookup
 * itself stays unchanged. An argument that a row does not pass on has no effect on that type.
 */
#include "grlib/paramdrawing/graphtypetable.h"

#include "grlib/drawing/colorlist.h"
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

#include <algorithm>
#include <iterator>

namespace {

using VArguments = VGraphElementArguments;
using VMaker = std::shared_ptr<VElement> (*)(const VArguments&);

// One row of the table. It holds two plain pointers, to a string literal and to a function, so the
// rows own nothing.
struct VGraphType
{
    const wchar_t* name;
    // A plain function pointer, which a lambda converts to only when it captures nothing. A maker
    // thus gets everything about the graph through its argument.
    VMaker make;
};

// The side ways are drawn in their own colours whatever the graph gives.
constexpr std::uint32_t SIDEWAY_COLOR = MakeColor(0, 0, 0, 255);
constexpr std::uint32_t SIDEWAY_FILL_COLOR = MakeColor(0, 0, 255, 128);
// Stands where other rows pass a.width, so a width set in the description does not reach the side
// ways.
constexpr double SIDEWAY_WIDTH = 0.2;

// Searched in this order; the first name equal to the type wins.
const VGraphType GRAPH_TYPES[] = {
    {L"COORDINATES",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         // Only the provider and the axes come from the graph; its colours, width, clip flags and
         // label switch are not used.
         return std::make_shared<VCoordinatesTextElement>(a.provider, a.axes, 7);
     }},
    {L"CONSTANT",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         // Shares its element class with GRID_LINE and differs in the constants: 3 and 3 before
         // the colours, and a label argument of 4 or 0. The bool is mapped to a number here
         // because this class takes a label mode rather than a switch.
         return std::make_shared<VConstantLineYElement>(a.provider, a.axes, 3, 3, a.color, a.fillColor, a.width,
                                                        a.clip, a.showLabels ? 4 : 0);
     }},
    {L"GRID_LINE",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         // The same class as CONSTANT with 5 and 1.5 before the colours; showLabels true gives
         // label mode 1 here, not 4, and false gives 0 in both.
         return std::make_shared<VConstantLineYElement>(a.provider, a.axes, 5, 1.5, a.color, a.fillColor, a.width,
                                                        a.clip, a.showLabels ? 1 : 0);
     }},
    {L"RANGE",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         return std::make_shared<VRangeYElement>(a.provider, a.axes, a.color, a.fillColor);
     }},
    {L"LINE",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         // Both dash arguments are fixed at {0, 0}, and the label switch is not passed on, so
         // showLabels changes nothing for this type.
         return std::make_shared<VLineGraph>(a.provider, a.axes, a.color, a.fillColor, a.width, a.clip, VDash{0, 0},
                                             VDash{0, 0});
     }},
    {L"SPLINE",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         return std::make_shared<VSplineGraph>(a.provider, a.axes, a.color, a.fillColor, a.width, a.clip);
     }},
    {L"POINT",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         // The graph's line width is not passed on; the three closing numbers are the same for
         // every graph of this type.
         return std::make_shared<VPointGraph>(a.provider, a.axes, a.color, a.fillColor, a.clip, a.showLabels, 0, 1,
                                              1);
     }},
    {L"POINT_LINE",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         // Unlike POINT, this row hands on the line width as well.
         return std::make_shared<VPointLineGraph>(a.provider, a.axes, a.color, a.fillColor, a.width, a.clip,
                                                  a.showLabels, 0);
     }},
    {L"PICTURES",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         // Takes the colours, clip flags and label switch, but no width.
         return std::make_shared<VThumbnailGraph>(a.provider, a.axes, a.color, a.fillColor, a.clip, a.showLabels);
     }},
    {L"BARCHART",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         return std::make_shared<VBarGraph>(a.provider, a.axes, a.color, a.fillColor, a.width, a.clip, a.showLabels);
     }},
    {L"SQUARE",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         return std::make_shared<VSquareGraph>(a.provider, a.axes, a.color, a.fillColor, a.width, a.clip,
                                               a.showLabels);
     }},
    {L"STICK",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         return std::make_shared<VStickGraph>(a.provider, a.axes, a.color, a.fillColor, a.width, a.clip,
                                              a.showLabels);
     }},
    {L"POINT_STICK",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         return std::make_shared<VPointStickGraph>(a.provider, a.axes, a.color, a.fillColor, a.width, a.clip,
                                                   a.showLabels);
     }},
    {L"XMARK",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         // The graph's clip flags are left out; 2.0 and 2 are the row's own constants, so they
         // cannot be set from a description.
         return std::make_shared<VXMarkGraph>(a.provider, a.axes, a.color, a.fillColor, a.width, 2.0, 2,
                                              a.showLabels);
     }},
    {L"XLINE",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         // The dash {1, 1} is fixed. Of the graph's own settings only the colour and the width
         // count; fill colour, clip flags and labels are ignored.
         return std::make_shared<VXLineGraph>(a.provider, a.axes, VDash{1, 1}, a.color, a.width, 2);
     }},
    {L"XTEXT",
     [](const VArguments& a) -> std::shared_ptr<VElement> { return std::make_shared<VTextGraph>(a.provider, a.axes, 1, 4); }},
    {L"SECTION",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         // The last argument is always true, and the clip flags are not passed on.
         return std::make_shared<VWaySectionGraph>(a.provider, a.axes, a.color, a.fillColor, a.width, a.showLabels,
                                                   true);
     }},
    {L"CROSSINGS",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         // Of the graph's settings only the main colour is used, as in the rows for chamfered
         // joints, bridges, tunnels and long rails.
         return std::make_shared<VCrossingElement>(a.provider, a.axes, a.color);
     }},
    {L"CHAMFERED_JOINTS",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         return std::make_shared<VRMNKChamferedJointElement>(a.provider, a.axes, a.color);
     }},
    {L"INSULATED_JOINTS",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         // Takes the fill colour, width and clip flags too, unlike the other joint row, which
         // takes the main colour alone.
         return std::make_shared<VInsulatedJointsElement>(a.provider, a.axes, a.color, a.fillColor, a.width, a.clip);
     }},
    {L"BRIDGES",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         return std::make_shared<VBridgeElement>(a.provider, a.axes, a.color);
     }},
    {L"TUNNELS",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         return std::make_shared<VTunnelElement>(a.provider, a.axes, a.color);
     }},
    {L"LONG_RAILS",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         return std::make_shared<VLongRailsElement>(a.provider, a.axes, a.color);
     }},
    {L"PROF_OBJECTS",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         // Both colours come from the graph; the closing 0 is fixed, where SITUATION_OBJECTS has
         // 15.
         return std::make_shared<VProfileObjectsElement>(a.provider, a.axes, a.color, a.fillColor, 0);
     }},
    {L"SITUATION_OBJECTS",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         return std::make_shared<VSituationObjectsElement>(a.provider, a.axes, a.color, a.fillColor, 15);
     }},
    {L"SLOPE",
     [](const VArguments& a) -> std::shared_ptr<VElement> { return std::make_shared<VSlopeGraph>(a.provider, a.axes); }},
    {L"KM",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         // Only the label switch is taken from the graph's settings here and in PK; a colour given
         // in the description has no effect.
         return std::make_shared<VKmElement>(a.provider, a.axes, a.showLabels);
     }},
    {L"PK",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         return std::make_shared<VPkElement>(a.provider, a.axes, a.showLabels);
     }},
    {L"BUTTSTRAP",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         // The template argument selects the painter, so another glyph type needs only its own
         // painter class and a row like this one.
         return std::make_shared<VGlyphGraph<VButtStrapGlyph>>(a.provider, a.axes, a.color);
     }},
    {L"SIDEWAYS",
     [](const VArguments& a) -> std::shared_ptr<VElement> {
         // All three drawing settings are the constants above, so two SIDEWAYS graphs with
         // different colours in the description are given the same ones.
         return std::make_shared<VActiveWaySectionGraph>(a.provider, a.axes, SIDEWAY_COLOR, SIDEWAY_FILL_COLOR,
                                                         SIDEWAY_WIDTH);
     }},
};

} // namespace

std::shared_ptr<VElement> MakeGraphTypeElement(const std::wstring& type, const VGraphElementArguments& arguments)
{
    // Compares whole strings, so POINT does not stop at POINT_LINE, and "line" in lower case finds
    // nothing. An empty type finds nothing either, since no row has an empty name.
    const auto row = std::find_if(std::begin(GRAPH_TYPES), std::end(GRAPH_TYPES),
                                  [&](const VGraphType& t) { return type == t.name; });
    // The end test has to come first, because the end iterator refers to no row. The caller must
    // check for null before using the result.
    return row == std::end(GRAPH_TYPES) ? nullptr : row->make(arguments);
}
