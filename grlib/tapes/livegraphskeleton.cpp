// The page every tape builds in its constructor: layers, the common areas, axes, providers and
// elements around the tape's own, in the one order all four tapes share.

#include "grlib/tapes/livegraph.h"

#include "baselib/math/interval.h"
#include "calclib/options/detectoptions.h"
#include "calclib/situation/situation.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/areasizer.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/areaframeelement.h"
#include "grlib/elements/backgroundelement.h"
#include "grlib/elements/pagenumberelement.h"
#include "grlib/elements/rmnkareaelements.h"
#include "grlib/elements/rmnkeventelement.h"
#include "grlib/elements/rmnkmarkelements.h"
#include "grlib/elements/rmnkobjectelements.h"
#include "grlib/elements/rmnkstatuselements.h"
#include "grlib/elements/textelement.h"
#include "grlib/elements/waysectiongraph.h"
#include "grlib/elements/xlinegraph.h"
#include "grlib/elements/xmarkgraph.h"
#include "grlib/paramdrawing/pageinfo.h"
#include "grlib/providers/aprinfodata.h"
#include "grlib/providers/coordinatesdata.h"
#include "grlib/providers/dequedata.h"
#include "grlib/providers/liveeventinfodata.h"
#include "grlib/providers/switchdata.h"
#include "grlib/providers/textprovider.h"
#include "grlib/tapes/liveheaderprovider.h"
#include "grlib/tapes/tapepage.h"

#include <cfloat>

namespace {

// Percent of the space inside the margins: the km strip on top, the event strip below, the graph
// frame around the band of the tape's own areas between them.
constexpr double KM_STRIP_HEIGHT = 5;
// The event strip runs from 74 to 74 + 26 = 100, the bottom of the space, so this value and the
// height change together.
constexpr double EVENT_STRIP_TOP = 74;
constexpr double EVENT_STRIP_HEIGHT = 26;
// 74 - 5 = 69: the frame starts where the km strip ends and stops where the event strip begins.
constexpr double GRAPH_FRAME_HEIGHT = EVENT_STRIP_TOP - KM_STRIP_HEIGHT;

// Vertical origins of the strip axes, percent of the km strip from its top.
constexpr double STRIP_A_ORIGIN = 40;
// The strip is only 5 percent high, so 65 percent of it lies 3.25 percent below the top of the
// space inside the margins; origin A lies at 2 and C at 4.25.
constexpr double STRIP_B_ORIGIN = 65;
constexpr double STRIP_C_ORIGIN = 85;

constexpr double STRIP_LINE_WIDTH = 0.2;
constexpr double STRIP_MARK_WIDTH = 0.25;
constexpr double STRIP_MARK_LENGTH = 1.0;
// The left side is left open here; the Summary layer's only plain left line is that of
// marginRuleArea.
constexpr int SUMMARY_SIDES = FRAME_TOP | FRAME_BOTTOM | FRAME_RIGHT;
constexpr int KM_STRIP_SIDES = FRAME_ALL;
// No top line is needed: the frame's upper edge is the lower edge of the km strip, which is framed
// on all sides.
constexpr int GRAPH_FRAME_SIDES = FRAME_LEFT | FRAME_RIGHT;

} // namespace

