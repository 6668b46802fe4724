/*
 * Builds an HTML table with one row per stored track section and a block of statistics for each of
 * four channel groups. The export function loads the a-priori information, the coordinate and then
 * the sections, and hands the stream from BeginPage to the header and row writers. Both of them
 * loop over CHANNELS, so its order fixes the order of the column blocks. A failed load returns its
 * text before a page is begun.
 */
#include "calclib/tripreport/exportprngrareashtml.h"

#include "baselib/html/htmlpage.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/statistics/prngrareas.h"
#include "calclib/tripreport/reportsection.h"

#include <iomanip>

namespace {

// The channel groups in the order of the columns: underslope left and right, tilt left and right.
constexpr VPrNgrAreaDescr::VChannel CHANNELS[] = {VPrNgrAreaDescr::UNDERSLOPE_LEFT, VPrNgrAreaDescr::UNDERSLOPE_RIGHT,
                                                  VPrNgrAreaDescr::TILT_LEFT, VPrNgrAreaDescr::TILT_RIGHT};

// The table has 29 columns: 2 bounds, 3 section properties and 4 groups of 6 statistics. The group
// titles are fixed text, so a change to CHANNELS needs the same change there, while the
// sub-headers follow the length of the array. The body is left open for the caller to close.
void WriteHeader(VUtf8Stream& writer)
{
    writer << L"<table>";
    writer.WriteNewLines(1);
    writer << L"<thead><tr><th colspan=2>границы</th><th colspan=3>область</th>";
    writer << L"<th colspan=6>подукл.лев</th><th colspan=6>подукл.прав</th>";
    writer << L"<th colspan=6>накл.лев</th><th colspan=6>накл.прав</th></tr>";
    writer.WriteNewLines(1);
    writer << L"<tr><th>начало</th><th>конец</th><th>тип<br>рельс</th><th>тип<br>скреплений</th>"
              L"<th>макс<br>скорость</th>";
    for (std::size_t i = 0; i < std::size(CHANNELS); ++i)
        writer << L"<th>мин</th><th>сред</th><th>макс</th><th>&lt;1/60</th><th>&gt;1/12</th><th>% сбоев</th>";
    writer << L"</tr>";
    writer.WriteNewLines(1);
    writer << L"</thead><tbody>";
}

// Writes the value as it is, without escaping, so texts must go through HtmlEscape first, as
// WriteRow does for the rail and fastening types.
template <class Value>
void WriteCell(VUtf8Stream& writer, const Value& value)
{
    writer << HtmlCellBegin(L"") << value << HtmlCellEnd();
}

void WriteRow(VUtf8Stream& writer, const VPrNgrAreaDescr& area)
{
    // The precision is set anew for each row, since the statistics of the row before left the
    // stream at two decimals.
    writer << std::setprecision(0) << HtmlRowBegin();
    WriteCell(writer, area.section.start);
    WriteCell(writer, area.section.end);
    WriteCell(writer, HtmlEscape(area.railTypeText));
    WriteCell(writer, HtmlEscape(area.fasteningText));
    WriteCell(writer, area.speed);
    writer.WriteNewLines(1);
    writer << std::setprecision(2);
    for (std::size_t i = 0; i < std::size(CHANNELS); ++i)
    {
        // The group is picked by its enumerator, so the columns follow CHANNELS whatever the order
        // inside the area. The six cells below must keep the order of the sub-headers.
        const VPrNgrStatistics& statistics = area.channels[CHANNELS[i]];
        WriteCell(writer, statistics.min);
        WriteCell(writer, statistics.mean);
        WriteCell(writer, statistics.max);
        WriteCell(writer, statistics.lengthBelow);
        WriteCell(writer, statistics.lengthAbove);
        WriteCell(writer, statistics.corruptPercent);
        if (i + 1 < std::size(CHANNELS))
            writer.WriteNewLines(1);
    }
    writer << HtmlRowEnd();
    writer.WriteNewLines(2);
}

} // namespace

std::wstring ExportPrNgrAreasHtml(VDataSet& dataSet, const VFileName& output,
                                  const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(dataSet, L"Экспорт значений ПР/НПК на участках типов рельсов/скреплений");
    if (!section.PrepareAprinfo(database))
        return section.GetFailure();
    section.SetStage(L"Подготовка данных");
    if (!section.LoadRequired({ABS_COORD}))
        return section.GetFailure();
    section.SetStage(L"Загрузка ПР/НПК");
    if (!section.LoadRequired({PR_NGR_AREAS}))
        return section.GetFailure();

    section.SetStage(L"Экспорт данных");
    VUtf8Stream& writer = section.BeginPage(L"Величины ПР/НПК на участках пути",
                                            L"Отладочная ведомость значений ППР на участках типов рельсов/скреплений");
    section.WriteHead(false);
    WriteHeader(writer);
    const VPrNgrAreas& areas = dataSet.GetPrNgrAreas();
    // With no sections the loop writes nothing, and the page holds a table with just its header.
    for (std::size_t i = 0; i < areas.GetCount(); ++i)
        WriteRow(writer, areas.GetItem(i));
    writer << L"</tbody></table>";
    return section.Finish(output);
}
