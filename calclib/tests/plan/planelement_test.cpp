/*
 * Pins the name and the curve or side-track class of an element by its kind number, and the
 * defaults of a fresh element.
 */
#include "calclib/plan/planelement.h"

#include <gtest/gtest.h>

namespace {

TEST(PlanElement, KindNamesAndKindSets)
{
    // Kind 4 is named a curve yet counts as side track, so IsCurve() is false for it. Numbers
    // outside 0 to 7, such as 8 or -1, get the fallback name and belong to neither set.
    const struct
    {
        std::int32_t kind;
        std::wstring name;
        bool curve;
        bool sideway;
    } cases[] = {
        {0, L"прямая", false, false},
        {1, L"неполная прямая", false, false},
        {2, L"сложная прямая", false, false},
        {3, L"кривая", true, false},
        {4, L"неполная кривая", false, true},
        {5, L"боковой путь", false, true},
        {6, L"круговая кривая", true, false},
        {7, L"переходная кривая", true, false},
        {8, L"неизвестный тип", false, false},
        {9, L"неизвестный тип", false, false},
        {-1, L"неизвестный тип", false, false},
    };
    for (const auto& c : cases)
    {
        VPlanElement element;
        element.kind = c.kind;
        EXPECT_EQ(GetPlanElementKindName(c.kind), c.name) << c.kind;
        EXPECT_EQ(element.IsCurve(), c.curve) << c.kind;
        EXPECT_EQ(element.IsSideway(), c.sideway) << c.kind;
    }
}

TEST(PlanElement, NewElementComesFromNoCurve)
{
    const VPlanElement element;
    // Index 0 is a real curve, so -1 has to stand for none.
    EXPECT_EQ(element.curveIndex, -1);
    EXPECT_EQ(element.section.size, 20u);
}

} // namespace
