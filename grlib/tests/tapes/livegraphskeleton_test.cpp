/*
 * Builds bare tapes through the shared page skeleton and checks the areas, axes and elements that
 * every tape gets from it. The test tape adds one area and one pair of axes through the skeleton's
 * two callbacks and draws no kilometre. Two variants are compared: full width with strip axes C,
 * and 98 % width without them.
 */
#include "grlib/tapes/livegraph.h"

#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/areasizer.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/rmnkmarkelements.h"
#include "grlib/elements/rmnkobjectelements.h"
#include "grlib/tapes/tapepage.h"
#include "grlib/tests/fixtures/kmrecordfixture.h"
#include "grlib/tests/tapes/pageinventory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A tape of the given width with one own area over the whole band, with or without strip axes C.
class VSkeletonTestTape : public VLiveGraph
{
public:
    // BuildSkeleton calls back into this object, so the callbacks keep the plain pointer to it,
    // while the width is copied into them.
    VSkeletonTestTape(double width, bool stripAxesC) : VLiveGraph(L"out", L"", L"B")
    {
        VSkeletonParts parts;
        parts.width = width;
        parts.stripAxesC = stripAxesC;
        parts.addAreas = [this, width] {
            own = std::make_shared<VArea>();
            AddAreaSizer(VAreaSizer(own, 0, 5, width, 69));
        };
        // The axes are laid on the area made by addAreas, so that callback has to run before this
        // one.
        parts.addAxes = [this] { ownAxes = AddAxes(own); };
        BuildSkeleton(parts);
    }

    // These overrides exist to make the class concrete; the tests look at the page as it stands
    // after construction.
    void DrawKm(const VLiveKmData&, const VSituation&) override {}
    void ClearKm() override {}
    bool IsPrintNeeded(const VLiveKmData&) const override { return false; }
    bool IsSaveNeeded(const VLiveKmData&) const override { return false; }

    std::shared_ptr<VArea> own;
    std::shared_ptr<VAxes> ownAxes;
};

class VTapeSkeletonTest : public ::testing::Test
{
protected:
    VTapeSkeletonTest() : current(VTapeTestWay::MakeSituation()) {}

    VScopedCurrentSituation current;
    VScopedDetectOption margin{L"LARGE_LEFT_MARGIN", L"Нет"};
};

// Counts the elements of type T, or of a type derived from it, on the graphs layer alone; elements
// on other layers are not seen.
template <class T>
std::size_t CountOf(const VLiveGraph& tape)
{
    std::size_t count = 0;
    for (const auto& element : tape.GetLayer(TAPE_LAYER_GRAPHS)->GetElements())
        count += dynamic_cast<const T*>(element.get()) != nullptr;
    return count;
}

TEST_F(VTapeSkeletonTest, StripsOfANarrowTapeEndShortOfTheRightEdge)
{
    const VSkeletonTestTape wide(100, true);
    const VSkeletonTestTape narrow(98, false);
    // The list holds pointers to member functions, so the same getter is called on both tapes.
    // Left, top and height must agree, and only the width may differ, by 0.02 * 3212 = 64.24
    // pixels give or take one.
    for (const auto& area : {&VLiveGraph::GetKmStripArea, &VLiveGraph::GetEventStripArea, &VLiveGraph::GetGraphFrameArea})
    {
        const VArea& full = *(wide.*area)();
        const VArea& short98 = *(narrow.*area)();
        EXPECT_EQ(short98.GetLeft(), full.GetLeft());
        EXPECT_EQ(short98.GetTop(), full.GetTop());
        EXPECT_EQ(short98.GetHeight(), full.GetHeight());
        // 2 % of the 3212 pixels inside the margins.
        EXPECT_NEAR(full.GetWidth() - short98.GetWidth(), 0.02 * 3212, 1);
    }
    // The full width reaches the right margin, where the page number stands.
    EXPECT_EQ(wide.GetKmStripArea()->GetLeft() + wide.GetKmStripArea()->GetWidth(),
              wide.GetPageNumberArea()->GetLeft());
}

TEST_F(VTapeSkeletonTest, WithoutStripAxesCThereAreNoRailStringsOrSubgrade)
{
    const VSkeletonTestTape withC(100, true);
    const VSkeletonTestTape withoutC(98, false);
    EXPECT_EQ(CountOf<VRMNKWobElement>(withC), 2u);
    EXPECT_EQ(CountOf<VRMNKSubgradeElement>(withC), 1u);
    EXPECT_EQ(CountOf<VRMNKWobElement>(withoutC), 0u);
    EXPECT_EQ(CountOf<VRMNKSubgradeElement>(withoutC), 0u);
    // Strip axes A and B, the own axes, the event and the frame axes.
    EXPECT_EQ(withoutC.GetAxesList().size(), 5u);
    // The sixth entry is strip axes C.
    EXPECT_EQ(withC.GetAxesList().size(), 6u);
    // The tape's own axes stand at index 2, right after strip axes A and B, when there are no axes
    // C.
    EXPECT_EQ(withoutC.GetAxesList().at(2), withoutC.ownAxes);
    EXPECT_EQ(CountOf<VRMNKSwitchesElement>(withoutC), 2u);
}

TEST_F(VTapeSkeletonTest, AKilometreSpansTwentyFiveCentimetresRightToLeftOrFiftyAtTheFinerScale)
{
    // 1000 units over 25 cm are 40 units a centimetre; over 50 cm they are 20.
    for (const auto& [scale, centimetres] : {std::pair{L"основной", 25.0}, std::pair{L"дополнительный 1", 50.0}})
    {
        // The scale has to be set before the tape is built, and it is put back at the end of each
        // pass.
        const VScopedDetectOption option(L"SCALE", scale);
        const VSkeletonTestTape tape(100, true);
        for (const auto& axes : tape.GetAxesList())
        {
            EXPECT_TRUE(axes->IsReversedX());
            EXPECT_DOUBLE_EQ(axes->UnitsToCmX(1000), centimetres);
        }
        const VAxes& strip = *tape.GetAxesList().front();
        // On the reversed axis the greater coordinate lies further left, so 200 gets a smaller
        // pixel than 100.
        EXPECT_GT(strip.XToPixel(100), strip.XToPixel(200));
    }
}

TEST_F(VTapeSkeletonTest, CommonPageOfANarrowTapeMatchesItsReviewedInventory)
{
    const VSkeletonTestTape tape(98, false);
    // The page's contents are compared as a text listing with a stored one, so an intended change
    // to the skeleton needs that listing renewed.
    EXPECT_TRUE(InventoryMatchesGolden(PageInventory(tape), "tapes/skeleton_98.txt"));
}

} // namespace
