#include "grlib/actions/reloadparameteraction.h"

#include "baselib/core/exception.h"
#include "grlib/actions/corruptparameteraction.h"
#include "grlib/actions/reverseparameteraction.h"
#include "grlib/tests/actions/parametertrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using VReloadParameterActionTest = VParameterActionTest;

// After an edit of each kind the parameter is what the file holds again and no longer changed.
TEST_F(VReloadParameterActionTest, BringsBackWhatTheFileHolds)
{
    // The gradient's wave does not read the same backwards.
    const auto stored = Reopen();
    ASSERT_TRUE(stored->Load(GRADIENT));
    ASSERT_TRUE(dataSet->Load(GRADIENT));
    VReverseParameterAction reverse(dataSet, GRADIENT, L"Развернуть");
    reverse.Execute();
    ASSERT_FALSE(std::ranges::equal(dataSet->GetParameter(GRADIENT).GetValues(),
                                    stored->GetParameter(GRADIENT).GetValues()));
    VReloadParameterAction gradient(dataSet, GRADIENT, L"Восстановить", false, L"");
    EXPECT_FALSE(gradient.NeedsConfirmation());
    ASSERT_TRUE(gradient.IsEnabled());
    gradient.Execute();
    EXPECT_TRUE(std::ranges::equal(dataSet->GetParameter(GRADIENT).GetValues(),
                                   stored->GetParameter(GRADIENT).GetValues()));
    EXPECT_FALSE(dataSet->IsChanged(GRADIENT));
    EXPECT_FALSE(gradient.IsEnabled());

    ASSERT_TRUE(dataSet->Load(ZAZOR_LEFT));
    Select(0, 1199);
    VCorruptParameterAction(selection, dataSet, true, ZAZOR_LEFT, L"Отбраковать").Execute();
    ASSERT_EQ(RecordFlags(ZAZOR_LEFT), std::vector<bool>(GAP_FRAMES.size(), true));
    VReloadParameterAction gaps(dataSet, ZAZOR_LEFT, L"Восстановить", false, L"");
    gaps.Execute();
    EXPECT_EQ(RecordFlags(ZAZOR_LEFT), std::vector<bool>(GAP_FRAMES.size(), false));
    EXPECT_FALSE(dataSet->IsChanged(ZAZOR_LEFT));
}

// A parameter the file does not hold: the edits are gone all the same, the user learns why the
// parameter is not there, and nothing is left marked for the next save.
TEST_F(VReloadParameterActionTest, ReportsAParameterThatCannotBeReadAgain)
{
    dataSet->MarkChanged(WIDTH_FRONT);
    VReloadParameterAction reload(dataSet, WIDTH_FRONT, L"Восстановить", false, L"");
    ASSERT_TRUE(reload.IsEnabled());
    try
    {
        reload.Execute();
        FAIL() << "read a parameter the file lacks";
    }
    catch (const VException& error)
    {
        EXPECT_EQ(error.GetMessage().rfind(L"Не загружен параметр: ШК (спереди/салон)", 0), 0u)
            << WStringToUtf8(error.GetMessage());
    }
    EXPECT_FALSE(dataSet->IsChanged(WIDTH_FRONT));
    EXPECT_FALSE(dataSet->IsLoaded(WIDTH_FRONT));
}
