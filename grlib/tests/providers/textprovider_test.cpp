/*
 * Checks that a text provider keeps its lines in the order of adding, empty ones included, throws
 * for an index past the last line, and starts from nothing after Clear.
 */
#include "grlib/providers/textprovider.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(UserTextProviderTest, KeepsItsLinesInOrderUntilCleared)
{
    VUserTextProvider text;
    EXPECT_EQ(text.GetCount(), 0u);
    text.AddLine(L"Кривая 1");
    text.AddLine(L"");
    text.AddLine(L"R = 600 м");
    ASSERT_EQ(text.GetCount(), 3u);
    EXPECT_EQ(text.GetLine(0), L"Кривая 1");
    EXPECT_EQ(text.GetLine(1), L"");
    EXPECT_EQ(text.GetLine(2), L"R = 600 м");
    EXPECT_THROW(text.GetLine(3), std::out_of_range);
    text.Clear();
    EXPECT_EQ(text.GetCount(), 0u);
    EXPECT_THROW(text.GetLine(0), std::out_of_range);
}
