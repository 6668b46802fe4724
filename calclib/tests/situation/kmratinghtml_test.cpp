/*
 * Compares the HTML of a rating and its kilometre sections with whole expected strings, so a
 * changed tag, space or line break fails here. Tests get a built rating from WholeWay, add stored
 * oversteps where they need them, and then read a row from a section or a summary row from the
 * rating. Oversteps go in after Build, because the sections they fall into must exist first. The
 * rows show counts, points, grade, speeds and notes, while the summary adds the sections up by
 * length in kilometres.
 */
#include "calclib/situation/kmrating.h"

#include "calclib/lists/sideway.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/tests/situation/ratingway.h"

#include "baselib/tables/overstepgroups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ratingway::Stored;

namespace {

// Covers metres 0 to 3000, which are km 12, 13 and 14, without any oversteps. The default way is a
// temporary that dies with the calling statement while the returned rating lives on, so the rating
// must not rely on a reference to it.
VKmRating WholeWay(int instruction, const VAprinfo& aprinfo = ratingway::Make())
{
    VKmRating rating(aprinfo, instruction);
    rating.Build(ratingway::Ride(0, 3000), aprinfo, VSidewayList());
    return rating;
}

// The number of cells of a table row.
std::size_t CountCells(const std::wstring& row)
{
    // Counts opening tags by their prefix, so attributes do not matter and closing tags do not
    // match. The prefix of a header cell also matches the thead tag, so pass single rows, not a
    // whole table head.
    std::size_t count = 0;
    for (const wchar_t* tag : {L"<td", L"<th"})
        for (std::size_t at = row.find(tag); at != std::wstring::npos; at = row.find(tag, at + 1))
            ++count;
    return count;
}

// A zero count is printed as blanks, not as 0; a count takes the place of one blank on its side of
// the slash. The line break is left out because the pair in the "4ст. / сочет." column has none
// after it.
const std::wstring EmptyPair = L"<td class=center>&nbsp;&nbsp;/&nbsp;&nbsp;</td>";
// Each of the three note groups keeps its label when it is empty and shows a dash. The closing
// line break belongs to the cell: both the short and the extended row go on after it.
const std::wstring NoNotes = L"<td class=left><b>ГРК:</b> &ndash;<br><b>Крв:</b> &ndash;<br><b>Доп:</b> &ndash;</td>\n";

}  // namespace

TEST(KmRatingHtml, TableHead)
{
    const VKmRating rating = WholeWay(INSTRUCTION_GN515);
    // The spans must agree with the second header row: 7 count columns and 2 speed columns make
    // its 9 cells. With the 6 other cells that span both rows, the short table is 15 columns wide.
    const std::wstring start = L"<thead>\n"
                               L"<tr><th rowspan=2>№ км</th><th rowspan=2>Пров.км</th>\n"
                               L"<th colspan=7>Кол-во отступлений<br>2ст. / 3ст.</th>\n"
                               L"<th rowspan=2>4ст. / сочет.<br>кривые<br>другие</th>\n"
                               L"<th rowspan=2>Баллы ГРК/Крв/Доп</th><th rowspan=2>Оценка</th>\n"
                               L"<th colspan=2>Скорость</th>\n"
                               L"<th rowspan=2>Примечания</th>";
    // Kept apart from the start because the four extra columns of the extended head go in before
    // the first header row is closed.
    const std::wstring end = L"</tr><tr>\n"
                             L"<th>Суж</th><th>Уш</th><th>У</th>\n"
                             L"<th>П</th><th>Пр</th><th>Р</th><th>Итого</th><th>Приказ</th><th>Ограничение</th>\n"
                             L"</thead>\n\n";
    EXPECT_EQ(rating.GetTableHead(false), start + end);
    EXPECT_EQ(rating.GetTableHead(true), start +
                                             L"<th rowspan=2>Начало абс.</th><th rowspan=2>Конец абс.</th>"
                                             L"<th rowspan=2>Длина</th><th rowspan=2>Адм. подчинение</th>\n" +
                                             end);
}

