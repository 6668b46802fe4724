/*
 * Writes trip statistics as one wide HTML table, by kilometre or by picket, from the list that the
 * mode selects. The two-line heading and the row writer are separate routines that must agree cell
 * by cell: 52 columns by kilometre and 53 by picket. Number formatting is state in the stream, so
 * the row writer sets the precision ahead of each group that needs another one. The heading opens
 * the first table body, and the export routine closes the last one.
 */
#include "calclib/tripreport/exportstatisticshtml.h"

#include "baselib/html/htmlpage.h"
#include "baselib/math/numeric.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/statistics/statistics.h"
#include "calclib/tripreport/reportsection.h"
#include "t6flib/coords/waycoord.h"

#include <array>
#include <cstdint>
#include <iomanip>

namespace {

// Five headings, one for each underslope band; together with mean and deviation they fill the
// seven columns of a group.
const wchar_t* const UNDERSLOPE_CLASSES = L"<th>менее 1/60</th><th>от 1/60 до 1/30</th><th>от 1/30 до 1/15</th>"
                                          L"<th>от 1/15 до 1/12</th><th>более 1/12</th>";
const wchar_t* const MEAN_SD = L"<th>мо</th><th>сско</th>";
// The underslope groups (7 cells each) and the inclination groups (2 cells each).
constexpr int PROFILE_CELLS = 18;

// The picket column depends on the same flag as in WriteRow; passing different values would shift
// every column after the first.
void WriteHeader(VUtf8Stream& writer, bool byPicket)
{
    writer << L"<table><thead><tr>";
    writer.WriteNewLines(1);
    writer << L"<th rowspan=2>км</th>";
    if (byPicket)
        writer << L"<th rowspan=2>пк</th>";
    writer.WriteNewLines(1);
    writer << L"<th rowspan=2>начало</th><th rowspan=2>конец</th><th rowspan=2>длина</th>";
    writer.WriteNewLines(1);
    // The spans here add up to 43 columns, the number of headings in the second line. Cells with a
    // row span have no counterpart there.
    writer << L"<th colspan=3>число расч точек</th><th rowspan=2>статус</th><th colspan=2>уровень</th>"
              L"<th colspan=2>перекос</th><th colspan=4>откл от нул линии</th><th colspan=2>пр лев</th>"
              L"<th colspan=2>пр прав</th><th colspan=2>рихт лев</th><th colspan=2>рихт прав</th>"
              L"<th colspan=2>шк</th><th colspan=7>подукл лев</th><th colspan=7>подукл прав</th>"
              L"<th colspan=2>накл гр лев</th><th colspan=2>накл гр прав</th><th colspan=2>плечо БП лев</th>"
              L"<th colspan=2>плечо БП прав</th><th rowspan=2>сигма</th><th rowspan=2>сссп</th>"
              L"<th rowspan=2>сигма<br>в.с.</th><th rowspan=2>сссп<br>в.с.</th></tr>";
    writer.WriteNewLines(1);
    writer << L"<tr><th>сум</th><th>расч</th><th>исключ</th>" << MEAN_SD << MEAN_SD
           << L"<th>мин</th><th>макс</th><th>&gt;4мм, м</th><th>&gt;6мм, м</th>";
    // Five of the six pairs belong to the left and right pits, the left and right alignment and
    // the gauge. The sixth opens the left underslope group, whose classes follow it.
    for (int i = 0; i < 6; ++i)
        writer << MEAN_SD;
    // The pair after the classes already belongs to the right underslope, whose classes start the
    // next line of output.
    writer << UNDERSLOPE_CLASSES << MEAN_SD;
    writer.WriteNewLines(1);
    writer << UNDERSLOPE_CLASSES << MEAN_SD << MEAN_SD
           << L"<th>мин</th><th>менее 400</th><th>мин</th><th>менее 400</th></tr></thead>";
    writer.WriteNewLines(2);
    writer << L"<tbody>";
    writer.WriteNewLines(1);
}

// A number in the stream's current format as a data cell.
template <class T>
void WriteCell(VUtf8Stream& writer, T value)
{
    writer << HtmlCellBegin(L"") << value << HtmlCellEnd();
}

void WriteMeanSd(VUtf8Stream& writer, const VStatMeanSd& values)
{
    WriteCell(writer, values.mean);
    WriteCell(writer, values.sd);
}

// A mean in hundredths of a radian as a gradient, then its mean deviation.
void WriteGradient(VUtf8Stream& writer, const VStatMeanSd& values)
{
    // A mean of 5 is passed on as 0.05, a slope of 1 in 20. The deviation is written unconverted,
    // in the unit of the statistics.
    writer << HtmlCell(FormatGradient(values.mean / 100.0));
    WriteCell(writer, values.sd);
}

// Seven cells: gradient, deviation, then the bands in array order. This is the order in which the
// second heading line lists them.
void WriteUnderslope(VUtf8Stream& writer, const VStatMeanSd& values,
                     const std::array<float, VStatData::UNDERSLOPE_BANDS>& bands)
{
    WriteGradient(writer, values);
    for (float share : bands)
        WriteCell(writer, share);
    writer.WriteNewLines(1);
}

// The precision set for a column stays for the columns after it.
void WriteRow(VUtf8Stream& writer, const VStatData& record, bool byPicket)
{
    writer << L"<tr>" << HtmlHeaderCellBegin(L"") << std::int32_t(record.km) << HtmlHeaderCellEnd();
    if (byPicket)
        writer << HtmlHeaderCellBegin(L"") << std::int32_t(record.pk) << HtmlHeaderCellEnd();
    writer << HtmlCell(WayCoordToString(record.section.start)) << HtmlCell(WayCoordToString(record.section.end));
    writer.WriteNewLines(1);
    // Set at the start of each row because the precision in force is whatever the previous output
    // left behind.
    writer << std::setprecision(0);
    WriteCell(writer, record.end - record.start);
    WriteCell(writer, record.steps);
    WriteCell(writer, record.computed);
    WriteCell(writer, record.excluded);
    // Any other status leaves the cell blank, so a remark marks just the excluded and the
    // unmeasured records.
    switch (record.GetStatus())
    {
    case VStatData::STATUS_EXCLUDED:
        writer << HtmlCell(L"исключено");
        break;
    case VStatData::STATUS_NOT_MEASURED:
        writer << HtmlCell(L"нет измерений");
        break;
    default:
        writer << HtmlSpaces(1);
        break;
    }
    writer.WriteNewLines(1);

    writer << std::setprecision(2);
    WriteMeanSd(writer, record.level);
    WriteMeanSd(writer, record.shortLevel);
    WriteCell(writer, record.zeroLineMin);
    WriteCell(writer, record.zeroLineMax);
    // Whole metres, cut toward zero.
    WriteCell(writer, static_cast<std::int32_t>(record.lengthOver4));
    // For example, 12.9 m is shown as 12. As an integer it is not touched by the two-decimal
    // precision in force.
    WriteCell(writer, static_cast<std::int32_t>(record.lengthOver6));
    writer.WriteNewLines(1);
    WriteMeanSd(writer, record.pitLeft);
    WriteMeanSd(writer, record.pitRight);
    WriteMeanSd(writer, record.alignmentLeft);
    WriteMeanSd(writer, record.alignmentRight);
    WriteMeanSd(writer, record.gauge);
    writer.WriteNewLines(1);

    // Both branches must yield 18 cells, 7 + 7 + 2 + 2; otherwise the ballast and quality columns
    // would slide out of place.
    if (record.hasProfileData)
    {
        WriteUnderslope(writer, record.underslopeLeft, record.underslopeLeftBands);
        WriteUnderslope(writer, record.underslopeRight, record.underslopeRightBands);
        WriteGradient(writer, record.tiltLeft);
        WriteGradient(writer, record.tiltRight);
    }
    else
    {
        for (int i = 0; i < PROFILE_CELLS; ++i)
            writer << HtmlCell(L"-");
    }
    writer.WriteNewLines(1);

    WriteCell(writer, record.ballastLeftMin);
    WriteCell(writer, record.ballastLeftUnder400);
    WriteCell(writer, record.ballastRightMin);
    WriteCell(writer, record.ballastRightUnder400);
    WriteCell(writer, record.sigma);
    // The precision alternates because each sigma is shown with two decimals and the speed index
    // after it with none.
    writer << std::setprecision(0);
    WriteCell(writer, record.speedIndex);
    writer << std::setprecision(2);
    WriteCell(writer, record.sigma2);
    writer << std::setprecision(0);
    WriteCell(writer, record.speedIndex2);
    writer << L"</tr>";
    writer.WriteNewLines(2);
}

} // namespace

