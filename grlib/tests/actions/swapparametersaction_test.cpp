/*
 * Checks the action that exchanges the values of two parameters of a trip. RunAction puts the
 * question to a route recorder, which answers with the bool it was built with and collects
 * questions and messages, and returns the fate of the action. The effect is then read from the
 * parameters, the set of changed codes and the history.
 */
#include "grlib/actions/swapparametersaction.h"

#include "grlib/tests/actions/parametertrip.h"
#include "grlib/tests/actions/viewscene.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using VSwapParametersActionTest = VParameterActionTest;

// The question names both titles; No leaves both parameters and every mark as they were.
TEST_F(VSwapParametersActionTest, SwapsOnlyAfterYes)
{
    VViewScene scene;
    scene.PointAtTop();
    // The two series differ in sign, so a swap shows at any frame but 0: at frame 10 the left
    // value goes from 10 to -10 and the right one from -10 to 10. The references are kept across
    // the swap to see this.
    const VParameter& left = Fill(PIT_LEFT, [](std::size_t i) { return double(i); });
    const VParameter& right = Fill(PIT_RIGHT, [](std::size_t i) { return -double(i); });
    VSwapParametersAction swap(scene.top, dataSet, PIT_LEFT, PIT_RIGHT,
                               L"Переставить местами параметры Просадка левая и Просадка правая");
    EXPECT_TRUE(swap.NeedsConfirmation());
    EXPECT_EQ(swap.GetConfirmationQuestion(), L"Переставить местами параметры Просадка левая и Просадка правая?");

    VRouteRecorder no(false);
    EXPECT_EQ(RunAction(swap, no.Route()), VActionFate::DECLINED);
    EXPECT_EQ(no.questions.size(), 1u);
    EXPECT_EQ(left.GetItem(10), 10);
    EXPECT_EQ(right.GetItem(10), -10);
    EXPECT_TRUE(dataSet->GetChangedCodes().empty());

    VRouteRecorder yes(true);
    EXPECT_EQ(RunAction(swap, yes.Route()), VActionFate::EXECUTED);
    EXPECT_EQ(left.GetItem(10), -10);
    EXPECT_EQ(right.GetItem(10), 10);
    // The swap marks CORRUPT and HISTORY as changed besides the two parameters, so those codes
    // belong to the expected set.
    EXPECT_EQ(dataSet->GetChangedCodes(), (std::set<std::int32_t>{CORRUPT, HISTORY, PIT_LEFT, PIT_RIGHT}));
    EXPECT_EQ(LastHistoryText(), L"Переставлены параметры Просадка левая и Просадка правая");
}

TEST_F(VSwapParametersActionTest, IsOfferedOnItsActiveGraphWithBothParametersLoaded)
{
    VViewScene scene;
    VSwapParametersAction swap(scene.top, dataSet, PIT_LEFT, PIT_RIGHT, L"Переставить");
    scene.PointAtTop();
    // The parameters are loaded one after the other to show that the left one alone does not
    // enable the action.
    ASSERT_TRUE(dataSet->Load(PIT_LEFT));
    EXPECT_FALSE(swap.IsEnabled());
    ASSERT_TRUE(dataSet->Load(PIT_RIGHT));
    EXPECT_TRUE(swap.IsEnabled());
    // Both parameters are still loaded here; moving the pointer off the top graph is enough to
    // disable the action.
    scene.PointAtBottom();
    EXPECT_FALSE(swap.IsEnabled());
}

// A gap list and a per-frame parameter cannot change places: the user is told, nothing changes.
TEST_F(VSwapParametersActionTest, ReportsAPairThatCannotBeSwapped)
{
    VViewScene scene;
    scene.PointAtTop();
    ASSERT_TRUE(dataSet->Load(ZAZOR_LEFT));
    const VParameter& level = Fill(LEVEL, [](std::size_t i) { return double(i); });
    VSwapParametersAction swap(scene.top, dataSet, ZAZOR_LEFT, LEVEL, L"Переставить");
    VRouteRecorder yes(true);
    // The recorder answers yes, so the fate comes from the swap itself and not from a refusal.
    EXPECT_EQ(RunAction(swap, yes.Route()), VActionFate::FAILED);
    EXPECT_EQ(yes.messages, std::vector<std::wstring>{L"Невозможно переставить параметры"});
    EXPECT_EQ(level.GetItem(10), 10);
    EXPECT_EQ(dataSet->GetZazorList(ZAZOR_LEFT).GetCount(), GAP_FRAMES.size());
    EXPECT_TRUE(dataSet->GetChangedCodes().empty());
}
