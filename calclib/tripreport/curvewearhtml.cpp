/*
 * Writes the wear table of the curve report in two steps: a head, then the rows of one curve per
 * call. The page's mode picks a row per picket or a row per link, and both steps read it, so it
 * must not change between the calls. Each row writer fetches its records from the curve, lets
 * BeginCurve open the first row with the curve's number, and sends the cells to the page's stream.
 * Only the cell order ties rows to head, so a column moved in one must move in the other. The
 * table element is neither opened nor closed here.
 */
#include "calclib/tripreport/curvereportpages.h"

#include "baselib/html/htmlpage.h"
#include "baselib/text/utf8stream.h"
#include "calclib/curves/curve.h"
#include "calclib/tripreport/curvecells.h"
#include "calclib/tripreport/curveplaces.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Any other mode value gives the link table, since both public functions test for this one alone.
constexpr int MODE_PICKETS = 2;
// The columns of a row after the curve's number.
constexpr std::uint64_t PICKET_COLUMNS = 27;
// Both widths are counted from the row writers: a picket row has 4 place cells, 8 for each of the
// two wears, 4 widths, 2 speeds and the radius, so 4 + 8 + 8 + 4 + 2 + 1 = 27. A link row has 3
// place cells, four groups of 3 and the radius, so 3 + 12 + 1 = 16. A wrong count would misfit the
// dash cell of a curve without records.
constexpr std::uint64_t LINK_COLUMNS = 16;

// The groups of the first head row must add up to the names in the second: 8 + 8 + 4 + 2 = 22. The
// нтд heading sits inside an HTML comment and takes no column, so V spans 2 here but 3 in the link
// table.
void WritePicketHeader(VUtf8Stream& writer)
{
    const wchar_t* const pieces[] = {
        L"<thead><tr>",
        L"<th rowspan=2>No.</th>",
        L"<th rowspan=2>км</th><th rowspan=2>пк</th><th rowspan=2>начало</th><th rowspan=2>конец</th>",
        L"<th colspan=8>износ нагр</th><th colspan=8>износ ненагр</th>",
        L"<th colspan=4>шк</th><th colspan=2>V</th>",
        L"<th rowspan=2>расч.радиус</th></tr>",
        L"<tr><th>ср</th><th>СКО</th><th>макс</th><th>% сбоев</th><th>5...12 мм</th><th>12...15 мм</th>"
        L"<th>15...20</th><th>&gt;20 мм</th>",
        L"<th>ср</th><th>СКО</th><th>макс</th><th>% сбоев</th><th>5...12 мм</th><th>12...15 мм</th>"
        L"<th>15...20 мм</th><th>&gt;20 мм</th>",
        L"<th>ср</th><th>СКО</th><th>макс</th><th>% сбоев</th>",
        L"<th>приказ</th><th>ограничение</th><!--<th>нтд</th>--></tr></thead>",
    };
    for (const wchar_t* piece : pieces)
    {
        writer << piece;
        writer.WriteNewLines(1);
    }
}

// Four groups of 3 stand over the 12 names of the second head row; the other headings span both
// rows.
void WriteLinkHeader(VUtf8Stream& writer)
{
    const wchar_t* const pieces[] = {
        L"<thead><tr>",
        L"<th rowspan=2>No.</th>",
        L"<th rowspan=2>начало</th><th rowspan=2>конец</th><th rowspan=2>длина</th>",
        L"<th colspan=3>износ нагр</th><th colspan=3>износ ненагр</th><th colspan=3>шк</th><th colspan=3>V</th>",
        L"<th rowspan=2>расч.радиус</th></tr>",
        L"<tr><th>ср</th><th>макс</th><th>% сбоев</th>",
        L"<th>ср</th><th>макс</th><th>% сбоев</th>",
        L"<th>ср</th><th>макс</th><th>% сбоев</th>",
        L"<th>приказ</th><th>ограничение</th><th>нтд</th></tr></thead>",
    };
    for (const wchar_t* piece : pieces)
    {
        writer << piece;
        writer.WriteNewLines(1);
    }
}

