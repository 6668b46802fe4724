#include "calclib/lirs/lirscomfort.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirsballast.h"
#include "calclib/lirs/lirscsv.h"
#include "calclib/lirs/lirskmsections.h"
#include "calclib/lirs/lirsprocessor.h"
#include "calclib/lirs/lirstapefields.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>

namespace {

// Half the window of the spreads, m.
constexpr double COMFORT_HALF_WINDOW = 50;
constexpr std::size_t COMFORT_RECORD_SIZE = 16;
const wchar_t* const COMFORT_DATA_OBJECT = L"Файл данных по плавности хода";

// The frames [first, last] of the spread window of a frame, 50 m either side; false where the
// spread is 0: no coordinates or a frame within 50 m of the trip's ends (distances, so that a
// ride against the kilometres keeps its spreads). A parameter of another length than the
// coordinates has no spread either.
bool FindSpreadFrames(const VTemplateParameter<double>& coordinates, std::size_t frame, std::size_t& first,
                      std::size_t& last)
{
    const std::size_t count = coordinates.GetCount();
    if (count == 0 || frame >= count)
        return false;
    const double x = coordinates.GetItem(frame);
    if (std::fabs(x - coordinates.GetItem(0)) < COMFORT_HALF_WINDOW ||
        std::fabs(coordinates.GetItem(count - 1) - x) < COMFORT_HALF_WINDOW)
        return false;
    const std::size_t a = coordinates.FindIndex(x - COMFORT_HALF_WINDOW, true);
    const std::size_t b = coordinates.FindIndex(x + COMFORT_HALF_WINDOW, true);
    first = std::min(a, b);
    last = std::max(a, b);
    return true;
}

// The spread of a channel frame after frame: the sums of the window's values and of their
// squares are kept as the window slides, so that a frame costs the frames that enter and leave
// the window rather than all of its 400. The sums are kept in extended precision, so that the
// stored fields are those of the direct formula (GetDeviationAround).
class VSpreadWindow
{
public:
    VSpreadWindow(const VParameter& parameter, const VTemplateParameter<double>& coordinates)
        : parameter(parameter), matches(parameter.GetCount() == coordinates.GetCount())
    {
    }

    // The spread over the frames [a, b] that FindSpreadFrames gave; 0 without them.
    double At(bool found, std::size_t a, std::size_t b)
    {
        if (!found || !matches || a >= b)
            return 0;
        Move(a, b);
        if (nonFinite != 0)
            return std::numeric_limits<double>::quiet_NaN();
        const auto n = static_cast<long double>(b - a + 1);
        // The mean of the window is 0 where it leaves the channel's data, as GetMean has it.
        const long double mean = parameter.IsInsideData(a) && parameter.IsInsideData(b) ? sum / n : 0;
        const long double variance = (squares - 2 * mean * sum + n * mean * mean) / n;
        return variance > 0 ? std::sqrt(static_cast<double>(variance)) : 0;
    }

private:
    void Take(std::size_t k, int sign)
    {
        const long double v = parameter.GetItem(k);
        if (!std::isfinite(v))
        {
            nonFinite += sign;
            return;
        }
        sum += sign * v;
        squares += sign * v * v;
    }

    void Move(std::size_t a, std::size_t b)
    {
        if (empty || a < first || b < last || a > last)
        {
            sum = squares = 0;
            nonFinite = 0;
            for (std::size_t k = a; k <= b; ++k)
                Take(k, 1);
        }
        else
        {
            for (std::size_t k = first; k < a; ++k)
                Take(k, -1);
            for (std::size_t k = last + 1; k <= b; ++k)
                Take(k, 1);
        }
        empty = false;
        first = a;
        last = b;
    }

    const VParameter& parameter;
    bool matches;
    bool empty = true;
    std::size_t first = 0;
    std::size_t last = 0;
    long double sum = 0;
    long double squares = 0;
    std::int64_t nonFinite = 0;
};

// An acceleration of the data files: its value and its spread over 100 m, no value where the
// channel is flagged corrupt.
struct VComfortChannel
{
    VComfortChannel(const VParameter& parameter, const VTemplateParameter<double>& coordinates, std::int32_t code)
        : parameter(parameter), window(parameter, coordinates), value(GetParameterTitle(code)),
          spread(GetParameterTitle(code))
    {
    }

