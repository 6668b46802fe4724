/*
 * Builds one tape page from hand-made items, renders it and compares the picture with a stored
 * golden image. VTapePage owns the drawing. Its AddStrip makes an area with axes in a common X
 * scale, and Add puts elements on the one graph layer. The test fills a data provider for an
 * element, then hands both the provider and the strip's axes to it, so items at equal X line up
 * from strip to strip. Rendering comes last, and the event data is then asked whether its entries
 * were painted.
 */
#include "grlib/elements/rmnkareaelements.h"
#include "grlib/elements/rmnkeventelement.h"
#include "grlib/elements/rmnkmarkelements.h"
#include "grlib/elements/rmnkobjectelements.h"
#include "grlib/elements/rmnkstatuselements.h"

#include "calclib/tests/norms/normoptionsfixture.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/backgroundelement.h"
#include "grlib/providers/dequedata.h"
#include "grlib/providers/liveeventinfodata.h"
#include "grlib/providers/textprovider.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "grlib/tests/providers/testoverstep.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Colours are written as red, green, blue, alpha, with alpha in the lowest byte.
constexpr std::uint32_t BLACK = 0x000000ff;
constexpr std::uint32_t BLUE = 0x0000ffff;
constexpr std::uint32_t GREY = 0x808080ff;
constexpr std::uint32_t RED = 0xff0000ff;
// The same red as RED at alpha 0x40, which comes out as 0xffbfbf over the white background.
constexpr std::uint32_t PINK = 0xff000040;

// A page of the track-condition tape at 96 dpi: strips 300 pixels wide at x 10, one above the
// other, all showing X 1000 to 1198 (25 units a centimetre), the event table at the bottom and
// each strip's name right of it.
class VTapePage
{
public:
    VTapePage()
    {
        drawing.SetResolution(96, 96);
        // Strips end at pixel 310 (10 + 300), so a width of 380 leaves 70 pixels on the right for
        // their names.
        drawing.SetSize(380, 400);
        drawing.AddLayer(L"Background");
        drawing.GetLayer(L"Background")->AddElement(std::make_shared<VBackgroundElement>(0xffffffff));
        // Add finds this layer by its name, so the two strings have to stay equal.
        drawing.AddLayer(L"Graph");
    }

    // A strip area at the top and of the height given, named right of it.
    std::shared_ptr<VAxes> AddStrip(double top, double height, const std::wstring& name)
    {
        auto area = std::make_shared<VArea>();
        area->SetPosition(10, top);
        area->SetSize(300, height);
        auto axes = std::make_shared<VAxes>(area, drawing.GetDevice());
        axes->SetScaleX(25);
        axes->SetOriginValueX(1000);
        // An empty name adds no label element, as for the posts and the event table.
        if (!name.empty())
            Add(std::make_shared<VRMNKAreaNameElement>(area, drawing.GetDevice(), name, 0));
        // The area itself is not returned; a caller that needs it takes it from the axes with
        // GetArea().
        return axes;
    }

    void Add(std::shared_ptr<VElement> element) { drawing.GetLayer(L"Graph")->AddElement(std::move(element)); }

    VDrawing drawing;
};

} // namespace

