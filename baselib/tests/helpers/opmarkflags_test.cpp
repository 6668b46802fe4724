/*
 * Checks a set of flags against two 16-bit layouts, the file word and the mark code, which place
 * the same flags at different bits. The file word carries flags 0 to 14, while the mark code has
 * no place for flag 0, so a conversion through it must carry that flag separately.
 */
#include "baselib/helpers/opmarkflags.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{
VOpMarkFlags Flags(std::initializer_list<std::size_t> set)
{
    VOpMarkFlags flags;
    for (std::size_t flag : set)
        flags.Set(flag, true);
    return flags;
}
}

TEST(OpMarkFlags, FileWordBits)
{
    // Bit order is not flag order: bit 6 is flag 6 but bit 7 is flag 5. Bit 1 is unused, hence
    // 0xFFFD for the full set.
    const std::pair<std::uint16_t, VOpMarkFlags> cases[] = {
        {0x0000, Flags({})},      {0x0001, Flags({0})},     {0x0004, Flags({1})},  {0x0040, Flags({6})},
        {0x0080, Flags({5})},     {0x0100, Flags({7})},     {0x4000, Flags({13})}, {0x8001, Flags({0, 14})},
        {0xFFFD, Flags({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})},
    };
    for (const auto& [word, flags] : cases)
    {
        EXPECT_EQ(flags.ToFileWord(), word) << word;
        // Flag 3 is set beforehand to show that reading replaces the old flags.
        VOpMarkFlags read = Flags({3});
        read.FromFileWord(word);
        EXPECT_EQ(read, flags) << word;
    }
    VOpMarkFlags bitOne;
    bitOne.FromFileWord(0x0002);
    EXPECT_EQ(bitOne, VOpMarkFlags());
}

TEST(OpMarkFlags, MarkCodeBits)
{
    const std::pair<std::uint16_t, VOpMarkFlags> cases[] = {
        {0x0001, Flags({7})},  {0x0002, Flags({8})},  {0x0040, Flags({6})},  {0x0080, Flags({5})},
        {0x0100, Flags({9})},  {0x0400, Flags({12})}, {0x0800, Flags({11})}, {0x1000, Flags({14})},
        {0x8000, Flags({13})}, {0x9FFF, Flags({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})},
    };
    for (const auto& [code, flags] : cases)
    {
        EXPECT_EQ(flags.ToMarkCode(), code) << code;
        VOpMarkFlags read;
        read.FromMarkCode(code);
        EXPECT_EQ(read, flags) << code;
    }
    EXPECT_EQ(Flags({0, 14}).ToMarkCode(), 0x1000);
    EXPECT_EQ(Flags({0}).ToMarkCode(), 0);
}

TEST(OpMarkFlags, MarkCodeKeepsFlagZeroAndIgnoresUnusedBits)
{
    VOpMarkFlags flags = Flags({0, 2});
    // 0x0004 sets flag 1 and clears flag 2, the 0x6000 bits have no flag, and flag 0 keeps its
    // state.
    flags.FromMarkCode(0x6000 | 0x0004);
    EXPECT_EQ(flags, Flags({0, 1}));
    flags.FromMarkCode(0);
    EXPECT_EQ(flags, Flags({0}));
}

TEST(OpMarkFlags, FileWordToMarkCodeAndBackKeepsFlagsOneToFourteen)
{
    // The counter is 32 bits wide because a 16-bit one would wrap after 65534 and the loop would
    // never end.
    for (std::uint32_t word = 0; word <= 0xFFFF; word += 7)
    {
        VOpMarkFlags fromFile;
        fromFile.FromFileWord(static_cast<std::uint16_t>(word));
        VOpMarkFlags back;
        back.FromMarkCode(fromFile.ToMarkCode());
        back.Set(0, fromFile.Get(0));
        ASSERT_EQ(back, fromFile) << word;
    }
}

TEST(OpMarkFlags, AnyIgnoresFlagZero)
{
    EXPECT_FALSE(Flags({}).Any());
    EXPECT_FALSE(Flags({0}).Any());
    EXPECT_TRUE(Flags({14}).Any());
    VOpMarkFlags flags = Flags({1, 5});
    flags.Clear();
    EXPECT_FALSE(flags.Any());
    // Valid flags end at 14, so 15 is the first index refused.
    EXPECT_THROW(flags.Set(15, true), std::runtime_error);
    EXPECT_THROW((void)flags.Get(15), std::runtime_error);
}

TEST(OpMarkFlags, SidewayMarksAreFlagsFourAndSevenToTwelve)
{
    // The table is indexed by flag number.
    const bool sideway[VOpMarkFlags::FLAG_COUNT] = {false, false, false, false, true,  false, false, true,
                                                    true,  true,  true,  true,  true,  false, false};
    EXPECT_FALSE(VOpMarkFlags().AnySidewayMark());
    for (std::size_t flag = 0; flag < VOpMarkFlags::FLAG_COUNT; ++flag)
    {
        VOpMarkFlags flags;
        flags.Set(flag, true);
        EXPECT_EQ(flags.AnySidewayMark(), sideway[flag]) << flag;
    }
}
