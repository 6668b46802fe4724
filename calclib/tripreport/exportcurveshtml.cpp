/*
 * Builds one HTML page about the curves of a trip, with a mode number choosing the title, the
 * curve lists, the head lines and the table layout. The a-priori information is prepared first,
 * then the parameters are loaded, then the head, the table and the status text are written and the
 * page is saved. A failed preparation or required load returns the section's failure before a page
 * is begun. The table writers share one VCurvePage. A mode is handled separately in PageKind,
 * HeadLines, LoadParameters, WriteHeader, WriteRows and ExportCurvesHtml, so a new one must be
 * considered in each.
 */
#include "calclib/tripreport/exportcurveshtml.h"

#include "baselib/core/singleton.h"
#include "baselib/html/htmlpage.h"
#include "baselib/log/log.h"
#include "baselib/text/numberlocale.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/tripreport/curvereportpages.h"
#include "calclib/tripreport/reportsection.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"
#include "t6flib/files/filename.h"

#include <cmath>
#include <deque>
#include <iomanip>
#include <sstream>
#include <utility>
#include <vector>

namespace {

const wchar_t* const CURVES_PROGRESS = L"Экспорт кривых в таблицу HTML";

// What a mode's page is called and which curves it lists.
struct VCurvesPageKind
{
    const wchar_t* title;
    const wchar_t* progress;
    // The list the page's status text comes from, and the list of its table.
    std::int32_t statusList;
    // Differs from statusList in mode 12 only.
    std::int32_t tableList;
};

// The texts are string literals, so the returned pointers stay valid for the whole export. An
// unknown mode is not an error here: it gets an empty title and the curve marks.
VCurvesPageKind PageKind(int mode)
{
    switch (mode)
    {
    case 0:
        return {L"Кривые", CURVES_PROGRESS, CURVE_MARKS, CURVE_MARKS};
    case 1:
        return {L"Кривые на станционных путях", CURVES_PROGRESS, CURVE_MARKS, CURVE_MARKS};
    case 2:
        return {L"Попикетный износ на кривых", CURVES_PROGRESS, CURVE_MARKS, CURVE_MARKS};
    case 3:
        return {L"Позвеньевой износ на кривых", CURVES_PROGRESS, CURVE_MARKS, CURVE_MARKS};
    case 4:
        return {L"Участки ФПО на кривых", CURVES_PROGRESS, CURVE_MARKS, CURVE_MARKS};
    case 5:
        return {L"Распределение износа на кривых", CURVES_PROGRESS, CURVE_MARKS, CURVE_MARKS};
    case 6:
        return {L"Участки износа, превышающие порог", CURVES_PROGRESS, CURVE_MARKS, CURVE_MARKS};
    case 7:
        return {L"Участки износа нерабочей грани упорной нити, превышающие порог", CURVES_PROGRESS, CURVE_MARKS,
                CURVE_MARKS};
    case 8:
        return {L"Модельные кривые", L"Экспорт модельных кривых в таблицу HTML", MODEL_CURVES, MODEL_CURVES};
    case 9:
        return {L"Сопряжение кривых", CURVES_PROGRESS, CURVE_MARKS, CURVE_MARKS};
    case 10:
        return {L"Метки кривых", CURVES_PROGRESS, CURVE_MARKS, CURVE_MARKS};
    case 11:
        return {L"Метки модельных кривых", CURVES_PROGRESS, MODEL_CURVES, MODEL_CURVES};
    case 12:
        // The straights come from the model curves; the table counts the marked ones.
        return {L"Прямые", L"Экспорт прямых в таблицу HTML", MODEL_CURVES, CURVE_MARKS};
    case 13:
        return {L"Участки износа с превышением порогов 5/12/15/20 мм", CURVES_PROGRESS, CURVE_MARKS, CURVE_MARKS};
    case 14:
        return {L"Пикеты с ограничением скорости", CURVES_PROGRESS, CURVE_MARKS, CURVE_MARKS};
    default:
        return {L"", CURVES_PROGRESS, CURVE_MARKS, CURVE_MARKS};
    }
}

bool IsAnyOf(int mode, std::initializer_list<int> modes)
{
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

// The value is escaped here because HeadLines joins it into markup as it stands; a "<" in an
// option would otherwise open a tag.
std::wstring DetectOptionText(const wchar_t* key)
{
    return HtmlEscape(VSingleton<VDetectOptions>::Instance().GetOption(key).GetValue());
}

// Keeps exactly the given number of decimals, with the separator of NumberLocale. The float 0.7 is
// slightly less than 0.7 as a double, yet with precision 6 it still comes out as 0 and 700000.
std::wstring FixedText(double value, int precision)
{
    std::wostringstream text;
    text.imbue(NumberLocale());
    text << std::fixed << std::setprecision(precision) << value;
    return text.str();
}

// The mode's lines of the head after the file's bounds, in their fixed order.
std::vector<std::wstring> HeadLines(int mode, VDataSet& dataSet, float experimentalAnp)
{
    std::vector<std::wstring> lines;
    // Neither part is escaped here, so a caller passes text that is already fit for HTML.
    const auto line = [&lines](const std::wstring& label, const std::wstring& value) {
        lines.push_back(L"<strong>" + label + L"</strong> " + value);
    };
    if (IsAnyOf(mode, {0, 1, 4}))
        line(L"Инструкция:", DetectOptionText(L"INSTRUCTION"));
    if (IsAnyOf(mode, {0, 1, 2, 3, 5, 6, 13}))
        line(L"Источник износов:", DetectOptionText(L"WEAR_SOURCE"));
    // Mode 2 shows the same option as the first line does, under another label; the first
    // condition leaves mode 2 out, so the value appears once.
    if (mode == 2)
        line(L"Оценка износов:", DetectOptionText(L"INSTRUCTION"));
    if (IsAnyOf(mode, {0, 1, 2, 3}))
        line(L"Источник ШК:",
             DetectOptionText(L"WIDTH_SOURCE") + L" (" + GetParameterTitle(dataSet.GetWidthSourceCode()) + L")");
    // A zero or negative value leaves the line out.
    if (mode == 0 && experimentalAnp > 0)
        line(L"Экспериментальная Vкр расчитана для порога Анп:", FixedText(experimentalAnp, 6));
    if (mode == 7)
    {
        // Written whole: an option of a fraction or beyond the integers still gives its whole part.
        const double threshold = VSingleton<VCalcOptions>::Instance().GetOption(L"EXT_WEAR_THRESHOLD").GetDouble();
        // Truncation comes first because fixed output with no decimals rounds: 12.7 must give 12,
        // not 13. Adding 0.0 turns the negative zero that -0.4 truncates to into a plain zero, so
        // the text is "0" and not "-0".
        line(L"Порог износа нерабочей грани:", FixedText(std::trunc(threshold) + 0.0, 0) + L" мм");
    }
    return lines;
}

// The parameter step: the coordinates, the status list, then the mode's own parameters.
bool LoadParameters(VReportSection& section, int mode, const VCurvesPageKind& kind)
{
    section.SetStage(L"Подготовка данных");
    // Needed in every mode, so a failure here ends the step before the mode's own parameters are
    // tried.
    if (!section.LoadRequired({ABS_COORD, kind.statusList}))
        return false;
    if (IsAnyOf(mode, {2, 3, 5}))
        return section.LoadRequired({UNI_WEAR, UNI_WEAR_UNLOADED});
    if (mode == 7)
        return section.LoadRequired({PPR_IZN_EXT_LEFT, PPR_IZN_EXT_RIGHT});
    return true;
}

// The list's load messages, one a line.
std::wstring StatusHtml(const VCurveList& list)
{
    std::wstring text;
    // "a\nb" becomes "a<br>b". An empty status stays empty, which is how the caller knows to write
    // no paragraph.
    for (wchar_t c : list.GetStatus())
    {
        if (c == L'\n')
            text += L"<br>";
        else
            text += c;
    }
    return text;
}

// The union over all curves, since the table has one set of columns for every row: curves with {0,
// 1} and {1, 2} give {0, 1, 2}. An empty list gives an empty set.
VSpeedCategorySet AllSpeedKinds(VDataSet& dataSet, const VCurveList& list)
{
    VSpeedCategorySet kinds;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        const VSpeedCategorySet own = list.GetItem(i).GetSpeedCategories(dataSet);
        kinds.insert(own.begin(), own.end());
    }
    return kinds;
}

// The grouping of modes must match the one in WriteRows, or rows would stand under another table's
// header. Modes 9 and 12 do not come here, as ExportCurvesHtml sends them to their own writers.
void WriteHeader(const VCurvePage& page)
{
    switch (page.mode)
    {
    case 0:
    case 1:
        WriteCurveTableHeader(page);
        break;
    case 2:
    case 3:
        WriteCurveWearHeader(page);
        break;
    case 4:
    case 14:
        WriteCurveSpeedAreasHeader(page);
        break;
    case 5:
    case 6:
    case 7:
    case 13:
        WriteCurveWearExcessHeader(page);
        break;
    case 8:
        WriteModelCurveTableHeader(page);
        break;
    case 10:
    case 11:
        WriteCurveMarksHeader(page);
        break;
    default:
        break;
    }
}

// The number is the curve's 1-based place in the whole list. The runs are filled in mode 13 only;
// modes 5, 6 and 7 share its writer but pass an empty deque.
void WriteRows(const VCurvePage& page, const VCurve& curve, std::size_t number,
               const std::deque<VCurveWearSection>& runs)
{
    switch (page.mode)
    {
    case 0:
    case 1:
        WriteCurveTableRows(page, curve, number);
        break;
    case 2:
    case 3:
        WriteCurveWearRows(page, curve, number);
        break;
    case 4:
    case 14:
        WriteCurveSpeedAreasRows(page, curve, number);
        break;
    case 5:
    case 6:
    case 7:
    case 13:
        WriteCurveWearExcessRows(page, curve, number, runs);
        break;
    case 8:
        WriteModelCurveTableRows(page, curve, number);
        break;
    case 10:
    case 11:
        WriteCurveMarksRows(page, curve, number);
        break;
    default:
        break;
    }
}

// The header, then the rows of every curve whose marks pass their check.
void WriteCurveRows(VReportSection& section, const VCurvePage& page)
{
    VUtf8Stream& writer = page.writer;
    WriteHeader(page);
    writer.WriteNewLines(1);
    const std::size_t count = page.curves.GetCount();
    VProgressBox& progress = section.GetProgress();
    progress.SetRange(0, static_cast<int>(count));
    progress.SetPosition(0, 0);
    for (std::size_t i = 0; i < count; ++i)
    {
        section.SetStage(L"Экспорт кривой кривой " + std::to_wstring(i + 1) + L" из " + std::to_wstring(count));
        // Stepped before the checks below, so that curves left out still move the bar towards its
        // range of count.
        progress.Step(0);
        const VCurve& curve = page.curves.GetItem(i);
        // Checked before the table body is opened, so a rejected curve leaves no empty body
        // behind. Numbers are not closed up: if the second of three curves fails, the rows are
        // numbered 1 and 3.
        if (!curve.CheckMarks(true))
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Кривая №" << (i + 1) << L" имеет неверный порядок меток";
            continue;
        }
        // The runs page leaves out a curve without wear runs.
        const std::deque<VCurveWearSection> runs =
            page.mode == 13 ? curve.GetPicketWear(page.dataSet) : std::deque<VCurveWearSection>();
        if (page.mode == 13 && runs.empty())
            continue;
        // Each curve gets a body of its own, which keeps its rows together as one group.
        writer << L"<tbody>";
        writer.WriteNewLines(1);
        WriteRows(page, curve, i + 1, runs);
        writer << L"</tbody>";
        writer.WriteNewLines(2);
    }
}

} // namespace