std::wstring ExportStatisticsHtml(int mode, VDataSet& dataSet, const VFileName& output,
                                  const std::shared_ptr<VIBDatabase>& database)
{
    // Any value other than the picket mode gives the kilometre table; no mode is rejected.
    const bool byPicket = mode == STATISTICS_BY_PICKET;
    VReportSection section(dataSet, byPicket ? L"Экспорт попикетной статистики в таблицу HTML"
                                             : L"Экспорт покилометровой статистики в таблицу HTML");
    if (!section.PrepareAprinfo(database))
        return section.GetFailure();
    section.SetStage(L"Подготовка данных");
    if (!section.LoadRequired({ABS_COORD, STATISTICS}))
        return section.GetFailure();

    section.SetStage(L"Экспорт данных");
    VUtf8Stream& writer = section.BeginPage(byPicket ? L"Попикетная статистика" : L"Покилометровая статистика");
    section.WriteHead(false);
    WriteHeader(writer, byPicket);
    const VStatistics& statistics = dataSet.GetStatistics();
    // Both lists have the same type, so one loop serves both modes and only the flag tells them
    // apart.
    const VStatList& list = byPicket ? statistics.GetPickets() : statistics.GetKilometres();
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        // The change of kilometre is tested before empty records are skipped, so a kilometre whose
        // first picket has no calculated point still gets its own body. With pickets of kilometres
        // 5, 6 (empty) and 6, the break comes at the second and the third is written into the new
        // body. The test on the index keeps the look back off the first record.
        const VStatData& record = list.GetItem(i);
        // Each kilometre's pickets form a body of their own.
        if (byPicket && i > 0 && record.km != list.GetItem(i - 1).km)
        {
            writer << L"</tbody>";
            writer.WriteNewLines(1);
            writer << L"<tbody>";
            writer.WriteNewLines(1);
        }
        if (record.computed == 0)
            continue;
        WriteRow(writer, record, byPicket);
    }
    writer << L"</tbody></table>";
    writer.WriteNewLines(1);
    return section.Finish(output);
}
