#include "calclib/dataset/derivedloaders.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/math/trackformulas.h"
#include "baselib/signal/findexcess.h"
#include "calclib/dataset/dataset.h"
#include "calclib/norms/overstepconditions.h"
#include "calclib/options/calcoptions.h"
#include "calclib/oversteps/gaugeoversteps.h"
#include "calclib/parameters/parametercodes.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The gauge channels in the order their window values are taken.
constexpr std::int32_t GAUGE_CHANNELS[] = {WIDTH, WIDTH_FRONT, WIDTH_BACK, PPR_WIDTH};

// A straight-track mean of the gauge difference above this many millimetres points at the
// equipment rather than at the track.
constexpr double STRAIGHT_MEAN_LIMIT = 2;

// The means over frames [from, to] of the gauge channels that are loaded and have no corrupt
// frame there; the rail-profile gauge only with DIFF_WIDTH_USE_PPR on.
std::vector<double> GaugeMeans(VDataSet& dataSet, std::size_t from, std::size_t to, bool usePpr)
{
    std::vector<double> means;
    for (std::int32_t code : GAUGE_CHANNELS)
    {
        if (!dataSet.IsLoaded(code) || (code == PPR_WIDTH && !usePpr))
            continue;
        const VParameter& gauge = dataSet.GetParameter(code);
        if (gauge.GetCorruptCount(from, to) == 0)
            means.push_back(gauge.GetMean(from, to));
    }
    return means;
}

// Fills the parameter of the code frame by frame from the gauge means of the window around each
// frame; fewer than two channels, or a window end that is no frame, give 0 and a flag.
template <class Window, class Combine>
void ComputeFromGaugeMeans(VDataSet& dataSet, std::int32_t code, Window window, Combine combine)
{
    const bool usePpr = VSingleton<VCalcOptions>::Instance().GetOption(L"DIFF_WIDTH_USE_PPR").IsYes();
    const VCoordinateParameter& coordinate = dataSet.GetAbsCoord();
    VParameter& result = dataSet.GetParameter(code);
    result.Create(coordinate.GetCount(), 1, 0.0f);
    for (std::size_t i = 0; i < result.GetCount(); ++i)
    {
        const auto [from, to] = window(coordinate, coordinate.GetItem(i));
        std::vector<double> means;
        if (from < coordinate.GetCount() && to < coordinate.GetCount())
            means = GaugeMeans(dataSet, from, to, usePpr);
        if (means.size() < 2)
            result.GetCorrupt()->Set(i, true);
        else
            result.GetItem(i) = static_cast<float>(combine(means));
    }
    result.ResetCaches();
}

// The population standard deviation of the values.
double StandardDeviation(const std::vector<double>& values)
{
    double mean = 0;
    for (double value : values)
        mean += value / double(values.size());
    double squares = 0;
    for (double value : values)
        squares += (value - mean) * (value - mean);
    return std::sqrt(squares / double(values.size()));
}

// Settings of MAX_DIFF_WIDTH: the radius below which curves are watched and the length a run
// must exceed. The norm document watches sharp curves only, a number every curve.
struct VDiffWidthSettings
{
    double radiusLimit = 650;
    double shortestRun = 5;
};

VDiffWidthSettings DiffWidthSettings()
{
    const VOption& option = VSingleton<VCalcOptions>::Instance().GetOption(L"MAX_DIFF_WIDTH");
    if (option.IsValue(L"-") || option.IsValue(L"УТН-436/р"))
        return {};
    return {50000, 0};
}

// Moves the closed runs that are whole and longer than the shortest run into the list.
void TakeDiffWidthRuns(VFindExcess& finder, VOverstepList& list, double shortestRun, const VSituation& situation)
{
    while (finder.Ready())
    {
        const boost::shared_ptr<VExcess> run = finder.Front();
        if (!run->HasCorrupt() && run->GetLength() > shortestRun)
            list.Add(boost::shared_ptr<VBasicOverstep>(new VDiffWidthOverstep(run, situation)));
        finder.Pop();
    }
}

} // namespace

bool ComputeDiffWidth(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    if (dataSet.IsLoaded(code))
        return true;
    // From the first frame after x - 5 to the last before x + 5.
    auto window = [](const VCoordinateParameter& coordinate, double x)
    { return std::pair(coordinate.FindIndexAfter(x - 5, true), coordinate.FindIndexBefore(x + 5, true)); };
    auto spread = [](const std::vector<double>& means)
    { return *std::max_element(means.begin(), means.end()) - *std::min_element(means.begin(), means.end()); };
    ComputeFromGaugeMeans(dataSet, code, window, spread);
    return true;
}

bool ComputeNshabLirs(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    if (dataSet.IsLoaded(code))
        return true;
    auto window = [](const VCoordinateParameter& coordinate, double x)
    { return std::pair(coordinate.FindIndex(x - 5, false), coordinate.FindIndex(x + 5, false)); };
    ComputeFromGaugeMeans(dataSet, code, window, StandardDeviation);
    return true;
}

