#include "calclib/parameters/parameter.h"
#include "calclib/parameters/zazorlist.h"
#include "calclib/tests/lists/listfiletest.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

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

namespace
{
class ZazorListFileTest : public VListFileTest
{
};
}

TEST_F(ZazorListFileTest, ChannelBecomesGapsAtTheStartOfEachRun)
{
    VParameter channel;
    channel.Create(8, 0, -1.0f);
    const float values[] = {-1, 5, 5, -1, 5, 7, 7, 0};
    for (std::size_t i = 0; i < 8; ++i)
        channel.GetItem(i) = values[i];
    ASSERT_TRUE(channel.Save(file, 42));
    VParameterCorrupt flags;
    flags.Resize(5);
    flags.Set(4, true);

    VZazorList list;
    ASSERT_TRUE(list.ReadBlock(file, 42, flags));
    EXPECT_EQ(list.GetFrameCount(), 8u);
    const std::uint64_t frames[] = {1, 4, 5, 7};
    const bool corrupt[] = {false, true, false, false};
    ASSERT_EQ(list.GetCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(list.GetItem(i).frameIndex, frames[i]);
        EXPECT_EQ(list.GetItem(i).corrupt, corrupt[i]);
    }

    // written back in the key/value form, which replaces the channel
    ASSERT_TRUE(list.SaveBlock(file, 42));
    VMultiData store;
    ASSERT_TRUE(store.Load(file, 42));
    EXPECT_EQ(store.GetInt(L"kadrCount", 0), 8);
    EXPECT_EQ(store.GetRecCount(), 4);
    EXPECT_EQ(store.GetInt(L"1.corrupt", 0), 1);
    VZazorList again;
    ASSERT_TRUE(again.ReadBlockOwnFlags(file, 42));
    ASSERT_EQ(again.GetCount(), 4u);
    EXPECT_EQ(again.GetItem(2).value, 7.0f);
    EXPECT_TRUE(again.GetItem(1).corrupt);
    EXPECT_EQ(again.GetFrameCount(), 8u);
}

TEST_F(ZazorListFileTest, BadStoresAndChannelsAreRefused)
{
    VZazorList list;
    EXPECT_FALSE(list.SaveBlock(file, 43));
    EXPECT_EQ(list.GetStatus(), L"Загрузка не производилась");

    VMultiData store;
    store.SetDouble(L"0.value", -5);
    store.SetDouble(L"1.value", 2);
    store.SetInt(L"1.index", 9);
    store.SetRecCount(2);
    VZazorList skipped;
    ASSERT_TRUE(skipped.LoadKeyValue(store));
    ASSERT_EQ(skipped.GetCount(), 1u);
    EXPECT_EQ(skipped.GetItem(0).frameIndex, 9u);

    store.SetRecCount(1'000'000'000'000);
    ASSERT_TRUE(store.Save(file, 43));
    EXPECT_FALSE(list.ReadBlockOwnFlags(file, 43));
    EXPECT_EQ(list.GetStatus(), L"Некорректная запись в файле");
    EXPECT_FALSE(list.IsLoaded());

    WriteRaw(44, 3, 4, std::string(10, '\0'));
    EXPECT_FALSE(list.ReadBlockOwnFlags(file, 44));
    EXPECT_EQ(list.GetStatus(), L"Некорректная запись в файле");
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST(ZazorValue, CheckedThroughBothWaysOfMakingAGap)
{
    struct VCase
    {
        float value;
        bool refused;
        float stored;
    };
    // -1 stands for no measurement; a value that is not a number becomes it.
    const VCase cases[] = {
        {-1, false, -1}, {0, false, 0}, {12.5f, false, 12.5f}, {-1.5f, true, 0},
        {std::numeric_limits<float>::quiet_NaN(), false, -1},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.value);
        VMultiData store;
        store.SetInt(L"3.index", 7);
        store.SetDouble(L"3.value", c.value);
        store.SetInt(L"3.corrupt", 1);
        const std::function<VZazor()> makers[] = {[&] { return VZazor(7, c.value, true); },
                                                  [&] { return VZazor(store, 3); }};
        for (const auto& make : makers)
        {
            if (c.refused)
            {
                try
                {
                    make();
                    ADD_FAILURE() << "no error";
                }
                catch (const std::runtime_error& error)
                {
                    EXPECT_EQ(std::string(error.what()).rfind("Некорректная величина зазора. [zazorlist.cpp:", 0), 0u)
                        << error.what();
                }
                continue;
            }
            const VZazor gap = make();
            EXPECT_EQ(gap.frameIndex, 7u);
            EXPECT_EQ(gap.value, c.stored);
            EXPECT_TRUE(gap.corrupt);
        }
    }
}
