// The HTML tables of the kilometre rating: the kilometre table and the distance summary.

#include "calclib/situation/kmrating.h"

#include "calclib/oversteps/normdocuments.h"

#include "baselib/html/htmlpage.h"
#include "baselib/tables/overstepgroups.h"

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <locale>
#include <sstream>

namespace {

// An amount cell's text: a blank for none.
std::wstring AmountText(int amount)
{
    return amount == 0 ? L"&nbsp;" : std::to_wstring(amount);
}

// Numbers with a point and no grouping, whatever the global locale.
std::wostringstream HtmlStream()
{
    std::wostringstream stream;
    stream.imbue(std::locale::classic());
    return stream;
}

// A category's oversteps in the notes cell; a dash for none.
std::wstring CategoryCell(const VLiveKmData& data, const VLiveKmData::VCodeSet& codes)
{
    // The dash is markup and stays outside HtmlEscape, which would turn its ampersand into text.
    const std::wstring text = data.GetCategoryText(codes);
    return text.empty() ? L"&ndash;" : HtmlEscape(text);
}

}  // namespace

// Writes 15 cells, or 19 with positions, in the column order of GetTableHead. Head and row have to
// be asked for with the same flag, and a column added to one needs its counterpart in the other.
std::wstring VRatedKm::GetHtmlRow(bool withPositions) const
{
    const auto byCodes = [this](const VCodeSet& codes, std::uint64_t degree) {
        return AmountText(kmData.GetAmountByCodes(codes, degree));
    };
    const auto byCode = [this](std::uint32_t code, std::uint64_t degree) {
        return AmountText(GetAmount(code, degree));
    };
    const VCodeSet pits = {5, 6};
    const VCodeSet distortions = {13, 14, 92};

    std::wostringstream row = HtmlStream();
    row << L"<tr" << (kmData.GetGrade() == 2 ? L" class=bad" : L"") << L">";
    row << L"<th>" << km << L"</th>";
    const double length = GetLength();
    // The rated share of the section's length: 600 of 1000 gives 0.600. A section of no length
    // shows 0.000 instead of dividing by zero.
    row << L"<td class=center>" << std::fixed << std::setprecision(3) << (length == 0 ? 0.0 : GetRatedLength() / length)
        << L"</td>\n";
    const auto pair = [&row](const std::wstring& second, const std::wstring& third) {
        row << L"<td class=center>" << second << L"&nbsp;/&nbsp;" << third << L"</td>\n";
    };
    // These four codes fill the first four of the seven paired columns; the two code sets and the
    // total below fill the rest, each with degree 2 before degree 3.
    for (std::uint32_t code : {2u, 1u, 9u, 11u})
        pair(byCode(code, 2), byCode(code, 3));
    pair(byCodes(pits, 2), byCodes(pits, 3));
    pair(byCodes(distortions, 2), byCodes(distortions, 3));
    // The total can exceed the sum of the six pairs before it, because the main set also holds 84
    // and 85, which have no column of their own.
    pair(byCodes(TableMainCodes, 2), byCodes(TableMainCodes, 3));
    // The main codes are counted here for degree 4 alone, the others with degree 0.
    row << L"<td class=center>" << byCodes(TableMainCodes, 4) << L"&nbsp;/&nbsp;" << byCodes(TableOtherCodes, 0)
        << L"</td>";
    row << L"<td class=center>" << kmData.GetScore() << L"/" << kmData.GetCurveScore() << L"/"
        << kmData.GetExtraScore() << L"</td>";
    row << L"<td class=center>" << GetGradeText() << L"</td>";
    row << L"<td class=center>" << kmData.GetSetSpeeds().GetMaxSpeed() << L"</td>";
    const std::int32_t restriction = GetRestriction().GetMaxSpeed();
    // NoSpeed marks a section without a restriction and must not be printed as a number.
    if (restriction == NoSpeed)
        row << L"<td class=center>&nbsp;</td>";
    else
        row << L"<td class=center>" << restriction << L"</td>";
    row << L"<td class=left><b>ГРК:</b> " << CategoryCell(kmData, MAIN_CATEGORY_CODES) << L"<br><b>Крв:</b> "
        << CategoryCell(kmData, CURVE_CATEGORY_CODES) << L"<br><b>Доп:</b> "
        << CategoryCell(kmData, EXTRA_CATEGORY_CODES) << L"</td>\n";
    if (withPositions)
    {
        // Each figure is truncated by itself, so they need not add up: 100.6 to 200.4 shows 100,
        // 200 and a length of 99.
        const auto metres = [](double x) { return static_cast<std::int64_t>(std::trunc(x)); };
        row << L"<td class=center>" << metres(range.begin) << L"</td><td class=center>" << metres(range.end)
            << L"</td><td class=center>" << metres(range.length()) << L"</td><td class=center>"
            << HtmlEscape(adminText) << L"</td>\n";
    }
    row << L"</tr>";
    return row.str();
}

