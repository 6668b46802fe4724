/*
 * Checks the table of correction columns and the text that its cells show for an overstep. One
 * helper builds an overstep whose fields mostly hold different values, so a cell that took its
 * text from the wrong field would show up, and another renders it as a full row. The tests then
 * change that overstep step by step and read the cells again, often by column index, so the
 * indices used here follow the order of the expected header table.
 */
#include "uilib/corrections/correctioncolumns.h"

#include "calclib/oversteps/overstepanalysis.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

namespace {

// A gauge overstep at 12 km 345 m of degree 2 with a restriction, comments and 150 points whose
// stored hash is the largest 64-bit number.
boost::shared_ptr<VOverstepAnalysis> Overstep(bool restricts)
{
    VStoredOverstepSpec spec;
    spec.type = 1;
    spec.coordinate = 12345.4;
    spec.way = VWayCoord(12, 345);
    spec.value = 10;
    spec.length = 4;
    spec.speeds = VSpeeds(120, 80);
    spec.restricts = restricts;
    spec.restriction = VSpeeds(60, 60);
    spec.comments = {L"о", L"?"};
    VOverstepAnalysis detected(MakeStoredOverstep(spec));
    detected.SetPenalty(150);
    VMultiData store;
    detected.Save(store, 0, L"");
    // The hash is replaced in the store between saving and loading. The -1 read as an unsigned
    // 64-bit number is 18446744073709551615, the text expected in column 13; a signed rendering
    // would show -1 there.
    store.SetInt(MakeMultiDataKey(L"", 0, L"hash"), -1);
    auto overstep = boost::make_shared<VOverstepAnalysis>();
    overstep->Load(store, 0, L"");
    return overstep;
}

std::vector<std::wstring> Cells(const VOverstepAnalysis& overstep)
{
    std::vector<std::wstring> cells;
    for (std::size_t column = 0; column < CorrectionColumns().size(); ++column)
        cells.push_back(CorrectionCellText(overstep, column));
    return cells;
}

} // namespace

TEST(CorrectionColumnsTest, HeadersAlignmentsAndWidths)
{
    const std::vector<std::tuple<std::wstring, bool, int>> expected = {
        {L"Коорд", true, 150},        {L"Тип", true, 120},       {L"Стп", true, 50},
        {L"Величина", true, 80},      {L"Длина", true, 60},      {L"Баллы", true, 60},
        {L"Приказ", true, 180},       {L"Огр", true, 180},       {L"Примечание", false, 150},
        {L"Причина искл", false, 200}, {L"Вид корр", false, 150}, {L"Причина корр", false, 200},
        {L"Пр.к.1378/р", false, 200}, {L"Хэш", true, 100},       {L"Num", true, 50},
        {L"Абс", true, 100}};
    // The sizes must agree before the loop, which indexes both tables with the same i.
    ASSERT_EQ(CorrectionColumns().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(CorrectionColumns()[i].header, std::get<0>(expected[i])) << i;
        EXPECT_EQ(CorrectionColumns()[i].right, std::get<1>(expected[i])) << i;
        EXPECT_EQ(CorrectionColumns()[i].width, std::get<2>(expected[i])) << i;
    }
    // The hash, the number in row and the absolute coordinate are the developers' alone.
    EXPECT_EQ(CorrectionColumnCount(false), 13u);
    // The developers' columns stand last, at indices 13 to 15, so a count of 13 is enough to leave
    // them out.
    EXPECT_EQ(CorrectionColumnCount(true), 16u);
}

TEST(CorrectionColumnsTest, CellsOfAnOverstepInForceAndOfItsCorrectedCopy)
{
    const auto overstep = Overstep(true);
    EXPECT_EQ(Cells(*overstep),
              (std::vector<std::wstring>{L"12 км 345 м", L"Уш", L"2", L"10", L"4", L"150", L"120/80", L"60/60",
                                         L"о ?", L"", L"", L"", L"", L"18446744073709551615", L"0", L"12345"}));

    overstep->Exclude(L"Произведена коррекция");
    overstep->SetCorrection(1, 2, 3);
    overstep->SetNumberInRow(-1);
    const std::vector<std::wstring> cells = Cells(*overstep);
    // The restriction 60/60 from the first check is no longer shown once the overstep is excluded.
    EXPECT_EQ(cells[7], L"-/-");
    EXPECT_EQ(cells[9], L"Произведена коррекция");
    EXPECT_EQ(cells[10], L"Удаление");
    EXPECT_EQ(cells[11], L"Отсечка записи ширины колеи [ОТЗ]");
    EXPECT_EQ(cells[12], L"внешнее воздействие");
    EXPECT_EQ(cells[14], L"-1");
    // Index 16 is one past the last column and gives an empty text.
    EXPECT_EQ(CorrectionCellText(*overstep, 16), L"");
}

TEST(CorrectionColumnsTest, DegreePenaltyRestrictionAndCauseShownOnlyWhenTheyMeanSomething)
{
    const auto overstep = Overstep(false);
    EXPECT_EQ(CorrectionCellText(*overstep, 7), L"-/-");
    // The values lie on both sides of the edges of what is shown: 1 and 5 give an empty cell, 2
    // and 4 give their number.
    const std::pair<std::uint64_t, std::wstring> degrees[] = {{0, L""}, {1, L""}, {2, L"2"}, {4, L"4"}, {5, L""}};
    for (const auto& [degree, text] : degrees)
    {
        overstep->SetDegree(degree);
        EXPECT_EQ(CorrectionCellText(*overstep, 2), text) << degree;
    }
    overstep->SetPenalty(0);
    EXPECT_EQ(CorrectionCellText(*overstep, 5), L"");
    overstep->SetPenalty(1);
    EXPECT_EQ(CorrectionCellText(*overstep, 5), L"1");
    // Reason and point codes count from 1, so 0 stands for none and leaves columns 11 and 12 empty
    // while the kind is still named.
    overstep->SetCorrection(4, 0, 0);
    EXPECT_EQ(CorrectionCellText(*overstep, 10), L"Присвоение признака \"стрелка\"");
    EXPECT_EQ(CorrectionCellText(*overstep, 11), L"");
    EXPECT_EQ(CorrectionCellText(*overstep, 12), L"");
}
