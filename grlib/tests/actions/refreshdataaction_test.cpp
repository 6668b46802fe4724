#include "grlib/actions/refreshdataaction.h"

#include "grlib/actions/groupaction.h"
#include "grlib/providers/vectordata.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

class VCountingData : public VVectorData
{
public:
    void Refresh() override { ++refreshes; }

    int refreshes = 0;
};

} // namespace

TEST(RefreshDataActionTest, ReloadsItsProviderOncePerRun)
{
    auto provider = std::make_shared<VCountingData>();
    auto action = std::make_shared<VRefreshDataAction>(provider, L"Обновить отображение объектов");
    EXPECT_EQ(action->GetName(), L"Обновить отображение объектов");
    EXPECT_TRUE(action->IsEnabled());
    EXPECT_EQ(provider->refreshes, 0);
    action->Execute();
    EXPECT_EQ(provider->refreshes, 1);

    // As the second member of a group.
    VGroupAction group(L"Привязать метку к объекту");
    group.Add(std::make_shared<VGroupAction>(L"Привязка"));
    group.Add(action);
    group.Execute();
    EXPECT_EQ(provider->refreshes, 2);
}

TEST(RefreshDataActionTest, RefusesAnEmptyProvider)
{
    try
    {
        VRefreshDataAction action(nullptr, L"Обновить отображение объектов");
        FAIL() << "built without a provider";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_EQ(std::string(error.what()).rfind("Null pointer [", 0), 0u) << error.what();
    }
}
