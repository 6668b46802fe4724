/*
 * Writes the rail-squeeze oversteps of a trip as an HTML table, one row per list item, and adds
 * the satellite position looked up at the coordinate of each. The a-priori information and the
 * required parameters are loaded before the page is begun, so a failure there returns its text
 * with no page started. Position data is optional and decided cell by cell. A small helper that
 * writes a joint type's name also lives here and serves the rail length export.
 */
#include "calclib/tripreport/exportpulledrailshtml.h"

#include "baselib/html/htmlpage.h"
#include "baselib/tables/componentnames.h"
#include "calclib/dataset/dataset.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/gaugeoversteps.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tripreport/reportsection.h"

#include <iomanip>
#include <numbers>

namespace {

// A GNSS value with six decimals, or an empty cell when the trip has none.
void WriteGpsCell(VUtf8Stream& writer, bool present, double value, int width)
{
    // The width is only a minimum. With six decimals even zero takes eight characters (0.000000),
    // so the widths 6 and 2 passed below add no padding to a finite number. The fixed format and
    // the precision stay in the stream after the call.
    writer << HtmlCellBegin(L"");
    if (present)
        writer << std::fixed << std::setw(width) << std::setprecision(6) << value;
    else
        writer << L"&nbsp;";
    writer << HtmlCellEnd();
}

} // namespace

std::wstring ExportPulledRailsHtml(VDataSet& dataSet, const VFileName& output,
                                   const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(dataSet, L"Экспорт участков отжатий в таблицу HTML");
    if (!section.PrepareAprinfo(database))
        return section.GetFailure();
    section.SetStage(L"Подготовка данных");
    if (!section.LoadRequired({ABS_COORD, WIDTH_FRONT, WIDTH_BACK, DIFF_WIDTH_OVERSTEP}))
        return section.GetFailure();
    // The result is not checked: a trip without satellite data is still exported, and the flags of
    // each point choose between value and blank.
    section.LoadOptional({GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE});

    section.SetStage(L"Экспорт данных");
    const VOverstepList& oversteps = dataSet.GetOverstepList(DIFF_WIDTH_OVERSTEP);
    section.GetProgress().SetRange(0, static_cast<int>(oversteps.GetCount()));
    VUtf8Stream& writer = section.BeginPage(L"Отступления по отжатию рельс");
    section.WriteHead(false);
    writer << L"<table><thead><tr><th>к-та</th><th>длина</th><th>величина</th><th>порог</th>";
    writer.WriteNewLines(1);
    writer << L"<th>скор. прк</th><th>широта</th><th>долгота</th><th>высота</th></tr></thead><tbody>";
    writer.WriteNewLines(1);

    // Latitude and longitude come in radians: 0.97 becomes about 55.577 degrees. The altitude is
    // written unscaled.
    constexpr double degrees = 180 / std::numbers::pi;
    // Read once and not taken from the overstep, so the threshold cell is the same in every row.
    const auto threshold = static_cast<std::int32_t>(GetDiffWidthThreshold());
    for (std::size_t i = 0; i < oversteps.GetCount(); ++i)
    {
        const VBasicOverstep& overstep = *oversteps.GetItem(i);
        writer << HtmlRowBegin();
        writer << HtmlHeaderCellBegin(L"") << overstep.GetWayCoord() << HtmlHeaderCellEnd();
        // The cast drops any fraction and makes the number an integer, which the fixed six-decimal
        // format left by the previous row's position cells does not affect.
        writer << HtmlCellBegin(L"") << static_cast<std::int32_t>(overstep.GetEnd() - overstep.GetStart())
               << HtmlCellEnd();
        writer << HtmlCellBegin(L"") << static_cast<std::int32_t>(overstep.GetValue()) << HtmlCellEnd();
        writer << HtmlCellBegin(L"") << threshold << HtmlCellEnd();
        writer << HtmlCellBegin(L"") << overstep.GetSpeeds().ToString() << HtmlCellEnd();
        const VGpsPoint point = dataSet.GetGpsPoint(overstep.GetAbsCoord());
        WriteGpsCell(writer, point.hasLatitude, point.latitude * degrees, 6);
        WriteGpsCell(writer, point.hasLongitude, point.longitude * degrees, 6);
        WriteGpsCell(writer, point.hasAltitude, point.altitude, 2);
        writer << HtmlRowEnd();
        writer.WriteNewLines(2);
    }
    writer.WriteNewLines(1);
    writer << L"</tbody></table>";
    writer.WriteNewLines(1);
    return section.Finish(output);
}

// Returns the same stream so that calls can be chained. The caller opens and closes the cell
// around the name.
VUtf8Stream& WriteJointTypeText(VUtf8Stream& stream, std::int32_t jointType)
{
    stream << GetJointTypeName(jointType);
    stream.Flush();
    return stream;
}
