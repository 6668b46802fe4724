/*
 * Writes two HTML tables of car body accelerations from a trip's data set. Both exports drive one
 * VReportSection in a fixed order: prepare the a-priori information, load the data, begin the
 * page, write the rows, finish. A failure in the first two steps returns its text before
 * BeginPage, and after that Finish supplies the result. The first table prints loaded records as
 * they are, while the second joins each overstep with the irregularity parameter over the same
 * frames. Number precision is state of the shared writer, so it carries over from cell to cell and
 * from row to row.
 */
#include "calclib/reports/exportbodyaccelerationshtml.h"

#include "baselib/html/htmlpage.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tripreport/reportsection.h"
#include "t6flib/coords/waycoord.h"

#include <cmath>
#include <iomanip>

namespace {

// One overstep row of the irregularity accelerations; the frames of the irregularity's maximum
// are those from the overstep's start up to its end, the end's own frame left out.
void WriteAccelerationRow(VUtf8Stream& writer, VDataSet& dataSet, const VBasicOverstep& overstep,
                          const VParameter& irregularity, bool vertical)
{
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
    // The overstep's ends are coordinates, but GetMaxAbs takes frame indices, so both are looked
    // up in the coordinate channel first. This relies on one index meaning the same frame in that
    // channel and in the irregularity.
    const std::size_t from = coordinates.FindIndex(overstep.GetStart(), true);
    const std::size_t to = coordinates.FindIndex(overstep.GetEnd(), true);
    writer << HtmlRowBegin() << HtmlCellBegin(L"") << WayCoordToString(aprinfo.GetRealCoord(overstep.GetAbsCoord()))
           << HtmlCellEnd();
    writer.WriteNewLines(1);
    // The precision is set again in every row because the irregularity cell further down leaves it
    // at 0. The value cell depends on this setting too.
    writer << HtmlCellBegin(L"") << std::setprecision(2) << overstep.GetLength() << HtmlCellEnd();
    // The extra line breaks for vertical rows shape only the page source; the cells and their
    // order are the same for both kinds.
    if (vertical)
        writer.WriteNewLines(1);
    writer << HtmlCellBegin(L"") << overstep.GetValue() << HtmlCellEnd();
    if (vertical)
        writer.WriteNewLines(1);
    writer << HtmlCellBegin(L"") << overstep.GetDegreeText() << HtmlCellEnd();
    writer.WriteNewLines(1);
    // Precision 0 holds for this cell and the speed after it, so an irregularity of 12.6 mm is
    // shown as 13. The maximum covers the whole stretch, while the speed is looked up at the
    // single point GetAbsCoord.
    writer << HtmlCellBegin(L"") << std::setprecision(0) << irregularity.GetMaxAbs(from, to) << HtmlCellEnd();
    writer << HtmlCellBegin(L"") << aprinfo.GetSpeeds(overstep.GetAbsCoord()).GetMaxSpeed() << HtmlCellEnd();
    writer.WriteNewLines(1);
    writer << HtmlCellBegin(L"") << (vertical ? L"верт." : L"гор.") << HtmlCellEnd() << HtmlRowEnd();
    writer.WriteNewLines(vertical ? 2 : 1);
}

// Pearson's coefficient with two decimals; an undefined one (a zero variance) as "-".
void WriteCorrelation(VUtf8Stream& writer, double coefficient)
{
    // Tests for NaN and infinity alike, which the stream would otherwise put on the page as text
    // such as "nan" or "inf".
    if (std::isfinite(coefficient))
        writer << coefficient;
    else
        writer << L"-";
}

} // namespace

