/*
 * Exports continuous wear as an HTML table with one row per picket. The export function loads the
 * parameters, has the picket records computed, and lets the first record decide which column
 * groups exist. That choice is held in VWearGroups, which WriteHeader and WriteRow both walk in
 * the same order, so a new group has to be added to both at the same place. A value a picket lacks
 * within a chosen group becomes empty cells, which keeps the rows equally wide. Parameters absent
 * from the first record are listed above the table.
 */
#include "calclib/tripreport/exportcontinuouswearhtml.h"

#include "baselib/html/htmlpage.h"
#include "baselib/math/numeric.h"
#include "baselib/stats/histogram.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/statistics/pkwear.h"
#include "calclib/tripreport/reportsection.h"

#include <cstdint>
#include <iomanip>
#include <vector>

namespace {

// The wear lengths shown, above these whole millimetres.
constexpr double LENGTH_THRESHOLDS[] = {4, 10, 13};
// The codes the missing-parameter list names, in its order.
constexpr std::int32_t LISTED_CODES[] = {UNI_WEAR,          UNI_WEAR_UNLOADED, PPR_IZN_VERT_LEFT, PPR_IZN_VERT_RIGHT,
                                         PLAN_ELEM_LIST,    REDUCED_WEAR_LEFT, REDUCED_WEAR_RIGHT};

// The column groups of the table in their order.
struct VWearGroups
{
    // Each flag stands for a fixed number of columns: 2 for a thread, 5 for a vertical group and 4
    // for a reduced one. With all six set a row has 3 + 2 + 2 + 5 + 5 + 4 + 4 = 25 cells. The
    // reduced groups also need the plan elements, as they are split into curves and straights.
    bool loadedThread = false;
    bool unloadedThread = false;
    bool verticalLeft = false;
    bool verticalRight = false;
    bool reducedLeft = false;
    bool reducedRight = false;

    // The first record's codes decide the columns of every row.
    explicit VWearGroups(const VPicketWear& first)
        : loadedThread(first.HasCode(UNI_WEAR)), unloadedThread(first.HasCode(UNI_WEAR_UNLOADED)),
          verticalLeft(first.HasCode(PPR_IZN_VERT_LEFT)), verticalRight(first.HasCode(PPR_IZN_VERT_RIGHT)),
          reducedLeft(first.HasCode(REDUCED_WEAR_LEFT) && first.HasCode(PLAN_ELEM_LIST)),
          reducedRight(first.HasCode(REDUCED_WEAR_RIGHT) && first.HasCode(PLAN_ELEM_LIST))
    {
    }
};

// The span must equal the number of second-row headings the group gets in WriteHeader.
void WriteGroupCell(VUtf8Stream& writer, std::uint64_t span, const std::wstring& text)
{
    writer << HtmlHeaderCellBegin(span, 0, L"") << text << HtmlHeaderCellEnd();
}

void WriteHeader(VUtf8Stream& writer, const VWearGroups& groups)
{
    writer << L"<table><thead><tr><th rowspan=2>км</th><th rowspan=2>пк</th><th rowspan=2>крв</th>";
    if (groups.loadedThread)
        WriteGroupCell(writer, 2, GetParameterTitle(UNI_WEAR));
    if (groups.unloadedThread)
        WriteGroupCell(writer, 2, GetParameterTitle(UNI_WEAR_UNLOADED));
    if (groups.verticalLeft)
        WriteGroupCell(writer, 5, GetParameterTitle(PPR_IZN_VERT_LEFT));
    if (groups.verticalRight)
        WriteGroupCell(writer, 5, GetParameterTitle(PPR_IZN_VERT_RIGHT));
    // Left comes before right, and curves before straights, as in WriteRow; each shown side adds
    // two groups of 2 columns.
    for (const auto& [shown, code] : {std::pair{groups.reducedLeft, REDUCED_WEAR_LEFT},
                                      std::pair{groups.reducedRight, REDUCED_WEAR_RIGHT}})
    {
        if (!shown)
            continue;
        WriteGroupCell(writer, 2, GetParameterTitle(code) + L" (кривые)");
        WriteGroupCell(writer, 2, GetParameterTitle(code) + L" (прямые)");
    }
    writer << HtmlRowEnd();
    writer.WriteNewLines(1);
    writer << HtmlRowBegin();
    const wchar_t* const meanMax = L"<th>сред</th><th>макс</th>";
    if (groups.loadedThread)
        writer << meanMax;
    if (groups.unloadedThread)
        writer << meanMax;
    // Mean, maximum and three lengths make up the span of 5 set above. The limits are literal text
    // here, so a change in LENGTH_THRESHOLDS has to be repeated in these headings.
    for (bool shown : {groups.verticalLeft, groups.verticalRight})
    {
        if (shown)
            writer << meanMax << L"<th>&gt;4</th><th>&gt;10</th><th>&gt;13</th>";
    }
    // The mean and maximum pair is written twice, once for curves and once for straights.
    for (bool shown : {groups.reducedLeft, groups.reducedRight})
    {
        if (shown)
            writer << meanMax << meanMax;
    }
    writer << L"</tr></thead><tbody>";
}

// The mean with two decimals and the maximum as a whole number, or two empty cells. The mean
// is rounded half up, so the maximum is as well: the stream's own rounding of a half to even
// would show a maximum of 4.5 below its mean of 5.
void WriteMeanMax(VUtf8Stream& writer, const VWearValues& values, bool shown)
{
    if (!shown)
    {
        writer << HtmlSpaces(2);
        return;
    }
    // The precision set on the stream lasts beyond this line: it is 2 for the mean and is left at
    // 0 for whatever is written next.
    writer << std::setprecision(2) << HtmlCellBegin(L"") << values.mean << HtmlCellEnd() << std::setprecision(0)
           << HtmlCellBegin(L"") << RoundTo(values.max, 0) << HtmlCellEnd();
}

void WriteVertical(VUtf8Stream& writer, const VWearValues& values, const VHistogramBins& lengths)
{
    // Must run before the lengths, which set no precision of their own and rely on the 0 that this
    // call leaves. The values are shown without a condition, in curves and straights alike.
    WriteMeanMax(writer, values, true);
    // The columns overlap, since each sums the histogram's tail from its own limit: a stretch worn
    // 11 mm counts under >4 and >10, but not under >13.
    for (double threshold : LENGTH_THRESHOLDS)
        writer << HtmlCellBegin(L"") << HistogramTailSum(lengths, threshold) << HtmlCellEnd();
}

void WriteRow(VUtf8Stream& writer, const VPicketWear& record, const VWearGroups& groups)
{
    writer << L"<tr><th>" << record.picket.km << L"</th><th>" << record.picket.pk << L"</th>";
    // Besides the plus mark this decides the thread wear: a picket without a curve gets empty
    // cells there, even if its record holds values.
    const bool inCurve = record.hasCurve != 0;
    writer << (inCurve ? HtmlCell(L"+") : HtmlSpaces(1));
    if (groups.loadedThread)
        WriteMeanMax(writer, record.loadedThread, inCurve);
    if (groups.unloadedThread)
        WriteMeanMax(writer, record.unloadedThread, inCurve);
    if (groups.verticalLeft)
        WriteVertical(writer, record.verticalLeft, record.verticalHistogramLeft);
    if (groups.verticalRight)
        WriteVertical(writer, record.verticalRight, record.verticalHistogramRight);
    if (groups.reducedLeft)
    {
        // The counts, not the values, tell whether there is anything to show, so a real mean of 0
        // is printed while a picket without curve data gets two empty cells.
        WriteMeanMax(writer, record.reducedCurveLeft, record.curveCountLeft != 0);
        WriteMeanMax(writer, record.reducedStraightLeft, record.straightCountLeft != 0);
    }
    if (groups.reducedRight)
    {
        WriteMeanMax(writer, record.reducedCurveRight, record.curveCountRight != 0);
        WriteMeanMax(writer, record.reducedStraightRight, record.straightCountRight != 0);
    }
    writer << L"</tr>";
    writer.WriteNewLines(2);
}

} // namespace

