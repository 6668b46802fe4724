/*
 * Fills an empty card with layers, areas, axes, data and elements, ready for the caller to save;
 * no picture is written here. The layers come first, because each element is added to a layer
 * looked up by name. Two areas stand one above the other, the wear graph and the switch's sign,
 * each with axes and an X scale of its own. The elements share their data and axes with the card
 * through shared pointers.
 */
#include "grlib/tripreport/drawswitchcard.h"

#include "baselib/math/interval.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/situation/situationswitch.h"
#include "calclib/statistics/switchwear.h"
#include "grlib/axes/axes.h"
#include "grlib/cards/switchcard.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/colorlist.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/areaframeelement.h"
#include "grlib/elements/backgroundelement.h"
#include "grlib/elements/coordinatesgridelement.h"
#include "grlib/elements/coordinatestextelement.h"
#include "grlib/elements/gridlineselement.h"
#include "grlib/elements/kmelement.h"
#include "grlib/elements/legendelement.h"
#include "grlib/elements/linegraph.h"
#include "grlib/elements/switcheselement.h"
#include "grlib/providers/coordinatesdata.h"
#include "grlib/providers/parameterdata.h"
#include "grlib/providers/switchdata.h"

#include <memory>

namespace {

constexpr std::uint32_t WHITE = MakeOpaqueColor(255, 255, 255);
constexpr std::uint32_t NAVY = MakeOpaqueColor(0, 0, 128);
constexpr std::uint32_t FLAGGED = MakeColor(255, 0, 0, 80);
// The graphs may leave their area at the top and the bottom.
constexpr int CLIP_ACROSS = CLIP_LEFT | CLIP_WIDTH;
constexpr double FRAME_WIDTH = 0.2;
constexpr double LINE_WIDTH = 0.5;
// The place of the coordinate texts in the wear area.
constexpr int COORDINATE_TEXT_POSITION = 5;
// The stretch drawn reaches this far beyond the switch's zone and either side of its frog, m.
constexpr double MARGIN = 10;

// The names are also the keys by which the layers are found again, so adding a layer and filling
// it must use the same constant.
const wchar_t* const BACKGROUND_LAYER = L"Background";
const wchar_t* const FRAMES_LAYER = L"Frames";
const wchar_t* const GRID_LAYER = L"GridLines";
const wchar_t* const GRAPH_LAYER = L"Graph";
const wchar_t* const LEGEND_LAYER = L"Legend";

// Takes pixels of the card, counted from its left and top edges.
std::shared_ptr<VArea> MakeArea(double left, double top, double width, double height)
{
    auto area = std::make_shared<VArea>();
    area->SetSize(width, height);
    area->SetPosition(left, top);
    return area;
}

} // namespace

// The areas are fixed and do not follow width and height: together they reach x = 600 and y = 300,
// so a smaller card would cut them off.
void DrawSwitchCard(VSwitchCard& card, double width, double height)
{
    card.SetResolution(96, 96);
    card.SetSize(width, height);
    VDataSet& dataSet = *card.GetDataSet();
    // The reference points into the data set's list and is read down to the end of the function,
    // so the list must not be reloaded meanwhile.
    const VSwitchWear& item = dataSet.GetSwitchWears().GetItem(static_cast<std::size_t>(card.GetSwitchIndex()));
    const double start = item.GetZoneStart();
    const double end = item.GetZoneEnd();
    // Requires that the layer was already added to the card.
    const auto add = [&](const wchar_t* layer, std::shared_ptr<VElement> element)
    { card.GetLayer(layer)->AddElement(std::move(element)); };

    for (const wchar_t* layer : {BACKGROUND_LAYER, FRAMES_LAYER, GRID_LAYER, GRAPH_LAYER, LEGEND_LAYER})
        card.AddLayer(layer);
    // The coordinate data gets the bare zone; the margin is added only to the scale of the axes
    // further down.
    card.coordinates = std::make_shared<VCoordinatesData>(dataSet.GetAprinfo(), VInterval(start, end, true, true));
    add(BACKGROUND_LAYER, std::make_shared<VBackgroundElement>(WHITE));

    card.wearArea = MakeArea(50, 0, 550, 250);
    card.wearAxes = std::make_shared<VAxes>(card.wearArea, card.GetDevice());
    // Both channels have to be loaded in the data set beforehand, as the export does in its first
    // step.
    card.wear = std::make_shared<VParameterData>(card.GetDataSet(),
                                                 item.GetSide() == -1 ? PPR_IZN_INT_LEFT : PPR_IZN_INT_RIGHT);
    add(FRAMES_LAYER, std::make_shared<VAreaFrameElement>(card.wearArea, card.GetDevice(), FRAME_WIDTH, FRAME_ALL));
    add(GRID_LAYER, std::make_shared<VCoordinatesGridElement>(card.coordinates, card.wearAxes));
    add(GRID_LAYER,
        std::make_shared<VCoordinatesTextElement>(card.coordinates, card.wearAxes, COORDINATE_TEXT_POSITION));
    add(GRID_LAYER, std::make_shared<VPreviousKmElement>(card.wearAxes, card.coordinates));
    add(GRID_LAYER, std::make_shared<VGridLinesYElement>(card.wearAxes, true, -1));
    // Kept in a variable because its entry is added further down, once the wear data has its name.
    auto legend = std::make_shared<VLegendElement>(card.wearAxes, false);
    add(LEGEND_LAYER, legend);
    add(GRAPH_LAYER, std::make_shared<VLineGraph>(card.wear, card.wearAxes, NAVY, FLAGGED, LINE_WIDTH, CLIP_ACROSS));
    card.wear->SetName(L"Износ[мм]");
    legend->AddEntry(card.wear, NAVY);
    // A zone from 100197.5 to 100227.5 is shown from 100187.5 to 100237.5: 50 m over 550 pixels,
    // or 11 pixels a metre.
    card.wearAxes->FitScaleX(start - MARGIN, end + MARGIN);
    // The range is fixed, so cards of different switches can be compared by eye; 22 mm share 250
    // pixels, a little over 11 pixels a millimetre.
    card.wearAxes->FitScaleY(-2, 20);

    card.switchArea = MakeArea(50, 250, 550, 50);
    card.switchAxes = std::make_shared<VAxes>(card.switchArea, card.GetDevice());
    card.switches = std::make_shared<VSwitchData>();
    // Only this card's switch goes in, so a neighbour within the margin gets no sign.
    card.switches->AddSwitch(VSituationSwitch(item.GetRecord()));
    add(FRAMES_LAYER, std::make_shared<VAreaFrameElement>(card.switchArea, card.GetDevice(), FRAME_WIDTH, FRAME_ALL));
    add(GRAPH_LAYER,
        std::make_shared<VSwitchesElement>(card.switches, card.switchAxes, NAVY, FLAGGED, LINE_WIDTH, CLIP_ACROSS));
    // The sign stands at the frog's a-priori place, whatever the marks moved the zone by.
    const double frog = item.GetRecord().x;
    // These 20 m over 550 pixels give 27.5 pixels a metre against 11 in the graph above for a 30 m
    // zone, so positions in the two areas do not line up.
    card.switchAxes->FitScaleX(frog - MARGIN, frog + MARGIN);
    // Puts zero at the middle of the 50-pixel band, with 25 pixels on either side.
    card.switchAxes->FitScaleY(-1, 1);
}