// Wear and lengths are whole millimetres and metres; a value in bold when the condition holds.
void StrongCell(VUtf8Stream& writer, double value, bool strong)
{
    // Both bold calls need the same flag, or a tag opened in the cell would stay unclosed.
    writer << L"<td>" << HtmlStrongBegin(strong);
    WriteNumber(writer, value, 0);
    writer << HtmlStrongEnd(strong) << L"</td>";
}

// A share of corrupt frames of exactly 0 is a dash in the picket table.
void ShareCell(VUtf8Stream& writer, double share)
{
    // Only an exact 0 gives the dash: a share of 0.3 takes the number branch and is written
    // without decimals.
    if (share == 0)
        writer << L"<td>-</td>";
    else
        WriteNumberCell(writer, share, 0);
}

// Each wear class with runs: their count and total length; a class without runs is empty.
void ClassCells(VUtf8Stream& writer, const std::array<std::int64_t, 4>& counts, const std::array<double, 4>& lengths)
{
    for (std::size_t i = 0; i < counts.size(); ++i)
    {
        // The empty class still gets its cell, since leaving it out would shift the rest of the
        // row to the left. A class with 3 runs of 41 m together reads "3 (41 м)".
        if (counts[i] == 0)
        {
            writer << HtmlSpaces(1);
            continue;
        }
        writer << L"<td>" << static_cast<std::uint64_t>(counts[i]) << L" (";
        WriteNumber(writer, lengths[i], 0);
        writer << L" м)</td>";
    }
}

std::wstring SpeedsWithMaximum(const VSpeeds& speeds)
{
    return speeds.ToString() + L" (" + SpeedToString(speeds.GetMaxSpeed()) + L")";
}

// The curve's number over all its rows; a curve without a row still fills one with a dash.
bool BeginCurve(VUtf8Stream& writer, std::size_t number, std::size_t rows, std::uint64_t columns)
{
    // The row opened here stays open when the result is true: the caller adds the cells of its
    // first record and closes it. With 3 records the number cell spans 3 rows, so the second and
    // third must not write a number.
    writer << HtmlRowBegin() << HtmlCellTag(true, 0, rows, L"") << static_cast<std::uint64_t>(number)
           << HtmlHeaderCellEnd();
    if (rows != 0)
        return true;
    // One cell covers the remaining columns and the row is closed at once, so after false the
    // caller must write nothing more for this curve.
    writer << HtmlCellTag(false, columns, 0, L"") << L"-" << HtmlCellEnd() << HtmlRowEnd();
    writer.WriteNewLines(1);
    return false;
}

void WritePicketRows(VUtf8Stream& writer, VDataSet& dataSet, const VCurve& curve, std::size_t number)
{
    const std::vector<VCurvePicketWear> pickets = curve.GetWearSections(dataSet);
    if (!BeginCurve(writer, number, pickets.size(), PICKET_COLUMNS))
        return;
    for (std::size_t i = 0; i < pickets.size(); ++i)
    {
        const VCurvePicketWear& picket = pickets[i];
        // BeginCurve has already opened the row of the first record; opening another would leave
        // the number in a row of its own.
        if (i != 0)
            writer << HtmlRowBegin();
        // One comparison decides both bold marks, on the greatest loaded wear and on the wear
        // speeds, so they agree within a row. The unloaded maximum is not marked.
        const bool restricted = picket.wearSpeeds.HasLowerSpeed(picket.speeds);
        writer << L"<td>" << picket.picket.km << L"</td><td>" << picket.picket.pk << L"</td>";
        writer << L"<td>" << picket.picket.section.start << L"</td><td>" << picket.picket.section.end << L"</td>";
        WriteNumberCell(writer, picket.avgWear, 0);
        WriteNumberCell(writer, picket.skoWear, 0);
        StrongCell(writer, picket.maxWear, restricted);
        ShareCell(writer, picket.wearCorruptPercent);
        ClassCells(writer, picket.wearCount, picket.wearLength);
        WriteNumberCell(writer, picket.avgWearUnloaded, 0);
        WriteNumberCell(writer, picket.skoWearUnloaded, 0);
        WriteNumberCell(writer, picket.maxWearUnloaded, 0);
        ShareCell(writer, picket.wearUnloadedCorruptPercent);
        ClassCells(writer, picket.wearUnloadedCount, picket.wearUnloadedLength);
        WriteNumberCell(writer, picket.avgWidth, 0);
        WriteNumberCell(writer, picket.skoWidth, 0);
        WriteNumberCell(writer, picket.maxWidth, 0);
        ShareCell(writer, picket.widthCorruptPercent);
        writer << L"<td>" << SpeedsWithMaximum(picket.speeds) << L"</td>";
        writer << L"<td>" << HtmlStrongBegin(restricted) << SpeedsWithMaximum(picket.wearSpeeds)
               << HtmlStrongEnd(restricted) << L"</td>";
        WriteNumberCell(writer, picket.radius, 0);
        writer << HtmlRowEnd();
        writer.WriteNewLines(1);
    }
}