TEST(KmRatingHtml, RowOfACleanSection)
{
    // Km 12 under "ГН-515": the counter's 10 points, grade 5, 120 km/h, nothing else.
    const VKmRating rating = WholeWay(INSTRUCTION_GN515);
    const VRatedKm& km = rating.GetKm(0);
    std::wstring pairs;
    // Six kinds of overstep and their total give seven pairs; the eighth pair, added below,
    // belongs to the next column.
    for (int i = 0; i < 7; ++i)
        pairs += EmptyPair + L"\n";
    const std::wstring row = L"<tr><th>12</th><td class=center>1.000</td>\n" + pairs + EmptyPair +
                             L"<td class=center>10/0/0</td><td class=center>О</td><td class=center>120</td>"
                             L"<td class=center>&nbsp;</td>" +
                             NoNotes;
    EXPECT_EQ(km.GetHtmlRow(false), row + L"</tr>");
    EXPECT_EQ(km.GetHtmlRow(true), row +
                                       L"<td class=center>0</td><td class=center>1000</td><td class=center>1000</td>"
                                       L"<td class=center>ПЧ-5 ПЧУ-2 ПД-1</td>\n</tr>");
    // The widths must equal those of the table head, 15 columns and 19 with the four extra ones,
    // or the cells would shift under the wrong headings.
    EXPECT_EQ(CountCells(km.GetHtmlRow(false)), 15u);
    EXPECT_EQ(CountCells(km.GetHtmlRow(true)), 19u);
    // The second section of km 13 starts at metre 400 of its kilometre.
    const std::wstring split = rating.GetKm(2).GetHtmlRow(true);
    // Positions are counted from the start of the way: km 13 begins at 1000, so its metre 400 is
    // 1400, and 2000 - 1400 gives the length 600.
    EXPECT_NE(split.find(L"<td class=center>1400</td><td class=center>2000</td><td class=center>600</td>"
                         L"<td class=center>ПЧ-6</td>\n</tr>"),
              std::wstring::npos)
        << split;
}

TEST(KmRatingHtml, RowOfASectionWithOversteps)
{
    // A restricting degree-3 narrowing, two degree-2 widenings and a level deviation (another
    // code) in km 12: 500 points, grade 2, restricted to 60 km/h.
    VKmRating rating = WholeWay(INSTRUCTION_GN515);
    VOverstepAnalysis narrowing = Stored(2, 3, 300);
    narrowing.SetRestriction(VSpeeds(60, 60));
    rating.AddOverstep(narrowing);
    VOverstepAnalysis widening = Stored(1, 2, 400);
    // One record that stands for two oversteps: the cell must show the amount 2, not the number of
    // records.
    widening.SetAmount(2);
    rating.AddOverstep(widening);
    // With code 10 and degree 0 it stays out of the total, which remains 2 / 1, and is counted on
    // the right side of the following column.
    VOverstepAnalysis level = Stored(10, 0, 500);
    rating.AddOverstep(level);
    const VRatedKm& km = rating.GetKm(0);
    const VLiveKmData& data = km.GetKmData();
    // The wording is taken from the kilometre data, so this test checks where the text lands and
    // not how it is phrased. It is put into the expected row unescaped, which works as long as it
    // holds no characters that HTML escapes. An empty text would be shown as a dash, hence the
    // check below.
    const std::wstring main = data.GetCategoryText(MAIN_CATEGORY_CODES);
    ASSERT_FALSE(main.empty());

    const std::wstring row = L"<tr class=bad><th>12</th><td class=center>1.000</td>\n"
                             L"<td class=center>&nbsp;&nbsp;/&nbsp;1</td>\n"
                             L"<td class=center>2&nbsp;/&nbsp;&nbsp;</td>\n" +
                             EmptyPair + L"\n" + EmptyPair + L"\n" + EmptyPair + L"\n" + EmptyPair + L"\n" +
                             L"<td class=center>2&nbsp;/&nbsp;1</td>\n"
                             L"<td class=center>&nbsp;&nbsp;/&nbsp;1</td>"
                             L"<td class=center>500/0/0</td><td class=center>Н</td><td class=center>120</td>"
                             L"<td class=center>60</td>"
                             L"<td class=left><b>ГРК:</b> " +
                             main + L"<br><b>Крв:</b> &ndash;<br><b>Доп:</b> &ndash;</td>\n</tr>";
    EXPECT_EQ(km.GetHtmlRow(false), row);
}

