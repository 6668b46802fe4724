#include "calclib/parameters/parameter.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(ParameterTest, NewParameterHoldsNothing)
{
    VParameter parameter;
    EXPECT_FALSE(parameter.IsLoaded());
    EXPECT_EQ(parameter.GetStatus(), L"Загрузка не производилась");
    EXPECT_EQ(parameter.GetCount(), 0u);
    EXPECT_EQ(parameter.GetRecordVersion(), 0);
    ASSERT_NE(parameter.GetCorrupt(), nullptr);
    EXPECT_TRUE(parameter.GetCorrupt()->IsEmpty());
    EXPECT_EQ(parameter.GetInfo(), L"");
    EXPECT_THROW(parameter.GetItem(0), std::out_of_range);
}

TEST(ParameterTest, CreateFillsValuesAndClearsFlags)
{
    VParameter parameter;
    parameter.Create(2, 3, 1.0f);
    parameter.GetCorrupt()->Set(1, true);
    parameter.GetItem(0) = -4.5f;

    ASSERT_TRUE(parameter.Create(4, 0, 7.5f));
    EXPECT_TRUE(parameter.IsLoaded());
    EXPECT_EQ(parameter.GetStatus(), L"");
    EXPECT_EQ(parameter.GetRecordVersion(), 0);
    ASSERT_EQ(parameter.GetCount(), 4u);
    ASSERT_EQ(parameter.GetCorrupt()->GetCount(), 4u);
    const VParameter& view = parameter;
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(view.GetItem(i), 7.5f) << i;
        EXPECT_FALSE(parameter.GetCorrupt()->Get(i)) << i;
    }
    EXPECT_THROW(view.GetItem(4), std::out_of_range);
    EXPECT_THROW(parameter.GetCorrupt()->Get(4), std::out_of_range);
    EXPECT_THROW(parameter.GetCorrupt()->Set(4, true), std::out_of_range);

    VTemplateParameter<unsigned short> counts;
    counts.Create(3, 12, 9);
    EXPECT_EQ(counts.GetRecordVersion(), 12);
    EXPECT_EQ(counts.GetItem(2), 9);
}

TEST(ParameterTest, ResizeDropsOldFlags)
{
    VParameterCorrupt flags;
    flags.Resize(3);
    flags.Set(2, true);
    flags.Resize(5);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_FALSE(flags.Get(i)) << i;
    flags.Resize(0);
    EXPECT_TRUE(flags.IsEmpty());
    EXPECT_THROW(flags.Get(0), std::out_of_range);
}
