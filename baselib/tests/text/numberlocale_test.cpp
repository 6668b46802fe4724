/*
 * Checks how wide streams print numbers with NumberLocale and with the no_th_sep facet: a point
 * before the fraction and no separators between thousands, also when the facet is laid over a
 * locale that groups digits.
 */
#include "baselib/text/numberlocale.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

TEST(NumberLocale, PointAndNoGrouping)
{
    std::wostringstream stream;
    stream.imbue(NumberLocale());
    stream << 1234567.5 << L' ' << 9876543 << L' ' << std::fixed << 12345.25;
    EXPECT_EQ(stream.str(), L"1.23457e+06 9876543 12345.250000");
    // Two calls hand out the same object, not equal copies.
    EXPECT_EQ(&NumberLocale(), &NumberLocale());
}

TEST(NumberLocale, HoldsEvenUnderAGroupingUserLocale)
{
    std::locale grouping;
    try
    {
        grouping = std::locale("ru_RU.UTF-8");
    }
    catch (const std::runtime_error&)
    {
        GTEST_SKIP() << "ru_RU.UTF-8 is not installed";
    }
    std::locale table(grouping, new no_th_sep);
    std::wostringstream stream;
    stream.imbue(table);
    stream << std::fixed << std::setprecision(1) << 1234567.5;
    EXPECT_EQ(stream.str(), L"1234567.5");
}