// Areas come before axes, and axes and providers before elements, because each later object is
// given the shared pointers of the earlier ones and would otherwise receive null. Every hook in
// parts may be empty. A hook may use what was made above its call, but not what is made below it.
void VLiveGraph::BuildSkeleton(const VSkeletonParts& parts)
{
    // The layers must exist before the first GetLayer, and their order here is the painting order,
    // so events lie over graphs and graphs over frames.
    for (const wchar_t* layer : {TAPE_LAYER_BACKGROUND, TAPE_LAYER_SUMMARY, TAPE_LAYER_FRAMES, TAPE_LAYER_GRAPHS,
                                 TAPE_LAYER_EVENTS, TAPE_LAYER_DEBUG})
        AddLayer(layer);

    // All seven common areas exist before the addAreas hook runs. Only the two strips and the
    // graph frame get a sizer in this method.
    headerArea = std::make_shared<VArea>();
    summaryArea = std::make_shared<VArea>();
    marginRuleArea = std::make_shared<VArea>();
    pageNumberArea = std::make_shared<VArea>();
    kmStripArea = std::make_shared<VArea>();
    eventStripArea = std::make_shared<VArea>();
    graphFrameArea = std::make_shared<VArea>();
    AddAreaSizer(VAreaSizer(kmStripArea, 0, 0, parts.width, KM_STRIP_HEIGHT));
    if (parts.addAreas)
        parts.addAreas();
    AddAreaSizer(VAreaSizer(eventStripArea, 0, EVENT_STRIP_TOP, parts.width, EVENT_STRIP_HEIGHT));
    AddAreaSizer(VAreaSizer(graphFrameArea, 0, KM_STRIP_HEIGHT, parts.width, GRAPH_FRAME_HEIGHT));

    // The strip axes share one area and one scale and differ only in their vertical origin.
    const auto stripAxes = [this](double origin) {
        auto axes = AddAxes(kmStripArea);
        axes->SetScaleY(1);
        axes->SetOriginY(origin);
        return axes;
    };
    stripAxesA = stripAxes(STRIP_A_ORIGIN);
    stripAxesB = stripAxes(STRIP_B_ORIGIN);
    // Without this flag stripAxesC stays null, which AddStripRows takes as the sign to leave out
    // rows 16 to 18.
    if (parts.stripAxesC)
        stripAxesC = stripAxes(STRIP_C_ORIGIN);
    if (parts.addAxes)
        parts.addAxes();
    eventAxes = AddAxes(eventStripArea);
    eventAxes->SetScaleY(1);
    frameAxes = AddAxes(graphFrameArea);
    frameAxes->SetScaleY(1);

    headerProvider = std::make_shared<VLiveHeaderProvider>();
    pageNumberValue = std::make_shared<VPageInfo>();
    // The interval starts at 0 and has no practical upper end, so coordinates are not limited to
    // one stretch of the way.
    coordinatesProvider =
        std::make_shared<VCoordinatesData>(CurrentSituation().GetAprinfo(), VInterval(0, DBL_MAX, true, true));
    // The bridge, tunnel, switch and status providers used by the elements below are not made in
    // this method itself, so this call and the addProviders hook stand before the first element.
    CreateAprinfoProviders();
    summaryTextProvider = std::make_shared<VUserTextProvider>();
    stageTextProvider = std::make_shared<VUserTextProvider>();
    if (parts.addProviders)
        parts.addProviders();
    eventProvider = std::make_shared<VLiveEventInfoData>();
    frameMarkProvider = std::make_shared<VDequeData>();
    // None of the common elements below reads this provider, unlike eventProvider, which the
    // Events layer shows.
    secondEventProvider = std::make_shared<VLiveEventInfoData>();

    const auto& device = GetDevice();
    GetLayer(TAPE_LAYER_BACKGROUND)->AddElement(std::make_shared<VBackgroundElement>(TAPE_WHITE));

    const auto summary = GetLayer(TAPE_LAYER_SUMMARY);
    summary->AddElement(std::make_shared<VTextElement>(headerArea, device, headerProvider));
    summary->AddElement(std::make_shared<VPageNumberElement>(pageNumberArea, device, SharePageNumber(pageNumberValue)));
    summary->AddElement(std::make_shared<VRMNKSummaryElement>(summaryArea, device, summaryTextProvider));
    summary->AddElement(std::make_shared<VAreaFrameElement>(summaryArea, device, 0, SUMMARY_SIDES));
    summary->AddElement(std::make_shared<VAreaFrameElement>(marginRuleArea, device, 0, FRAME_LEFT));

    const auto frames = GetLayer(TAPE_LAYER_FRAMES);
    frames->AddElement(std::make_shared<VAreaFrameElement>(kmStripArea, device, 0, KM_STRIP_SIDES));
    frames->AddElement(std::make_shared<VRMNKAreaNameElement>(kmStripArea, device, L"Км", 0));
    if (parts.addAreaNames)
        parts.addAreaNames();
    frames->AddElement(std::make_shared<VAreaFrameElement>(graphFrameArea, device, 0, GRAPH_FRAME_SIDES));
    if (parts.addNormLines)
        parts.addNormLines();

    const auto events = GetLayer(TAPE_LAYER_EVENTS);
    events->AddElement(std::make_shared<VRMNKPeregonElement>(eventStripArea, device, stageTextProvider));
    events->AddElement(std::make_shared<VRMNKEventAreaName>(eventStripArea, device, 0));

    // Every tape gets rows 1 to 7 here. Rows 8 to 18 follow at once unless the tape sets
    // ownStripOrder; then it has to call AddStripRows itself, for instance with 8 to 11, a graph
    // of its own, and 12 to 18.
    AddStripRows(1, 7);
    if (!parts.ownStripOrder)
        AddStripRows(8, 18);
    if (parts.addGraphs)
        parts.addGraphs();
    if (parts.addEvents)
        parts.addEvents();
    // Added after the addEvents hook, so the common events follow the tape's own in this layer.
    events->AddElement(std::make_shared<VRMNKEventElement>(eventProvider, eventAxes));

    // These four close the Graphs layer, after the strip rows and the tape's own graphs. Frame
    // marks and passport status use the axes of the graph band; sleeper and thread status use
    // those of the km strip.
    const auto graphs = GetLayer(TAPE_LAYER_GRAPHS);
    graphs->AddElement(
        std::make_shared<VXLineGraph>(frameMarkProvider, frameAxes, VDash{0.25, 1.0}, TAPE_BLACK, 0, CLIP_HEIGHT));
    graphs->AddElement(std::make_shared<VRMNKPassportStatusElement>(passportStatusProvider, frameAxes, CLIP_AREA));
    graphs->AddElement(std::make_shared<VRMNKSpalaStatusElement>(sleeperStatusProvider, stripAxesA, CLIP_AREA));
    graphs->AddElement(std::make_shared<VRMNKThreadStatusElement>(threadStatusProvider, stripAxesA, CLIP_AREA));

    // Layout comes after the last AddAreaSizer, and the scale and direction after the last
    // AddAxes, so that the areas and axes added by the hooks are covered too. Axes added later
    // would miss the reversal.
    Layout();
    SetAllScalesX(DetectOptions().GetTapeScaleA());
    if (InverseXAxis().value)
        for (const auto& axes : axesList)
            axes->SetReverseX(true);
}