TEST(KmRatingHtml, InspectedShare)
{
    VKmRating rating = WholeWay(INSTRUCTION_GN515);
    VRatedKm km = rating.GetKm(0);
    // 350 - 100 = 250 m of the 1000 m drop out, which leaves 0.750.
    km.AddExcludedInterval({100, 350});
    EXPECT_EQ(km.GetHtmlRow(false).find(L"<tr><th>12</th><td class=center>0.750</td>\n"), 0u);

    const VAprinfo aprinfo = ratingway::Make();
    // The division begins and ends at metre 500, so the section has no length and its share must
    // still print as a plain 0.000.
    const VRatedKm empty(aprinfo.GetKmRecord(12), ratingway::Distance(0, 1000, L"5"),
                         ratingway::Division(500, 500, L"5", L"2", L"1"), VSituation(aprinfo), INSTRUCTION_GN515);
    EXPECT_EQ(empty.GetHtmlRow(false).find(L"<tr><th>12</th><td class=center>0.000</td>\n"), 0u);
}

TEST(KmRatingHtml, TextsFromTheDatabaseAndTheTripAreEscaped)
{
    // The marked text becomes the ПЧУ number in the administrative text of km 12.
    VKmRating rating = WholeWay(INSTRUCTION_GN515, ratingway::Make(L"2<&>"));
    VOverstepAnalysis narrowing = Stored(2, 3, 300);
    narrowing.SetRestriction(VSpeeds(60, 60));
    narrowing.SetComment(L"<script>");
    rating.AddOverstep(narrowing);
    const VRatedKm& km = rating.GetKm(0);
    // The getters return the raw text; escaping belongs to the building of the row. Escaping in
    // both places would turn the ampersand into a doubly escaped one.
    EXPECT_EQ(km.GetAdminText(), L"ПЧ-5 ПЧУ-2<&> ПД-1");
    // Proves that the comment reaches the notes at all. Without this, its absence from the row
    // could also mean that it was lost on the way.
    ASSERT_NE(km.GetKmData().GetCategoryText(MAIN_CATEGORY_CODES).find(L"<script>"), std::wstring::npos);

    const std::wstring row = km.GetHtmlRow(true);
    EXPECT_EQ(row.find(L"<script>"), std::wstring::npos) << row;
    EXPECT_NE(row.find(L"&lt;script&gt;"), std::wstring::npos) << row;
    EXPECT_NE(row.find(L"<td class=center>ПЧ-5 ПЧУ-2&lt;&amp;&gt; ПД-1</td>"), std::wstring::npos) << row;
    EXPECT_EQ(CountCells(row), 19u);
    // The caption comes from the caller and is escaped as well.
    EXPECT_NE(rating.GetSummaryRow(L"ПЧ<1>", INSTRUCTION_GN515).find(L"<tr><th>ПЧ&lt;1&gt;</th>"), std::wstring::npos);
}

