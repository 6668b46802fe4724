/*
 * Writes two HTML tables about passenger comfort, one for curve elements and one for discrete
 * events. Both share the table head and the mean speed calculation, and both pass through a
 * VReportSection that prepares, loads, begins the page and finishes it. The curve table computes
 * its figures element by element from the curve marks and the a-priori information. The discrete
 * table takes most of its figures from ready oversteps and adds only the mean car speed.
 */
#include "calclib/reports/exportcomforthtml.h"

#include "baselib/html/htmlpage.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tripreport/reportsection.h"
#include "t6flib/coords/waycoord.h"

#include <cmath>
#include <iomanip>
#include <algorithm>

namespace {

// Both exports write their rows under this head, so each row must give five cells in this order:
// coordinate, length, value, car speed, set speed.
void WriteTableHead(VUtf8Stream& writer)
{
    writer << L"<table><thead><tr><th>координата</th><th>длина (м)</th><th>величина</th>";
    writer.WriteNewLines(1);
    writer << L"<th>скорость вагона (км/ч)</th><th>установленная скорость (км/ч)</th></tr></thead><tbody>";
    writer.WriteNewLines(2);
}

// The mean car speed over the frames of [a, b], both ends included, whichever way the car went:
// the speed is signed by the direction of travel.
double MeanCarSpeed(VDataSet& dataSet, double a, double b)
{
    // On a run towards falling coordinates the smaller coordinate has the larger index: a = 100
    // may be frame 900 and b = 200 frame 800. Ordering the indices gives GetMean the range 800 to
    // 900 either way.
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
    const std::size_t i = coordinates.FindIndex(a, true);
    const std::size_t j = coordinates.FindIndex(b, true);
    // The braces matter: minmax over an initializer list returns a pair of values, while the
    // two-argument form returns references to its arguments.
    const auto [from, to] = std::minmax({i, j});
    // The sign is dropped after averaging, so frames of -80 and -82 km/h give 81. Frames of
    // opposite sign inside one stretch would cancel each other.
    return std::fabs(dataSet.GetParameter(SPEED).GetMean(from, to));
}

} // namespace

std::wstring ExportCurveComfortHtml(VDataSet& dataSet, const VFileName& output,
                                    const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(dataSet, L"Экспорт показателя комфорта при прохождении кривых");
    if (!section.PrepareAprinfo(database, L"Формирование априорной информации"))
        return section.GetFailure();
    section.SetStage(L"Подготовка данных");
    if (!section.LoadRequiredUnlessHeld({SPEED}))
        return section.GetFailure();
    // The marks are loaded from the data set directly and not through the section, so the failure
    // text is given here instead of taken from GetFailure.
    if (!dataSet.IsLoaded(CURVE_MARKS) && !dataSet.Load(CURVE_MARKS))
        return L"Не удалось загрузить кривые";

    section.SetStage(L"Экспорт данных");
    VUtf8Stream& writer = section.BeginPage(L"Превышения порога показателя комфорта при прохождении кривых");
    section.WriteHead(false);
    WriteTableHead(writer);
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    const VCurveList& curves = dataSet.GetCurveList(CURVE_MARKS);
    for (std::size_t i = 0; i < curves.GetCount(); ++i)
    {
        const VCurve& curve = curves.GetItem(i);
        if (curve.GetPlanMarkCount() < 2)
            continue;
        // Element j lies between marks j and j + 1, so n marks bound n - 1 elements: 4 marks give
        // elements 0, 1 and 2. Writing the bound as j + 1 < n also avoids the unsigned wrap that n
        // - 1 has at n = 0.
        for (std::size_t j = 0; j + 1 < curve.GetPlanMarkCount(); ++j)
        {
            // Only the elements that are not of constant radius get a row, so a curve may add
            // fewer rows than it has elements.
            if (VCurve::IsRadiusElement(j))
                continue;
            const double start = curve.GetElementStartCoord(dataSet, j);
            const double end = curve.GetElementEndCoord(dataSet, j);
            // The precision switches within the row: whole metres for the length, two decimals for
            // the comfort index, then whole km/h for the mean speed. Each setting stays until the
            // next one, so moving a cell means moving its setting as well.
            writer << HtmlRowBegin() << HtmlCellBegin(L"") << WayCoordToString(aprinfo.GetRealCoord(start))
                   << HtmlCellEnd() << std::setprecision(0) << HtmlCellBegin(L"")
                   << curve.GetElementLength(dataSet, j) << HtmlCellEnd() << std::setprecision(2)
                   << HtmlCellBegin(L"") << curve.GetComfortIndex(dataSet, j) << HtmlCellEnd()
                   << std::setprecision(0) << HtmlCellBegin(L"") << MeanCarSpeed(dataSet, start, end)
                   << HtmlCellEnd();
            writer.WriteNewLines(1);
            // The set speeds are asked for over the whole element, since more than one may apply
            // between its start and end.
            writer << HtmlCellBegin(L"") << aprinfo.GetMaxSpeeds(start, end).ToString() << HtmlCellEnd()
                   << HtmlRowEnd();
            writer.WriteNewLines(2);
        }
    }
    writer.WriteNewLines(1);
    writer << L"</tbody></table>";
    writer.WriteNewLines(1);
    return section.Finish(output);
}

std::wstring ExportDiscreteComfortHtml(VDataSet& dataSet, const VFileName& output,
                                       const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(dataSet, L"Экспорт превышений порога показателя комфорта при дискретных событиях");
    if (!section.PrepareAprinfo(database, L"Формирование априорной информации"))
        return section.GetFailure();
    section.SetStage(L"Подготовка данных");
    // The coordinate and speed channels are there for MeanCarSpeed, which turns the ends of each
    // overstep into frames and averages the speed between them.
    if (!section.LoadRequiredUnlessHeld({ABS_COORD, SPEED, COMFORT_INDICATOR_DISCRETE_OVERSTEPS}))
        return section.GetFailure();

    section.SetStage(L"Экспорт данных");
    VUtf8Stream& writer = section.BeginPage(L"Превышения порога показателя комфорта при дискретных событиях");
    section.WriteHead(false);
    WriteTableHead(writer);
    const VOverstepList& oversteps = dataSet.GetOverstepList(COMFORT_INDICATOR_DISCRETE_OVERSTEPS);
    writer << std::setprecision(0);
    for (std::size_t i = 0; i < oversteps.GetCount(); ++i)
    {
        const VBasicOverstep& overstep = *oversteps.GetItem(i);
        // The overstep carries its own way coordinate and set speeds, so these rows look nothing
        // up in the a-priori information, unlike those of the curve table.
        writer << HtmlRowBegin() << HtmlCellBegin(L"") << WayCoordToString(overstep.GetWayCoord()) << HtmlCellEnd()
               << HtmlCellBegin(L"") << overstep.GetLength() << HtmlCellEnd();
        writer.WriteNewLines(1);
        writer << HtmlCellBegin(L"") << overstep.GetValue() << HtmlCellEnd();
        writer.WriteNewLines(1);
        writer << HtmlCellBegin(L"") << MeanCarSpeed(dataSet, overstep.GetStart(), overstep.GetEnd())
               << HtmlCellEnd();
        writer.WriteNewLines(1);
        writer << HtmlCellBegin(L"") << overstep.GetSpeeds().ToString() << HtmlCellEnd() << HtmlRowEnd();
        writer.WriteNewLines(2);
    }
    writer << L"</tbody></table>";
    writer.WriteNewLines(1);
    return section.Finish(output);
}
