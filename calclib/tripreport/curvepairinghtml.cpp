/*
 * Writes one row for each pair of neighbouring curves that has an insertion speed: six cells for
 * the earlier curve, six for the later one, then the distance between them and the speed.
 * WriteCurveEnd serves both sides, with its flag choosing which end of the curve faces the
 * straight.
 */
#include "calclib/tripreport/curvereportpages.h"

#include "baselib/html/htmlpage.h"
#include "baselib/text/utf8stream.h"
#include "calclib/curves/curveelevation.h"
#include "calclib/curves/curvelist.h"
#include "calclib/tripreport/curvecells.h"
#include "calclib/tripreport/curveplaces.h"
#include "t6flib/coords/tracktexts.h"

#include <cstdint>

namespace {

// The ends of a curve, its orientation, and the radius, transition length and mean level ramp
// of its end that faces the straight: the last circular part, plan element and transition of
// the curve before it, the first ones of the curve after it.
void WriteCurveEnd(VUtf8Stream& writer, VDataSet& dataSet, const VCurve& curve, bool exit)
{
    // Picks the indices of the facing end. A curve of one circular part and four marks has three
    // plan elements and two transitions, so its exit gives radius 0, element 2 and transition 1,
    // while an entry takes 0 for each. The subtractions require at least one circular part and two
    // marks.
    const std::size_t radii = curve.GetRadiusCount();
    const int radius = exit ? static_cast<int>(radii) - 1 : 0;
    const std::size_t element = exit ? curve.GetPlanMarkCount() - 2 : 0;
    const std::size_t transition = exit ? radii : 0;
    writer << HtmlCellBegin(L"left") << CurveStart(dataSet, curve) << HtmlCellEnd();
    writer << HtmlCellBegin(L"left") << CurveEnd(dataSet, curve) << HtmlCellEnd();
    writer.WriteNewLines(1);
    writer << L"<td>" << SideName(curve.GetOrientation()) << L"</td>";
    WriteNumberCell(writer, curve.GetAvgRadius(dataSet, radius), 0);
    WriteNumberCell(writer, curve.GetElementLength(dataSet, element), 0);
    WriteNumberCell(writer, curve.GetAvgLevelOtvod(dataSet, transition), 2);
    writer.WriteNewLines(1);
}

} // namespace

void WriteCurvePairingTable(const VCurvePage& page)
{
    VUtf8Stream& writer = page.writer;
    VDataSet& dataSet = page.dataSet;
    writer << L"<thead><tr><th colspan=6>Предыдущая кривая</th><th colspan=6>Следущая кривая</th>";
    writer.WriteNewLines(1);
    writer << L"<th rowspan=2>Расстояние, м</th><th rowspan=2>Скорость<br>сопряжения</th></tr>";
    writer.WriteNewLines(1);
    writer << L"<tr><th>начало</th><th>конец</th><th>ориентация</th><th>радиус</th><th>длина<br>переходной</th>"
              L"<th>ср отв возв</th>";
    writer.WriteNewLines(1);
    writer << L"<th>начало</th><th>конец</th><th>ориентация</th><th>радиус</th><th>длина<br>переходной</th>"
              L"<th>ср отв возв</th></tr></thead>";
    writer.WriteNewLines(1);
    writer << L"<tbody>";
    writer.WriteNewLines(2);

    const VCurveList& curves = page.curves;
    // Starts at 1 because each row looks back at the curve before it; a list of no curves or one
    // leaves the body empty. A curve in the middle can appear twice, first as the next one and
    // then as the previous one.
    for (std::size_t i = 1; i < curves.GetCount(); ++i)
    {
        const VCurve& previous = curves.GetItem(i - 1);
        const VCurve& next = curves.GetItem(i);
        const std::int32_t speed = GetInsertionSpeed(dataSet, previous, next);
        if (speed == NoSpeed)
            continue;
        writer << HtmlRowBegin();
        WriteCurveEnd(writer, dataSet, previous, true);
        WriteCurveEnd(writer, dataSet, next, false);
        // Measured by the plan marks from the end of the earlier curve's exit to the start of the
        // later one's entry: 1500.0 and 1379.5 give 120.5.
        const double distance =
            next.GetMarkAbsCoord(dataSet, CURVE_MARK_PLAN, CURVE_ENTRY_START, WHOLE_CURVE) -
            previous.GetMarkAbsCoord(dataSet, CURVE_MARK_PLAN, CURVE_EXIT_END, WHOLE_CURVE);
        WriteNumberCell(writer, distance, 1);
        writer << L"<td>" << SpeedToString(speed) << L"</td>" << HtmlRowEnd();
        writer.WriteNewLines(2);
    }
    writer << L"</tbody>";
}