std::wstring ExportCurvesHtml(int mode, VDataSet& dataSet, const VFileName& output,
                              const std::shared_ptr<VIBDatabase>& database)
{
    // Read once, so the head line and the table writers work with the same value.
    const float experimentalAnp = static_cast<float>(DebugOptionValue<debugtags::EXPERIMENTAL_ANP>());
    const VCurvesPageKind kind = PageKind(mode);
    VReportSection section(dataSet, kind.progress);
    // The a-priori information of the database replaces the stored one and unloads every
    // parameter: the curves are loaded after it, over the information they are rated by.
    bool prepared = false;
    if (mode == 1)
    {
        section.SetStage(L"Получение априорной информации из базы");
        // The station information is looked up by the name of the trip's file; the other modes use
        // the section's ordinary preparation.
        prepared = section.RunAprinfoStep(
            [&] { dataSet.PrepareStationAprinfo(database, dataSet.GetFileName().GetName()); });
    }
    else
        prepared = section.PrepareAprinfo(database);
    if (!prepared)
        return section.GetFailure();
    if (!LoadParameters(section, mode, kind))
        return section.GetFailure();
    // Copied into a string right after the list is loaded; it is printed only below the table.
    const std::wstring status = StatusHtml(dataSet.GetCurveList(kind.statusList));
    if (mode == 0 || mode == 12)
    {
        // The plan is optional: a failed load is logged and the page is still written.
        if (!dataSet.Load(PLAN))
            VLog::Instance().Write(VLogRecord(dataSet.GetLastError(), LOG_LEVEL_ERROR));
    }

    VUtf8Stream& writer = section.BeginPage(kind.title);
    section.WriteHeadWithLines(HeadLines(mode, dataSet, experimentalAnp));
    writer << L"<table>";
    writer.WriteNewLines(1);

    VCurveList& curves = dataSet.GetCurveList(kind.tableList);
    const std::size_t count = curves.GetCount();
    VLogStream(LOG_LEVEL_DEBUG) << L"Загружено " << count << L" кривых";
    // Only the model curve table has a column per speed kind.
    const VSpeedCategorySet speedKinds = mode == 8 ? AllSpeedKinds(dataSet, curves) : VSpeedCategorySet();
    // Built only after the curves and the speed kinds are known, as the header and row writers
    // read everything from it.
    const VCurvePage page{dataSet, writer, mode, curves, speedKinds, experimentalAnp};
    // The pairing and the straights write their whole bodies with their headers.
    if (mode == 9)
        WriteCurvePairingTable(page);
    else if (mode == 12)
    {
        // Returns before Finish, so a failure here saves no page although its head is already in
        // the stream.
        if (std::wstring failure = WriteLinesTable(page); !failure.empty())
            return failure;
    }
    else
        WriteCurveRows(section, page);
    // Closed here for all modes, so the table writers must leave the table element open.
    writer << L"</table>";
    writer.WriteNewLines(2);
    if (!status.empty())
    {
        writer << L"<p>" << status << L"</p>";
        writer.WriteNewLines(1);
    }
    return section.Finish(output);
}