bool ComputeZshpLirs(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    if (dataSet.IsLoaded(code))
        return true;
    for (std::int32_t input : {BK_LEFT, BK_RIGHT, RKV_LEFT, RKV_RIGHT, RICH_LEFT, RICH_RIGHT, PIT_LEFT, PIT_RIGHT})
    {
        if (!dataSet.IsLoaded(input))
            return false;
    }
    const VParameter* sensors[] = {&dataSet.GetParameter(RKV_LEFT), &dataSet.GetParameter(RKV_RIGHT),
                                   &dataSet.GetParameter(BK_LEFT), &dataSet.GetParameter(BK_RIGHT)};
    const VParameter* checked[] = {&dataSet.GetParameter(RICH_LEFT), &dataSet.GetParameter(RICH_RIGHT),
                                   &dataSet.GetParameter(PIT_LEFT), &dataSet.GetParameter(PIT_RIGHT)};
    // The mean over the data span: from the first to the last non-zero frame.
    auto spanMean = [](const VParameter& parameter)
    {
        const std::int64_t first = parameter.GetFirstNonZero();
        return first < 0 ? 0.0 : parameter.GetMean(std::size_t(first), std::size_t(parameter.GetLastNonZero()));
    };
    double means[4];
    for (std::size_t k = 0; k < 4; ++k)
        means[k] = spanMean(*sensors[k]);
    const VCoordinateParameter& coordinate = dataSet.GetAbsCoord();
    VParameter& result = dataSet.GetParameter(code);
    result.Create(coordinate.GetCount(), 1, 0.0f);
    for (std::size_t i = 0; i < result.GetCount(); ++i)
    {
        const auto span = coordinate.FindIndexWindow(coordinate.GetItem(i), 10, true);
        const auto from = span.first;
        const auto to = span.second;
        double window[4];
        for (std::size_t k = 0; k < 4; ++k)
            window[k] = sensors[k]->GetMean(from, to) - means[k];
        result.GetItem(i) = static_cast<float>((window[0] + window[1] - window[2] - window[3]) / 2);
        const bool corrupt = std::any_of(std::begin(checked), std::end(checked),
                                         [&](const VParameter* p) { return p->GetCorruptCount(from, to) != 0; });
        result.GetCorrupt()->Set(i, corrupt);
    }
    result.ResetCaches();
    const double mean = spanMean(result);
    for (std::size_t i = 0; i < result.GetCount(); ++i)
        result.GetItem(i) = static_cast<float>(result.GetItem(i) - mean);
    result.ResetCaches();
    return true;
}

bool ComputeDiffWidthOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    VOverstepList& list = dataSet.GetOverstepList(code);
    if (list.IsLoaded())
        return true;
    list.Unload();
    const VDiffWidthSettings settings = DiffWidthSettings();
    const VDiffWidthCondition condition(false);
    const VParameter& difference = dataSet.GetParameter(DIFF_WIDTH);
    const VCoordinateParameter& coordinate = dataSet.GetAbsCoord();
    const VSituation& situation = dataSet.GetSituation();
    const bool marked = dataSet.IsLoaded(CURVE_MARKS);
    VCurveList& curves = dataSet.GetCurveList(CURVE_MARKS);
    VFindExcess finder;
    double straightSum = 0;
    std::size_t straightCount = 0;
    for (std::size_t i = 0; i < difference.GetCount(); ++i)
    {
        const double x = coordinate.GetItem(i);
        const double d = difference.GetItem(i);
        const double radius = marked ? std::fabs(curves.GetModelRadiusAt(i, coordinate)) : situation.GetPlanRadius(x);
        if (!IsValidRadius(radius))
        {
            straightSum += d;
            ++straightCount;
        }
        else if (radius < settings.radiusLimit && situation.IsInsideDirection(x))
        {
            finder.Put(VPoint(x, d, difference.IsCorrupt(i)), condition);
            TakeDiffWidthRuns(finder, list, settings.shortestRun, situation);
        }
    }
    // The last defect of a trip is kept: a run open at the last frame closes there.
    finder.Flush();
    TakeDiffWidthRuns(finder, list, settings.shortestRun, situation);
    list.SetLoaded();
    if (straightCount == 0)
    {
        VLogStream(LOG_LEVEL_DEBUG) << L"Средние отжатия на прямых участках: нет кадров на прямых, среднее не вычислено";
        return true;
    }
    const double mean = straightSum / double(straightCount);
    if (mean > STRAIGHT_MEAN_LIMIT)
    {
        list.SetStatus((boost::wformat(L"Средние отжатия на прямых участках больше порога. Требуется проверка "
                                       L"аппаратуры. [%0.1f мм]") % mean).str());
        VLogStream(LOG_LEVEL_WARN) << list.GetStatus();
    }
    else
        VLogStream(LOG_LEVEL_DEBUG) << (boost::wformat(L"Средние отжатия на прямых участках [%0.1f мм]") % mean).str();
    return true;
}
