#include "uilib/dbgrid/dbgridsearch.h"

#include <gtest/gtest.h>

namespace
{

VDBGridModel Rows(const std::vector<std::vector<std::wstring>>& rows)
{
    VDBGridModel model(std::locale::classic());
    model.SetColumns({{L"A", L"T.A", SQL_TEXT}, {L"B", L"T.B", SQL_TEXT}});
    for (const auto& row : rows)
        model.AppendRow(row);
    return model;
}

TEST(DBGridSearchTest, FindsTheNextMatchingCellRoundTheRows)
{
    const VDBGridModel model = Rows({{L"abc", L""}, {L"x", L"ABC"}, {L"y", L"z ёж"}, {L"ABC", L"b"}});
    struct VCase
    {
        int start;
        VDBGridSearch search;
        std::optional<std::pair<int, int>> found;
    };
    const std::vector<VCase> cases = {
        {0, {L"abc", true, false, false}, std::make_pair(1, 1)},
        // From the last row the search goes on at row 0.
        {3, {L"abc", true, false, false}, std::make_pair(0, 0)},
        {1, {L"abc", false, false, false}, std::make_pair(0, 0)},
        // The start row comes last.
        {2, {L"z", true, false, false}, std::make_pair(2, 1)},
        // Whole word with match case finds only the same letters; without it either case.
        {0, {L"abc", true, true, true}, std::make_pair(0, 0)},
        {1, {L"abc", true, true, true}, std::make_pair(0, 0)},
        {0, {L"abc", true, true, false}, std::make_pair(1, 1)},
        {0, {L"ab", true, true, false}, std::nullopt},
        // A substring is found whatever the match case.
        {2, {L"b", true, false, true}, std::make_pair(3, 0)},
        // An empty text goes to the first cell of the next row; as a whole word to an empty cell.
        {1, {L"", true, false, false}, std::make_pair(2, 0)},
        {1, {L"", true, true, false}, std::make_pair(0, 1)},
        {0, {L"нет", true, false, false}, std::nullopt},
        {0, {L"ЁЖ", true, false, false}, std::make_pair(2, 1)},
        // Without a current row every row is examined once.
        {-1, {L"abc", true, false, false}, std::make_pair(0, 0)},
        {-1, {L"abc", false, false, false}, std::make_pair(3, 0)},
    };
    for (const VCase& test : cases)
        EXPECT_EQ(test.found, FindDBGridCell(model, test.start, test.search))
            << test.start << " " << std::string(test.search.text.begin(), test.search.text.end());
}

TEST(DBGridSearchTest, AnEmptyGridFindsNothing)
{
    EXPECT_EQ(std::nullopt, FindDBGridCell(Rows({}), 0, {L"a", true, false, false}));
}

} // namespace
