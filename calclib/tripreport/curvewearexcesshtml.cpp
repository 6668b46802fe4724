/*
 * Writes the tables of side wear along curves in four layouts, chosen by the mode: the
 * distribution, the sections of both rails over thresholds, the sections of one wear code, and the
 * runs for any other mode. The header and the rows function switch on the mode in the same way,
 * with 9, 10, 8 and 13 columns in that order, and a row has to fill as many as its header. Each
 * rows writer counts its rows before writing, because the cells for the whole curve stand in the
 * first row and span the rest. The runs come from the caller; the other data is asked from the
 * curve.
 */
#include "calclib/tripreport/curvereportpages.h"

#include "baselib/html/htmlpage.h"
#include "baselib/stats/histogram.h"
#include "baselib/text/utf8stream.h"
#include "calclib/curves/curve.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tripreport/curvecells.h"
#include "calclib/tripreport/curveplaces.h"
#include "t6flib/coords/tracktexts.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int MODE_DISTRIBUTION = 5;
constexpr int MODE_THRESHOLDS = 6;
constexpr int MODE_EXTERNAL = 7;

void WritePieces(VUtf8Stream& writer, std::initializer_list<const wchar_t*> pieces)
{
    for (const wchar_t* piece : pieces)
    {
        writer << piece;
        writer.WriteNewLines(1);
    }
}

void WayCell(VUtf8Stream& writer, VDataSet& dataSet, double coordinate)
{
    writer << L"<td>" << WayCoordText(dataSet, coordinate) << L"</td>";
}

void Dashes(VUtf8Stream& writer, int count)
{
    for (int i = 0; i < count; ++i)
        writer << L"<td>-</td>";
}

// Opens a cell spanning the rows of the curve.
std::wstring Spanning(bool header, std::size_t rows, const std::wstring& cssClass = L"")
{
    return HtmlCellTag(header, 0, rows, cssClass);
}

void WriteDistributionRows(VUtf8Stream& writer, VDataSet& dataSet, const VCurve& curve, std::size_t number)
{
    const VHistogramBins bins = curve.GetWearHistogram(dataSet);
    const std::size_t n = bins.size();
    const std::wstring start = CurveStart(dataSet, curve);
    const std::wstring end = CurveEnd(dataSet, curve);
    writer << HtmlRowBegin();
    // Without bins there is nothing to span, so the curve gets plain cells and one row. Its
    // average and maximum wear are still shown.
    if (n == 0)
    {
        writer << L"<td>" << static_cast<std::uint64_t>(number) << L"</td><td>" << start << L"</td><td>" << end
               << L"</td>";
        WriteNumberCell(writer, curve.GetAvgWear(dataSet, WHOLE_CURVE), 2);
        WriteNumberCell(writer, curve.GetMaxWear(dataSet, WHOLE_CURVE), 2);
        writer.WriteNewLines(1);
        // One dash each for the two bounds, the metres and the total metres.
        Dashes(writer, 4);
        writer << HtmlRowEnd();
        writer.WriteNewLines(1);
        return;
    }
    writer << Spanning(false, n) << static_cast<std::uint64_t>(number) << HtmlCellEnd();
    writer << Spanning(false, n) << start << HtmlCellEnd();
    writer << Spanning(false, n) << end << HtmlCellEnd();
    // The cell is put together by hand around WriteNumber, because WriteNumberCell takes no row
    // span.
    writer << Spanning(false, n);
    WriteNumber(writer, curve.GetAvgWear(dataSet, WHOLE_CURVE), 2);
    writer << HtmlCellEnd() << Spanning(false, n);
    WriteNumber(writer, curve.GetMaxWear(dataSet, WHOLE_CURVE), 2);
    writer << HtmlCellEnd();
    writer.WriteNewLines(1);
    bool first = true;
    // The first bin goes on in the row with the curve's own cells, each later one opens a row.
    // That makes n rows, the span given above.
    for (const auto& [interval, metres] : bins)
    {
        if (!first)
            writer << HtmlRowBegin();
        first = false;
        WriteNumberCell(writer, interval.lower, 0);
        WriteNumberCell(writer, interval.upper, 0);
        WriteNumberCell(writer, metres, 0);
        // Worked out from all the bins and this row's lower bound, not from the metres of this row
        // alone.
        WriteNumberCell(writer, HistogramTailSum(bins, interval.lower), 0);
        writer << HtmlRowEnd();
        writer.WriteNewLines(1);
    }
}

// One excess section: its maximum, where it lies, its ends and its length.
void SectionCells(VUtf8Stream& writer, VDataSet& dataSet, const VCurveExtWearSection& section)
{
    // Writes five cells, which the mode 7 table uses as they are and the threshold table puts
    // after its threshold.
    WriteNumberCell(writer, section.maxValue, 2);
    WayCell(writer, dataSet, section.maxCoord);
    WayCell(writer, dataSet, section.start);
    WayCell(writer, dataSet, section.end);
    // The length is the difference of the ends, without decimals: 1200.0 to 1236.4 gives 36.
    WriteNumberCell(writer, section.end - section.start, 0);
}

