#include "calclib/lirs/lirscomfort.h"

#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirsballast.h"
#include "calclib/lirs/lirscsv.h"
#include "calclib/lirs/lirsprocessor.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/parameters/parametercodes.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

namespace {

// Half the window of the spreads, m.
constexpr double COMFORT_HALF_WINDOW = 50;

const std::vector<std::wstring>& ComfortDeviationColumns()
{
    static const std::vector<std::wstring> columns{
        L"Direction", L"Way", L"Leng", L"Stp",       L"Val",  L"Ugr_max", L"Ugr_avg", L"Uvr_max",
        L"Uvr_avg",   L"Vorg", L"Typ", L"Dv",        L"NeedCheck", L"Corr", L"Prim",  L"s_km",
        L"s_m",       L"e_km", L"e_m", L"spd",       L"Lat",  L"Lon",     L"Alt"};
    return columns;
}

// The comfort indexes of the transitions (even elements) of a curve, or the reason they cannot
// be rated.
std::optional<std::vector<std::pair<std::size_t, double>>> RateTransitions(VDataSet& dataSet, const VCurve& curve,
                                                                          std::wstring& reason)
{
    std::vector<std::pair<std::size_t, double>> indexes;
    try
    {
        for (std::size_t j = 0; j + 1 < curve.GetPlanMarkCount(); ++j)
            if (!VCurve::IsRadiusElement(j))
                indexes.emplace_back(j, curve.GetComfortIndex(dataSet, j));
    }
    catch (const std::exception& e)
    {
        reason = Utf8ToWString(e.what());
        return std::nullopt;
    }
    return indexes;
}

} // namespace

bool IsComfortShortfall(double index)
{
    return std::isnan(index) || index > 1;
}

void VLIRS_Processor::WriteComfortDeviationRow(VLIRS_CSV& table, const ComfortDeviation& deviation)
{
    const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    const std::size_t a = coordinates.FindIndex(deviation.start, false);
    if (a == parameterNoIndex)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось найти индекс начального кадра";
        VLogStream(LOG_LEVEL_DEBUG) << L"AbsCoord: " << deviation.start;
        return;
    }
    const std::size_t b = coordinates.FindIndex(deviation.end, false);
    if (b == parameterNoIndex)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось найти индекс конечного кадра";
        VLogStream(LOG_LEVEL_DEBUG) << L"AbsCoord: " << deviation.end;
        return;
    }
    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    const VParameter& horizontal = dataSet->GetParameter(USK_HOR);
    const VParameter& vertical = dataSet->GetParameter(USK_VERT);
    const VWayCoord start = aprinfo.GetRealCoord(deviation.start);
    const VWayCoord end = aprinfo.GetRealCoord(deviation.end);
    table << VLIRS_CSV::Cell(dataSet->GetDirCode()) << L";" << VLIRS_CSV::Cell(dataSet->GetWayCode()) << L";"
          << (ClassicFormat(L"%.2f;;%.6f;%.6f;%.6f;%.6f;%.6f;;СТО;") % deviation.length % deviation.value %
              horizontal.GetMaxAbs(a, b) % horizontal.GetMeanAbs(a, b) % vertical.GetMaxAbs(a, b) %
              vertical.GetMeanAbs(a, b))
                 .str()
          << deviation.kind << L"0;;;"
          << (ClassicFormat(L"%d;%.0f;%d;%.0f;%.0f;") % start.km % start.m % end.km % end.m %
              std::fabs(dataSet->GetParameter(SPEED).GetMean(a, b)))
                 .str()
          << FormatLatLonAlt(dataSet->GetGpsPoint(deviation.position), false) << L'\n';
}

