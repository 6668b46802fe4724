/*
 * Turns speeds, coordinates and numbers into the cell texts of the curve tables and writes them to
 * the caller's stream. WriteCurveFirstCells builds on WayCoordText and WriteNumber and leaves its
 * table row open, so the caller appends its own cells and then ends the row.
 */
#include "calclib/tripreport/curvecells.h"

#include "baselib/html/htmlpage.h"
#include "baselib/text/utf8stream.h"
#include "calclib/curves/curve.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/coords/speeds.h"
#include "t6flib/coords/tracktexts.h"
#include "t6flib/coords/waycoord.h"

#include <cmath>
#include <iomanip>

std::wstring SpeedListText(const std::vector<VCurveSpeedSegment>& speeds)
{
    std::wstring text;
    for (const VCurveSpeedSegment& segment : speeds)
    {
        if (!text.empty())
            text += L"\\";
        text += SpeedToString(segment.speed);
    }
    return text;
}

std::wstring WayCoordText(VDataSet& dataSet, double absCoord)
{
    return WayCoordToString(dataSet.GetAprinfo().GetRealCoord(absCoord));
}

void WriteNumber(VUtf8Stream& writer, double value, int precision)
{
    // The precision is set before the value is checked, so the stream is left in the same state
    // whether a number or "-" was written.
    writer << std::setprecision(precision);
    if (std::isfinite(value))
        writer << value;
    else
        writer << L"-";
}

void WriteNumberCell(VUtf8Stream& writer, double value, int precision)
{
    writer << L"<td>";
    WriteNumber(writer, value, precision);
    writer << L"</td>";
}

void WriteCurveFirstCells(VUtf8Stream& writer, VDataSet& dataSet, const VCurve& curve, std::size_t number,
                          int element, std::size_t rows)
{
    const bool whole = element == WHOLE_CURVE;
    const std::wstring cell = HtmlCellBegin(0, rows, L"");
    writer << L"<tr>";
    // Circular parts are indexed from 0 but shown from 1: element 0 appears as "R1".
    if (whole)
        writer << HtmlHeaderCellBegin(0, rows, L"") << static_cast<std::uint64_t>(number) << L"<br>("
               << SideName(curve.GetOrientation()) << L")" << HtmlHeaderCellEnd();
    else
        writer << HtmlHeaderCellBegin(0, rows, L"") << L"R" << static_cast<std::int32_t>(element + 1)
               << HtmlHeaderCellEnd();
    // The whole curve is bounded by the start of its entry and the end of its exit, a circular
    // part by its own two arc marks. The loop below writes four cells: first and last by plan,
    // then first and last by level.
    const int first = whole ? CURVE_ENTRY_START : CURVE_ARC_START;
    const int last = whole ? CURVE_EXIT_END : CURVE_ARC_END;
    for (int kind : {CURVE_MARK_PLAN, CURVE_MARK_LEVEL})
    {
        for (int position : {first, last})
            writer << cell << WayCoordText(dataSet, curve.GetMarkAbsCoord(dataSet, kind, position, element))
                   << HtmlCellEnd();
    }
    // All four marks are written for a single circular part as well, so every row group has the
    // same ten cells here: one header, four coordinates, four marks and the turn.
    for (int position : {CURVE_ENTRY_START, CURVE_ARC_START, CURVE_ARC_END, CURVE_EXIT_END})
    {
        const std::size_t mark = curve.GetMarkIndex(element, position);
        writer << cell << static_cast<std::uint64_t>(mark) << L"<br>";
        WriteNumber(writer, curve.GetAnpDiff(dataSet, 0, mark), 2);
        writer << HtmlCellEnd();
    }
    // The turn is read from the course, which a trip may lack.
    writer << cell;
    if (dataSet.Load(COURSE))
        WriteNumber(writer, curve.GetTurnAngle(dataSet, element).GetDegrees(), 2);
    else
        writer << L"-";
    writer << HtmlCellEnd();
}