void WriteLinkRows(VUtf8Stream& writer, VDataSet& dataSet, const VCurve& curve, std::size_t number)
{
    const std::vector<VCurveWearSpan> links = curve.GetWearSpans(dataSet);
    if (!BeginCurve(writer, number, links.size(), LINK_COLUMNS))
        return;
    for (std::size_t i = 0; i < links.size(); ++i)
    {
        const VCurveWearSpan& link = links[i];
        if (i != 0)
            writer << HtmlRowBegin();
        // The same rule as in the picket rows, measured against the link's set speeds.
        const bool restricted = link.wearSpeeds.HasLowerSpeed(link.setSpeeds);
        writer << L"<td>" << link.startWay << L"</td><td>" << link.endWay << L"</td>";
        // The length comes from the numeric ends, while the two cells before it show the ends as
        // way positions.
        WriteNumberCell(writer, link.end - link.start, 0);
        WriteNumberCell(writer, link.wearAvg, 0);
        StrongCell(writer, link.wearMax, restricted);
        // The shares in this table go out as plain numbers, so a 0 is not turned into a dash as it
        // is for pickets.
        WriteNumberCell(writer, link.wearCorruptPercent, 0);
        WriteNumberCell(writer, link.wearUnloadedAvg, 0);
        WriteNumberCell(writer, link.wearUnloadedMax, 0);
        WriteNumberCell(writer, link.wearUnloadedCorruptPercent, 0);
        WriteNumberCell(writer, link.widthAvg, 0);
        WriteNumberCell(writer, link.widthMax, 0);
        WriteNumberCell(writer, link.widthCorruptPercent, 0);
        writer << L"<td>" << link.setSpeeds.ToString() << L"</td>";
        writer << L"<td>" << HtmlStrongBegin(restricted) << link.wearSpeeds.ToString() << HtmlStrongEnd(restricted)
               << L"</td>";
        // The link evaluation knows no НТД links.
        writer << L"<td></td>";
        WriteNumberCell(writer, link.radius, 0);
        writer << HtmlRowEnd();
        writer.WriteNewLines(1);
    }
}

} // namespace

void WriteCurveWearHeader(const VCurvePage& page)
{
    if (page.mode == MODE_PICKETS)
        WritePicketHeader(page.writer);
    else
        WriteLinkHeader(page.writer);
}

// Writes at least one row even for a curve without records, so the caller can number the curves in
// sequence without gaps in the table.
void WriteCurveWearRows(const VCurvePage& page, const VCurve& curve, std::size_t number)
{
    if (page.mode == MODE_PICKETS)
        WritePicketRows(page.writer, page.dataSet, curve, number);
    else
        WriteLinkRows(page.writer, page.dataSet, curve, number);
}
