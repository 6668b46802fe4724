/*
 * Writes the gradient ramps of a trip as an HTML table, one row per ramp. The a-priori information
 * is prepared first, because the rows use it to turn a ramp's coordinate into a way coordinate.
 * The ramps are loaded next, and the page is then built in the section's buffer and saved by
 * Finish.
 */
#include "calclib/tripreport/exportuklonhtml.h"

#include "calclib/dataset/dataset.h"
#include "calclib/profile/uklon.h"
#include "calclib/tripreport/reportsection.h"
#include "t6flib/coords/waycoord.h"

#include <iomanip>

std::wstring ExportUklonHtml(VDataSet& dataSet, const VFileName& output, const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(dataSet, L"Экспорт значений отвода уклона на участках типов рельсов/скреплений");
    section.SetStage(L"Подготовка данных");
    if (!section.PrepareAprinfo(database))
        return section.GetFailure();
    section.SetStage(L"Загрузка отводов уклона");
    VUklonList& ramps = dataSet.GetUklonList();
    // The ramp list loads through the data set and not through the section, so the reason is taken
    // from the data set: the section's own failure text is not set by this step.
    if (!ramps.Load(dataSet))
        return dataSet.GetLastError();

    VUtf8Stream& writer = section.BeginPage(L"Величины отвода уклона на участках пути",
                                            L"Отладочная ведомость значений отвода уклона на участках пути");
    section.WriteHead(false);
    writer << L"<table><thead><tr><th>К-та</th><th>База</th><th>Порог</th>";
    writer.WriteNewLines(1);
    writer << L"<th>Длина участка</th><th>Величина</th></tr></thead><tbody>";
    writer.WriteNewLines(1);
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    // BeginPage has put the stream into fixed notation, so this means two decimals for floating
    // values: 1.5 prints as 1.50.
    writer << std::setprecision(2);
    for (std::size_t i = 0; i < ramps.GetCount(); ++i)
    {
        const VUklon& ramp = ramps.GetItem(i);
        // The raw coordinate goes into an HTML comment beside the readable one, so it shows in the
        // page source and not in the table.
        writer << L"<tr><td>" << WayCoordToString(aprinfo.GetRealCoord(ramp.coordinate)) << L"</td><!-- "
               << ramp.coordinate << L" -->";
        writer.WriteNewLines(1);
        writer << L"<td>" << ramp.base << L"</td><td>" << ramp.threshold << L"</td><td>" << ramp.length
               << L"</td><td>" << ramp.value << L"</td></tr>";
        writer.WriteNewLines(2);
    }
    writer << L"</tbody></table>";
    writer.WriteNewLines(1);
    return section.Finish(output);
}
