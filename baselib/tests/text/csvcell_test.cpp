#include "baselib/text/csvcell.h"

#include <gtest/gtest.h>

namespace {

TEST(CsvCellTest, QuotesCellsThatWouldSplitOrBreakTheLine)
{
    struct Case
    {
        std::wstring text;
        std::wstring separator;
        std::wstring cell;
    };
    const Case cases[] = {{L"мост,радар", L",", L"\"мост,радар\""},
                          {L"мост,радар", L";", L"мост,радар"},
                          {L"a;b", L";", L"\"a;b\""},
                          {L"12\" rail", L";", L"\"12\"\" rail\""},
                          {L"two\nlines", L",", L"\"two\nlines\""},
                          {L"cr\rhere", L",", L"\"cr\rhere\""},
                          {L"a<tab>b", L"<tab>", L"\"a<tab>b\""},
                          {L"", L",", L""},
                          {L"plain", L"", L"plain"}};
    for (const Case& c : cases)
        EXPECT_EQ(CsvCell(c.text, c.separator), c.cell);
}

} // namespace