void VLIRS_Processor::WriteComfortDeviations()
{
    VLIRS_CSV table(PackageInfo, packageFiles, workFolder, L"ikar_ldeviation.csv");
    table.WriteHeader(ComfortDeviationColumns());
    const VOverstepList& oversteps = dataSet->GetOverstepList(COMFORT_INDICATOR_DISCRETE_OVERSTEPS);
    for (std::size_t i = 0; i < oversteps.GetCount(); ++i)
    {
        const VBasicOverstep& overstep = *oversteps.GetItem(i);
        WriteComfortDeviationRow(table, {overstep.GetLength(), overstep.GetValue(), L"Pde;", overstep.GetStart(),
                                         overstep.GetEnd(), overstep.GetAbsCoord()});
    }
    if (dataSet->IsLoaded(CURVE_MARKS))
    {
        const VCurveList& curves = dataSet->GetCurveList(CURVE_MARKS);
        for (std::size_t i = 0; i < curves.GetCount(); ++i)
        {
            const VCurve& curve = curves.GetItem(i);
            if (curve.GetPlanMarkCount() < 2)
                continue;
            std::wstring reason;
            const auto indexes = RateTransitions(*dataSet, curve, reason);
            if (!indexes)
            {
                VLogStream(LOG_LEVEL_ERROR) << L"Не удалось вычислить показатель комфорта кривой " << i + 1 << L": "
                                            << reason;
                continue;
            }
            const double middle = curve.GetMiddleCoord(*dataSet);
            for (const auto& [j, index] : *indexes)
                if (IsComfortShortfall(index))
                    WriteComfortDeviationRow(table, {curve.GetElementLength(*dataSet, j), index, L"Pct;",
                                                     curve.GetElementStartCoord(*dataSet, j),
                                                     curve.GetElementEndCoord(*dataSet, j), middle});
        }
    }
    table.Close(L"Файл отступлений по плавности хода");
    RegisterLirsColumns(*this, ComfortDeviationColumns());
}

namespace {

const std::vector<std::wstring>& ComfortInfoColumns()
{
    static const std::vector<std::wstring> columns{L"Direction", L"Way",     L"num",  L"Km",    L"m",
                                                   L"sm",        L"deltaT",  L"Spd_n", L"nextnum", L"ndat",
                                                   L"fname",     L"Lat",     L"Lon",  L"Alt"};
    return columns;
}

} // namespace

VLIRS_Processor::ComfortInfoCsv::ComfortInfoCsv(VLIRS_Processor& processor, const std::wstring& direction,
                                                const std::wstring& way, double step)
    : processor(processor), table(processor.PackageInfo, processor.packageFiles, processor.workFolder, L"ikarinfo.csv"),
      direction(VLIRS_CSV::Cell(direction)), way(VLIRS_CSV::Cell(way)), step(step)
{
    table.WriteHeader(ComfortInfoColumns());
}

void VLIRS_Processor::ComfortInfoCsv::AddSection(const std::wstring& fileName, const VWayCoord& start, double speed,
                                                 const VGpsPoint& point)
{
    const std::uint64_t number = counter++;
    table << direction << L";" << way << L";"
          << (ClassicFormat(L"%u;%d;%0.0f;0;%0.1f;%0.2f;%u;0;") % number % start.km % start.m % (step * 100) % speed %
              counter)
                 .str()
          << VLIRS_CSV::Cell(fileName) << L";" << FormatLatLonAlt(point, false) << L'\n';
}

void VLIRS_Processor::ComfortInfoCsv::Close()
{
    table.Close(L"Файл данных по плавности хода");
    RegisterLirsColumns(processor, ComfortInfoColumns());
}

double VLIRS_Processor::GetDeviationAround(std::int32_t code, std::size_t frame)
{
    const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    const VParameter& parameter = dataSet->GetParameter(code);
    const std::size_t count = coordinates.GetCount();
    if (count == 0 || parameter.GetCount() != count || frame >= count)
        return 0;
    const double x = coordinates.GetItem(frame);
    // Distances, so that a ride against the kilometres keeps its spreads.
    if (std::fabs(x - coordinates.GetItem(0)) < COMFORT_HALF_WINDOW ||
        std::fabs(coordinates.GetItem(count - 1) - x) < COMFORT_HALF_WINDOW)
        return 0;
    const double mean = parameter.GetMeanAround(frame, 2 * COMFORT_HALF_WINDOW, coordinates);
    const std::size_t a = coordinates.FindIndex(x - COMFORT_HALF_WINDOW, true);
    const std::size_t b = coordinates.FindIndex(x + COMFORT_HALF_WINDOW, true);
    return std::sqrt(parameter.GetVariance(std::min(a, b), std::max(a, b), mean));
}