TEST(KmRatingHtml, Summary)
{
    // The average is taken per kilometre, not per section: 4 * 10 points / 3 km = 13.3, shown as
    // 13.
    const VKmRating clean = WholeWay(INSTRUCTION_GN515);
    EXPECT_EQ(clean.GetSummaryHead(),
              L"<table><thead><tr><th rowspan=2>ПЧ</th><th rowspan=2>Всего км</th>"
              L"<th colspan=4>Количество км с оценкой</th><th rowspan=2>Км с огран. скор.</th>"
              L"<th colspan=2>Отступления</th><th rowspan=2>Сред. балл по участку</th></tr>"
              L"<tr><th>отл</th><th>хор</th><th>уд</th><th>неуд</th><th>4 степ.</th>"
              L"<th>Сочет.<br>кривые<br>другие</th></tr></thead><tbody>\n");
    // Four sections of 10 points over 3 kilometres.
    EXPECT_EQ(clean.GetSummaryRow(L"Итого", INSTRUCTION_GN515),
              L"<tr><th>Итого</th><td>3.000</td><td>3.000</td><td>0.000</td><td>0.000</td><td>0.000</td>"
              L"<td>0.000</td><td>0</td><td>0</td><td>13</td></tr>\n");

    // Under "УТН-436/р": km 12 with a restricting narrowing of 30 points and a degree-4 one, and
    // a level deviation (another code) in km 14 of distance 6.
    VKmRating rating = WholeWay(INSTRUCTION_436);
    // Km 12 gets grade 2 and moves 1.000 from the first grade column to the last, and the same
    // kilometre fills the restricted column. The average is 30 / 3 = 10, as clean sections add no
    // points under this instruction.
    VOverstepAnalysis narrowing = Stored(2, 3, 300);
    narrowing.SetRestriction(VSpeeds(60, 60));
    narrowing.SetPenalty(30);
    rating.AddOverstep(narrowing);
    rating.AddOverstep(Stored(2, 4, 350));
    rating.AddOverstep(Stored(10, 0, 2500));
    EXPECT_EQ(rating.GetSummaryRow(L"Итого", INSTRUCTION_436),
              L"<tr><th>Итого</th><td>3.000</td><td>2.000</td><td>0.000</td><td>0.000</td><td>1.000</td>"
              L"<td>1.000</td><td>1</td><td>1</td><td>10</td></tr>\n");
    // Leaves the sections of distance 6: 600 m of km 13 and the whole of km 14, together 1.600.
    // The narrowings go with km 12, while the level deviation in km 14 is still counted.
    rating.Filter(L"17", L"6", L"", L"", L"");
    EXPECT_EQ(rating.GetSummaryRow(L"ПЧ-6", INSTRUCTION_436),
              L"<tr><th>ПЧ-6</th><td>1.600</td><td>1.600</td><td>0.000</td><td>0.000</td><td>0.000</td>"
              L"<td>0.000</td><td>0</td><td>1</td><td>0</td></tr>\n");
}

TEST(KmRatingHtml, SummaryRestrictedColumnAlwaysCountsCurves)
{
    // Under "УТН-436/р": a restricting curve overstep in km 14, a restricting extra one in km 12.
    VKmRating rating = WholeWay(INSTRUCTION_436);
    VOverstepAnalysis curve = Stored(94, 2, 2100);
    curve.SetRestriction(VSpeeds(100, 80));
    rating.AddOverstep(curve);
    VOverstepAnalysis extra = Stored(90, 2, 200);
    extra.SetRestriction(VSpeeds(100, 80));
    rating.AddOverstep(extra);
    // Cuts out the sixth plain cell, which follows the total and the four grades; the 4 is the
    // length of the opening tag. The caption is a header cell and is not counted. The rating stays
    // the same between calls, so a difference can come only from the mode passed to the summary.
    const auto restricted = [&rating](int mode) {
        const std::wstring row = rating.GetSummaryRow(L"Итого", mode);
        std::size_t at = 0;
        for (int cell = 0; cell < 6; ++cell)
            at = row.find(L"<td>", at) + 4;
        return row.substr(at, row.find(L"</td>", at) - at);
    };
    // The curve set counts whatever the mode; the extra set only under mode 2.
    EXPECT_EQ(restricted(INSTRUCTION_GN515), L"1.000");
    EXPECT_EQ(restricted(INSTRUCTION_436), L"2.000");
}