    const VParameter& parameter;
    VSpreadWindow window;
    VLIRS_FieldEncoder value;
    VLIRS_FieldEncoder spread;
};

[[noreturn]] void RefuseDataFile(const std::wstring& name)
{
    throw VSimpleException(L"Ошибка", L"Не удалось создать файл " + name, V_SOURCE);
}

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
    catch (const VException& e)
    {
        reason = e.GetFullDescription();
        return std::nullopt;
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
    table.Close(COMFORT_DATA_OBJECT);
    RegisterLirsColumns(processor, ComfortInfoColumns());
}

double VLIRS_Processor::GetDeviationAround(std::int32_t code, std::size_t frame)
{
    const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    const VParameter& parameter = dataSet->GetParameter(code);
    std::size_t a = 0;
    std::size_t b = 0;
    if (parameter.GetCount() != coordinates.GetCount() || !FindSpreadFrames(coordinates, frame, a, b))
        return 0;
    const double mean = parameter.GetMeanAround(frame, 2 * COMFORT_HALF_WINDOW, coordinates);
    return std::sqrt(parameter.GetVariance(a, b, mean));
}

void VLIRS_Processor::WriteComfortData()
{
    VDataSet& data = *dataSet;
    const VTemplateParameter<double>& coordinates = data.GetAbsCoord();
    // A trip of fewer than two frames has no step.
    ComfortInfoCsv index(*this, data.GetDirCode(), data.GetWayCode(),
                         coordinates.GetCount() > 1 ? coordinates.GetAverageStep() : 0);
    std::vector<VComfortChannel> channels;
    channels.reserve(3);
    for (const std::int32_t code : {USK_LINEAR, USK_HOR, USK_VERT})
        channels.emplace_back(data.GetParameter(code), coordinates, code);
    const VParameter& speed = data.GetParameter(SPEED);
    VLIRS_FieldEncoder speedField(GetParameterTitle(SPEED), 10.0f);

    TapeinfoDat file;
    std::string records;
    std::uint16_t number = 0;
    for (const VLIRS_KmSection& section : CutKmSections(data, std::nullopt))
    {
        const std::int32_t km = section.start.km;
        const std::wstring name = (ClassicFormat(L"ikar_%d_%d_0.dat") % km % number).str();
        if (!file.Open(workFolder + WStringToUtf8(name)))
            RefuseDataFile(name);
        const std::size_t first =
            coordinates.FindIndex(data.GetAprinfo().GetAbsCoord(section.start, true), true);
        index.AddSection(name, section.start, first < speed.GetCount() ? std::fabs(speed.GetItem(first)) : 0,
                         data.GetGpsPointAt(section.first));
        ++number;

        const std::vector<bool> crossovers =
            sidewaysLoaded ? data.GetSideways().GetCrossoverFlags(section.first, section.end - 1) : std::vector<bool>();
        records.assign((section.end - section.first) * COMFORT_RECORD_SIZE, '\0');
        for (std::size_t i = section.first; i < section.end; ++i)
        {
            char* record = records.data() + (i - section.first) * COMFORT_RECORD_SIZE;
            if (!crossovers.empty() && crossovers[i - section.first])
            {
                for (std::size_t field = 0; field < COMFORT_RECORD_SIZE / 2; ++field)
                    PutLirsField(record + 2 * field, LIRS_NO_VALUE);
                continue;
            }
            std::size_t a = 0;
            std::size_t b = 0;
            const bool window = FindSpreadFrames(coordinates, i, a, b);
            for (std::size_t k = 0; k < channels.size(); ++k)
            {
                VComfortChannel& channel = channels[k];
                const bool valid = i < channel.parameter.GetCount() && !channel.parameter.IsCorrupt(i);
                PutLirsField(record + 2 * k, valid ? channel.value.Encode(channel.parameter.GetItem(i)) : LIRS_NO_VALUE);
                PutLirsField(record + 8 + 2 * k,
                             valid ? channel.spread.Encode(channel.window.At(window, a, b)) : LIRS_NO_VALUE);
            }
            PutLirsField(record + 6, LIRS_NO_VALUE);
            const bool speedValid = i < speed.GetCount() && !speed.IsCorrupt(i);
            PutLirsField(record + 14, speedValid ? speedField.Encode(speed.GetItem(i)) : LIRS_NO_VALUE);
        }
        // Each file is listed and registered once it is in place, so a file that failed never is.
        file.Write(records.data(), records.size());
        if (!file.Close())
            RefuseDataFile(name);
        packageFiles.push_back(name);
        AddBlockFile(km, name, COMFORT_DATA_OBJECT, L"dat", L"Данные");
    }
    index.Close();
}
