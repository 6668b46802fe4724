/*
 * Checks the order that VOverstepSeverityLess puts on oversteps, which depends on the INSTRUCTION
 * option: a chain of tie-breakers under one instruction, degree and then value under two others.
 * Each test keeps a VNormOptions alive while it compares, so that the option sets count as loaded
 * and the instruction is set. The oversteps carry preset ratings instead of measured ones. The
 * tabled pairs are tried in both directions, and the last test hands the predicate to
 * std::max_element.
 */
#include "calclib/norms/overstepseverity.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// An overstep whose rated members are set directly.
class VRatedOverstep : public VBasicOverstep
{
public:
    VRatedOverstep(double centre, std::uint64_t level, double amplitude, double metres, int points = 0)
        : points(points)
    {
        start = centre;
        end = centre;
        absCoord = centre;
        degree = level;
        value = amplitude;
        length = metres;
        // Restriction starts equal to the set speeds, so an overstep has no lowered speed until
        // Allow replaces it.
        speeds = VSpeeds(120, 80);
        restriction = speeds;
    }
    // Returns the object itself so it can be chained on a temporary; the case list copies it
    // before that temporary dies.
    VRatedOverstep& Allow(const VSpeeds& allowed)
    {
        restriction = allowed;
        return *this;
    }
    int GetPenalty() const override { return points; }

private:
    int points;
};

struct VSeverityCase
{
    std::string what;
    VRatedOverstep milder;
    VRatedOverstep worse;
};

// Each pair is ordered one way only: the milder is less, the worse is not.
void ExpectOrdered(const std::vector<VSeverityCase>& cases)
{
    // Built while the caller's VNormOptions lives, so the instruction is in place whenever the
    // comparator reads it.
    const VOverstepSeverityLess less;
    for (const VSeverityCase& c : cases)
    {
        EXPECT_TRUE(less(c.milder, c.worse)) << c.what;
        EXPECT_FALSE(less(c.worse, c.milder)) << c.what;
    }
}

} // namespace

TEST(OverstepSeverity, Under436TheFirstDifferenceDecides)
{
    const VNormOptions options(L"УТН-436/р");
    // Each later rule only counts when the earlier ones tie; the milder one wins every earlier-unused rule.
    ExpectOrdered({
        {"restriction beats points, value and length", VRatedOverstep(0, 4, 40, 1, 90),
         VRatedOverstep(0, 1, 5, 30, 0).Allow(VSpeeds(100, 80))},
        {"a lower restriction speed", VRatedOverstep(0, 4, 40, 1, 90).Allow(VSpeeds(60, 60)),
         VRatedOverstep(0, 1, 5, 30, 0).Allow(VSpeeds(60, 40))},
        {"a dropped category reads -1", VRatedOverstep(0, 4, 40, 1, 90).Allow(VSpeeds(60, 60)),
         VRatedOverstep(0, 1, 5, 30, 0).Allow(VSpeeds(60, NoSpeed))},
        {"penalty", VRatedOverstep(0, 4, 40, 1, 10), VRatedOverstep(0, 1, 5, 30, 20)},
        {"value", VRatedOverstep(0, 4, 20, 1, 10), VRatedOverstep(0, 1, 21, 30, 10)},
        {"the shorter is worse", VRatedOverstep(0, 4, 20, 10, 10), VRatedOverstep(0, 1, 20, 5, 10)},
        {"then the larger centre", VRatedOverstep(100, 4, 20, 5, 10), VRatedOverstep(200, 1, 20, 5, 10)},
    });
}

TEST(OverstepSeverity, OtherDocumentsRateDegreeThenValue)
{
    for (const wchar_t* instruction : {L"ГН-617", L"ГН-515"})
    {
        // Scoped to one pass: the saved option is back before the next instruction is set.
        const VNormOptions options(instruction);
        ExpectOrdered({
            {"degree 3 beats degree 2 whatever the value", VRatedOverstep(0, 2, 50, 1, 90).Allow(VSpeeds(40, 40)),
             VRatedOverstep(0, 3, 10, 30, 0)},
            {"equal degrees by value", VRatedOverstep(0, 2, 20, 1, 90).Allow(VSpeeds(40, 40)),
             VRatedOverstep(0, 2, 21, 30, 0)},
        });
        const VOverstepSeverityLess less;
        EXPECT_FALSE(less(VRatedOverstep(0, 2, 20, 1), VRatedOverstep(300, 2, 20, 9))) << "only degree and value count";
    }
}

TEST(OverstepSeverity, MaxElementPicksTheShorterThenTheLaterUnder436)
{
    const VNormOptions options(L"УТН-436/р");
    // The first three tie on value 20, so 4 m beats 8 m and then centre 30 beats 20. The last is
    // shortest and farthest along, but its value 19 loses before either counts.
    const std::vector<boost::shared_ptr<VBasicOverstep>> list = {
        boost::make_shared<VRatedOverstep>(10, 2, 20, 8), boost::make_shared<VRatedOverstep>(20, 2, 20, 4),
        boost::make_shared<VRatedOverstep>(30, 2, 20, 4), boost::make_shared<VRatedOverstep>(40, 2, 19, 1)};
    EXPECT_EQ(*std::max_element(list.begin(), list.end(), VOverstepSeverityLess()), list[2]);
}
