/*
 * Builds an HTML page of axlebox acceleration peaks from a trip's data set. The channels are
 * loaded first, then FindAxleboxPeaks reduces them to a list of peaks from which the summary
 * figures and both tables are written. The first table needs the peaks in trip order, while the
 * second sorts the same list in place by size, so their order cannot be swapped. A report section
 * carries the stages, the failure text and the page from start to finish.
 */
#include "calclib/reports/exportaxleboxaccelerationshtml.h"

#include "baselib/html/htmlpage.h"
#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/reports/axleboxpeak.h"
#include "calclib/tripreport/reportsection.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <span>
#include <vector>

namespace {

constexpr std::size_t MAXIMA_ROWS = 100;

// The step flag adds a fifth column, so the rows must then write one cell more than WritePeakCells
// does. The table body is left open for the caller to close.
void WriteTableHead(VUtf8Stream& writer, bool step)
{
    writer << L"<table><thead><tr><th>Координата</th><th>Уск. лев. (g)</th><th>Уск. прав. (g)</th>"
              L"<th>Ск. вагона</th>";
    if (step)
        writer << L"<th>Шаг, м</th>";
    writer << L"</tr></thead><tbody>";
    writer.WriteNewLines(1);
}

// The peak's way coordinate, acceleration and speed cells.
void WritePeakCells(VUtf8Stream& writer, const VAprinfo& aprinfo, const VAxleboxPeak& peak)
{
    const VWayCoord way = aprinfo.GetRealCoord(peak.coordinate);
    writer << HtmlCellBegin(L"") << (ClassicFormat(L"%1% км %2% м") % way.km % std::lround(way.m)).str()
           << HtmlCellEnd();
    writer << HtmlCellBegin(L"") << peak.GetSideText(-1) << HtmlCellEnd();
    writer << HtmlCellBegin(L"") << peak.GetSideText(1) << HtmlCellEnd();
    // NaN marks a peak without a speed and is tested first, so that it shows as a dash and not as
    // the stream's text for NaN.
    if (std::isnan(peak.speed))
        writer << HtmlCell(L"-");
    else
        writer << HtmlCellBegin(L"") << std::setprecision(0) << peak.speed << HtmlCellEnd();
}

} // namespace

std::wstring ExportAxleboxAccelerationsHtml(VDataSet& dataSet, const VFileName& output,
                                            const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(dataSet, L"Экспорт приведенных ускорений на буксе");
    if (!section.PrepareAprinfo(database, L"Формирование априорной информации"))
        return section.GetFailure();
    section.SetStage(L"Подготовка данных");
    if (!section.LoadRequired({APRINFO}))
        return section.GetFailure();
    // Both rails are required, and any failure up to here returns before the page is begun.
    if (!section.LoadRequiredUnlessHeld({USK_BUKS_SUM_LEFT, USK_BUKS_SUM_RIGHT}))
        return section.GetFailure();
    // Without the speed the peaks are still found; nothing reads the missing channel.
    const bool hasSpeed = dataSet.Load(SPEED);
    // A missing speed is only logged as a warning and the export goes on.
    if (!hasSpeed)
        VLog::Instance().Write(VLogRecord(dataSet.GetLastError(), LOG_LEVEL_WARN));

    std::deque<VAxleboxPeak> peaks = FindAxleboxPeaks(
        dataSet.GetParameter(USK_BUKS_SUM_LEFT).GetValues(), dataSet.GetParameter(USK_BUKS_SUM_RIGHT).GetValues(),
        dataSet.GetAbsCoord().GetValues(),
        hasSpeed ? dataSet.GetParameter(SPEED).GetValues() : std::span<const float>());
    // The steps between neighbours add up to last minus first, so the two ends suffice: peaks at
    // 100, 130 and 190 m give 90 / 2 = 45. With fewer than two peaks there is no step, and the
    // check also avoids dividing by zero.
    const double meanStep =
        peaks.size() > 1 ? (peaks.back().coordinate - peaks.front().coordinate) / double(peaks.size() - 1) : 0;

    section.SetStage(L"Экспорт данных");
    VUtf8Stream& writer = section.BeginPage(L"Приведенные ускорения на буксе");
    section.WriteOpenHead();
    writer.WriteNewLines(1);
    // Precision stays set on a stream until changed; this one serves the summary figures, and the
    // speed and step cells set their own.
    writer << std::setprecision(6);
    writer << L"<strong>Порог отсечки:</strong> " << VAxleboxPeak::CUT_OFF << L"<br>";
    writer.WriteNewLines(1);
    writer << L"<strong>Количество записей:</strong> " << static_cast<std::uint64_t>(peaks.size()) << L"<br>";
    writer.WriteNewLines(1);
    writer << L"<strong>Средний шаг: </strong> " << meanStep << L"</p>";
    writer.WriteNewLines(2);

    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    WriteTableHead(writer, true);
    for (std::size_t i = 0; i < peaks.size(); ++i)
    {
        writer << HtmlRowBegin();
        WritePeakCells(writer, aprinfo, peaks[i]);
        // The first row has no step, wherever its peak lies.
        if (i == 0)
            writer << HtmlCell(L"-");
        else
            writer << HtmlCellBegin(L"") << std::setprecision(0) << peaks[i].coordinate - peaks[i - 1].coordinate
                   << HtmlCellEnd();
        writer << HtmlRowEnd();
        writer.WriteNewLines(1);
    }
    writer << L"</tbody></table>";
    writer.WriteNewLines(1);

    // From here on neighbours in the list are no longer neighbours on the track, so the steps must
    // already be written. Peaks with equal sums may come in either order, as std::sort is not
    // stable.
    std::sort(peaks.begin(), peaks.end(),
              [](const VAxleboxPeak& a, const VAxleboxPeak& b) { return a.left + a.right > b.left + b.right; });
    writer << L"<h3>Максимальные значения</h3>";
    writer.WriteNewLines(1);
    WriteTableHead(writer, false);
    // Testing the size as well covers trips with fewer peaks than the table may hold.
    for (std::size_t i = 0; i < peaks.size() && i < MAXIMA_ROWS; ++i)
    {
        writer << HtmlRowBegin();
        WritePeakCells(writer, aprinfo, peaks[i]);
        writer << HtmlRowEnd();
        writer.WriteNewLines(1);
    }
    writer << L"</tbody></table>";
    writer.WriteNewLines(1);
    return section.Finish(output);
}