std::wstring ExportBodyAccelerationsHtml(VDataSet& dataSet, const VFileName& output,
                                         const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(dataSet, L"Экспорт ускорений кузова");
    if (!section.PrepareAprinfo(database, L"Формирование априорной информации"))
        return section.GetFailure();
    section.SetStage(L"Подготовка данных");
    // The list belongs to the data set and is taken by reference, so Load fills the data set's own
    // list and not a copy. It runs on each export, without asking whether records are there
    // already.
    VUskorList& records = dataSet.GetUskorList();
    if (!records.Load(dataSet))
        return L"Не удалось загрузить ускорения кузова";

    section.SetStage(L"Экспорт данных");
    VUtf8Stream& writer = section.BeginPage(L"Ускорения кузова");
    section.WriteHead(false);
    writer << L"<table><thead><tr><th>координата</th><th>длина участка, м</th><th>величина</th><th>порог</th>";
    writer.WriteNewLines(1);
    writer << L"<th>скорость факт</th><th>тип</th></tr></thead><tbody>";
    writer.WriteNewLines(2);

    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    VProgressBox& progress = section.GetProgress();
    progress.SetRange(0, static_cast<int>(records.GetCount()));
    for (std::size_t i = 0; i < records.GetCount(); ++i)
    {
        const VUskor& record = records.GetItem(i);
        writer << HtmlRowBegin() << HtmlCellBegin(L"") << WayCoordToString(aprinfo.GetRealCoord(record.coordinate))
               << HtmlCellEnd();
        writer.WriteNewLines(1);
        // One precision serves all four numbers of the row. The last cell knows two outcomes:
        // whatever is not HORIZONTAL is labelled vertical, so a further kind would need its own
        // branch.
        writer << std::setprecision(2) << HtmlCellBegin(L"") << record.length << HtmlCellEnd() << HtmlCellBegin(L"")
               << record.value << HtmlCellEnd() << HtmlCellBegin(L"") << record.threshold << HtmlCellEnd()
               << HtmlCellBegin(L"") << record.speed << HtmlCellEnd() << HtmlCellBegin(L"")
               << (record.kind == VUskor::HORIZONTAL ? L"гор" : L"верт") << HtmlCellEnd() << HtmlRowEnd();
        writer.WriteNewLines(1);
        progress.Step(0);
    }
    writer << L"</tbody></table>";
    return section.Finish(output);
}

std::wstring ExportIrregularityAccelerationsHtml(VDataSet& dataSet, const VFileName& output,
                                                 const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(dataSet, L"Экспорт ускорений вызванных неровностями");
    if (!section.PrepareAprinfo(database, L"Формирование априорной информации"))
        return section.GetFailure();
    // The two overstep lists give the rows, the plan and profile irregularities give the maximum
    // inside each row, so the page cannot do without any of the four.
    if (!section.LoadRequiredUnlessHeld(
            {ACCELERATION_HORIZONTAL_OVERSTEP, ACCELERATION_VERTICAL_OVERSTEP, JAGGY_PLAN, JAGGY_PROFILE}))
        return section.GetFailure();

    section.SetStage(L"Экспорт данных");
    VUtf8Stream& writer = section.BeginPage(L"Ускорения вызванные неровностями");
    section.WriteHead(false);
    writer << L"<table><thead><tr><th>координата</th><th>длина участка, м</th><th>величина, м/с<sup>2</sup></th>"
              L"<th>степень</th><th>макс. неровность, мм</th>";
    writer.WriteNewLines(1);
    writer << L"<th>макс. скорость, км/ч</th><th>тип</th></tr></thead><tbody>";
    writer.WriteNewLines(2);

    const VOverstepList& horizontal = dataSet.GetOverstepList(ACCELERATION_HORIZONTAL_OVERSTEP);
    const VOverstepList& vertical = dataSet.GetOverstepList(ACCELERATION_VERTICAL_OVERSTEP);
    VProgressBox& progress = section.GetProgress();
    // Both loops advance the same bar, so its range is the sum of the lists: 3 horizontal and 5
    // vertical oversteps make 8 steps.
    progress.SetRange(0, static_cast<int>(horizontal.GetCount() + vertical.GetCount()));
    for (std::size_t i = 0; i < horizontal.GetCount(); ++i)
    {
        // Horizontal oversteps go with the plan irregularity and vertical ones with the profile.
        // The flag sets the type label, so it has to change together with the parameter.
        WriteAccelerationRow(writer, dataSet, *horizontal.GetItem(i), dataSet.GetParameter(JAGGY_PLAN), false);
        progress.Step(0);
    }
    for (std::size_t i = 0; i < vertical.GetCount(); ++i)
    {
        WriteAccelerationRow(writer, dataSet, *vertical.GetItem(i), dataSet.GetParameter(JAGGY_PROFILE), true);
        progress.Step(0);
    }
    writer << L"</tbody></table>";
    writer.WriteNewLines(2);
    // The rows leave the writer at precision 0, so it is raised here for both coefficients;
    // without this 0.87 would lose its decimals.
    writer << L"Корреляция ускорений и неровностей:<br/>" << std::setprecision(2) << L"Горизонтальные: ";
    WriteCorrelation(writer, dataSet.GetCorrelation(JAGGY_ACCELERATION_HORIZONTAL, JAGGY_PLAN));
    writer << L"<br/>Вертикальные: ";
    WriteCorrelation(writer, dataSet.GetCorrelation(JAGGY_ACCELERATION_VERTICAL, JAGGY_PROFILE));
    writer << L"<br/>";
    return section.Finish(output);
}