std::wstring VKmRating::GetTableHead(bool withPositions) const
{
    std::wostringstream head = HtmlStream();
    head << L"<thead>\n"
         << L"<tr><th rowspan=2>№ км</th><th rowspan=2>Пров.км</th>\n"
         << L"<th colspan=7>Кол-во отступлений<br>2ст. / 3ст.</th>\n"
         << L"<th rowspan=2>4ст. / сочет.<br>кривые<br>другие</th>\n"
         << L"<th rowspan=2>Баллы ГРК/Крв/Доп</th><th rowspan=2>Оценка</th>\n"
         << L"<th colspan=2>Скорость</th>\n"
         << L"<th rowspan=2>Примечания</th>";
    if (withPositions)
        head << L"<th rowspan=2>Начало абс.</th><th rowspan=2>Конец абс.</th>"
             << L"<th rowspan=2>Длина</th><th rowspan=2>Адм. подчинение</th>\n";
    // Nine names for the two spanning heads of 7 and 2 columns; the other heads reach down over
    // both rows.
    head << L"</tr><tr>\n"
         << L"<th>Суж</th><th>Уш</th><th>У</th>\n"
         << L"<th>П</th><th>Пр</th><th>Р</th><th>Итого</th><th>Приказ</th><th>Ограничение</th>\n"
         << L"</thead>\n\n";
    return head.str();
}

std::wstring VKmRating::GetSummaryHead() const
{
    // The table and its body are left open for the rows, so the caller has to close both.
    return L"<table><thead><tr><th rowspan=2>ПЧ</th><th rowspan=2>Всего км</th>"
           L"<th colspan=4>Количество км с оценкой</th><th rowspan=2>Км с огран. скор.</th>"
           L"<th colspan=2>Отступления</th><th rowspan=2>Сред. балл по участку</th></tr>"
           L"<tr><th>отл</th><th>хор</th><th>уд</th><th>неуд</th><th>4 степ.</th>"
           L"<th>Сочет.<br>кривые<br>другие</th></tr></thead><tbody>\n";
}

// The mode adds the extra restrictions and the further scores, but which rule finds a restricted
// section depends on the rating's own instruction. The ten cells follow the order of
// GetSummaryHead.
std::wstring VKmRating::GetSummaryRow(const std::wstring& label, int mode) const
{
    std::wostringstream row = HtmlStream();
    row << L"<tr><th>" << HtmlEscape(label) << L"</th>";
    // The three-place format stays set on the stream, so the grade and restricted weights below
    // are printed alike.
    row << L"<td>" << std::fixed << std::setprecision(3) << GetTotalWeight() << L"</td>";
    // From the best grade to the worst, as the four grade columns stand in the head.
    for (int grade : {5, 4, 3, 2})
        row << L"<td>" << GetGradeWeight(grade) << L"</td>";
    // Curve restrictions always count here; the extra set only under "УТН-436/р".
    row << L"<td>" << GetRestrictedWeight(true, mode == INSTRUCTION_436) << L"</td>";
    row << L"<td>" << GetAmount(TableMainCodes, 4) << L"</td><td>" << GetAmount(TableOtherCodes, 0) << L"</td>";
    row << L"<td>" << GetAverageScore(mode) << L"</td></tr>\n";
    return row.str();
}
