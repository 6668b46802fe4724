/*
 * Writes two HTML tables of rail lengths, the left thread first and then the right, through one
 * shared routine. Both lists are loaded before the page is begun, so a failure for either leaves
 * no half-written page. Each row is put together from two groups of end cells, one for each end of
 * the rail, followed by wear, length and remark. Every branch writes as many cells as its
 * alternative, which keeps the rows in step with the two-line heading.
 */
#include "calclib/tripreport/exportraillengthshtml.h"

#include "baselib/html/htmlpage.h"
#include "calclib/dataset/dataset.h"
#include "calclib/joints/raillengths.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tripreport/exportpulledrailshtml.h"
#include "calclib/tripreport/reportsection.h"
#include "t6flib/coords/waycoord.h"

#include <iomanip>

namespace {

// The upper line spans 4 + 4 + 2 columns, matched by the ten headings of the lower line; length
// and remark reach over both lines. That makes twelve columns, the number of cells a row must
// have.
void WriteTableHead(VUtf8Stream& writer)
{
    writer << L"<table><thead>";
    writer.WriteNewLines(1);
    writer << L"<tr><th colspan=\"4\">начало</th><th colspan=\"4\">конец</th><th colspan=\"2\">износ</th>"
              L"<th rowspan=\"2\">длина (м)</th><th rowspan=\"2\">комментарий</th></tr>";
    writer.WriteNewLines(1);
    writer << L"<tr><th>координата</th><th>зазор (мм)</th><th>температура (°C)</th><th>изостык</th>"
              L"<th>координата</th><th>зазор (мм)</th><th>температура (°C)</th><th>изостык</th>"
              L"<th>средний (мм)</th><th>максимальный (мм)</th></tr>";
    writer.WriteNewLines(1);
    writer << L"</thead><tbody>";
}

// The coordinate of a rail end, then its joint's gap, temperature and type, or three "-" when
// the joint does not fit the rail.
void WriteEndCells(VUtf8Stream& writer, const VWayCoord& place, const VRailEndJoint& joint, bool consistent)
{
    writer << HtmlCellBegin(L"") << WayCoordToString(place) << HtmlCellEnd();
    // The coordinate is written in either case; only the three joint cells depend on the fit.
    if (consistent)
    {
        writer << HtmlCellBegin(L"") << GetJointGap(joint) << HtmlCellEnd();
        // A joint can fit the rail and still have no temperature, so this cell has a check of its
        // own.
        if (HasJointTemperature(joint))
            writer << HtmlCellBegin(L"") << GetJointTemperature(joint) << HtmlCellEnd();
        else
            writer << HtmlCell(L"-");
        writer << HtmlCellBegin(L"");
        // The name goes straight into the stream and is not returned as text, which is why the
        // cell is opened before and closed after the call.
        WriteJointTypeText(writer, joint.insulated);
        writer << HtmlCellEnd();
    }
    else
        writer << HtmlCell(L"-") << HtmlCell(L"-") << HtmlCell(L"-");
    writer.WriteNewLines(1);
}

void WriteRail(VUtf8Stream& writer, const VRailLength& rail)
{
    writer << HtmlRowBegin();
    WriteEndCells(writer, rail.GetStartWayCoord(), rail.GetStartJoint(), rail.IsStartConsistent());
    WriteEndCells(writer, rail.GetEndWayCoord(), rail.GetEndJoint(), rail.IsConsistent());
    // Mean and maximum wear appear or are missing together, and two dashes hold their places.
    if (rail.HasWear())
        writer << HtmlCellBegin(L"") << rail.GetMeanWear() << HtmlCellEnd() << HtmlCellBegin(L"")
               << rail.GetMaxWear() << HtmlCellEnd();
    else
        writer << HtmlCell(L"-") << HtmlCell(L"-");
    writer.WriteNewLines(1);
    writer << HtmlCellBegin(L"") << rail.GetLength() << HtmlCellEnd();
    // The remark cell is written for a valid rail too, but left empty.
    writer << HtmlCellBegin(L"") << (rail.IsValid() ? L"" : L"сбой") << HtmlCellEnd();
    writer << HtmlRowEnd();
    writer.WriteNewLines(2);
}

// Called once per thread. Stage and progress range are set anew each time, as the two lists can
// differ in length.
void WriteTable(VReportSection& section, const VRailLengthList& rails, const std::wstring& thread)
{
    VUtf8Stream& writer = section.GetWriter();
    section.SetStage(L"Экспорт длин рельсов (" + thread + L")");
    section.GetProgress().SetRange(0, static_cast<int>(rails.GetCount()));
    WriteTableHead(writer);
    for (std::size_t i = 0; i < rails.GetCount(); ++i)
    {
        section.GetProgress().SetPosition(0, static_cast<int>(i));
        WriteRail(writer, rails.GetItem(i));
    }
    writer << L"</tbody></table>";
    writer.WriteNewLines(1);
}

} // namespace

std::wstring ExportRailLengthsToHtml(VDataSet& dataSet, const VFileName& output,
                                     const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(dataSet, L"Экспорт длин рельсов в таблицу HTML");
    if (!section.PrepareAprinfo(database))
        return section.GetFailure();
    section.SetStage(L"Подготовка данных");
    if (!section.LoadRequiredUnlessHeld({RAILS_LEFT, RAILS_RIGHT}))
        return section.GetFailure();

    // The number format set on this stream is meant for both tables; none of the writers above
    // changes it.
    VUtf8Stream& writer = section.BeginPage(L"Длины рельсов");
    // Numbers as the classic stream writes them: six significant digits at most.
    writer << std::defaultfloat;
    section.WriteHeadEndedByBreak();
    writer << L"<strong>Левая нить:</strong>";
    WriteTable(section, dataSet.GetRailLengths(RAILS_LEFT), L"левая нить");
    writer << L"<br><strong>Правая нить:</strong>";
    WriteTable(section, dataSet.GetRailLengths(RAILS_RIGHT), L"правая нить");
    return section.Finish(output);
}
