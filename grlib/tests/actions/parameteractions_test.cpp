#include "grlib/actions/corruptparameteraction.h"
#include "grlib/actions/reloadparameteraction.h"
#include "grlib/actions/reverseparameteraction.h"
#include "grlib/actions/shiftparameteraction.h"
#include "grlib/actions/swapparametersaction.h"
#include "grlib/tests/actions/parametertrip.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

using VParameterActionsTest = VParameterActionTest;

// The edits that cannot work without their data set (or selection) refuse to be built without it,
// before a key or a menu entry can reach them.
TEST_F(VParameterActionsTest, RefuseToBeBuiltWithoutWhatTheyEdit)
{
    const std::shared_ptr<VSelectionInfo> none;
    const boost::shared_ptr<VDataSet> noData;
    const std::weak_ptr<VAxes> noAxes;
    struct Case
    {
        const char* name;
        std::function<void()> build;
    };
    const Case cases[] = {
        {"corrupt without a selection", [&] { VCorruptParameterAction(none, dataSet, true, LEVEL, L""); }},
        {"corrupt without a data set", [&] { VCorruptParameterAction(selection, noData, true, LEVEL, L""); }},
        {"reload", [&] { VReloadParameterAction(noData, CORRUPT, L"", true, L""); }},
        {"reverse", [&] { VReverseParameterAction(noData, LEVEL, L""); }},
        {"shift", [&] { VShiftParameterAction(noAxes, noData, LEVEL, 1, L""); }},
        {"swap", [&] { VSwapParametersAction(noAxes, noData, PIT_LEFT, PIT_RIGHT, L""); }},
    };
    for (const Case& c : cases)
    {
        try
        {
            c.build();
            ADD_FAILURE() << c.name << " built";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_EQ(std::string(error.what()).rfind("Null pointer [", 0), 0u) << c.name << ": " << error.what();
        }
    }
    // Without axes the step and the swap are built and never offered.
    ASSERT_TRUE(dataSet->Load(PIT_LEFT));
    ASSERT_TRUE(dataSet->Load(PIT_RIGHT));
    EXPECT_FALSE(VShiftParameterAction(noAxes, dataSet, PIT_LEFT, 1, L"").IsEnabled());
    EXPECT_FALSE(VSwapParametersAction(noAxes, dataSet, PIT_LEFT, PIT_RIGHT, L"").IsEnabled());
}
