/*
 * Pins down which scales a VScaleList holds and which one is current, whether it is built from a
 * text, from a range or with no argument. The values are read back by index and mostly compared as
 * exact doubles, so a change in the order or rounding of the additions shows up. Refused input
 * falls into two groups: a piece that is not a number raises boost::bad_lexical_cast, while
 * numbers that give no usable scale raise std::runtime_error. The later tests move the current
 * value with Select, Next and Prev, which rely on the list being sorted and free of duplicates.
 */
#include "grlib/axes/scalelist.h"

#include "baselib/tables/sharedtexts.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
// The loop is bounded by GetSize because GetAt past the end does not fail: it answers the default
// scale 10, which would pass for a real value.
std::vector<double> Values(const VScaleList& list)
{
    std::vector<double> values;
    for (std::size_t i = 0; i < list.GetSize(); ++i)
        values.push_back(list.GetAt(i));
    return values;
}

// Only std::runtime_error is caught. boost::bad_lexical_cast derives from std::bad_cast, so a
// conversion error escapes from here and fails the test instead of passing as a refusal.
void ExpectParseError(const std::wstring& text)
{
    try
    {
        VScaleList list(text);
        ADD_FAILURE() << "accepted: " << list.GetSize() << " values";
    }
    catch (const std::runtime_error& e)
    {
        const std::string message = e.what();
        // rfind with position 0 can match only at the start of the message, so this is a prefix
        // test.
        EXPECT_EQ(message.rfind("Ошибка разбора строки: ", 0), 0u) << message;
        EXPECT_NE(message.find(" [scalelist.cpp:"), std::string::npos) << message;
    }
}
} // namespace

TEST(ScaleListTest, StandardSeriesHoldsTheValuesOfRepeatedAddition)
{
    const VScaleList list;
    const std::vector<double> values = Values(list);
    ASSERT_EQ(values.size(), 63u);
    EXPECT_EQ(values.front(), 0.01);
    EXPECT_EQ(values.back(), 1000.0);
    EXPECT_EQ(list.GetCurrent(), 0.01);
    // The literals are sums with their rounding: 0.05 + 0.01 gives 0.060000000000000005, not the
    // double 0.06. A series computed by multiplication would hold other doubles and fail here.
    for (double expected : {0.060000000000000005, 0.09999999999999999, 0.1, 0.30000000000000004, 0.7999999999999999,
                            0.8999999999999999, 0.9999999999999999, 2.0, 9.0, 15.0, 95.0, 150.0, 950.0})
        EXPECT_NE(std::find(values.begin(), values.end(), expected), values.end()) << expected;
    for (double absent : {0.06, 0.3, 0.8, 1.0, 10.0, 100.0})
        EXPECT_EQ(std::find(values.begin(), values.end(), absent), values.end()) << absent;
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    // is_sorted accepts equal neighbours, so duplicates need this separate check.
    EXPECT_EQ(std::adjacent_find(values.begin(), values.end()), values.end());
}

TEST(ScaleListTest, TextsGiveTheirValues)
{
    struct Case
    {
        std::wstring text;
        std::vector<double> values;
        double current;
    };
    // A semicolon separates single values, which are sorted and stripped of duplicates; slashes
    // give first, last and step. Any other number of slash parts, or a first value above the last,
    // gives an empty list whose current value is 10. A comma serves as the decimal point.
    const Case cases[] = {
        {L"10;20;50", {10, 20, 50}, 10},
        {L"50;10;20;10", {10, 20, 50}, 10},
        {L"1/3/1", {1, 2, 3}, 1},
        {L"1/3", {}, 10},
        {L"1/3/1/1", {}, 10},
        {L"3/1/1", {}, 10},
        {L"0,5;1", {0.5, 1}, 0.5},
        {L"0,25/1/0,25", {0.25, 0.5, 0.75, 1}, 0.25},
    };
    for (const Case& c : cases)
    {
        const VScaleList list(c.text);
        EXPECT_EQ(Values(list), c.values) << c.text;
        EXPECT_EQ(list.GetCurrent(), c.current) << c.text;
    }
    EXPECT_EQ(VScaleList(L"").GetSize(), 63u);
}

TEST(ScaleListTest, TheLayoutsScaleTextsAreAccepted)
{
    const VScaleList defaultY(RANGE_TEXT_DEFAULT);
    EXPECT_EQ(defaultY.GetSize(), 1000u);
    EXPECT_EQ(defaultY.GetAt(0), 0.1);
    EXPECT_NEAR(defaultY.GetAt(999), 100, 1e-9);
    const VScaleList chartX(CHART_SCALES_X);
    EXPECT_EQ(chartX.GetSize(), 69u);
    EXPECT_EQ(chartX.GetAt(68), 10000);
}

TEST(ScaleListTest, PieceThatIsNotANumberRaisesTheConversionError)
{
    // A separator at either end leaves an empty piece, which is not a number and so fails the
    // conversion.
    for (const wchar_t* text : {L"10;20;", L";10", L"10;abc", L"1/x/1", L"1/3/"})
        EXPECT_THROW(VScaleList{text}, boost::bad_lexical_cast) << text;
}

