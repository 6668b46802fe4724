/*
 * Pins two small rules with tables of cases: which switch mark texts are recognised as a double
 * crossover or a p cross mark, and how a curve's element count follows from its plan marks.
 */
#include "calclib/aprinfo/switchrecord.h"
#include "calclib/curves/curve.h"

#include <gtest/gtest.h>

TEST(SwitchCrossMark, WholeTextCaseAndAll)
{
    // Near misses must fail: a lost final dot, an outer space or a changed letter case.
    const struct
    {
        const wchar_t* mark;
        bool doubleCrossover;
        bool pCrossMark;
    } cases[] = {
        {L"Дв.перекр.", true, false}, {L"Дв.перекр", false, false}, {L" Дв.перекр.", false, false},
        {L"Дв.перекр. ", false, false}, {L"дв.перекр.", false, false}, {L"1/11п", false, true},
        {L"1/18п", false, true},      {L"1/22п", false, true},      {L"1/11", false, false},
        {L"1/11П", false, false},     {L"1/11п ", false, false},    {L"1/9п", false, false},
        {L"", false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(IsDoubleCrossover(c.mark), c.doubleCrossover) << c.mark;
        EXPECT_EQ(IsPCrossMark(c.mark), c.pCrossMark) << c.mark;
    }
}

TEST(CurveElementCount, OneLessThanThePlanMarks)
{
    // The count is signed because an empty curve gives -1; four marks give 3.
    const struct
    {
        std::size_t marks;
        std::int32_t elements;
    } cases[] = {{0, -1}, {1, 0}, {2, 1}, {4, 3}};
    for (const auto& c : cases)
    {
        VCurve curve;
        for (std::size_t i = 0; i < c.marks; ++i)
            curve.AddPlanMark(100 + 10 * i, 0);
        EXPECT_EQ(curve.GetElementCount(), c.elements) << c.marks;
    }
}