TEST(RMNKPage, ATapePageWithTheEventTableAndTheObjectStripsMatchesItsGolden)
{
    // A named local, so the options last until the test ends; an unnamed temporary would be gone
    // before anything is drawn.
    const VNormOptions options(L"ГН-617");
    VTapePage page;

    const auto objects = page.AddStrip(10, 30, L"ИССО");
    auto bridgeAreas = std::make_shared<VDequeData>();
    // The arguments are X, extent along X, Y, a value such as the degree, a text and the flags.
    // This item covers 1015 to 1055 and so encloses the bridge at 1025 to 1045.
    bridgeAreas->AddPoint(1015, 40, 0, 0, L"", 0);
    page.Add(std::make_shared<VRMNKBridgeAreaElement>(bridgeAreas, objects, GREY));
    auto bridges = std::make_shared<VDequeData>();
    bridges->AddPoint(1025, 20, 0, 0, L"", 0);
    page.Add(std::make_shared<VRMNKBridgeElement>(bridges, objects, BLACK));
    auto tunnels = std::make_shared<VDequeData>();
    tunnels->AddPoint(1080, 25, 0, 0, L"", 0);
    page.Add(std::make_shared<VRMNKTunnelElement>(tunnels, objects, BLACK));
    auto crossings = std::make_shared<VDequeData>();
    crossings->AddPoint(1130, 8, 0, 0, L"", 0);
    page.Add(std::make_shared<VRMNKCrossingElement>(crossings, objects, BLACK));
    auto tags = std::make_shared<VDequeData>();
    tags->AddPoint(1160, 0, 0, 0, L"", 0);
    tags->AddPoint(1180, 0, 0, 0, L"", 0);
    page.Add(std::make_shared<VRMNKRFIDElement>(tags, objects, BLACK, BLACK, 0.2, CLIP_AREA));

    const auto joints = page.AddStrip(45, 30, L"Стр.");
    auto insulated = std::make_shared<VDequeData>();
    insulated->AddPoint(1020, 0, 0, 0, L"", 0);
    insulated->AddPoint(1170, 0, 0, 0, L"", 0);
    page.Add(std::make_shared<VRMNKInsulatedJointsElement>(insulated, joints, BLUE, BLUE, 0.2, CLIP_AREA));
    auto chamfered = std::make_shared<VDequeData>();
    chamfered->AddPoint(1040, 15, 0, 0, L"", 0);
    page.Add(std::make_shared<VRMNKChamferedJointElement>(chamfered, joints, BLUE));
    auto switches = std::make_shared<VDequeData>();
    switches->AddPoint(1080, 0, 0, 0, L"", 1);
    // High word 1 and low word 2, so the page also holds a switch code wider than 32 bits.
    switches->AddPoint(1100, 0, 0, 0, L"", 0x100000002);
    page.Add(std::make_shared<VRMNKSwitchesElement>(switches, joints, BLACK, BLACK, 0.2, CLIP_AREA));
    auto sections = std::make_shared<VDequeData>();
    sections->AddPoint(1120, 40, 0, 0, L"12", 0);
    page.Add(std::make_shared<VRMNKSwitchSectionsElement>(sections, joints, BLACK, BLACK, 0.2, CLIP_AREA));

    const auto oversteps = page.AddStrip(80, 30, L"Отст.");
    auto bars = std::make_shared<VDequeData>();
    // Bars start at 1030, 1060, 1090 and 1120 and are 15 units long, so they stay apart. Degrees 1
    // to 4 give half heights of 0.2, 0.5, 1.0 and 2.5 mm; the tallest bar is about 19 pixels high
    // and fits the strip of 30.
    for (int degree = 1; degree <= 4; ++degree)
        bars->AddPoint(1000 + 30 * degree, 15, 0, degree, L"", 0);
    // Flag 1 marks the overstep as excluded: it gets an outline in PINK and no fill, unlike the
    // bar of the same degree at 1120.
    bars->AddPoint(1150, 20, 0, 4, L"", 1);
    page.Add(std::make_shared<VRMNKOverstepElement>(bars, oversteps, RED, PINK, 0.2, CLIP_LEFT | CLIP_WIDTH));

    const auto states = page.AddStrip(115, 30, L"Сост.");
    auto sleepers = std::make_shared<VDequeData>();
    // The flags choose the number of ticks: 2 gives one, 0 gives two and 3 gives three.
    sleepers->AddPoint(1030, 0, 0, 0, L"", 2);
    sleepers->AddPoint(1060, 0, 0, 0, L"", 0);
    sleepers->AddPoint(1090, 0, 0, 0, L"", 3);
    page.Add(std::make_shared<VRMNKSpalaStatusElement>(sleepers, states, CLIP_AREA));
    auto passport = std::make_shared<VDequeData>();
    // Nonzero flags are needed here, as an item with flags 0 draws no tick.
    passport->AddPoint(1120, 0, 0, 0, L"", 1);
    page.Add(std::make_shared<VRMNKPassportStatusElement>(passport, states, CLIP_AREA));
    auto threads = std::make_shared<VDequeData>();
    // The low word read as a signed number picks the side: 0xffffffff is -1 and stands above the
    // zero line, 1 stands below it.
    threads->AddPoint(1150, 0, 0, 0, L"", 0xffffffff);
    threads->AddPoint(1170, 0, 0, 0, L"", 1);
    page.Add(std::make_shared<VRMNKThreadStatusElement>(threads, states, CLIP_AREA));

    const auto marks = page.AddStrip(150, 20, L"Анп");
    auto anp = std::make_shared<VDequeData>();
    // The pennant is drawn at the middle of the item, so an extent of 20 puts it at 1030.
    anp->AddPoint(1020, 20, 0, 0, L"", 0);
    page.Add(std::make_shared<VRMNKAnpElement>(anp, marks));
    auto psi = std::make_shared<VDequeData>();
    psi->AddPoint(1080, 0, 0, 0, L"", 0);
    page.Add(std::make_shared<VRMNKPsiElement>(psi, marks));
    auto ramps = std::make_shared<VDequeData>();
    ramps->AddPoint(1120, 0, 0, 0, L"", 0);
    page.Add(std::make_shared<VRMNKTapElement>(ramps, marks));
    auto gauge = std::make_shared<VDequeData>();
    gauge->AddPoint(1160, 0, 0, 0, L"", 0);
    page.Add(std::make_shared<VRMNKOtvodWidthElement>(gauge, marks));

    const auto posts = page.AddStrip(175, 20, L"");
    auto coordinates = std::make_shared<VDequeData>();
    coordinates->AddPoint(1000, 0, 0, 0, L"2", 1);
    // Low word 2 makes this a picket, and the high word must not be 0 or nothing is shown. At 25
    // units a centimetre 100 units take 4 cm, which leaves the label enough room.
    coordinates->AddPoint(1100, 0, 0, 0, L"2", 2 | (std::uint64_t{2} << 32));
    page.Add(std::make_shared<VRMNKCoordinatesElement>(coordinates, posts));

    // The table runs from 200 to 390 and so ends 10 pixels above the bottom of the page.
    const auto table = page.AddStrip(200, 190, L"");
    page.Add(std::make_shared<VRMNKEventAreaName>(table->GetArea(), page.drawing.GetDevice(), 0));
    auto events = std::make_shared<VLiveEventInfoData>();
    events->AddEvent(1015, L"15", L"Мост", 2);
    events->AddEvent(1055, L"55", L"Мост", 0);
    events->AddEvent(1100, L"100", L"Стр.", 1);
    events->AddOverstep(VTestOverstep(5).Centre(1130).Degree(3).Share());
    // Only 2 units from the overstep before it, about 3 pixels at this scale, so the table has to
    // cope with two entries at nearly the same place.
    events->AddOverstep(VTestOverstep(5).Centre(1132).Degree(2).Share());
    events->AddOverstep(VTestOverstep(1).Centre(1150).Degree(1).Excluded().Share());
    page.Add(std::make_shared<VRMNKEventElement>(events, table));
    // The summary draws nothing with fewer than two lines and ignores a third.
    auto summary = std::make_shared<VUserTextProvider>();
    summary->AddLine(L"Км 2");
    summary->AddLine(L"Балл 40");
    page.Add(std::make_shared<VRMNKSummaryElement>(table->GetArea(), page.drawing.GetDevice(), summary));

    // Rendering has to come before the loop below, which asks the same shared events object what
    // was painted. A picture that differs does not stop the test, so the loop still reports the
    // index of an unpainted entry.
    EXPECT_TRUE(MatchesGolden(RenderPicture(page.drawing), "rmnkpage.png", TEXT_PICTURE));
    for (std::size_t i = 0; i < events->GetCount(); ++i)
        EXPECT_TRUE(events->IsPainted(i)) << i;
}