// Both ends are included, and a first greater than last adds nothing. A row number is a place in
// the order of adding, not a height on the strip: rows 1 to 15 share stripAxesA. Asking for a row
// twice adds its element twice.
void VLiveGraph::AddStripRows(int first, int last)
{
    const auto graphs = GetLayer(TAPE_LAYER_GRAPHS);
    const auto add = [&graphs](const std::shared_ptr<VElement>& element) { graphs->AddElement(element); };
    for (int row = first; row <= last; ++row)
        switch (row)
        {
        case 1:
            add(std::make_shared<VRMNKCoordinatesElement>(coordinatesProvider, stripAxesA));
            break;
        case 2:
            // The grey areas of rows 2 and 3 go in before the black bridge and tunnel marks of
            // rows 4 and 5.
            add(std::make_shared<VRMNKBridgeAreaElement>(secondBridgeProvider, stripAxesA, TAPE_GREY));
            break;
        case 3:
            add(std::make_shared<VRMNKBridgeAreaElement>(secondTunnelProvider, stripAxesA, TAPE_GREY));
            break;
        case 4:
            add(std::make_shared<VRMNKBridgeElement>(bridgeProvider, stripAxesA, TAPE_BLACK));
            break;
        case 5:
            add(std::make_shared<VRMNKTunnelElement>(tunnelProvider, stripAxesA, TAPE_BLACK));
            break;
        case 6:
            add(std::make_shared<VRMNKCrossingElement>(crossingProvider, stripAxesA, TAPE_BLACK));
            break;
        case 7:
            add(std::make_shared<VRMNKChamferedJointElement>(chamferedJointProvider, stripAxesA, TAPE_BLUE));
            break;
        case 8:
            // Rows 8 to 11 come in pairs: the first provider in black, then its second counterpart
            // in blue, for switches and then for switch sections.
            add(std::make_shared<VRMNKSwitchesElement>(switchProvider, stripAxesA, TAPE_BLACK, TAPE_BLACK,
                                                       STRIP_LINE_WIDTH, CLIP_AREA));
            break;
        case 9:
            add(std::make_shared<VRMNKSwitchesElement>(secondSwitchProvider, stripAxesA, TAPE_BLUE, TAPE_BLUE,
                                                       STRIP_LINE_WIDTH, CLIP_AREA));
            break;
        case 10:
            add(std::make_shared<VRMNKSwitchSectionsElement>(switchSectionProvider, stripAxesA, TAPE_BLACK,
                                                             TAPE_BLACK, STRIP_LINE_WIDTH, CLIP_AREA));
            break;
        case 11:
            add(std::make_shared<VRMNKSwitchSectionsElement>(secondSwitchSectionProvider, stripAxesA, TAPE_BLUE,
                                                             TAPE_BLUE, STRIP_LINE_WIDTH, CLIP_AREA));
            break;
        case 12:
            // TAPE_SHADE is black with alpha 0x40, that is 64 of 255 or about a quarter, so what
            // lies under the fill still shows through.
            add(std::make_shared<VWaySectionGraph>(stripSectionProvider, stripAxesA, TAPE_BLACK, TAPE_SHADE, 0, false,
                                                   true));
            break;
        case 13:
            add(std::make_shared<VRMNKInsulatedJointsElement>(insulatedJointProvider, stripAxesA, TAPE_BLUE,
                                                              TAPE_BLUE, STRIP_LINE_WIDTH, CLIP_AREA));
            break;
        case 14:
            add(std::make_shared<VRMNKRFIDElement>(rfidProvider, stripAxesA, TAPE_BLACK, TAPE_BLACK,
                                                   STRIP_LINE_WIDTH, CLIP_AREA));
            break;
        case 15:
            add(std::make_shared<VXMarkGraph>(stripMarkProvider, stripAxesA, TAPE_BLACK, TAPE_BLACK,
                                              STRIP_MARK_WIDTH, STRIP_MARK_LENGTH, XMARK_TOP_INSIDE, true));
            break;
        case 16:
            // Rows 16 and 17 draw on stripAxesB, which every tape has, yet depend on stripAxesC: a
            // tape without the third axes gets neither.
            if (stripAxesC)
                add(std::make_shared<VRMNKWobElement>(leftRailStringProvider, stripAxesB));
            break;
        case 17:
            if (stripAxesC)
                add(std::make_shared<VRMNKWobElement>(rightRailStringProvider, stripAxesB));
            break;
        case 18:
            // Here the test also keeps a null pointer from reaching the element as its axes.
            if (stripAxesC)
                add(std::make_shared<VRMNKSubgradeElement>(subgradeProvider, stripAxesC));
            break;
        // Numbers outside 1 to 18 are passed over without an error.
        default:
            break;
        }
}
