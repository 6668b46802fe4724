/*
 * Rates the trip's kilometres once and writes that rating as an HTML page, first as a summary and
 * then as a table per distance. Both passes walk the same list of distances and narrow the shared
 * rating to one of them before reading from it. The filter stays in the rating between calls, so
 * the order of filtering, resetting and reading decides what each row counts.
 */
#include "calclib/tripreport/exportpu32html.h"

#include "baselib/html/htmlpage.h"
#include "calclib/dataset/dataset.h"
#include "calclib/tripreport/reportsection.h"
#include "calclib/tripreport/tripkmrating.h"

#include <string>

namespace {

// The rating selects the distance's kilometres; false when it has none.
bool SelectDistance(VKmRating& rating, const VAprinfoDistRecord& distance)
{
    rating.Filter(std::to_wstring(distance.roadCode), distance.pchCode, L"", L"", L"");
    return rating.GetKmCount() != 0;
}

} // namespace

std::wstring ExportPu32Html(VDataSet& dataSet, const VFileName& output)
{
    VReportSection section(dataSet, L"Экспорт ведомости ПУ-32 в таблицу HTML");
    section.SetStage(L"Подготовка данных");
    std::optional<VKmRating> built = BuildTripKmRating(section, dataSet);
    if (!built)
        return section.GetFailure();
    VKmRating& rating = *built;
    // Runs before anything is read from the rating, since the summary and the kilometre tables
    // both draw on its result.
    RateStoredOversteps(rating, dataSet);
    const int instruction = rating.GetInstruction();

    section.SetStage(L"Построение отчета");
    VUtf8Stream& writer = section.BeginPage(L"Балловая оценка участка проезда (ПУ-32)");
    section.WriteHead(true, instruction);

    writer << L"<h4>Оценка участков ПЧ</h4>";
    writer.WriteNewLines(1);
    writer << rating.GetSummaryHead();
    const std::vector<VAprinfoDistRecord> distances = dataSet.GetAprinfo().GetSectionPchList();
    for (const VAprinfoDistRecord& distance : distances)
        if (SelectDistance(rating, distance))
            writer << rating.GetSummaryRow(distance.GetShortName(), instruction);
    // After the loop the rating is still narrowed to the last distance tried; without the reset
    // the total would cover that one alone.
    rating.ResetIndex();
    writer << rating.GetSummaryRow(L"Итого", instruction);
    writer << L"</tbody></table>";
    writer.WriteNewLines(1);

    for (const VAprinfoDistRecord& distance : distances)
    {
        // Selects again because the first loop and the reset have moved the filter; the count and
        // the indexes below refer to this selection.
        if (!SelectDistance(rating, distance))
            continue;
        writer << L"<h4>Покилометровая оценка " << HtmlEscape(distance.GetShortName()) << L"</h4>";
        writer.WriteNewLines(1);
        writer << L"<table>" << rating.GetTableHead(true) << L"<tbody>";
        for (std::size_t i = 0; i < rating.GetKmCount(); ++i)
        {
            const VRatedKm& km = rating.GetKm(i);
            // A kilometre excluded over its whole length was not inspected.
            if (km.GetRatedLength() != 0)
                writer << km.GetHtmlRow(true);
        }
        writer.WriteNewLines(1);
        writer << L"</tbody></table>";
        writer.WriteNewLines(1);
    }
    return section.Finish(output);
}
