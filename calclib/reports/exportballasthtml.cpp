/*
 * Writes three HTML tables about ballast and sleepers: the shoulder width oversteps of both sides,
 * the oversteps of the fill between sleepers, and the state of every listed sleeper. Each export
 * follows the same path: prepare the a-priori data, load its lists, open the page with BeginTable,
 * write header and rows, then close with EndTable and Finish. Loading comes before the page is
 * begun, so a failed load returns its text with no table started. The helpers share one stream,
 * whose number format BeginTable sets once for all the cells.
 */
#include "calclib/reports/exportballasthtml.h"

#include "baselib/html/htmlpage.h"
#include "baselib/math/trackformulas.h"
#include "calclib/aprinfo/aprinforecord.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/ballast.h"
#include "calclib/oversteps/ballastoversteps.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tripreport/reportsection.h"
#include "t6flib/coords/tracktexts.h"
#include "t6flib/coords/waycoord.h"

#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <ios>
#include <iomanip>
#include <vector>

namespace {

// A template, so that numbers and texts share one path; numbers take the format set in BeginTable.
template <class Value>
void WriteCell(VUtf8Stream& writer, const Value& value)
{
    writer << L"<td>" << value << L"</td>";
}

// Up to six significant digits without trailing zeros; the head's bounds line ends with a break.
VUtf8Stream& BeginTable(VReportSection& section, const std::wstring& title)
{
    section.SetStage(L"Экспорт данных");
    VUtf8Stream& writer = section.BeginPage(title);
    // Precision counts significant digits only while no fixed or scientific flag is set. In fixed
    // notation 12.5 would come out as 12.500000 instead of 12.5.
    writer.Stream().unsetf(std::ios::floatfield);
    writer << std::setprecision(6);
    section.WriteHeadWithLines({L""});
    // The head is left open because the header rows differ between exports. The caller writes
    // them, closes the head and opens the body, which EndTable then closes.
    writer << L"<table><thead>";
    writer.WriteNewLines(1);
    return writer;
}

void EndTable(VUtf8Stream& writer)
{
    writer << L"</tbody></table>";
    writer.WriteNewLines(1);
}

void WriteWayCells(VUtf8Stream& writer, const VBasicOverstep& overstep)
{
    WriteCell(writer, overstep.GetWayCoord().km);
    WriteCell(writer, overstep.GetWayCoord().m);
}

// The a-priori sleeper type the overstep was found on; "неопр." for another kind of overstep.
std::wstring SleeperTypeText(const VBasicOverstep& overstep)
{
    // The pointer form of dynamic_cast gives null for another type instead of throwing, which
    // leads to the code -1 below.
    const auto* ballast = dynamic_cast<const VBallastOverstep*>(&overstep);
    return GetSpalaTypeName(ballast != nullptr ? ballast->GetSleeperType() : -1);
}

// The passport radius where it is a radius, else a dash.
void WriteRadiusCell(VUtf8Stream& writer, const VBasicOverstep& overstep)
{
    // The validity check keeps a radius value that stands for no curve from being printed as a
    // number.
    if (IsValidRadius(overstep.GetPassportRadius()))
        WriteCell(writer, overstep.GetPassportRadius());
    else
        writer << HtmlCell(L"-");
}

} // namespace

std::wstring ExportBallastArmHtml(VDataSet& dataSet, const VFileName& output,
                                  const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(dataSet, L"Экспорт плеча балластной призмы в таблицу HTML");
    if (!section.PrepareAprinfo(database))
        return section.GetFailure();
    section.SetStage(L"Подготовка данных");
    if (!section.LoadRequiredUnlessHeld({BALLAST_ARM_LEFT_OVERSTEPS, BALLAST_ARM_RIGHT_OVERSTEPS}))
        return section.GetFailure();

    VUtf8Stream& writer = BeginTable(section, L"Плечо балластной призмы");
    // Nine columns; the cells in the loop below must keep this order and number, as nothing else
    // ties them together.
    writer << L"<tr><th>Км</th><th>М</th><th>Скорость</th><th>Шпалы</th><th>Прямая/Кривая,R,м</th>"
              L"<th>Наружный рельс</th><th>Мин. ширина плеча балластной призмы, мм</th><th>Длина</th>"
              L"<th>Сторона</th></tr>";
    writer.WriteNewLines(1);
    writer << L"</thead><tbody>";
    writer.WriteNewLines(1);

    // Pointers to the oversteps are gathered here, so that sorting rearranges this vector and
    // leaves the two lists of the data set in their own order.
    std::vector<boost::shared_ptr<VBasicOverstep>> oversteps;
    for (std::int32_t code : {BALLAST_ARM_LEFT_OVERSTEPS, BALLAST_ARM_RIGHT_OVERSTEPS})
    {
        const VOverstepList& list = dataSet.GetOverstepList(code);
        for (std::size_t i = 0; i < list.GetCount(); ++i)
            oversteps.push_back(list.GetItem(i));
    }
    // The left list is pushed first and the sort is stable, so at equal coordinates left comes
    // before right. Left at 1200 and 1500 with right at 1200 and 1300 gives left 1200, right 1200,
    // right 1300, left 1500.
    std::stable_sort(oversteps.begin(), oversteps.end(),
                     [](const auto& a, const auto& b) { return a->GetAbsCoord() < b->GetAbsCoord(); });
    for (const boost::shared_ptr<VBasicOverstep>& overstep : oversteps)
    {
        // Only this type knows the outer thread; for any other the pointer is null and side 0 is
        // passed on instead.
        const auto* arm = dynamic_cast<const VBallastArmOverstep*>(overstep.get());
        writer << HtmlRowBegin();
        WriteWayCells(writer, *overstep);
        // An overstep carries a set of speeds, and the highest of them goes into the single speed
        // column.
        WriteCell(writer, overstep->GetSpeeds().GetMaxSpeed());
        WriteCell(writer, SleeperTypeText(*overstep));
        WriteRadiusCell(writer, *overstep);
        // The outer thread goes with the radius.
        if (IsValidRadius(overstep->GetPassportRadius()))
            WriteCell(writer, SideShortName(arm != nullptr ? arm->GetThread() : 0));
        else
            writer << HtmlCell(L"-");
        WriteCell(writer, overstep->GetValue());
        WriteCell(writer, overstep->GetLength());
        WriteCell(writer, SideShortName(overstep->GetSide()));
        writer << HtmlRowEnd();
        writer.WriteNewLines(1);
    }
    EndTable(writer);
    return section.Finish(output);
}

