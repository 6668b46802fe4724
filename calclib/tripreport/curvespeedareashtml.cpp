/*
 * Writes two tables about the speeds along a curve: a row per area in mode 4, a row per picket in
 * any other mode. The header and the rows function branch on the same test of the mode, so they
 * have to change together or the columns no longer match. Both row writers fetch the curve's
 * records before writing, because the curve's number is written once and the span of its cell has
 * to equal the number of rows that follow. A curve without records gets a single row with a dash.
 */
#include "calclib/tripreport/curvereportpages.h"

#include "baselib/html/htmlpage.h"
#include "baselib/text/utf8stream.h"
#include "calclib/curves/curve.h"
#include "calclib/tripreport/curvecells.h"
#include "calclib/tripreport/curveplaces.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int MODE_AREAS = 4;
// The columns of an area row after the curve's number.
constexpr std::uint64_t AREA_COLUMNS = 19;
// The picket and its three speed cells, all covered by the one dash of a curve without pickets.
constexpr std::uint64_t PICKET_COLUMNS = 4;

void WriteAreasHeader(VUtf8Stream& writer)
{
    // The cells two rows high take 1 + 2 + 2 + 1 + 1 + 3 columns and the three groups 5 + 3 + 2,
    // which the ten cells of the second row fill. The 20 in all are the number and AREA_COLUMNS.
    const wchar_t* const pieces[] = {
        L"<thead><tr>",
        L"<th rowspan=2>No.</th>",
        L"<th rowspan=2>начало</th><th rowspan=2>конец</th>",
        L"<th rowspan=2 colspan=2>индексы</th>",
        L"<th rowspan=2>тип скорости</th>",
        L"<th rowspan=2>V<sub>прк</sub></th>",
        L"<th rowspan=2>V<sub>кр</sub></th><th rowspan=2>V<sub>пр</sub></th><th rowspan=2>V<sub>из</sub></th>",
        L"<th colspan=5>a<sub>нп</sub></th><th colspan=3>psi</th><th colspan=2>отв возв</th></tr>",
        L"<tr><th>сред (а<sub>нп</sub>)</th><th>порог</th><th>макс (а<sub>г</sub>)</th><th>порог</th>"
        L"<th>коорд</th><th>макс</th><th>порог</th><th>коорд</th>",
        L"<th>макс</th><th>коорд</th></tr></thead>",
    };
    for (const wchar_t* piece : pieces)
    {
        writer << piece;
        writer.WriteNewLines(1);
    }
}

void WriteAreaRows(VUtf8Stream& writer, VDataSet& dataSet, const VCurve& curve, std::size_t number)
{
    const std::vector<FPOArea> areas = curve.GetFPOAreas(dataSet);
    writer << HtmlRowBegin() << HtmlCellTag(true, 0, areas.size(), L"") << static_cast<std::uint64_t>(number)
           << HtmlHeaderCellEnd();
    if (areas.empty())
    {
        // A curve without areas still fills its row.
        writer << HtmlCellTag(false, AREA_COLUMNS, 0, L"") << L"-" << HtmlCellEnd() << HtmlRowEnd();
        writer.WriteNewLines(1);
        return;
    }
    // The first area continues the row that holds the number, later ones open their own: with
    // three areas the number cell spans 3 and two more rows are begun here.
    for (std::size_t i = 0; i < areas.size(); ++i)
    {
        const FPOArea& area = areas[i];
        if (i != 0)
            writer << HtmlRowBegin();
        // The cells from here to the end of the row follow the order of the header; adding one
        // means changing the header and AREA_COLUMNS as well.
        writer << L"<td>" << area.startWay << L"</td><td>" << area.endWay << L"</td>";
        writer << L"<td>" << area.startFrame << L"</td><td>" << area.endFrame << L"</td>";
        writer << HtmlCellWithClass(L"center", SpeedCategoryName(area.category));
        for (const std::int32_t speed : {area.Vprk, area.Vkr, area.Vpr, area.Viz})
            writer << L"<td>" << SpeedToString(speed) << L"</td>";
        WriteNumberCell(writer, area.maxAvgAnp, 2);
        WriteNumberCell(writer, area.avgAnpNorm, 2);
        WriteNumberCell(writer, area.maxAnp, 2);
        WriteNumberCell(writer, area.anpNorm, 2);
        writer << L"<td>" << area.maxAnpWay << L"</td>";
        WriteNumberCell(writer, area.maxPsi, 2);
        WriteNumberCell(writer, area.psiNorm, 2);
        writer << L"<td>" << area.maxPsiWay << L"</td>";
        WriteNumberCell(writer, area.maxRamp, 2);
        writer << L"<td>" << area.maxRampWay << L"</td>";
        writer << HtmlRowEnd();
        writer.WriteNewLines(1);
    }
}

