/*
 * Writes the creep positions of a trip as an HTML table with one row per position. The a-priori
 * information is prepared first, then the positions are loaded unless the data set already holds
 * them, and only then is the page begun. Rounding is done on the values themselves, because the
 * stream runs in its default format without a fixed number of decimals.
 */
#include "calclib/tripreport/exportrailmovementhtml.h"

#include "baselib/html/htmlpage.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/railmovement.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tripreport/reportsection.h"

#include <cmath>
#include <iomanip>

namespace {

// The radius the a-priori information gives outside curves.
constexpr double STRAIGHT_RADIUS = 50000;

} // namespace

std::wstring ExportRailMovementToHtml(VDataSet& dataSet, const VFileName& output,
                                      const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(dataSet, L"Экспорт угона плетей бесстыкового пути в таблицу HTML");
    if (!section.PrepareAprinfo(database))
        return section.GetFailure();
    section.SetStage(L"Подготовка данных");
    if (!section.LoadRequiredUnlessHeld({RAIL_MOVEMENT}))
        return section.GetFailure();

    VUtf8Stream& writer = section.BeginPage(L"Угон плетей бесстыкового пути");
    // Numbers as the classic stream writes them: six significant digits at most.
    writer << std::defaultfloat;
    section.WriteHeadEndedByBreak();
    // The header row is closed by the end of the head.
    writer << L"<table><thead><tr><th>км</th><th>м</th><th>K<sub>уг</sub></th><th>радиус (м)</th></thead>";
    writer.WriteNewLines(1);
    writer << L"<tbody>";
    writer.WriteNewLines(1);
    const VRailMovementList& positions = dataSet.GetRailMovement();
    for (std::size_t i = 0; i < positions.GetCount(); ++i)
    {
        const VRailMovement& position = positions.GetItem(i);
        writer << HtmlRowBegin();
        writer << HtmlCellBegin(L"") << position.wayCoord.km << HtmlCellEnd();
        // Rounds to the nearest metre with halves going up: 12.5 gives 13 and 12.4 gives 12.
        writer << HtmlCellBegin(L"") << std::floor(position.wayCoord.m + 0.5f) << HtmlCellEnd();
        // Rounds to hundredths: 0.126 becomes 12.6, then 13, then 0.13. Halves go up for negative
        // values too, so -0.125 gives -0.12. The default format drops trailing zeros, so 0.5 is
        // not padded to 0.50.
        writer << HtmlCellBegin(L"") << std::floor(position.GetCreepCoefficient() * 100 + 0.5) / 100 << HtmlCellEnd();
        // The comparison is exact: a radius that differs from the constant at all is printed as a
        // number.
        if (position.radius != STRAIGHT_RADIUS)
            writer << HtmlCellBegin(L"") << position.radius << HtmlCellEnd();
        else
            writer << HtmlCell(L"-");
        writer << HtmlRowEnd();
        writer.WriteNewLines(1);
    }
    writer << L"</tbody></table>";
    writer.WriteNewLines(1);
    return section.Finish(output);
}
