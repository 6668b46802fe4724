/*
 * Writes the table of curve marks, one row for each index, with the plan mark on the left and the
 * level mark of the same index on the right. Both halves go through WriteMarkCells, which fills
 * the five columns the header gives each of them, and the curve's number stands once, in a header
 * cell spanning all its rows.
 */
#include "calclib/tripreport/curvereportpages.h"

#include "baselib/html/htmlpage.h"
#include "baselib/text/utf8stream.h"
#include "calclib/curves/curve.h"
#include "calclib/dataset/dataset.h"
#include "calclib/tripreport/curvecells.h"
#include "calclib/tripreport/curveplaces.h"

#include <cstdint>

namespace {

// One mark: where it lies, its value and the GNSS position of its frame.
void WriteMarkCells(VUtf8Stream& writer, VDataSet& dataSet, const VCurveMark& mark)
{
    writer << L"<td>" << WayCoordText(dataSet, dataSet.GetAbsCoord().GetItem(static_cast<std::size_t>(mark.index)))
           << L"</td>";
    WriteNumberCell(writer, mark.value, 2);
    WriteGpsCells(writer, dataSet, mark.index);
}

} // namespace

void WriteCurveMarksHeader(const VCurvePage& page)
{
    const wchar_t* const pieces[] = {
        L"<thead><tr>",
        L"<th rowspan=2>№ кривой</th>",
        L"<th colspan=5>план</th>",
        L"<th colspan=5>уровень</th></tr>",
        L"<tr><th>путевая к-та</th><th>величина</th><th>широта</th><th>долгота</th><th>высота</th>",
        L"<th>путевая к-та</th><th>величина</th><th>широта</th><th>долгота</th><th>высота</th></tr></thead>",
    };
    for (const wchar_t* piece : pieces)
    {
        page.writer << piece;
        page.writer.WriteNewLines(1);
    }
}

void WriteCurveMarksRows(const VCurvePage& page, const VCurve& curve, std::size_t number)
{
    VUtf8Stream& writer = page.writer;
    // The number of plan marks also drives the reading of level marks, so a curve needs at least
    // as many of those. It needs at least one mark too, since the row opened here is ended inside
    // the loop.
    const std::size_t n = curve.GetPlanMarkCount();
    writer << HtmlRowBegin() << HtmlCellTag(true, 0, n, L"") << static_cast<std::uint64_t>(number)
           << HtmlHeaderCellEnd();
    for (std::size_t i = 0; i < n; ++i)
    {
        // The first row is already open and holds the number cell; the later ones start here and
        // leave that column to the span.
        if (i != 0)
            writer << HtmlRowBegin();
        WriteMarkCells(writer, page.dataSet, curve.GetPlanMark(i));
        WriteMarkCells(writer, page.dataSet, curve.GetLevelMark(i));
        writer << HtmlRowEnd();
        writer.WriteNewLines(1);
    }
}
