#include "baselib/math/interval.h"
#include "baselib/signal/overstepcondition.h"
#include "baselib/signal/rangecondition.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A part with a fixed answer that writes its name into a shared log when it is tested.
class VLoggedCondition : public VOverstepCondition
{
public:
    VLoggedCondition(char name, bool answer, std::string& log) : name(name), answer(answer), log(&log) {}
    bool Test(double, double) const override
    {
        *log += name;
        return answer;
    }

private:
    char name;
    bool answer;
    std::string* log;
};

} // namespace

TEST(OverstepCondition, CompositesStopAtTheFirstDecisivePart)
{
    struct VCase
    {
        bool a, b, c;
        bool all3;
        const char* tested3;
        bool all2;
        const char* tested2;
        bool any;
        const char* testedAny;
    };
    const VCase cases[] = {
        {true, true, true, true, "abc", true, "ab", true, "a"},
        {false, true, true, false, "a", false, "a", true, "ab"},
        {true, false, true, false, "ab", false, "ab", true, "a"},
        {true, true, false, false, "abc", true, "ab", true, "a"},
        {false, false, false, false, "a", false, "a", false, "ab"},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << c.b << c.c);
        std::string log;
        const VLoggedCondition a('a', c.a, log), b('b', c.b, log), cc('c', c.c, log);
        const VAllOfCondition<VLoggedCondition, VLoggedCondition, VLoggedCondition> all3(a, b, cc);
        EXPECT_EQ(all3.Test(1, 1), c.all3);
        EXPECT_EQ(log, c.tested3);
        log.clear();
        const VAllOfCondition<VLoggedCondition, VLoggedCondition> all2(a, b);
        EXPECT_EQ(all2.Test(1, 1), c.all2);
        EXPECT_EQ(log, c.tested2);
        log.clear();
        const VAnyOfCondition<VLoggedCondition, VLoggedCondition> any(a, b);
        EXPECT_EQ(any.Test(1, 1), c.any);
        EXPECT_EQ(log, c.testedAny);
        log.clear();
        EXPECT_EQ(VNotCondition<VLoggedCondition>(a).Test(1, 1), !c.a);
        EXPECT_EQ(log, "a");
    }
}

TEST(OverstepCondition, CompositesPassValueAndLengthAndCopyTheirParts)
{
    // Not within [0, 10] over [0, 5] m, built in place from the range condition's arguments.
    // The copy is made from a non-const part: the in-place constructor must not take it.
    VNotCondition<VRangeCondition> outside(VInterval(0, 10, true, true), VInterval(0, 5, true, true));
    const VNotCondition<VRangeCondition> copy(outside);
    const VNotCondition<VRangeCondition>* conditions[] = {&outside, &copy};
    for (const VNotCondition<VRangeCondition>* condition : conditions)
    {
        EXPECT_FALSE(condition->Test(10, 5));
        EXPECT_TRUE(condition->Test(10.5, 5));
        EXPECT_TRUE(condition->Test(10, 5.5));
    }
    const VAllOfCondition<VNotCondition<VRangeCondition>, VRangeCondition> band(
        outside, VRangeCondition(VInterval(0, 20, true, true), VInterval(0, 5, true, true)));
    EXPECT_TRUE(band.Test(15, 1));
    EXPECT_FALSE(band.Test(5, 1));
    EXPECT_FALSE(band.Test(25, 1));
}