// A pair restricts its set speed when the permitted one is lower; an unknown permitted speed (-1)
// is lower than any set speed, an unknown set speed restricts nothing.
bool IsRestricted(const std::pair<std::int32_t, std::int32_t>& pair)
{
    // 80 against 60 gives 20 and restricts, 80 against -1 gives 81 and restricts; 60 against 60
    // gives 0 and -1 against 60 gives -61, which do not.
    return pair.first - pair.second > 0;
}

// The pairs of one map, one per line, the restricted ones in bold; named by their categories
// when asked.
void PairsText(VUtf8Stream& writer, const VPicketSpeedRecord::VSpeedPairs& pairs, bool named)
{
    bool first = true;
    for (const auto& [category, pair] : pairs)
    {
        // The break goes before each pair but the first, so none trails at the end and an empty
        // map leaves the cell empty.
        if (!first)
            writer << L"<br>";
        first = false;
        // WritePicketRows asks for names in the first speed column only; the lines of the other
        // two are read against it by position.
        if (named)
            writer << SpeedCategoryName(category) << L"&nbsp;";
        const bool restricted = IsRestricted(pair);
        if (restricted)
            writer << L"<b>";
        writer << SpeedToString(pair.first) << L"/" << SpeedToString(pair.second);
        if (restricted)
            writer << L"</b>";
    }
}

void WritePicketRows(VUtf8Stream& writer, VDataSet& dataSet, const VCurve& curve, std::size_t number)
{
    const std::vector<VPicketSpeedRecord> pickets = curve.GetPicketSpeedRecords(dataSet);
    if (pickets.empty())
    {
        // "rowspan = 0" would span the rest of the table; a curve without pickets fills one row.
        writer << L"<tr><th>" << static_cast<std::uint64_t>(number) << L"</th>"
               << HtmlCellTag(false, PICKET_COLUMNS, 0, L"") << L"-" << HtmlCellEnd() << HtmlRowEnd();
        writer.WriteNewLines(1);
        return;
    }
    // The span has to equal the passes of the loop below, whose first picket goes on in this row.
    writer << L"<tr><th rowspan = " << static_cast<std::uint64_t>(pickets.size()) << L">"
           << static_cast<std::uint64_t>(number) << L"</th>";
    writer.WriteNewLines(1);
    for (std::size_t i = 0; i < pickets.size(); ++i)
    {
        const VPicketSpeedRecord& picket = pickets[i];
        if (i != 0)
            writer << HtmlRowBegin();
        writer << L"<th>" << picket.picket.km << L" км " << picket.picket.pk << L" пк</th><td>";
        PairsText(writer, picket.vkr, true);
        writer << L"</td>";
        writer.WriteNewLines(1);
        writer << L"<td>";
        PairsText(writer, picket.vpr, false);
        writer << L"</td><td>";
        PairsText(writer, picket.viz, false);
        writer << L"</td></tr>";
        writer.WriteNewLines(1);
    }
}

} // namespace

void WriteCurveSpeedAreasHeader(const VCurvePage& page)
{
    if (page.mode == MODE_AREAS)
    {
        WriteAreasHeader(page.writer);
        return;
    }
    page.writer << L"<thead>";
    page.writer.WriteNewLines(1);
    page.writer << L"<tr><th>Кривая</th><th>Пикет</th><th>Vпрк/Vкр</th><th>Vпрк/Vпр</th><th>Vпрк/Vиз</th></tr></thead>";
    page.writer.WriteNewLines(1);
}

void WriteCurveSpeedAreasRows(const VCurvePage& page, const VCurve& curve, std::size_t number)
{
    if (page.mode == MODE_AREAS)
        WriteAreaRows(page.writer, page.dataSet, curve, number);
    else
        WritePicketRows(page.writer, page.dataSet, curve, number);
}
