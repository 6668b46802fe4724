/*
 * Exports the complex joint assessment as an HTML page with two table rows per joint, the left
 * rail above the right. The export function prepares the a-priori information, makes sure the
 * joints are loaded, and only then begins the page and sends the head and the rows to its stream.
 * WriteJointRows handles the cells that both rails may share and calls WriteRailCells once per
 * rail, with side -1 for the left and 1 for the right. Head and rows are matched by cell order
 * alone, 25 columns in total.
 */
#include "calclib/tripreport/exportcomplexjointshtml.h"

#include "baselib/html/htmlpage.h"
#include "baselib/math/numeric.h"
#include "baselib/tables/componentnames.h"
#include "calclib/dataset/dataset.h"
#include "calclib/joints/complexjoint.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tripreport/reportsection.h"
#include "t6flib/coords/tracktexts.h"
#include "t6flib/coords/waycoord.h"

#include <array>
#include <iomanip>

namespace {

// An overstep as "value/length", or "-" without one.
void WriteOverstepCell(VUtf8Stream& writer, const VOverstepAnalysis* overstep)
{
    // Null is the agreed sign for a missing overstep; the cell is written either way to keep the
    // columns aligned.
    writer << HtmlCellBegin(L"");
    if (overstep != nullptr)
        writer << overstep->GetValueText() << L"/" << overstep->GetLengthText();
    else
        writer << L"-";
    writer << HtmlCellEnd();
}

// A measured value when it is 0 or more, else "-".
template <class Number>
void WriteMeasuredCell(VUtf8Stream& writer, Number value)
{
    // Zero is a real value and is printed, while a negative one such as -1 becomes the dash. A
    // floating-point NaN fails the comparison too and also gives the dash.
    writer << HtmlCellBegin(L"");
    if (value >= 0)
        writer << value;
    else
        writer << L"-";
    writer << HtmlCellEnd();
}

// The cells of one rail from its joint type on: types and gap (four "-" without a joint), the
// oversteps, the joint-bar mark, temperature, steps and defects.
void WriteRailCells(VUtf8Stream& writer, const VComplexJoint& joint, std::int32_t side, bool firstRow)
{
    // Taken before the joint is checked for, because the temperature and both steps below are read
    // from it even when this rail has no joint.
    const VJointObservation& rail = joint.GetSide(side);
    if (joint.HasSide(side))
    {
        writer << HtmlCellBegin(L"") << GetJointTypeName(rail.gapType) << HtmlCellEnd();
        writer << HtmlCellBegin(L"") << GetFishplateTypeName(rail.overlayType) << HtmlCellEnd();
        writer << HtmlCellBegin(L"") << GetFasteningTypeName(rail.braceType) << HtmlCellEnd();
        writer << HtmlCellBegin(L"") << GetJointGap(rail) << HtmlCellEnd();
    }
    else
        writer << L"<td>-</td><td>-</td><td>-</td><td>-</td>";
    // The line breaks only divide the page source and do not affect the table; the right rail's
    // cells stay on one line.
    if (firstRow)
        writer.WriteNewLines(1);

    // The Has call must come first: the overstep is fetched only when it exists, and the pointer
    // is used no longer than this call.
    WriteOverstepCell(writer, joint.HasZazorOverstep(side) ? &joint.GetZazorOverstep(side) : nullptr);
    WriteOverstepCell(writer, joint.HasPitOverstep(side) ? &joint.GetPitOverstep(side) : nullptr);
    // A plus needs a recorded value other than 0; no record and a recorded 0 both show a minus.
    writer << HtmlCellBegin(L"") << (joint.HasButtStrap(side) && joint.GetButtStrap(side) != 0 ? L"+" : L"-")
           << HtmlCellEnd();
    writer << HtmlCellBegin(L"") << GetJointTemperature(rail) << HtmlCellEnd();
    WriteMeasuredCell(writer, rail.horStep);
    WriteMeasuredCell(writer, rail.vertStep);

    const VJointDefects& defects = joint.GetDefects(side);
    // The order is that of the eleven defect headings in WriteTableHead, so lostBolts, second
    // here, lands under "отст болтов". A reordering here would put grades under wrong headings
    // without any error.
    const std::array<std::int32_t, 11> grades = {
        defects.brokenBootstraps, defects.lostBolts,           defects.ballastSplash, defects.lostBond,
        defects.lostLining,       defects.badJoints,           defects.rotatedJoints, defects.insuffExcessBallast,
        defects.snowJoint,        defects.deformedHead,        defects.diffElasticity};
    for (std::int32_t grade : grades)
        WriteMeasuredCell(writer, grade);
    if (firstRow)
        writer.WriteNewLines(1);
}

// Twelve headings span both head rows, and the second row names the 2 steps and 11 defects, giving
// 12 + 13 = 25 columns. A rail row fills the last 21 of them through WriteRailCells.
void WriteTableHead(VUtf8Stream& writer)
{
    writer << L"<table><thead>";
    writer.WriteNewLines(1);
    writer << L"<tr><th rowspan=2>Тип шпал</th><th rowspan=2>коорд (БПД)</th>" << L"<th rowspan=2>нить</th>";
    writer.WriteNewLines(1);
    writer << L"<th rowspan=2>коорд</th><th rowspan=2>тип стыка</th><th rowspan=2>тип накладки</th>"
           << L"<th rowspan=2>тип скрепл</th><th rowspan=2>зазор (мм)</th><th rowspan=2>отступл (мм/м)</th>"
           << L"<th rowspan=2>просадка (мм/м)</th><th rowspan=2>накл</th><th rowspan=2>темп</th>"
              L"<th colspan=2>ступенька</th><th colspan=11>дефекты</th>";
    writer.WriteNewLines(1);
    writer << L"</tr>";
    writer.WriteNewLines(1);
    writer << L"<tr><th>гор</th><th>верт</th><th>деф накл</th><th>отст болтов</th><th>выплеск бал</th>"
              L"<th>отст/нег эл скреп</th>"
           << L"<th>отст/нег подкл</th><th>нег шпал</th><th>разверн шпал</th><th>нед/изб к-во балласта</th>"
           << L"<th>невскр стык</th><th>смятие гол рел</th><th>раз-упр осн</th>" << L"</tr>";
    writer.WriteNewLines(1);
    writer << L"</thead><tbody>";
    writer.WriteNewLines(2);
}

void WriteJointRows(VUtf8Stream& writer, const VComplexJoint& joint)
{
    const VWayCoord& left = joint.GetLeft().wayCoord;
    const VWayCoord& right = joint.GetRight().wayCoord;
    // The rails share the coordinate cell only when their metres are exactly the same.
    const bool sharedCoordinate = left.km == right.km && left.m == right.m;
    const VWayCoord& database = joint.GetAprJointCoordRef();

    writer << HtmlRowBegin();
    // The sleeper type and the database coordinate belong to the joint, not to a rail, so they
    // span both rows and the right rail's row begins with the side name.
    writer << HtmlCellBegin(0, 2, L"") << GetSleeperTypeName(joint.GetCrosstieType()) << HtmlCellEnd();
    writer << HtmlCellBegin(0, 2, L"");
    // Kilometre 0 with metre 0 counts as no database coordinate and leaves the cell empty; 0 km 5
    // m is still shown.
    if (database.km != 0 || database.m != 0)
        writer << WayCoordToShortString(database);
    writer << HtmlCellEnd();
    writer << HtmlCell(SideName(-1));
    // A shared coordinate spans both rows, so the right rail's row must then leave out its own
    // cell, or its later cells would move one column to the right. Both places test the same flag.
    writer << (sharedCoordinate ? HtmlCellBegin(0, 2, L"") : HtmlCellBegin(L"")) << WayCoordToShortString(left)
           << HtmlCellEnd();
    WriteRailCells(writer, joint, -1, true);
    writer << HtmlRowEnd() << HtmlRowBegin();
    writer << HtmlCell(SideName(1));
    if (!sharedCoordinate)
        writer << HtmlCellBegin(L"") << WayCoordToShortString(right) << HtmlCellEnd();
    WriteRailCells(writer, joint, 1, false);
    writer << HtmlRowEnd();
    writer.WriteNewLines(2);
}

} // namespace

std::wstring ExportComplexJointsToHtml(VDataSet& dataSet, const VFileName& output,
                                       const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(dataSet, L"Экспорт комплексной оценки стыка в таблицу HTML");
    // The steps that can stop the export for lack of data come before the page is begun, and each
    // returns the reason kept by the section.
    if (!section.PrepareAprinfo(database))
        return section.GetFailure();
    section.SetStage(L"Подготовка данных");
    if (!section.LoadRequiredUnlessHeld({COMPLEX_JOINTS}))
        return section.GetFailure();

    VUtf8Stream& writer = section.BeginPage(COMPLEX_JOINTS_PAGE_TITLE);
    // Numbers as the classic stream writes them: six significant digits at most.
    writer << std::defaultfloat;
    section.WriteHeadEndedByBreak();
    WriteTableHead(writer);
    // An empty list is no failure: the page then has the table head and no rows.
    const VComplexJointList& joints = dataSet.GetComplexJoints();
    for (std::size_t i = 0; i < joints.GetCount(); ++i)
        WriteJointRows(writer, joints.GetItem(i));
    writer << L"</tbody></table>";
    writer.WriteNewLines(1);
    return section.Finish(output);
}
