#include "uilib/corrections/correctionrows.h"

#include "calclib/oversteps/overstepanalysislist.h"
#include "calclib/tests/fixtures/storedoversteps.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

namespace {

VStoredOverstepSpec Spec(std::uint32_t type, double coordinate, std::uint64_t degree, bool restricts = false)
{
    VStoredOverstepSpec spec;
    spec.type = type;
    spec.coordinate = coordinate;
    spec.way = VWayCoord(1, static_cast<float>(coordinate));
    spec.degree = degree;
    spec.speeds = VSpeeds(120, 80);
    spec.restricts = restricts;
    spec.restriction = VSpeeds(60, 60);
    return spec;
}

// The hash of the list's entry at the index.
std::uint64_t HashAt(const VOverstepAnalysisList& list, std::size_t index)
{
    return list.GetEntries().at(index)->GetHash();
}

} // namespace

TEST(CorrectionRowsTest, CorrectableTypesAreAskedBySixteenBitCode)
{
    for (const std::uint32_t code : {1u, 9u, 10011u, 56u, 10083u, 4u, 20101u})
        EXPECT_TRUE(IsCorrectableOverstepCode(code)) << code;
    // 10 and 95 are in no list; a flagged type is asked by its code alone.
    for (const std::uint32_t code : {0u, 10u, 95u, 0x1000005u, 0x10001u})
        EXPECT_FALSE(IsCorrectableOverstepCode(code)) << code;
}

// The list index of the shown rows for the degree sets of the filter.
TEST(CorrectionRowsTest, RowsByDegreeRestrictionAndType)
{
    const VOverstepAnalysisList list = MakeStoredOverstepList({
        Spec(1, 100, 1),           // 0: correctable, degree 1: never
        Spec(1, 200, 2),           // 1: correctable, degree 2
        Spec(10, 300, 3),          // 2: not correctable, degree 3: never
        Spec(10, 400, 4),          // 3: not correctable, degree 4: always
        Spec(10, 500, 2, true),    // 4: not correctable, restricts: always
        Spec(0x1000005, 600, 3),   // 5: flagged type of a correctable code, degree 3
        Spec(4, 700, 0),           // 6: additional, without degree
        Spec(56, 800, 1, true),    // 7: curve, degree 1, restricts: always
    });
    ASSERT_EQ(list.GetEntries().size(), 8u);
    const struct
    {
        std::set<int> degrees;
        std::vector<std::size_t> rows;
    } cases[] = {
        {DefaultShownDegrees(), {1, 3, 4, 5, 6, 7}},
        {{}, {3, 4, 7}},
        {{2}, {1, 3, 4, 7}},
        {{0, 3}, {3, 4, 5, 6, 7}},
        {{0, 1, 2, 3}, {0, 1, 3, 4, 5, 6, 7}},
    };
    for (const auto& c : cases)
    {
        const VCorrectionRows rows = BuildCorrectionRows(list, c.degrees);
        EXPECT_EQ(rows.indices, c.rows) << c.degrees.size();
        EXPECT_EQ(rows.groups, std::vector<int>(c.rows.size(), 0));
    }
    EXPECT_EQ(DefaultShownDegrees(), (std::set<int>{0, 2, 3, 4}));
}

// Corrections of every other overstep and one inserted overstep: the groups alternate 1, 2, 1, 2
// over the marked rows, the original and its copy alike, and the rows between them are 0.
TEST(CorrectionRowsTest, NeighbouringCorrectionsAlternateTheirShading)
{
    std::vector<VStoredOverstepSpec> specs;
    for (int i = 0; i < 6; ++i)
        specs.push_back(Spec(1, 100.0 * (i + 1), 2));
    VOverstepAnalysisList list = MakeStoredOverstepList(specs);
    const std::uint64_t first = HashAt(list, 0);
    const std::uint64_t third = HashAt(list, 2);
    const std::uint64_t fifth = HashAt(list, 4);
    std::wstring log;
    ASSERT_EQ(list.ApplyCorrection(first, log, 1, 4, 1), L"");
    ASSERT_EQ(list.ApplyCorrection(third, log, 1, 4, 1), L"");
    ASSERT_EQ(list.ApplyCorrection(fifth, log, 4, 1, 2), L"");
    const auto inserted = boost::make_shared<VOverstepAnalysis>(MakeStoredOverstep(Spec(1, 650, 3)));
    inserted->SetCorrection(2, 1, 1);
    list.Add(inserted);
    list.Sort();
    ASSERT_EQ(list.GetEntries().size(), 10u);

    const VCorrectionRows rows = BuildCorrectionRows(list, DefaultShownDegrees());
    EXPECT_EQ(rows.indices, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(rows.groups, (std::vector<int>{1, 1, 0, 2, 2, 0, 1, 1, 0, 2}));

    // Two corrections side by side alternate too.
    std::wstring again;
    ASSERT_EQ(list.ApplyCorrection(HashAt(list, 5), again, 1, 4, 1), L"");
    EXPECT_EQ(BuildCorrectionRows(list, DefaultShownDegrees()).groups,
              (std::vector<int>{1, 1, 0, 2, 2, 1, 1, 2, 2, 0, 1}));
}

// The original of a group may lie outside the shown rows: its hash still counts.
TEST(CorrectionRowsTest, AGroupIsCountedOverTheWholeList)
{
    VOverstepAnalysisList list = MakeStoredOverstepList({Spec(1, 100, 2), Spec(1, 200, 2)});
    const auto copy = boost::make_shared<VOverstepAnalysis>(*list.GetEntries()[1]);
    copy->SetDegree(1);
    list.Add(copy);
    list.GetEntries()[1]->SetNumberInRow(-1);
    list.Sort();
    // The list: the first, then the second as the original before its copy of degree 1 (hidden).
    const VCorrectionRows rows = BuildCorrectionRows(list, DefaultShownDegrees());
    ASSERT_EQ(rows.indices.size(), 2u);
    EXPECT_EQ(rows.groups, (std::vector<int>{0, 1}));
}
