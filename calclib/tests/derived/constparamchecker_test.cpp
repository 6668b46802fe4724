/*
 * Feeds runs of equal values into parameter channels and checks when a channel turns corrupt and
 * how often that is logged. The repetition count is compared with one limit shared by the whole
 * process, so the typed tests set it themselves before feeding a run. The last test leaves the
 * limit to be loaded from a file, which is why its body runs in a child process.
 */
#include "calclib/derived/constparamchecker.h"

#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/childprocesshome.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>
#include <utility>

namespace {

// The tests count this text in the log, so it has to follow the wording of the warning for LEVEL.
const std::wstring FROZEN_LEVEL = L"Параметр Возвышение помечен как сбойный: константа";

// The limit is one for the process: each test sets the one it needs and puts the old one back.
template <class T>
class ConstParamCheckerTest : public VTestFolder
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the limit is saved and restored
        // inside its lifetime.
        VTestFolder::SetUp();
        savedLimit = VConstParamLimit::Get();
    }
    void TearDown() override
    {
        VConstParamLimit::Set(savedLimit);
        VTestFolder::TearDown();
    }

    std::int32_t savedLimit = 0;
};

using ValueTypes = ::testing::Types<float, std::int32_t, double>;
TYPED_TEST_SUITE(ConstParamCheckerTest, ValueTypes);

} // namespace

TYPED_TEST(ConstParamCheckerTest, FrozenChannelTripsOnceAfterTheLimit)
{
    struct VCase
    {
        std::int32_t limit;
        // Equal values fed after the first one; the repetitions the limit allows are valid.
        std::uint64_t repetitions;
    };
    // A limit of 100 allows 100 repetitions and trips on the 101st, which is the 102nd equal
    // value. A limit of 0 trips on the first repetition, and a negative one turns the check off.
    const VCase cases[] = {{100, 101}, {0, 3}, {5, 6}, {-1, 300}};
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.limit);
        VConstParamLimit::Set(c.limit);
        VConstParamChecker<TypeParam> channel(LEVEL);
        // The log keeps the warnings of earlier cases, so each case counts from its own starting
        // point.
        const std::size_t before = this->CountLogged(FROZEN_LEVEL);
        channel.Set(TypeParam(7), false);
        EXPECT_FALSE(channel.IsCorrupt());
        for (std::uint64_t repetition = 1; repetition <= c.repetitions; ++repetition)
        {
            channel.Set(TypeParam(7), false);
            ASSERT_EQ(channel.GetRepeatCount(), repetition);
            const bool frozen = c.limit >= 0 && repetition > std::uint64_t(c.limit);
            ASSERT_EQ(channel.IsCorrupt(), frozen) << repetition;
            EXPECT_FALSE(channel.IsRawCorrupt());
            // The sign test has to come first: for a limit of -1 the cast plus one wraps to 0,
            // which every repetition would reach.
            const bool warned = c.limit >= 0 && repetition >= std::uint64_t(c.limit) + 1;
            ASSERT_EQ(this->CountLogged(FROZEN_LEVEL) - before, warned ? 1u : 0u) << repetition;
        }
        // The first different value resets the count and takes its own flag.
        channel.Set(TypeParam(8), false);
        EXPECT_EQ(channel.GetRepeatCount(), 0u);
        EXPECT_FALSE(channel.IsCorrupt());
        channel.Set(TypeParam(9), true);
        EXPECT_TRUE(channel.IsCorrupt());
        EXPECT_EQ(this->CountLogged(FROZEN_LEVEL) - before, c.limit >= 0 ? 1u : 0u);
    }
}

TYPED_TEST(ConstParamCheckerTest, ChannelsThatNeverTrip)
{
    VConstParamLimit::Set(2);
    // Without a code the repetitions are counted but never judged.
    VConstParamChecker<TypeParam> uncoded;
    // Ten equal values make nine repetitions, well over the limit of 2.
    for (int i = 0; i < 10; ++i)
        uncoded.Set(TypeParam(3), false);
    EXPECT_EQ(uncoded.GetRepeatCount(), 9u);
    EXPECT_FALSE(uncoded.IsCorrupt());

    // Two values taking turns.
    VConstParamChecker<TypeParam> alternating(LEVEL);
    for (int i = 0; i < 10; ++i)
    {
        alternating.Set(TypeParam(i % 2), false);
        EXPECT_FALSE(alternating.IsCorrupt()) << i;
    }

    // A NaN never equals the value before it.
    if constexpr (std::numeric_limits<TypeParam>::has_quiet_NaN)
    {
        // This branch is compiled for float and double only, as an integer has no NaN.
        VConstParamChecker<TypeParam> stuckAtNan(LEVEL);
        for (int i = 0; i < 10; ++i)
        {
            stuckAtNan.Set(std::numeric_limits<TypeParam>::quiet_NaN(), false);
            EXPECT_FALSE(stuckAtNan.IsCorrupt()) << i;
        }
        EXPECT_EQ(stuckAtNan.GetRepeatCount(), 0u);
    }
    EXPECT_EQ(this->CountLogged(FROZEN_LEVEL), 0u);
}