// The sections of one rail under the name of the rail, the first on the row already open.
void WriteRailSections(VUtf8Stream& writer, VDataSet& dataSet, const std::wstring& rail,
                       const std::vector<VCurveExtWearSection>& sections)
{
    // The name and six dashes fill the seven columns of a rail. This branch closes the row but
    // ends no line, so WriteThresholdRows adds the line break after an empty outer rail.
    if (sections.empty())
    {
        writer << L"<td>" << rail << L"</td>";
        Dashes(writer, 6);
        writer << HtmlRowEnd();
        return;
    }
    // The name spans the sections of its rail and shows their number in brackets.
    writer << Spanning(false, sections.size(), L"left") << rail << L" ("
           << static_cast<std::uint64_t>(sections.size()) << L")" << HtmlCellEnd();
    writer.WriteNewLines(1);
    for (std::size_t i = 0; i < sections.size(); ++i)
    {
        if (i != 0)
            writer << HtmlRowBegin();
        WriteNumberCell(writer, sections[i].threshold, 0);
        SectionCells(writer, dataSet, sections[i]);
        writer << HtmlRowEnd();
        writer.WriteNewLines(1);
    }
}

void WriteThresholdRows(VUtf8Stream& writer, VDataSet& dataSet, const VCurve& curve, std::size_t number)
{
    const std::vector<VCurveExtWearSection> outer = curve.GetExtWearSections(dataSet, UNI_WEAR, true);
    const std::vector<VCurveExtWearSection> inner = curve.GetExtWearSections(dataSet, UNI_WEAR_UNLOADED, true);
    // A rail without sections still takes a row for its dashes, so each counts as at least 1: 3
    // outer and 0 inner sections give 3 + 1 = 4.
    const std::size_t n = std::max<std::size_t>(outer.size(), 1) + std::max<std::size_t>(inner.size(), 1);
    writer << HtmlRowBegin() << Spanning(true, n) << static_cast<std::uint64_t>(number) << HtmlHeaderCellEnd();
    writer << Spanning(false, n) << CurveStart(dataSet, curve) << HtmlCellEnd();
    writer << Spanning(false, n) << CurveEnd(dataSet, curve) << HtmlCellEnd();
    writer.WriteNewLines(1);
    // The outer rail goes on in the row opened above, and WriteRailSections closes it. The inner
    // rail therefore needs the new row that is begun before its call.
    WriteRailSections(writer, dataSet, L"Нагруженная", outer);
    if (outer.empty())
        writer.WriteNewLines(1);
    writer << HtmlRowBegin();
    WriteRailSections(writer, dataSet, L"Ненагруженная", inner);
}

void WriteExternalRows(VUtf8Stream& writer, VDataSet& dataSet, const VCurve& curve, std::size_t number)
{
    // The curve itself supplies the wear code here, where the threshold table asks for two fixed
    // codes.
    const std::vector<VCurveExtWearSection> sections =
        curve.GetExtWearSections(dataSet, curve.GetExtWearCode(), false);
    // At least 1, for the row of dashes that a curve without sections gets.
    const std::size_t n = std::max<std::size_t>(sections.size(), 1);
    writer << HtmlRowBegin() << Spanning(true, n) << static_cast<std::uint64_t>(number) << HtmlHeaderCellEnd();
    writer.WriteNewLines(1);
    writer << Spanning(false, n) << CurveStart(dataSet, curve) << HtmlCellEnd();
    writer.WriteNewLines(1);
    writer << Spanning(false, n) << CurveEnd(dataSet, curve) << HtmlCellEnd();
    writer.WriteNewLines(1);
    if (sections.empty())
    {
        // As many dashes as SectionCells writes cells. The row is closed here, and the loop below
        // then has nothing to do.
        Dashes(writer, 5);
        writer << HtmlRowEnd();
        writer.WriteNewLines(1);
    }
    for (std::size_t i = 0; i < sections.size(); ++i)
    {
        if (i != 0)
        {
            writer.WriteNewLines(1);
            writer << HtmlRowBegin();
        }
        SectionCells(writer, dataSet, sections[i]);
        writer << HtmlRowEnd();
        writer.WriteNewLines(1);
    }
    writer.WriteNewLines(2);
}

const wchar_t* ClassCell(std::int32_t degree)
{
    // Each degree is a range of millimetres between the limits 5, 12, 15 and 20; every value other
    // than 0, 1 and 2 reads as over 20.
    switch (degree)
    {
    case 0:
        return L"<td>5...12</td>";
    case 1:
        return L"<td>12...15</td>";
    case 2:
        return L"<td>15...20</td>";
    default:
        return L"<td>&gt;20</td>";
    }
}

// A run in the group of a rail; a run of the other rail is starred at its end.
void RunCells(VUtf8Stream& writer, VDataSet& dataSet, const VCurveWearSection& run, std::int32_t rail)
{
    WayCell(writer, dataSet, run.start);
    // The rail passed in is that of the column group, not of the run; comparing the two is what
    // sets the star.
    writer << L"<td>" << WayCoordText(dataSet, run.end) << (run.rail != rail ? L"*" : L"") << L"</td>";
    writer << ClassCell(run.degree);
    WriteNumberCell(writer, run.value, 0);
}

