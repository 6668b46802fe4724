/*
 * Builds one HTML table from the pairs of left and right overstep lists named in GROUPS and writes
 * it to the output file. The export runs in stages on one VReportSection: PrepareAprinfo, then the
 * loading loop, then BeginPage and WriteOpenHead, then the rows, and at last Finish, whose text
 * goes back to the caller. GROUPS drives both the loading and the page, so a group added there is
 * loaded and shown without further changes. WriteRows runs once per rail for a group that has
 * oversteps.
 */
#include "calclib/reports/exportimpulseirregularitieshtml.h"

#include "baselib/html/htmlpage.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tripreport/reportsection.h"
#include "t6flib/coords/tracktexts.h"
#include "t6flib/coords/waycoord.h"

#include <ios>
#include <iomanip>

namespace {

struct VImpulseGroup
{
    std::int32_t left;
    std::int32_t right;
    // Empty for the group without a title row.
    const wchar_t* title;
    // Adds a sixth column. The heading row and WriteRows both test this flag, so headings and
    // cells stay in step.
    bool comments;
};

// The order here is the order of the groups on the page.
constexpr VImpulseGroup GROUPS[] = {
    {IMPULSE_LEFT_OVERSTEP02, IMPULSE_RIGHT_OVERSTEP02, L"Короткие волны", false},
    {IMPULSE_LEFT_OVERSTEP07, IMPULSE_RIGHT_OVERSTEP07, L"Средние волны", false},
    {IMPULSE_LEFT_OVERSTEP15, IMPULSE_RIGHT_OVERSTEP15, L"Длинные волны", false},
    {IMPULSE_LEFT_OVERSTEP10, IMPULSE_RIGHT_OVERSTEP10, L"", true},
};

// The side is -1 for the left rail and 1 for the right one; SideName turns it into the text of the
// fifth cell.
void WriteRows(VUtf8Stream& writer, const VOverstepList& list, int side, bool comments)
{
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        const VBasicOverstep& overstep = *list.GetItem(i);
        writer << HtmlRowBegin() << HtmlCellBegin(L"") << WayCoordToString(overstep.GetWayCoord()) << HtmlCellEnd()
               << HtmlCellBegin(L"") << overstep.GetValue() << HtmlCellEnd() << HtmlCellBegin(L"")
               << overstep.GetNorma() << HtmlCellEnd() << HtmlCellBegin(L"") << overstep.GetLength()
               << HtmlCellEnd() << HtmlCellBegin(L"") << SideName(side) << HtmlCellEnd();
        if (comments)
            writer << HtmlCellBegin(L"") << HtmlEscape(overstep.WriteComments()) << HtmlCellEnd();
        writer << HtmlRowEnd();
        writer.WriteNewLines(1);
    }
}

} // namespace

std::wstring ExportImpulseIrregularitiesHtml(VDataSet& dataSet, const VFileName& output,
                                             const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(dataSet, L"Экспорт импульсных неровностей");
    if (!section.PrepareAprinfo(database, L"Формирование априорной информации"))
        return section.GetFailure();
    section.SetStage(L"Подготовка данных");
    // A list that does not load stays empty; lists that an earlier section filled stay as they are.
    for (const VImpulseGroup& group : GROUPS)
    {
        for (std::int32_t code : {group.left, group.right})
        {
            // A list that the data set already holds is not read again.
            if (!dataSet.IsLoaded(code))
                dataSet.Load(code);
        }
    }

    section.SetStage(L"Экспорт данных");
    VUtf8Stream& writer = section.BeginPage(L"Импульсные неровности");
    // Up to six significant digits without trailing zeros.
    writer.Stream().unsetf(std::ios::floatfield);
    // The precision stays set on the stream for the rows WriteRows sends later: 12.3456789 comes
    // out as 12.3457 and 4.50 as 4.5.
    writer << std::setprecision(6);
    // The table ends the head's paragraph.
    section.WriteOpenHead();
    writer.WriteNewLines(1);
    writer << L"<table>";
    for (const VImpulseGroup& group : GROUPS)
    {
        const VOverstepList& left = dataSet.GetOverstepList(group.left);
        const VOverstepList& right = dataSet.GetOverstepList(group.right);
        // One overstep on either rail is enough to show the group; with none, its headings are
        // left out too.
        if (left.GetCount() + right.GetCount() == 0)
            continue;
        if (*group.title != L'\0')
            writer << L"<thead><tr><th colspan=4>" << group.title << L"</th></tr>";
        writer << L"<tr><th>Координата</th><th>Величина (мм)</th><th>Порог (мм)</th><th>Длина (м)</th><th>Нить</th>";
        if (group.comments)
            writer << L"<th>Комментарий</th>";
        writer << L"</tr></thead><tbody>";
        writer.WriteNewLines(1);
        WriteRows(writer, left, -1, group.comments);
        WriteRows(writer, right, 1, group.comments);
        writer << L"</tbody>";
    }
    writer << L"</table>";
    writer.WriteNewLines(1);
    return section.Finish(output);
}
