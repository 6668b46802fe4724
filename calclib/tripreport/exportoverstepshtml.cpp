/*
 * Builds an HTML table of the oversteps stored with a trip and saves it through a report section.
 * The exported function loads the parameters, applies the side track exclusion and then walks the
 * overstep list once; WriteRow fills the cells of a row and calls WritePosition for the location
 * cell. They share the stream that BeginPage returns, and number precision is state of that
 * stream, so the order of the cells matters. The instruction of the list decides whether there is
 * a penalty column, and one flag carries that decision to header and rows. A required parameter
 * that fails to load ends the run before a page is begun.
 */
#include "calclib/tripreport/exportoverstepshtml.h"

#include "baselib/html/htmlpage.h"
#include "baselib/math/numeric.h"
#include "calclib/dataset/dataset.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tripreport/reportsection.h"
#include "t6flib/coords/tracktexts.h"

#include <algorithm>
#include <iomanip>
#include <iterator>
#include <numbers>

namespace {

// Codes whose values (and norms) are shown with two decimals; the others with none.
constexpr std::uint32_t TWO_DECIMAL_CODES[] = {3, 29, 30, 44, 45, 56, 57, 58, 59};
// Codes whose value is a gradient in hundredths.
constexpr std::uint32_t GRADIENT_CODES[] = {79, 80};
// Codes without a norm of their own.
constexpr std::uint32_t NO_NORM_CODES[] = {23, 24, 25, 26, 27, 28, 29, 30, 44, 45, 46, 47,
                                           48, 49, 50, 51, 52, 53, 54, 55, 95, 10035, 10080};
// Codes whose length cell also gives the amount of elements.
constexpr std::uint32_t AMOUNT_CODES[] = {1, 2, 9};

// Linear search, short enough for the code arrays above; std::begin and std::end let it take
// built-in arrays as they are. A code found in none of them gets the defaults of WriteRow: no
// decimals, a norm, and a length without an amount.
template <class Range>
bool Contains(const Range& codes, std::uint32_t code)
{
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// Numbers outside 1 to 8 come out as a dash. WriteRow puts the text into the page without
// HtmlEscape, so a new text must not hold markup characters.
std::wstring GroupText(int group)
{
    switch (group)
    {
    case 1:
        return L"ГРК";
    case 2:
        return L"Доп. параметры";
    case 3:
        return L"Сервисные ГРК";
    case 4:
        return L"Сервисные доп. пар.";
    case 5:
        return L"Экстра ГРК";
    case 6:
        return L"Экстра доп. пар.";
    case 7:
        return L"Кривые";
    case 8:
        return L"Контрольные участки";
    default:
        return L"-";
    }
}

// The column order must match WriteRow cell by cell: 21 columns, or 22 with the penalty. The table
// body opened at the end is closed by ExportOverstepsHtml.
void WriteHeaderRow(VUtf8Stream& writer, bool penalty)
{
    writer << L"<table><thead><tr><th>коорд</th><th>время</th><th>префикс</th><th>тип</th><th>величина</th>"
              L"<th>норма</th>";
    writer << L"<th>пасп.радиус/<br>уровень</th><th>стрелка</th>";
    writer << L"<th>длина/<br>№&nbsp;элем</th><th>степень</th>";
    if (penalty)
        writer << L"<th>баллы</th>";
    writer << L"<th>сторона</th><th>скор.прк</th><th>скор.врем</th><th>скор.огр</th><th>примечания</th>";
    writer << L"<th>исключено</th><th>ред.</th>";
    writer << L"<th>группа</th>";
    writer << L"<th>Вид корр</th><th>Причина корр</th>";
    writer << L"<th>геогр коорд</th>";
    writer << L"<th>хэш / номер</th>";
    writer << L"</tr></thead><tbody>";
    writer.WriteNewLines(1);
}

// The centre's absolute coordinate, its DPP code, and the GNSS values of the frame of that code
// when the trip's DPP values hold it.
void WritePosition(VUtf8Stream& writer, const VOverstepAnalysis& overstep, VDataSet& dataSet)
{
    writer << L"<td><nobr>Абс: " << std::setprecision(2) << overstep.GetAbsCoord();
    const std::uint32_t dpp = overstep.GetDpp();
    if (dpp != 0)
    {
        writer << L"<br>ДПП: " << dpp;
        const VTemplateParameter<unsigned int>& dppValues = dataSet.GetUlongParameter(DPP);
        // DPP is an optional load, so its values are searched only when it is present; otherwise
        // parameterNoIndex stands for "no frame". The comparison with GetCount below guards the
        // lookup of the GNSS point.
        const std::size_t frame = dataSet.IsLoaded(DPP) ? dppValues.FindIndex(dpp) : parameterNoIndex;
        if (frame < dppValues.GetCount())
        {
            const VGpsPoint point = dataSet.GetGpsPointAt(frame);
            // Latitude and longitude are multiplied by this factor to turn radians into degrees,
            // so 0.5 is shown as about 28.65; the altitude is written as stored. Each of the three
            // has its own flag, so a point can show some of them and leave out the rest.
            constexpr double degrees = 180 / std::numbers::pi;
            if (point.hasLatitude)
                writer << L"<br>Шир: " << std::setprecision(6) << point.latitude * degrees;
            if (point.hasLongitude)
                writer << L"<br>Долг: " << std::setprecision(6) << point.longitude * degrees;
            if (point.hasAltitude)
                writer << L"<br>Возв: " << std::setprecision(2) << point.altitude;
        }
    }
    writer << L"</nobr></td>";
}

// One row; the precision set for a column stays for the columns and rows after it.
void WriteRow(VUtf8Stream& writer, const VOverstepAnalysis& overstep, bool penalty, VDataSet& dataSet)
{
    const std::wstring empty = HtmlSpaces(1);
    const std::uint32_t code = overstep.GetCode();
    writer << (overstep.IsCorrected() ? L"<tr class=selected>" : L"<tr>");
    writer << L"<td class=left><nobr>" << overstep.GetWayCoord() << L"</nobr></td>";
    writer << L"<td class=left><nobr>" << overstep.GetTimeText() << L"</nobr></td>";
    writer << L"<td class=left>" << HtmlEscape(overstep.GetPrefix()) << L"</td>";
    writer << L"<td class=left>" << HtmlEscape(overstep.GetFullTypeText()) << L"</td>";

    const double value = overstep.GetValue();
    // A value of zero is left blank instead of being shown as 0. Otherwise the code picks the
    // format: code 79 with the value 250 passes 2.5 to FormatGradient, code 3 prints two decimals,
    // code 1 prints none.
    if (value == 0)
        writer << empty;
    else if (Contains(GRADIENT_CODES, code))
        writer << L"<td>" << FormatGradient(value / 100) << L"</td>";
    else
        writer << std::setprecision(Contains(TWO_DECIMAL_CODES, code) ? 2 : 0) << L"<td>" << value << L"</td>";
    if (Contains(NO_NORM_CODES, code))
        writer << empty;
    else
        writer << L"<td>" << overstep.GetNorma() << L"</td>";

    // Sets the precision back to whole numbers; without this the two decimals of a code such as 3
    // would carry over to radius and level.
    writer << std::setprecision(0) << L"<td>" << overstep.GetPassportRadius() << L"/" << overstep.GetPassportLevel()
           << L"</td>";
    writer << L"<td>" << (overstep.IsOnSwitch() ? L"+" : L"&nbsp;") << L"</td>";
    // Length and amount share one cell: code 2 with length 15 and amount 3 gives "15/3", while a
    // code outside AMOUNT_CODES gives "15". With a length of zero the amount is not shown either.
    if (overstep.GetLength() == 0)
        writer << empty;
    else
    {
        writer << std::setprecision(0) << L"<td>" << overstep.GetLength();
        if (Contains(AMOUNT_CODES, code))
            writer << L"/" << overstep.GetAmount();
        writer << L"</td>";
    }
    if (overstep.GetDegree() == 0)
        writer << empty;
    else
        writer << L"<td>" << overstep.GetDegree() << L"</td>";
    // The outer test decides whether the column exists at all and must agree with the header; the
    // inner one blanks a penalty of zero.
    if (penalty)
    {
        if (overstep.GetPenalty() == 0)
            writer << empty;
        else
            writer << L"<td>" << overstep.GetPenalty() << L"</td>";
    }

    writer << L"<td>" << SideShortName(overstep.GetSide()) << L"</td>";
    writer << L"<td>" << overstep.GetSpeeds().ToString() << L"</td>";
    writer << L"<td>" << overstep.GetTempSpeeds().ToString() << L"</td>";
    // Without a restriction a default VSpeeds supplies the text, so the cell is written in both
    // cases and the later columns keep their places.
    writer << L"<td>" << (overstep.HasRestriction() ? overstep.GetRestriction() : VSpeeds()).ToString() << L"</td>";
    writer << HtmlCellBegin(L"left") << HtmlEscape(overstep.WriteComments()) << L"</td>";
    // An excluded overstep keeps its row and shows the reason here. A stored reason is escaped,
    // and an empty one is replaced by a fixed text.
    if (overstep.IsExcluded())
    {
        const std::wstring& reason = overstep.GetExclReason();
        writer << HtmlCellBegin(L"left") << (reason.empty() ? L"Причина не указана" : HtmlEscape(reason))
               << L"<br>[вручную]</td>";
    }
    else
        writer << empty;
    writer << HtmlCellBegin(L"left") << (overstep.IsEdited() ? L"Да" : L"&nbsp;") << L"</td>";
    writer << L"<td class=left>" << GroupText(overstep.GetGroup()) << L"</td>";
    writer << L"<td>" << overstep.GetCorrectionKindText() << L"</td>";
    writer << L"<td>" << overstep.GetCorrectionReasonText() << L"</td>";
    WritePosition(writer, overstep, dataSet);
    writer << L"<td><nobr><br>Хэш: " << overstep.GetHash() << L"<br>Номер: " << overstep.GetNumberInRow()
           << L"</nobr></td>";
    writer << L"</tr>";
    writer.WriteNewLines(2);
}

} // namespace

std::wstring ExportOverstepsHtml(VDataSet& dataSet, const VFileName& output)
{
    VReportSection section(dataSet, L"Экспорт отступлений в таблицу HTML");
    section.SetStage(L"Подготовка данных");
    if (!section.LoadRequired({APRINFO, ABS_COORD, OVRS3}))
        return section.GetFailure();
    section.LoadOptional({SIDEWAYS, DPP});
    // Has to run after OVRS3 and SIDEWAYS are loaded and before the rows are written, because
    // WriteRow reads the exclusion and its reason from the oversteps themselves.
    section.ExcludeOnSideways();

    section.SetStage(L"Построение отчета");
    VUtf8Stream& writer = section.BeginPage(L"Отступления");
    const VOverstepAnalysisList& list = dataSet.GetOverstepAnalysis();
    const int instruction = list.GetInstruction();
    section.WriteHead(false, instruction);
    const bool penalty = instruction == INSTRUCTION_436;
    WriteHeaderRow(writer, penalty);
    const VOverstepAnalysis* previous = nullptr;
    for (const VOverstepAnalysisList::VEntry& entry : list.GetEntries())
    {
        // Only neighbouring entries are compared: kilometres 12, 12, 13 give one break, before the
        // third row. The first entry has no predecessor and goes into the body that the header
        // opened.
        if (previous && previous->GetWayCoord().km != entry->GetWayCoord().km)
            writer << L"</tbody><tbody>";
        WriteRow(writer, *entry, penalty, dataSet);
        previous = entry.get();
    }
    writer.WriteNewLines(1);
    // Closes the body opened by the header or by the last change of kilometre. A list without
    // entries leaves the header and one empty body.
    writer << L"</tbody></table>";
    writer.WriteNewLines(1);
    return section.Finish(output);
}
