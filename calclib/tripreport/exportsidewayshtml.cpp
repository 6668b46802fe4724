/*
 * Writes the side-track sections of a trip as an HTML table of start, end and kind. A section
 * holds its ends as indexes into the trip's coordinate array, and the a-priori information turns
 * the coordinate found there into a way coordinate. Both must therefore be ready before the first
 * row is written.
 */
#include "calclib/tripreport/exportsidewayshtml.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tripreport/reportsection.h"

std::wstring ExportSidewaysHtml(VDataSet& dataSet, const VFileName& output, const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(dataSet, L"Экспорт боковых путей");
    // Comes first because the way coordinates in the rows are computed from the information
    // prepared here.
    if (!section.PrepareAprinfo(database))
        return section.GetFailure();
    section.SetStage(L"Загрузка параметров");
    if (!section.LoadRequired({ABS_COORD, SIDEWAYS}))
        return section.GetFailure();

    section.SetStage(L"Экспорт измерений");
    VUtf8Stream& writer = section.BeginPage(L"Боковые пути");
    section.WriteHead(true);
    writer << L"<table><thead><tr><th>Начало</th><th>Конец</th><th>Причина</th></tr></thead><tbody>";
    writer.WriteNewLines(1);

    section.SetStage(L"Запись отчета");
    const VSidewayList& sideways = dataSet.GetSideways();
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    section.GetProgress().SetRange(0, static_cast<int>(sideways.GetCount()));
    for (std::size_t i = 0; i < sideways.GetCount(); ++i)
    {
        const VSideway& sideway = sideways.GetItem(i);
        // Two lookups per end: the index gives an absolute coordinate, which is then converted.
        // The ends must be valid indexes of the coordinate array; nothing is checked here.
        writer << L"<tr><td>" << aprinfo.GetRealCoord(coordinates.GetItem(sideway.start)) << L"</td><td>"
               << aprinfo.GetRealCoord(coordinates.GetItem(sideway.end)) << L"</td><td>"
               << VSidewayList::GetKindName(sideway) << L"</td></tr>";
        writer.WriteNewLines(1);
        section.GetProgress().Step(0);
    }
    writer << L"</tbody></table>";
    writer.WriteNewLines(1);
    return section.Finish(output);
}
