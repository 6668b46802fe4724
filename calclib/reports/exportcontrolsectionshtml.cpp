/*
 * Writes the control-section results of a trip as one HTML table, a row for each result. The
 * statistic's code decides how a row is formatted: gradients go through FormatGradient, spread
 * statistics show their deviation as a percentage, and the others print plain numbers. The verdict
 * is read from the control-section type behind the general overstep. The writer's number format is
 * set once before the first row and holds for the whole table.
 */
#include "calclib/reports/exportcontrolsectionshtml.h"

#include "baselib/html/htmlpage.h"
#include "baselib/math/numeric.h"
#include "baselib/tables/overstepgroups.h"
#include "calclib/dataset/dataset.h"
#include "calclib/oversteps/controloversteps.h"
#include "calclib/oversteps/overstepcodetable.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tripreport/reportsection.h"
#include "t6flib/coords/waycoord.h"

#include <cmath>
#include <ios>
#include <iomanip>

namespace {

// The mean underslopes, whose norm, value and deviation are gradients.
bool IsGradientCode(std::uint32_t code)
{
    // These codes pick the gradient format for the norm, value and deviation together, so the
    // three cells of a row stay comparable.
    return code == 10051 || code == 10052;
}

void WriteNumberCell(VUtf8Stream& writer, double value)
{
    writer << L"<td>" << value << L"</td>";
}

// The text goes into the cell as it stands, so a caller whose text may hold markup characters has
// to escape it first, as is done for the statistic's name.
void WriteTextCell(VUtf8Stream& writer, const std::wstring& text)
{
    writer << L"<td>" << text << L"</td>";
}

} // namespace

std::wstring ExportControlSectionsHtml(VDataSet& dataSet, const VFileName& output,
                                       const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(dataSet, L"Экспорт контрольных участков в таблицу HTML");
    if (!section.PrepareAprinfo(database))
        return section.GetFailure();
    section.SetStage(L"Подготовка данных");
    if (!section.LoadRequired({CONTROL_SECTION_OVERSTEP}))
        return section.GetFailure();

    section.SetStage(L"Экспорт данных");
    VUtf8Stream& writer = section.BeginPage(L"Контрольные участки");
    // The numbers as printf's %g gives them: at most six significant digits.
    writer.Stream().unsetf(std::ios::floatfield);
    // With the float field cleared, the precision counts significant digits and not decimals:
    // 1523.4567 is printed as 1523.46 and 1523.50 as 1523.5. No row changes it later.
    writer << std::setprecision(6);
    section.WriteHeadWithLines({L""});
    writer << L"<table><thead>";
    writer.WriteNewLines(1);
    writer << L"<tr><th>Начало</th><th>Конец</th><th>Параметр</th><th>Норма</th><th>Значение</th>"
              L"<th>Отклонение</th><th>Результат</th></tr>";
    writer.WriteNewLines(1);
    writer << L"</thead><tbody>";
    writer.WriteNewLines(1);

    const VOverstepList& results = dataSet.GetOverstepList(CONTROL_SECTION_OVERSTEP);
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    for (std::size_t i = 0; i < results.GetCount(); ++i)
    {
        const VBasicOverstep& result = *results.GetItem(i);
        const std::uint32_t code = result.GetCode();
        const double norma = result.GetNorma();
        const double value = result.GetValue();
        writer << HtmlRowBegin();
        WriteTextCell(writer, WayCoordToString(aprinfo.GetRealCoord(result.GetStart())));
        WriteTextCell(writer, WayCoordToString(aprinfo.GetRealCoord(result.GetEnd())));
        WriteTextCell(writer, HtmlEscape(GetOverstepShortName(code)));
        // The gradient test comes first, so a gradient code never reaches the lookup among the
        // spread statistics.
        if (IsGradientCode(code))
        {
            WriteTextCell(writer, FormatGradient(norma));
            WriteTextCell(writer, FormatGradient(value));
            WriteTextCell(writer, FormatGradient(std::fabs(value - norma)));
        }
        else
        {
            WriteNumberCell(writer, norma);
            WriteNumberCell(writer, value);
            // The set is searched with a signed code, hence the cast. Outside the set the
            // deviation is an absolute difference: a norm of 1520 with a value of 1516 gives 4,
            // and the direction is not shown.
            if (SPREAD_STATISTIC_CODES.contains(static_cast<std::int32_t>(code)))
                WriteTextCell(writer, ControlPercentDeviationText(norma, value));
            else
                WriteNumberCell(writer, std::fabs(value - norma));
        }
        // The pointer form of the cast gives null for any other overstep type instead of throwing.
        // The null test has to stay in front of IsInNorm; such a result is handled like one within
        // the norm, and only a result outside it gets the bold verdict text.
        const auto* control = dynamic_cast<const VControlSectionOverstep*>(&result);
        if (control == nullptr || control->IsInNorm())
            writer << HtmlSpaces(1);
        else
            writer << L"<td>" << HtmlStrongBegin(true) << control->GetNormText() << HtmlStrongEnd(true) << L"</td>";
        writer << HtmlRowEnd();
        writer.WriteNewLines(1);
    }
    writer << L"</tbody></table>";
    writer.WriteNewLines(1);
    return section.Finish(output);
}
