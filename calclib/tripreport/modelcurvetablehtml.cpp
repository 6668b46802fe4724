// The model curve table of mode 8: a row for the whole curve and one per circular part, six
// blocks of a column per speed kind of the page.

#include "baselib/html/htmlpage.h"
#include "baselib/text/utf8stream.h"
#include "calclib/curves/curve.h"
#include "calclib/dataset/dataset.h"
#include "calclib/tripreport/curvecells.h"
#include "calclib/tripreport/curvereportpages.h"

#include <string>

namespace {

// The order here is the order of the columns. WriteRow fills its speed cells in the same sequence
// without reading this array, so a block added, removed or moved here needs the same change there.
const wchar_t* const SPEED_BLOCKS[] = {L"a<sub>нп</sub>", L"psi макс", L"V<sub>расч</sub>",
                                       L"V<sub>кр</sub>",  L"V<sub>из</sub>", L"V<sub>пр</sub>"};

// Writes one table row for a circular part, or for the whole curve when element is WHOLE_CURVE;
// transition selects the gradients shown. The cells must add up to the header: ten columns before
// the radius, five averages, six per speed kind, four offsets and the status. With two speed kinds
// that is 10 + 5 + 12 + 4 + 1 = 32.
void WriteRow(const VCurvePage& page, const VCurve& curve, std::size_t number, int element, std::size_t transition)
{
    VUtf8Stream& writer = page.writer;
    VDataSet& dataSet = page.dataSet;
    WriteCurveFirstCells(writer, dataSet, curve, number, element, 1);
    WriteNumberCell(writer, curve.GetAvgRadius(dataSet, element), 0);
    WriteNumberCell(writer, curve.GetAvgLevel(dataSet, element), 0);
    WriteNumberCell(writer, curve.GetAvgMeasuredLevel(dataSet, element), 0);
    WriteNumberCell(writer, curve.GetAvgCurvatureOtvod(dataSet, transition), 2);
    WriteNumberCell(writer, curve.GetAvgLevelOtvod(dataSet, transition), 2);
    writer.WriteNewLines(1);

    // A kind the curve has no set speed of shows no accelerations.
    for (bool psi : {false, true})
    {
        for (VSpeedCategory kind : page.speedKinds)
        {
            // The set speed is asked for by kind and element, so one row can show a dash where
            // another has a number. The dash still takes a cell, which keeps the later columns in
            // place.
            if (!curve.HasVpz(dataSet, kind, element))
                writer << L"<td>-</td>";
            else if (psi)
                WriteNumberCell(writer, curve.GetMaxPsi(dataSet, nullptr, kind, element), 2);
            else
                WriteNumberCell(writer, curve.GetAvgAnp(dataSet, kind, element), 2);
        }
        writer.WriteNewLines(1);
    }
    // Lists 0 to 3 are the last four speed blocks of the header. The list is the outer loop
    // because the kinds stand side by side within a block; with the loops swapped the values would
    // fall under the wrong headings.
    for (int list = 0; list < 4; ++list)
    {
        for (VSpeedCategory kind : page.speedKinds)
        {
            const std::vector<VCurveSpeedSegment> speeds =
                list == 0   ? curve.GetVpz(dataSet, kind, element)
                : list == 1 ? curve.GetVkr(dataSet, kind, element)
                : list == 2 ? curve.GetViz(dataSet, kind, element)
                            : curve.GetVpr(dataSet, kind, false, element);
            writer << L"<td>" << SpeedListText(speeds) << L"</td>";
        }
        writer.WriteNewLines(1);
    }

    WriteNumberCell(writer, curve.GetAvgPlanOffset(dataSet, element), 2);
    WriteNumberCell(writer, curve.GetMaxPlanOffset(dataSet, element), 2);
    WriteNumberCell(writer, curve.GetAvgLevelOffset(dataSet, element), 2);
    WriteNumberCell(writer, curve.GetMaxLevelOffset(dataSet, element), 2);
    writer.WriteNewLines(1);
    // The status is written once and spans the curve's rows: with two circular parts the span is
    // 3. The rows of the parts must therefore follow directly and carry no status cell of their
    // own.
    if (element == WHOLE_CURVE)
    {
        writer << HtmlCellBegin(0, curve.GetRadiusCount() + 1, L"") << curve.GetStatusText();
        // The comment is free text and is escaped, so a "<" in it cannot break the table.
        if (!curve.comment.empty())
            writer << L" [" << HtmlEscape(curve.comment) << L"]";
        writer << HtmlCellEnd();
    }
    writer << HtmlRowEnd();
    writer.WriteNewLines(1);
}

} // namespace

// The header has two rows. Cells with rowspan=2 reach into the second, which therefore names just
// the columns under the grouped cells, in the same left-to-right order.
void WriteModelCurveTableHeader(const VCurvePage& page)
{
    VUtf8Stream& writer = page.writer;
    const std::uint64_t kinds = page.speedKinds.size();
    writer << L"<thead><tr>";
    for (const wchar_t* piece :
         {L"<th rowspan=2>No.<br>(ориент)</th>", L"<th colspan=2>границы план</th>", L"<th colspan=2>границы ур</th>",
          L"<th colspan=4 rowspan=2>ограничивающие метки</th>", L"<th rowspan=2>угол</th>",
          L"<th rowspan=2>радиус</th>", L"<th colspan=2>возв</th>", L"<th rowspan=2>отвод план</th>",
          L"<th rowspan=2>отвод ур</th>"})
    {
        writer << piece;
        writer.WriteNewLines(1);
    }
    // Without speed kinds a block would be a cell of no columns, which no table has.
    for (const wchar_t* block : SPEED_BLOCKS)
    {
        if (kinds == 0)
            continue;
        writer << L"<th colspan=" << kinds << L">" << block << L"</th>";
        writer.WriteNewLines(1);
    }
    writer << L"<th colspan=2>откл план</th>";
    writer.WriteNewLines(1);
    writer << L"<th colspan=2>откл ур</th>";
    writer.WriteNewLines(1);
    writer << L"<th rowspan=2>статус</th></tr>";
    writer.WriteNewLines(1);
    writer << L"<tr><th>начало</th><th>конец</th>";
    writer.WriteNewLines(1);
    writer << L"<th>начало</th><th>конец</th>";
    writer.WriteNewLines(1);
    writer << L"<th>пасп</th><th>факт</th>";
    writer.WriteNewLines(1);
    // One run of kind names per block, matching the colspan above: two kinds give 6 x 2 = 12
    // cells, and no kinds give none.
    for (std::size_t block = 0; block < std::size(SPEED_BLOCKS); ++block)
    {
        for (VSpeedCategory kind : page.speedKinds)
            writer << L"<th>" << SpeedCategoryName(kind) << L"</th>";
        writer.WriteNewLines(1);
    }
    writer << L"<th>сред</th><th>макс</th><th>сред</th><th>макс</th></tr></thead>";
}

// A curve with two circular parts gives three rows: the whole curve with transition 0, part 0 with
// transition 1 and part 1 with transition 2. The whole-curve row has to come first, since it opens
// the status cell the others share.
void WriteModelCurveTableRows(const VCurvePage& page, const VCurve& curve, std::size_t number)
{
    WriteRow(page, curve, number, WHOLE_CURVE, 0);
    for (std::size_t e = 0; e < curve.GetRadiusCount(); ++e)
        WriteRow(page, curve, number, static_cast<int>(e), e + 1);
}