std::wstring ExportContinuousWearHtml(const boost::shared_ptr<VDataSet>& dataSet, const VFileName& output,
                                      const std::shared_ptr<VIBDatabase>& database)
{
    // The data set is dereferenced at once, so the pointer must not be null; the pointer itself is
    // still needed for the wear table below.
    VReportSection section(*dataSet, L"Экспорт сплошного износа в таблицу HTML");
    if (!section.PrepareAprinfo(database))
        return section.GetFailure();
    section.SetStage(L"Загрузка данных");
    if (!section.LoadRequired({ABS_COORD}))
        return section.GetFailure();
    // Loaded before the records are computed, as their codes decide the columns. Going without it
    // does not stop the export, but drops the reduced wear groups.
    section.LoadOptional({PLAN_ELEM_LIST});
    std::vector<VPicketWear> pickets;
    const std::wstring failure = GetPicketWearTable(dataSet, pickets);
    if (!failure.empty())
        return failure;
    // This check also protects the call to front() below, which is undefined for an empty vector.
    if (pickets.empty())
        return L"Нет данных";

    VUtf8Stream& writer = section.BeginPage(L"Сплошной износ");
    // The option's value is escaped because it is set into markup, where a character such as <
    // would be read as a tag.
    section.WriteHeadWithLines({L"<strong>Источник износов:</strong> " +
                                HtmlEscape(dataSet->GetDetectOptions().GetOption(L"WEAR_SOURCE").GetValue())});
    // The reference points into the vector, so the records must not be added to or reordered from
    // here on.
    const VPicketWear& first = pickets.front();
    std::wstring missing;
    for (std::int32_t code : LISTED_CODES)
    {
        // A code listed here as missing also has its columns left out. If only the plan elements
        // are missing, their title is the one listed, yet both reduced groups disappear.
        if (!first.HasCode(code))
            missing += GetParameterTitle(code) + L"<br>";
    }
    if (!missing.empty())
    {
        writer << L"<p><strong>Незагруженные параметры:</strong><br>" << missing << L"</p>";
        writer.WriteNewLines(2);
    }

    // Built once and used for the head and the rows; deciding per record would give rows that no
    // longer fit the head.
    const VWearGroups groups(first);
    WriteHeader(writer, groups);
    for (const VPicketWear& record : pickets)
        WriteRow(writer, record, groups);
    writer << L"</tbody></table>";
    writer.WriteNewLines(1);
    return section.Finish(output);
}