void WriteRunRows(VUtf8Stream& writer, VDataSet& dataSet, const VCurve& curve, std::size_t number,
                  const std::deque<VCurveWearSection>& runs)
{
    const std::size_t total = runs.size();
    // Counts the runs of rail 1. The first that many entries go into the left group whatever their
    // own rail is, and the rest go into the right one.
    const std::size_t a = static_cast<std::size_t>(
        std::count_if(runs.begin(), runs.end(), [](const VCurveWearSection& run) { return run.rail == 1; }));
    // The longer group sets the number of rows. Rails 1, 2, 1 give a = 2 and n = 2: the first row
    // holds entries 0 and 2, the second holds entry 1 and a blank right group, and entries 1 and 2
    // are starred. The caller has to pass at least one run, or no row would be closed.
    const std::size_t n = std::max(a, total - a);
    writer << HtmlRowBegin() << Spanning(false, n) << static_cast<std::uint64_t>(number) << HtmlCellEnd();
    writer << Spanning(false, n) << CurveStart(dataSet, curve) << HtmlCellEnd();
    writer << Spanning(false, n) << CurveEnd(dataSet, curve) << HtmlCellEnd();
    writer << Spanning(false, n);
    WriteNumber(writer, curve.GetAvgRadius(dataSet, WHOLE_CURVE), 0);
    writer << HtmlCellEnd() << Spanning(false, n) << SideName(curve.GetOrientation()) << HtmlCellEnd();
    for (std::size_t m = 0; m < n; ++m)
    {
        if (m != 0)
            writer << HtmlRowBegin();
        if (m < a)
            RunCells(writer, dataSet, runs[m], 1);
        else
            writer << HtmlSpaces(4);
        // The right group starts at entry a, so its end is tested against the total and not
        // against n.
        if (a + m < total)
            RunCells(writer, dataSet, runs[a + m], 2);
        else
            writer << HtmlSpaces(4);
        writer << HtmlRowEnd();
        writer.WriteNewLines(1);
    }
}

} // namespace

void WriteCurveWearExcessHeader(const VCurvePage& page)
{
    VUtf8Stream& writer = page.writer;
    switch (page.mode)
    {
    case MODE_DISTRIBUTION:
        WritePieces(writer, {L"<thead><tr>", L"<th>No.</th>", L"<th>начало</th><th>конец</th>",
                             L"<th>износ ср</th><th>износ макс</th>",
                             L"<th>от</th><th>до</th><th>метров</th><th>метров<br>всего</th></tr></thead>"});
        break;
    case MODE_THRESHOLDS:
        WritePieces(writer, {L"<thead><tr>", L"<th>No.</th>", L"<th>начало</th><th>конец</th>", L"<th>Нить</th>",
                             L"<th>порог</th><th>максимум</th><th>к-та максимума</th>",
                             L"<th>начало</th><th>конец</th><th>длина</th></tr></thead>"});
        break;
    case MODE_EXTERNAL:
        WritePieces(writer, {L"<thead><tr>", L"<th>No.</th>", L"<th>начало</th><th>конец</th>",
                             L"<th>максимум, мм</th><th>к-та максимума</th>",
                             L"<th>начало</th><th>конец</th><th>длина, м</th></tr></thead>"});
        break;
    // The five cells two rows high and the two groups of four make 13 columns, matching the five
    // curve cells and the two sets of four in WriteRunRows.
    default:
        WritePieces(writer, {L"<thead><tr><th rowspan=2>No.</th>",
                             L"<th rowspan=2>начало</th><th rowspan=2>конец</th>",
                             L"<th rowspan=2>радиус</th><th rowspan=2>ориентация</th>",
                             L"<th colspan=4>упорная нить</th><th colspan=4>неупорная нить</th></tr>",
                             L"<tr><th>начало</th><th>конец</th><th>диапазон</th><th>максимум</th>",
                             L"<th>начало</th><th>конец</th><th>диапазон</th><th>максимум</th></tr></thead>"});
        break;
    }
}

void WriteCurveWearExcessRows(const VCurvePage& page, const VCurve& curve, std::size_t number,
                              const std::deque<VCurveWearSection>& runs)
{
    // Only the default branch uses the runs; the other three leave the argument untouched, so an
    // empty list does for them.
    switch (page.mode)
    {
    case MODE_DISTRIBUTION:
        WriteDistributionRows(page.writer, page.dataSet, curve, number);
        break;
    case MODE_THRESHOLDS:
        WriteThresholdRows(page.writer, page.dataSet, curve, number);
        break;
    case MODE_EXTERNAL:
        WriteExternalRows(page.writer, page.dataSet, curve, number);
        break;
    default:
        WriteRunRows(page.writer, page.dataSet, curve, number, runs);
        break;
    }
}
