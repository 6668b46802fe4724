/*
 * Exports a table with one row per item of the kilometre list, in list order, while VRailJaggyKm
 * supplies the markup of both head and rows. A failed preparation or a list that does not load
 * returns the section's failure text before the page is begun.
 */
#include "calclib/reports/exportrailjaggykmhtml.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/statistics/railjaggy.h"
#include "calclib/tripreport/reportsection.h"

std::wstring ExportRailJaggyKmHtml(VDataSet& dataSet, const VFileName& output,
                                   const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(dataSet, L"Экспорт импульсных неровностей");
    if (!section.PrepareAprinfo(database, L"Формирование априорной информации"))
        return section.GetFailure();
    section.SetStage(L"Подготовка данных");
    if (!section.LoadRequired({RAIL_JAGGY_KM_LIST}))
        return section.GetFailure();

    section.SetStage(L"Экспорт данных");
    VUtf8Stream& writer = section.BeginPage(L"Покилометровые характеристики неровностей на поверхности катания");
    // The table ends the head's paragraph.
    section.WriteOpenHead();
    writer.WriteNewLines(1);
    // The table and its body stay open after this call; they are closed below the loop, also when
    // the list has no items.
    VRailJaggyKm::WriteHtmlTableHead(writer);
    const VRailJaggyKmList& kms = dataSet.GetRailJaggyKms();
    for (std::size_t i = 0; i < kms.GetCount(); ++i)
        kms.GetItem(i).WriteHtmlRow(writer);
    writer << L"</tbody></table>";
    writer.WriteNewLines(1);
    return section.Finish(output);
}