std::wstring ExportBallastDepthHtml(VDataSet& dataSet, const VFileName& output,
                                    const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(dataSet, L"Экспорт глубины заполнения шпальных ящиков в таблицу HTML");
    if (!section.PrepareAprinfo(database))
        return section.GetFailure();
    section.SetStage(L"Подготовка данных");
    if (!section.LoadRequiredUnlessHeld({BALLAST_DEPTH_OVERSTEP}))
        return section.GetFailure();

    VUtf8Stream& writer = BeginTable(section, L"Глубина заполнения шпальных ящиков");
    writer << L"<tr><th>Км</th><th>М</th><th>ШЯ, %</th><th>Прямая/Кривая, R, м</th><th>Длина</th>"
              L"<th>Тип шпал</th></tr>";
    writer.WriteNewLines(1);
    writer << L"</thead><tbody>";
    writer.WriteNewLines(1);

    // A single list feeds this table, so nothing is merged or sorted and the rows follow the order
    // of the list.
    const VOverstepList& list = dataSet.GetOverstepList(BALLAST_DEPTH_OVERSTEP);
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        const VBasicOverstep& overstep = *list.GetItem(i);
        writer << HtmlRowBegin();
        WriteWayCells(writer, overstep);
        WriteCell(writer, overstep.GetValue());
        WriteRadiusCell(writer, overstep);
        WriteCell(writer, overstep.GetLength());
        WriteCell(writer, SleeperTypeText(overstep));
        writer << HtmlRowEnd();
        writer.WriteNewLines(1);
    }
    EndTable(writer);
    return section.Finish(output);
}

std::wstring ExportSleepersHtml(VDataSet& dataSet, const VFileName& output,
                                const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(dataSet, L"Экспорт шпал и балласта в таблицу HTML");
    if (!section.PrepareAprinfo(database))
        return section.GetFailure();
    section.SetStage(L"Подготовка данных");
    if (!section.LoadRequiredUnlessHeld({SLEEPER_LIST}))
        return section.GetFailure();

    VUtf8Stream& writer = BeginTable(section, L"Шпалы и балласт");
    // The first header row spans 3 + 2 + 2 + 1 = 8 columns. The gap column reaches down over both
    // rows, so the second row names only the other seven, and each sleeper below writes eight
    // cells.
    writer << L"<tr><th colspan=3>Координата</th><th colspan=2>Процент заполнения шпальных ящиков</th>"
              L"<th colspan=2>Плечо балластной призмы</th><th rowspan=2>Зазор для неподбитых шпал</th></tr>";
    writer.WriteNewLines(1);
    writer << L"<tr><th>км</th><th>м</th><th>см</th><th>до шпалы</th><th>после шпалы</th><th>левая нить</th>"
              L"<th>правая нить</th></tr>";
    writer.WriteNewLines(1);
    writer << L"</thead><tbody>";
    writer.WriteNewLines(1);

    const VSleeperStateList& sleepers = dataSet.GetSleeperStates();
    // Every sleeper of the list gets a row, whatever its values: this is a listing of states, not
    // of oversteps.
    for (std::size_t i = 0; i < sleepers.GetCount(); ++i)
    {
        const VSleeperState& sleeper = sleepers.GetItem(i);
        writer << HtmlRowBegin();
        // A sleeper supplies its own kilometre, metre and centimetre, so WriteWayCells, which
        // takes an overstep and stops at metres, does not serve here.
        WriteCell(writer, sleeper.GetKm());
        WriteCell(writer, sleeper.GetMetre());
        WriteCell(writer, sleeper.GetCentimetre());
        WriteCell(writer, sleeper.GetFillBefore());
        WriteCell(writer, sleeper.GetFillAfter());
        // The side is passed as -1 for left and 1 for right, in the order of the two thread
        // columns in the header.
        WriteCell(writer, sleeper.GetArm(-1));
        WriteCell(writer, sleeper.GetArm(1));
        WriteCell(writer, sleeper.GetZshp());
        writer << HtmlRowEnd();
        writer.WriteNewLines(1);
    }
    EndTable(writer);
    return section.Finish(output);
}