TYPED_TEST(ConstParamCheckerTest, GivenCorruptStaysAndTheWarningStillComes)
{
    VConstParamLimit::Set(3);
    VConstParamChecker<TypeParam> channel(LEVEL);
    // Four values make three repetitions, still within the limit, so the corrupt state here comes
    // from the flag passed in.
    for (int i = 0; i < 4; ++i)
    {
        channel.Set(TypeParam(5), true);
        EXPECT_TRUE(channel.IsCorrupt()) << i;
        EXPECT_EQ(this->CountLogged(FROZEN_LEVEL), 0u) << i;
    }
    // The fourth repetition exceeds the limit of 3 and is logged even though the channel was
    // corrupt already.
    channel.Set(TypeParam(5), true);
    EXPECT_TRUE(channel.IsCorrupt());
    EXPECT_EQ(this->CountLogged(FROZEN_LEVEL), 1u);
}

TYPED_TEST(ConstParamCheckerTest, NewAndCopiedChannels)
{
    // A channel given a starting value is still corrupt, raw flag included, and its previous value
    // is zero.
    const VConstParamChecker<TypeParam> fresh(LEVEL, TypeParam(1520));
    EXPECT_EQ(fresh.GetValue(), TypeParam(1520));
    EXPECT_EQ(fresh.GetPrevious(), TypeParam(0));
    EXPECT_EQ(fresh.GetRepeatCount(), 0u);
    EXPECT_TRUE(fresh.IsCorrupt());
    EXPECT_TRUE(fresh.IsRawCorrupt());

    VConstParamLimit::Set(1);
    VConstParamChecker<TypeParam> source(LEVEL);
    // The two repetitions of 6 exceed the limit of 1, so the channel is corrupt while its raw flag
    // stays false.
    source.Set(TypeParam(4), false);
    source.Set(TypeParam(6), false);
    source.Set(TypeParam(6), false);
    source.Set(TypeParam(6), false);
    ASSERT_TRUE(source.IsCorrupt());
    ASSERT_FALSE(source.IsRawCorrupt());

    // Assignment carries the state but keeps the target's code; a copy is the same channel.
    VConstParamChecker<TypeParam> target(WIDTH);
    target = source;
    const VConstParamChecker<TypeParam> copy(source);
    // Both pointers must have the same const type for the braced list to be deduced.
    for (const VConstParamChecker<TypeParam>* channel : {&std::as_const(target), &copy})
    {
        EXPECT_EQ(channel->GetValue(), TypeParam(6));
        EXPECT_EQ(channel->GetPrevious(), TypeParam(6));
        EXPECT_EQ(channel->GetRepeatCount(), 2u);
        EXPECT_TRUE(channel->IsCorrupt());
        EXPECT_FALSE(channel->IsRawCorrupt());
    }
    EXPECT_EQ(target.GetCode(), WIDTH);
    EXPECT_EQ(copy.GetCode(), LEVEL);
}

TEST(ConstParamLimit, ReadOnceFromTheLiveDebugFile)
{
    // The limit is read once per process: a child process with a home whose ".livedebug" sets it.
    // The child changes the file after the first read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VChildProcessHome home("CONST_PARAM_LIMIT_HOME",
                                 {{".livedebug", "DEBUG_APRINFO_READ = 1\nCONST_PARAM_ERROR = 2\n"}});
    const auto readOnce = [&home]() {
        const std::int32_t first = VConstParamLimit::Get();
        const std::int32_t aprinfoRead = DebugOptionValue<debugtags::DEBUG_APRINFO_READ>();
        // The temporary stream closes at the end of this statement, so the new contents are
        // written before the later reads. They also drop the debug option, which must still read 1
        // afterwards.
        std::ofstream(home.GetConfigFile(".livedebug")) << "CONST_PARAM_ERROR = 50\n";
        VConstParamChecker<float> channel(LEVEL);
        int frozenAt = 0;
        // With limit 2 the fourth value is the third repetition and trips. With 50, ten values
        // would not, and frozenAt would stay 0.
        for (int i = 1; i <= 10 && frozenAt == 0; ++i)
        {
            channel.Set(1.5f, false);
            if (channel.IsCorrupt())
                frozenAt = i;
        }
        std::cerr << "limit " << first << " then " << VConstParamLimit::Get() << ", frozen at value " << frozenAt
                  << ", aprinfo debug " << DebugOptionValue<debugtags::DEBUG_APRINFO_READ>() << "\n";
        return first == 2 && VConstParamLimit::Get() == 2 && frozenAt == 4 && aprinfoRead == 1 &&
               DebugOptionValue<debugtags::DEBUG_APRINFO_READ>() == 1;
    };
    // The exit code carries the whole verdict, while the pattern matches only the start of the
    // line written to stderr.
    EXPECT_EXIT(std::exit(readOnce() ? 0 : 1), ::testing::ExitedWithCode(0), "limit 2 then 2");
}
