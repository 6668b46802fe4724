/*
 * Builds an HTML table of the profile marks of a trip, where each row also describes the profile
 * element that ends at its mark. The export function loads the coordinate and profile channels,
 * begins the page and walks the marks in list order, looking back one mark for the start of the
 * element. Frame indices of the two marks select the values and ranges in the channels. The
 * deviation channel is optional and its column stays in place without it.
 */
#include "calclib/tripreport/exportprofileelementshtml.h"

#include "baselib/html/htmlpage.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/profile/profilemark.h"
#include "calclib/tripreport/reportsection.h"
#include "t6flib/coords/waycoord.h"

#include <iomanip>

namespace {

// Nine columns in two groups: four for the mark and five for the element before it. The colspan of
// the first row in the body relies on that five.
void WriteHeader(VUtf8Stream& writer)
{
    writer << L"<table><thead>";
    writer.WriteNewLines(1);
    writer << L"<tr>" << HtmlHeaderCellBegin(4, 0, L"") << L"Метка профиля</th>" << HtmlHeaderCellBegin(5, 0, L"")
           << L"Элемент профиля</th></tr>";
    writer.WriteNewLines(1);
    writer << L"<tr>" << HtmlHeaderCell(L"№") << HtmlHeaderCell(L"Координата<br>(индекс)") << HtmlHeaderCell(L"Высота");
    writer.WriteNewLines(1);
    writer << HtmlHeaderCell(L"Тип<br>элемента") << HtmlHeaderCell(L"Длина<br>элемента, м")
           << HtmlHeaderCell(L"Возвышение<br>в начале") << HtmlHeaderCell(L"Возвышение<br>в конце")
           << HtmlHeaderCell(L"Макс.<br>неровность") << HtmlHeaderCell(L"Макс.<br>отклонение") << L"</tr>";
    writer << L"</thead>";
    writer.WriteNewLines(2);
    writer << L"<tbody>";
}

} // namespace

std::wstring ExportProfileElementsHtml(VDataSet& dataSet, const VFileName& output,
                                       const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(dataSet, L"Экспорт элементов профиля на участках типов рельсов/скреплений");
    if (!section.PrepareAprinfo(database))
        return section.GetFailure();
    section.SetStage(L"Загрузка данных");
    // The table reads the profile at the marks; a trip without marks gives an empty table.
    if (!section.LoadRequired({ABS_COORD, JAGGY_PROFILE, PROFILE}))
        return section.GetFailure();
    section.LoadOptional({PROF_MARKS, DIFF_PROFILE});
    // Taken after the optional load and used for all rows: without the channel its values are not
    // read and the cell shows a dash.
    const bool hasDeviation = dataSet.IsLoaded(DIFF_PROFILE);

    VUtf8Stream& writer = section.BeginPage(L"Элементы профиля", L"Отладочная ведомость элементов профиля");
    section.WriteHead(false);
    WriteHeader(writer);
    const VProfileMarkList& marks = dataSet.GetProfileMarks();
    const VParameter& profile = dataSet.GetParameter(PROFILE);
    const VParameter& jaggy = dataSet.GetParameter(JAGGY_PROFILE);
    const VParameter& deviation = dataSet.GetParameter(DIFF_PROFILE);
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    for (std::size_t i = 0; i < marks.GetCount(); ++i)
    {
        const VProfileMark& mark = marks.GetItem(i);
        writer << L"<tr><td>" << static_cast<std::uint64_t>(i + 1) << L"</td>";
        writer << HtmlCellBegin(L"left") << WayCoordToString(aprinfo.GetRealCoord(mark.coordinate)) << L" ("
               << mark.frameIndex << L")</td>";
        // The precision of 0 set here also holds for the length, heights and maxima written after
        // it in the row.
        writer << std::setprecision(0) << L"<td>" << mark.height << L"</td>";
        writer << HtmlCellBegin(L"left") << (mark.curve ? L"<b>кривая</b>" : L"прямая") << L"</td>";
        // The first mark has no predecessor and so ends no element; one blank cell spans the five
        // element columns. A list of 5 marks therefore describes 4 elements.
        if (i == 0)
            writer << L"<td colspan=5>&nbsp;</td>";
        else
        {
            const VProfileMark& previous = marks.GetItem(i - 1);
            const std::size_t from = previous.frameIndex;
            const std::size_t to = mark.frameIndex;
            // The length is a signed difference: marks at 1000 and 1250 give 250. It is positive
            // only while coordinates rise along the list.
            writer << L"<td>" << mark.coordinate - previous.coordinate << L"</td>";
            writer << L"<td>" << profile.GetItem(from) << L"</td>";
            writer << L"<td>" << profile.GetItem(to) << L"</td>";
            // The largest absolute value between the two marks, unlike the two cells before it,
            // which read the profile at the end frames alone.
            writer << L"<td>" << jaggy.GetMaxAbs(from, to) << L"</td>";
            if (hasDeviation)
                writer << L"<td>" << deviation.GetMaxAbs(from, to) << L"</td>";
            else
                writer << L"<td>-</td>";
        }
        writer << L"</tr>";
        writer.WriteNewLines(1);
    }
    writer << L"</tbody></table>";
    writer.WriteNewLines(1);
    return section.Finish(output);
}
