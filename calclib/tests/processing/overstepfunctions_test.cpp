/*
 * Checks the overstep helpers on hand-made input: which oversteps count as main range under a norm
 * document, the length of a stretch in whole metres, and the search for a minimum by two keys. The
 * first two tests build one small overstep per case and run the same cases under two norm
 * documents, each selected by an options object that lives for one pass of the loop. The other two
 * tests need no norm document.
 */
#include "calclib/processing/overstepfunctions.h"

#include "calclib/oversteps/basicoverstep.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// An overstep of the given type and degree, excluded on request.
class VRangeOverstep : public VBasicOverstep
{
public:
    VRangeOverstep(std::uint32_t code, std::uint64_t level, bool excluded)
    {
        type = code;
        degree = level;
        if (excluded)
            Exclude(L"Близкое к предельному");
    }
};

bool IsMainRange(std::uint32_t code, std::uint64_t degree, bool excluded = false)
{
    return IsMainRangeOverstep(boost::make_shared<VRangeOverstep>(code, degree, excluded));
}

}  // namespace

TEST(OverstepFunctions, MainRangeFollowsTheNormDocument)
{
    struct VCase
    {
        std::uint32_t code;
        std::uint64_t degree;
        bool excluded;
        bool under436;
        bool underOthers;
    };
    // Degree 1 and excluded oversteps are refused under both documents. For codes 4, 19, 53 and
    // 20100 the document decides: code 19 counts only outside 436, code 4 only under it.
    const std::vector<VCase> cases{
        {5, 2, false, true, true},
        {5, 2, true, false, false},
        {5, 1, false, false, false},
        {5, 3, false, true, true},
        {19, 2, false, false, true},
        {4, 2, false, true, false},
        {20100, 2, false, true, false},
        {53, 3, false, false, true},
        {0x2000005, 2, false, true, true},
        {94, 2, false, false, false},
    };
    for (const wchar_t* instruction : {L"УТН-436/р", L"ГН-617"})
    {
        // IsMainRange is given no norm document, so the options must be in place before the cases
        // run.
        const VNormOptions options(instruction);
        const bool is436 = options.Detect().IsInstruction436();
        for (const VCase& c : cases)
            EXPECT_EQ(IsMainRange(c.code, c.degree, c.excluded), is436 ? c.under436 : c.underOthers)
                << "code " << c.code << " degree " << c.degree << (is436 ? " under 436" : " under 617");
    }
}

TEST(OverstepFunctions, CompositeCodesCount)
{
    // A base code in the lower 24 bits with a variant number above it; the overstep's code is the
    // base code, which both norm documents count.
    const std::vector<std::uint32_t> composite{16777221, 16777222, 33554437, 33554438, 50331653, 50331654,
                                               16777229, 16777230, 16777225, 16777227, 67108875, 83886091};
    for (const wchar_t* instruction : {L"УТН-436/р", L"ГН-617"})
    {
        const VNormOptions options(instruction);
        // For example, 83886091 = 5 * 16777216 + 11, which is variant 5 of base code 11.
        for (const std::uint32_t code : composite)
        {
            EXPECT_TRUE(IsMainRange(code, 2)) << code;
            EXPECT_FALSE(IsMainRange(code, 1)) << code;
            EXPECT_FALSE(IsMainRange(code, 3, true)) << code;
        }
    }
}

TEST(OverstepFunctions, WholeMetreLength)
{
    // The fraction is dropped, the order of the ends does not matter, and the result is at least
    // 1: lengths 0.4 and 0 both give 1.
    EXPECT_EQ(WholeMetreLength(10.0, 10.4), 1);
    EXPECT_EQ(WholeMetreLength(0.0, 25.9), 25);
    EXPECT_EQ(WholeMetreLength(25.9, 0.0), 25);
    EXPECT_EQ(WholeMetreLength(3.0, 3.0), 1);
    EXPECT_EQ(WholeMetreLength(-2.5, 2.5), 5);
}

TEST(OverstepFunctions, FindMinByTwoKeys)
{
    using VRecord = std::pair<double, double>;
    const auto first = [](const VRecord& r) { return r.first; };
    const auto second = [](const VRecord& r) { return r.second; };
    // Turns the returned iterator into an index. An empty range returns its end, which is also its
    // beginning, hence 0.
    const auto find = [&](const std::vector<VRecord>& records) {
        return FindMinByTwoKeys(records.begin(), records.end(), first, second) - records.begin();
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(find({{1, 5}, {1, 3}, {1, 3}}), 1);
    EXPECT_EQ(find({{2, 0}, {1, 9}, {3, -1}}), 1);
    // A NaN key never compares as smaller, so it cannot displace the current minimum; in first
    // place it is not displaced either.
    EXPECT_EQ(find({{1, 1}, {nan, 0}, {1, nan}}), 0);
    EXPECT_EQ(find({{nan, 0}, {1, 1}}), 0);
    EXPECT_EQ(find({}), 0);
}
