#include "grlib/tapes/liveextragraphexperiment.h"

#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/rmnkareaelements.h"
#include "grlib/tapes/tapepage.h"
#include "grlib/tests/fixtures/kmrecordfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using VTape = VLiveExtraGraphExperiment;

constexpr const wchar_t* UNDER_436 = L"УТН-436/р";
constexpr const wchar_t* UNDER_617 = L"ГН-617";

class VExperimentTapeTest : public ::testing::Test
{
protected:
    VExperimentTapeTest() : situation(VTapeTestWay::MakeSituation()), current(situation) {}

    static std::unique_ptr<VTape> MakeTape() { return std::make_unique<VTape>(L"out", L"", L"B"); }

    VSituation situation;
    VScopedCurrentSituation current;
    VScopedDetectOption margin{L"LARGE_LEFT_MARGIN", L"Нет"};
};

double Bottom(const VArea& area)
{
    return area.GetTop() + area.GetHeight();
}

double Right(const VArea& area)
{
    return area.GetLeft() + area.GetWidth();
}

std::vector<std::wstring> AreaNames(const VTape& tape)
{
    std::vector<std::wstring> names;
    for (const auto& element : tape.GetLayer(TAPE_LAYER_FRAMES)->GetElements())
        if (const auto* name = dynamic_cast<const VRMNKAreaNameElement*>(element.get()))
            names.push_back(name->GetName());
    return names;
}

TEST_F(VExperimentTapeTest, OwnAreasFillTheBandDownToTheEventStripAndEndAtTheNarrowWidth)
{
    const auto tape = MakeTape();
    std::vector<const VArea*> band;
    for (int p = 0; p < VTape::PARAMETER_COUNT; ++p)
        band.push_back(tape->GetArea(static_cast<VTape::VParameter>(p)).get());
    std::sort(band.begin(), band.end(), [](const VArea* a, const VArea* b) { return a->GetTop() < b->GetTop(); });
    const VArea& frame = *tape->GetGraphFrameArea();
    double top = frame.GetTop();
    for (const VArea* area : band)
    {
        EXPECT_EQ(area->GetTop(), top);
        EXPECT_EQ(area->GetLeft(), frame.GetLeft());
        EXPECT_EQ(Right(*area), Right(frame));
        top = Bottom(*area);
    }
    EXPECT_EQ(top, tape->GetEventStripArea()->GetTop());
    EXPECT_EQ(Right(frame), Right(*tape->GetEventStripArea()));
    // 98 % of the 3212 pixels inside the margins.
    EXPECT_NEAR(frame.GetWidth(), 0.98 * 3212, 1);
}

TEST_F(VExperimentTapeTest, GroupAreasCoverTheirPairsAtTheFullWidthWithTheRightRailAbove)
{
    struct VPair
    {
        VTape::VGroup group;
        VTape::VParameter right;
        VTape::VParameter left;
    };
    const auto tape = MakeTape();
    for (const VPair& pair : {VPair{VTape::CANT_GROUP, VTape::RIGHT_CANT, VTape::LEFT_CANT},
                              VPair{VTape::WEAR_GROUP, VTape::RIGHT_WEAR, VTape::LEFT_WEAR},
                              VPair{VTape::GAP_GROUP, VTape::RIGHT_GAP, VTape::LEFT_GAP}})
    {
        SCOPED_TRACE(pair.group);
        const VArea& group = *tape->GetGroupArea(pair.group);
        const VArea& right = *tape->GetArea(pair.right);
        const VArea& left = *tape->GetArea(pair.left);
        EXPECT_EQ(Bottom(right), left.GetTop());
        EXPECT_EQ(group.GetTop(), right.GetTop());
        EXPECT_EQ(Bottom(group), Bottom(left));
        EXPECT_EQ(group.GetLeft(), right.GetLeft());
        // Up to the right margin, where the page number stands.
        EXPECT_EQ(Right(group), tape->GetPageNumberArea()->GetLeft());
    }
}

TEST_F(VExperimentTapeTest, AreasAreNamedAfterTheKmStripInTheirOrder)
{
    const auto tape = MakeTape();
    EXPECT_EQ(AreaNames(*tape),
              (std::vector<std::wstring>{L"Км", L"План", L"Шаблон", L"Лев.", L"Прав.", L"Подуклонка", L"Лев.",
                                         L"Прав.", L"Износ", L"Лев.", L"Прав.", L"Зазор", L"Нер.проф."}));
}

} // namespace
