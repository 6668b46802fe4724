#include "calclib/parameters/parameter.h"
#include "calclib/parameters/zazorlist.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
VZazorList Gaps(std::initializer_list<std::uint64_t> frames)
{
    VZazorList list;
    for (std::uint64_t frame : frames)
        list.Add(VZazor{frame, 0.0f, false});
    return list;
}

VParameter Parameter(std::size_t count)
{
    VParameter parameter;
    parameter.Create(count, 0, -1.0f);
    return parameter;
}
}

TEST(ZazorList, NewListIsEmptyAndNotLoaded)
{
    VZazorList list;
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_EQ(list.GetStatus(), L"Загрузка не производилась");
    EXPECT_EQ(list.GetFrameCount(), 0u);
    EXPECT_THROW(list.GetItem(0), std::out_of_range);
    list.Add(VZazor{5, 1.5f, true});
    EXPECT_EQ(list.GetItem(0).frameIndex, 5u);
    EXPECT_THROW(list.GetItem(1), std::out_of_range);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST(ZazorList, InterpolatesInFrameOrder)
{
    for (const VZazorList& list : {Gaps({10, 20}), Gaps({20, 10})})
    {
        VParameter parameter = Parameter(30);
        parameter.GetItem(10) = 1.0f;
        parameter.GetItem(20) = 3.0f;
        list.InterpolateParameter(parameter);
        EXPECT_FLOAT_EQ(parameter.GetItem(15), 2.0f);
        EXPECT_EQ(parameter.GetItem(20), 3.0f);
        EXPECT_EQ(parameter.GetItem(9), -1.0f);
        EXPECT_EQ(parameter.GetItem(21), -1.0f);
    }
}

TEST(ZazorList, CorruptFlagsOfTheParameter)
{
    VParameter parameter = Parameter(12);
    VParameterCorrupt& corrupt = *parameter.GetCorrupt();
    for (std::size_t frame = 0; frame < 12; ++frame)
        corrupt.Set(frame, true);
    corrupt.Set(0, false);
    parameter.GetItem(0) = 0;
    parameter.GetItem(4) = 4;
    parameter.GetItem(8) = 8;
    Gaps({0, 4, 8}).InterpolateParameter(parameter);
    EXPECT_EQ(parameter.GetItem(2), 2.0f);
    EXPECT_FALSE(corrupt.Get(3));
    EXPECT_TRUE(corrupt.Get(4));   // the pair 4-8 starts at a corrupt frame
    EXPECT_EQ(parameter.GetItem(6), -1.0f);
    EXPECT_TRUE(corrupt.Get(8));
}

TEST(ZazorList, ParameterWithoutFlagsOrShorterThanTheGaps)
{
    VParameter parameter = Parameter(5);
    parameter.GetCorrupt()->Resize(0);
    parameter.GetItem(0) = 0;
    parameter.GetItem(4) = 8;
    Gaps({0, 4, 7}).InterpolateParameter(parameter);
    EXPECT_EQ(parameter.GetItem(1), 2.0f);
    EXPECT_EQ(parameter.GetItem(4), 8.0f);
    EXPECT_EQ(parameter.GetCorrupt()->GetCount(), 0u);
}
