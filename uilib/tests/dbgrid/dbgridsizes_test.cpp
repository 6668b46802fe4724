#include "uilib/dbgrid/dbgridsizes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// One column of the texts.
VDBGridModel ColumnModel(const std::vector<std::wstring>& texts)
{
    VDBGridModel model;
    model.SetColumns({{L"C", L"T.C", SQL_TEXT}});
    for (const std::wstring& text : texts)
        model.AppendRow({text});
    return model;
}

// A font whose "A" and "V" stand closer side by side than alone: 'A', 'V' and 'W' are 10 pixels
// wide, other characters 7, and each "AV" or "VA" pair is 1 pixel narrower than its letters.
int KernedWidth(const std::wstring& line)
{
    int width = 0;
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        const wchar_t c = line[i];
        width += c == L'A' || c == L'V' || c == L'W' ? 10 : 7;
        if (i > 0 && ((line[i - 1] == L'A' && c == L'V') || (line[i - 1] == L'V' && c == L'A')))
            width -= 1;
    }
    return width;
}

} // namespace

TEST(DBGridSizesTest, AColumnIsAsWideAsItsWidestLine)
{
    struct Case
    {
        const char* name;
        std::vector<std::wstring> texts;
        int width;
    };
    const Case cases[] = {
        {"plain", {L"ab", L"abcd", L""}, 28},
        // The widest estimate, ten letters of 10, is kerned to 91: the other line is wider.
        {"kerning decides", {L"AVAVAVAVAV", L"WWWWWWWWWb"}, 97},
        {"kerned line widest", {L"AVAVAVAVAV", L"WWWWWWWWb"}, 91},
        // Both estimate 100: the kerned line measured first leaves the other to be measured.
        {"kerned line first of a tie", {L"AVAVAVAVAV", L"WWWWWWWWWW"}, 100},
        {"lines of a cell", {L"ab\nabcdefgh\nc", L"abcdefg"}, 56},
        {"Cyrillic", {L"Путь", L"Пу"}, 28},
        {"no text", {L"", L"", L"\n"}, 0},
        {"no rows", {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::vector<int>{c.width}, MeasureDBGridTexts(ColumnModel(c.texts), KernedWidth).columnWidths)
            << c.name;
}

TEST(DBGridSizesTest, ManyRowsAreMeasuredByTheirCharactersAndAFewLines)
{
    std::vector<std::wstring> texts;
    for (int i = 1; i <= 20000; ++i)
        texts.push_back(std::to_wstring(i));
    texts.push_back(L"WWWWW");
    int measured = 0;
    const auto counting = [&measured](const std::wstring& line) {
        ++measured;
        return KernedWidth(line);
    };
    EXPECT_EQ(std::vector<int>{50}, MeasureDBGridTexts(ColumnModel(texts), counting).columnWidths);
    // The ten digits and "W" alone, then at most 64 whole lines.
    EXPECT_LE(measured, 11 + 64);
}

TEST(DBGridSizesTest, AColumnOfNumbersIsMeasuredByOneLine)
{
    std::vector<std::wstring> texts;
    for (int i = 10000; i < 30000; ++i)
        texts.push_back(std::to_wstring(i));
    std::vector<std::wstring> measured;
    const auto recording = [&measured](const std::wstring& line) {
        measured.push_back(line);
        return KernedWidth(line);
    };
    EXPECT_EQ(std::vector<int>{35}, MeasureDBGridTexts(ColumnModel(texts), recording).columnWidths);
    // The ten digits, then the first number: no other can be wider than its unkerned digits.
    EXPECT_EQ(11u, measured.size());
    EXPECT_EQ(L"10000", measured.back());
}

TEST(DBGridSizesTest, KeptCharacterWidthsAreMeasuredOnceForEveryLoad)
{
    std::vector<std::wstring> measured;
    const auto recording = [&measured](const std::wstring& line) {
        measured.push_back(line);
        return KernedWidth(line);
    };
    VDBGridCharacterWidths kept;
    struct Case
    {
        std::vector<std::wstring> texts;
        int width;
        // The characters not measured before, then the lines.
        std::vector<std::wstring> measured;
    };
    const Case loads[] = {
        {{L"ab", L"AVA"}, 28, {L"a", L"b", L"A", L"V", L"AVA"}},
        {{L"ba", L"VAV"}, 28, {L"VAV"}},
        {{L"abc", L"AV"}, 21, {L"c", L"abc"}},
    };
    for (const Case& load : loads)
    {
        measured.clear();
        EXPECT_EQ(std::vector<int>{load.width},
                  MeasureDBGridTexts(ColumnModel(load.texts), recording, kept).columnWidths)
            << load.measured.back();
        EXPECT_EQ(load.measured, measured);
    }
    kept.Clear();
    measured.clear();
    MeasureDBGridTexts(ColumnModel({L"ab"}), recording, kept);
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"b", L"ab"}), measured) << "emptied, as for another font";
}

TEST(DBGridSizesTest, AHiddenColumnIsNotMeasured)
{
    VDBGridModel model;
    model.SetColumns({{L"A", L"T.A", SQL_TEXT}, {L"$ID", L"T.ID", SQL_LONG}});
    model.AppendRow({L"ab", L"12\n34"});
    int measured = 0;
    const auto counting = [&measured](const std::wstring& line) {
        ++measured;
        return KernedWidth(line);
    };
    const VDBGridTextSizes sizes = MeasureDBGridTexts(model, counting);
    EXPECT_EQ((std::vector<int>{14, 0}), sizes.columnWidths);
    EXPECT_EQ(std::vector<int>{1}, sizes.rowLines) << "its lines make no row taller";
    // "a", "b" and "ab".
    EXPECT_EQ(3, measured);
}

TEST(DBGridSizesTest, ARowHasTheLinesOfItsTallestCellAndEachColumnItsOwnWidth)
{
    VDBGridModel model;
    model.SetColumns({{L"A", L"T.A", SQL_TEXT}, {L"B", L"T.B", SQL_TEXT}});
    model.AppendRow({L"a", L"b\nc"});
    model.AppendRow({L"", L""});
    model.AppendRow({L"x\n\n", L"WWy"});
    const VDBGridTextSizes sizes = MeasureDBGridTexts(model, KernedWidth);
    EXPECT_EQ((std::vector<int>{2, 1, 3}), sizes.rowLines);
    EXPECT_EQ((std::vector<int>{7, 27}), sizes.columnWidths);
    const VDBGridTextSizes none = MeasureDBGridTexts(VDBGridModel(), KernedWidth);
    EXPECT_TRUE(none.rowLines.empty());
    EXPECT_TRUE(none.columnWidths.empty());
}