// At 1e17 neighbouring doubles lie 16 apart, so adding 1 changes nothing and the range would never
// advance. Its second form spans only 16 steps, so a limit on the count alone would not catch it.
TEST(ScaleListTest, TextsThatWouldGiveNoUsableScaleAreRefused)
{
    // A step of zero or below never ends; a huge range would allocate without bound; a scale
    // that is not positive and finite would be divided by.
    for (const wchar_t* text : {L"1/3/0", L"1/3/-1", L"1/3/nan", L"1/3/inf", L"0.0001/1e12/0.0001", L"1/10001/1",
                                L"1e17/2e17/1", L"1e17/1.00000000000000016e17/1", L"0/3/1", L"-1/3/1", L"nan/3/1",
                                L"1/inf/1", L"0", L"10;0;20", L"-5", L"nan", L"inf"})
        ExpectParseError(text);
}

TEST(ScaleListTest, RangeWhoseAdditionsRoundDownPastTheBoundIsRefused)
{
    // 1.4 units of the last place per step: the quotient promises 9000 values, but every addition
    // rounds down to one unit, which would give 12601.
    ExpectParseError(L"1/1.0000000000027978/3.108624468950438e-16");
}

TEST(ScaleListTest, RangeAtTheBoundIsBuilt)
{
    const VScaleList list(L"1/10000/1");
    EXPECT_EQ(list.GetSize(), VScaleList::maxRangeSize);
    EXPECT_EQ(list.GetAt(9999), 10000);
}

TEST(ScaleListTest, RangeConstructorAddsTheStepRepeatedly)
{
    // Halves are exact in binary, so the upper bound 2 is reached and included. A start above the
    // end gives an empty list without an error, unlike a zero step or a zero start.
    EXPECT_EQ(Values(VScaleList(0.5, 2, 0.5)), (std::vector<double>{0.5, 1, 1.5, 2}));
    EXPECT_EQ(VScaleList(0.5, 2, 0.5).GetCurrent(), 0.5);
    EXPECT_EQ(VScaleList(3, 1, 1).GetSize(), 0u);
    EXPECT_THROW(VScaleList(1, 3, 0), std::runtime_error);
    EXPECT_THROW(VScaleList(0, 3, 1), std::runtime_error);
}

TEST(ScaleListTest, SelectAddsAMissingValueAndMakesItCurrent)
{
    VScaleList list;
    list.Select(7.5);
    EXPECT_EQ(list.GetSize(), 64u);
    EXPECT_EQ(list.GetCurrent(), 7.5);
    // Moving on from 7.5 must give 8, which shows that the new value was inserted in order and not
    // appended.
    list.Next();
    EXPECT_EQ(list.GetCurrent(), 8);
    list.Select(8);
    EXPECT_EQ(list.GetSize(), 64u);
    list.Prev();
    EXPECT_EQ(list.GetCurrent(), 7.5);
}

TEST(ScaleListTest, SelectRefusesAValueThatIsNotAScale)
{
    VScaleList list(L"10;20");
    // The current value is moved off the first one, so that a refused Select which reset the
    // position would be noticed.
    list.Next();
    for (double value : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
    {
        EXPECT_THROW(list.Select(value), std::runtime_error) << value;
        EXPECT_EQ(Values(list), (std::vector<double>{10, 20})) << value;
        EXPECT_EQ(list.GetCurrent(), 20) << value;
    }
}

TEST(ScaleListTest, NextAndPrevStopAtTheEnds)
{
    VScaleList list(L"1;2;3");
    list.Prev();
    EXPECT_EQ(list.GetCurrent(), 1);
    list.Next();
    list.Next();
    EXPECT_EQ(list.GetCurrent(), 3);
    list.Next();
    EXPECT_EQ(list.GetCurrent(), 3);
}

// With nothing to move through, Next and Prev leave the answer at 10. An index equal to the size
// is past the end as well: in a list of two, GetAt(2) gives 10 and not the last value.
TEST(ScaleListTest, EmptyListAnswersTheDefaultScale)
{
    VScaleList list(L"1/3");
    list.Next();
    list.Prev();
    EXPECT_EQ(list.GetCurrent(), 10);
    EXPECT_EQ(list.GetAt(0), 10);
    EXPECT_EQ(VScaleList(L"1;2").GetAt(2), 10);
    // Selecting the current value of an empty list adds the default scale, as zooming does.
    list.Select(list.GetCurrent());
    EXPECT_EQ(Values(list), std::vector<double>{10});
}

TEST(ScaleListTest, CopyKeepsTheCurrentValue)
{
    VScaleList source(L"1;2;3");
    source.Next();
    VScaleList copy = source;
    source.Next();
    EXPECT_EQ(copy.GetCurrent(), 2);
    EXPECT_EQ(source.GetCurrent(), 3);
}
