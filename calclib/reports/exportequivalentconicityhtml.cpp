/*
 * Writes the equivalent conicity oversteps of a trip as an HTML table, each row joined with
 * figures for its stretch such as position, gauge and cants. The oversteps and the figures are two
 * lists paired purely by index. The absolute coordinate and the oversteps are required and end the
 * export when they fail to load, while missing satellite channels are only logged. Flags in each
 * figure then decide between a number and "-", so a trip with few channels still gives a full set
 * of columns.
 */
#include "calclib/reports/exportequivalentconicityhtml.h"

#include "baselib/core/singleton.h"
#include "baselib/html/htmlpage.h"
#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/oversteps/conicitydata.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tripreport/reportsection.h"
#include "t6flib/coords/waycoord.h"

#include <boost/shared_ptr.hpp>

#include <iomanip>
#include <numbers>

namespace {

// Takes an absolute coordinate along the trip; the a-priori information turns it into the way
// coordinate that is shown.
void WriteWayCell(VUtf8Stream& writer, const VAprinfo& aprinfo, double x)
{
    writer << L"<td>" << WayCoordToString(aprinfo.GetRealCoord(x)) << L"</td>";
}

// A figure of a channel the trip may lack: "-" without it.
void WriteOptionalCell(VUtf8Stream& writer, bool present, double value)
{
    if (present)
        writer << L"<td>" << value << L"</td>";
    else
        writer << L"<td>-</td>";
}

// One flag covers both numbers, so a channel gives either the full pair, such as "1521.30 /
// 1524.80", or a single dash.
void WriteOptionalPairCell(VUtf8Stream& writer, bool present, double mean, double max)
{
    if (present)
        writer << L"<td>" << mean << L" / " << max << L"</td>";
    else
        writer << L"<td>-</td>";
}

} // namespace

std::wstring ExportEquivalentConicityHtml(VDataSet& dataSet, const VFileName& output,
                                          const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(dataSet, L"Экспорт отступлений эквивалентной конусности в таблицу HTML");
    // The page is of use with the trip file's own a-priori information as well.
    if (!section.PrepareAprinfo(database))
        VLog::Instance().Write(VLogRecord(section.GetFailure(), LOG_LEVEL_ERROR));
    section.SetStage(L"Подготовка данных");
    if (!dataSet.Load(ABS_COORD))
        return L"Не загружена абсолютная координата";
    // Oversteps the data set holds already are shown as they are.
    if (!dataSet.IsLoaded(EQUIVALENT_CONICITY_OVERSTEP) && !dataSet.Load(EQUIVALENT_CONICITY_OVERSTEP))
        return L"Не загружены отступления эквивалентной конусности";
    // Both satellite loads are tried before the figures are built from the data set, and a failure
    // costs no more than a warning in the log.
    if (!dataSet.Load(GPS_LATITUDE))
        VLog::Instance().Write(VLogRecord(L"Не удалось загрузить широту GPS", LOG_LEVEL_WARN));
    if (!dataSet.Load(GPS_LONGITUDE))
        VLog::Instance().Write(VLogRecord(L"Не удалось загрузить долготу GPS", LOG_LEVEL_WARN));
    // The caller owns the data set, yet Load takes a shared pointer. The empty deleter makes that
    // pointer non-owning; with the default one the caller's object would be deleted when the last
    // copy goes.
    VEquivalentConicityData figures;
    // The figures hold the data set only while the section runs.
    figures.Load(boost::shared_ptr<VDataSet>(&dataSet, [](VDataSet*) {}));

    section.SetStage(L"Построение отчета");
    VUtf8Stream& writer = section.BeginPage(L"Отступления эквивалентной конусности");
    // The head shows the threshold currently in the options, while each row prints the norm stored
    // in its overstep. Nothing here keeps the two equal, so oversteps found under another setting
    // can show a different threshold.
    const double threshold = VSingleton<VCalcOptions>::Instance().GetOption(L"EQUIVALENT_CONICITY_THRESHOLD").GetDouble();
    // The threshold is formatted on its own and not by the writer's precision, so 0.3 appears as
    // 0.300000.
    section.WriteHeadWithLines(
        {L"<strong>Эквивалентная конусность:</strong> " + (ClassicFormat(L"%.6f") % threshold).str()});
    writer << L"<table><thead><tr><th>Начало</th><th>Координата</th><th>Конец</th><th>Величина</th><th>Порог</th>"
              L"<th>Широта</th><th>Долгота</th><th>Высота</th>"
              L"<th>ШК ср/макс</th><th>Подукл. лев. ср/макс</th><th>Подукл. пр. ср/макс</th>"
              L"</tr></thead><tbody>";
    writer.WriteNewLines(1);

    const VOverstepList& oversteps = dataSet.GetOverstepList(EQUIVALENT_CONICITY_OVERSTEP);
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    // The shorter list ends the table: 5 oversteps with 4 figures give 4 rows. No coordinate is
    // compared, so both lists must be in the same order.
    for (std::size_t i = 0; i < oversteps.GetCount() && i < figures.GetCount(); ++i)
    {
        const VBasicOverstep& overstep = *oversteps.GetItem(i);
        const VEquivalentConicityDescr& figure = figures.GetItem(i);
        // Set in every row for the conicity value and its threshold, before the position cells
        // raise it.
        writer << std::setprecision(2) << HtmlRowBegin();
        WriteWayCell(writer, aprinfo, overstep.GetStart());
        WriteWayCell(writer, aprinfo, overstep.GetAbsCoord());
        WriteWayCell(writer, aprinfo, overstep.GetEnd());
        writer << L"<td>" << overstep.GetValue() << L"</td><td>" << overstep.GetNorma() << L"</td>";
        // Degrees need more places than the other columns: 0.01 degree of latitude is already
        // about 1.1 km on the ground.
        writer << std::setprecision(6);
        // The figures hold radians and the page shows degrees: 0.75 becomes 42.971835. The
        // conversion is evaluated even without the channel, but the flag then keeps its result off
        // the page.
        WriteOptionalCell(writer, figure.hasLatitude, figure.latitude * 180 / std::numbers::pi);
        WriteOptionalCell(writer, figure.hasLongitude, figure.longitude * 180 / std::numbers::pi);
        // Back to two decimals for the altitude, gauge and cants.
        writer << std::setprecision(2);
        WriteOptionalCell(writer, figure.hasAltitude, figure.altitude);
        WriteOptionalPairCell(writer, figure.hasGauge, figure.gaugeMean, figure.gaugeMax);
        WriteOptionalPairCell(writer, figure.hasLeftCant, figure.leftCantMean, figure.leftCantMax);
        WriteOptionalPairCell(writer, figure.hasRightCant, figure.rightCantMean, figure.rightCantMax);
        writer << HtmlRowEnd();
        writer.WriteNewLines(1);
    }
    writer.WriteNewLines(1);
    writer << L"</tbody></table>";
    writer.WriteNewLines(1);
    return section.Finish(output);
}
