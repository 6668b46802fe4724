#include "calclib/dataset/dataset.h"
#include "calclib/dataset/derivedloaders.h"

#include "baselib/core/singleton.h"
#include "baselib/math/angle.h"
#include "calclib/curves/findcurve.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

// A zero value per frame, so that a failed computation still leaves a usable parameter.
VParameter& MakeZeros(VDataSet& dataSet, std::int32_t code)
{
    VParameter& result = dataSet.GetParameter(code);
    result.Create(static_cast<std::size_t>(dataSet.GetFrameCount()), 1, 0.0f);
    return result;
}

// Marks the frames of a proto-curve with its side when it turns far enough over a long enough run.
void MarkCurve(VDataSet& dataSet, const VProtoCurve& curve, VParameter& sections)
{
    const VTemplateParameter<double>& coordinate = dataSet.GetAbsCoord();
    const VParameter& course = dataSet.GetParameter(COURSE);
    const double first = curve.GetPoints().front().coordinate;
    const double last = curve.GetPoints().back().coordinate;
    const std::size_t start = coordinate.FindIndex(first, true);
    const std::size_t end = coordinate.FindIndex(last, true);
    const double turn = std::abs(double(course.GetItem(end)) - course.GetItem(start));
    const VCalcOptions& options = VSingleton<VCalcOptions>::Instance();
    const bool highSpeed = dataSet.GetAprinfo().HasHighSpeedInRange(std::min(first, last), std::max(first, last));
    const double bound =
        VAngle::FromDegMinSec(0, static_cast<int>(options.GetMinCurveAngleBound(highSpeed)), 0).GetRadians();
    const double minLength = options.GetOption(L"MIN_CURVE_LENGTH").GetDouble();
    if (!(turn > bound && curve.GetLength() > minLength))
        return;
    const float side = curve.GetMiddlePoint().value > 0 ? 1.0f : -1.0f;
    for (std::size_t i = start; i <= end && i < sections.GetCount(); ++i)
        sections.GetItem(i) = side;
}

} // namespace

bool ComputeCurveSections(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    if (dataSet.IsLoaded(code))
        return true;
    for (std::int32_t input : {APRINFO, COURSE, AWMA_CURV, ABS_COORD})
        dataSet.Load(input);
    VParameter& sections = MakeZeros(dataSet, code);
    if (!dataSet.IsLoaded(ABS_COORD) || !dataSet.IsLoaded(AWMA_CURV) || !dataSet.IsLoaded(COURSE))
        return false;
    const VParameter& curvature = dataSet.GetParameter(AWMA_CURV);
    const VTemplateParameter<double>& coordinate = dataSet.GetAbsCoord();
    const double range = DebugOptionValue<debugtags::CURVE_DETECTION_RANGE>();
    const std::int64_t firstNonZero = curvature.GetFirstNonZero();
    const std::int64_t lastNonZero = curvature.GetLastNonZero();
    if (firstNonZero < 0)
        return true;
    // A curve under way at the first or the last frame with a value is left out.
    std::size_t from = static_cast<std::size_t>(firstNonZero);
    std::size_t to = static_cast<std::size_t>(lastNonZero);
    while (from < static_cast<std::size_t>(lastNonZero) && std::abs(curvature.GetItem(from)) > std::abs(range))
        ++from;
    while (to > static_cast<std::size_t>(firstNonZero) && std::abs(curvature.GetItem(to)) > std::abs(range))
        --to;
    VFindCurve finder(range);
    for (std::size_t k = from; k < to; ++k)
    {
        finder.Put(VPoint(coordinate.GetItem(k), curvature.GetItem(k)));
        while (finder.Ready())
        {
            MarkCurve(dataSet, finder.Front(), sections);
            finder.Pop();
        }
    }
    return true;
}

bool ComputeLevelWeight(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    if (dataSet.IsLoaded(code))
        return true;
    for (std::int32_t input : {CURVE_SECTIONS, ABS_COORD, MID_CURV, MID_LEVEL})
        dataSet.Load(input);
    VParameter& weight = MakeZeros(dataSet, code);
    if (!dataSet.IsLoaded(ABS_COORD) || !dataSet.IsLoaded(MID_CURV))
        return false;
    const VTemplateParameter<double>& coordinate = dataSet.GetAbsCoord();
    const VParameter& sections = dataSet.GetParameter(CURVE_SECTIONS);
    const VParameter& meanCurvature = dataSet.GetParameter(MID_CURV);
    // Without the mean level the side of the level is unknown: the wrong-side rule is skipped.
    const VParameter* meanLevel = dataSet.IsLoaded(MID_LEVEL) ? &dataSet.GetParameter(MID_LEVEL) : nullptr;
    const double base = DebugOptionValue<debugtags::LEVEL_WEIGHT_BASE>();
    const double scale = DebugOptionValue<debugtags::LEVEL_WEIGHT_SCALE>();
    const bool wrongSideRule = DebugOptionValue<debugtags::ZERO_LEVEL_WEIGHT_ON_WRONG_SIDE>();
    const double threshold = DebugOptionValue<debugtags::WRONG_LEVEL_SIDE_CURVE_THRESHOLD>();
    const std::size_t count = std::min(weight.GetCount(), coordinate.GetCount());
    auto section = [&](std::size_t i) { return i < sections.GetCount() ? std::abs(double(sections.GetItem(i))) : 0.0; };

    // The frames with X[j] - B <= X < X[j] + B, each entering and leaving once.
    std::deque<std::size_t> window;
    double sum = 0;
    std::size_t next = 0;
    for (std::size_t j = 0; j < count; ++j)
    {
        const double x = coordinate.GetItem(j);
        for (; next < count && coordinate.GetItem(next) < x + base; ++next)
        {
            window.push_back(next);
            sum += section(next);
        }
        while (!window.empty() && coordinate.GetItem(window.front()) < x - base)
        {
            sum -= section(window.front());
            window.pop_front();
        }
        double value = window.empty() ? 0.0 : std::min(1.0, std::abs(sum * scale / double(window.size())));
        if (wrongSideRule && meanLevel != nullptr)
        {
            const double side = meanLevel->GetItem(j) >= 0 ? 1.0 : -1.0;
            const double curvature = meanCurvature.GetItem(j);
            if (-threshold > side * curvature)
                value /= std::abs(curvature);
        }
        weight.GetItem(j) = static_cast<float>(value);
    }
    weight.ResetCaches();
    return true;
}

bool ComputeWeightedLevel(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    if (dataSet.IsLoaded(code))
        return true;
    dataSet.Load(LEVEL);
    dataSet.Load(LEVEL_WEIGHT);
    VParameter& weighted = MakeZeros(dataSet, code);
    if (!dataSet.IsLoaded(LEVEL) || !dataSet.IsLoaded(LEVEL_WEIGHT))
        return false;
    const VParameter& level = dataSet.GetParameter(LEVEL);
    const VParameter& weight = dataSet.GetParameter(LEVEL_WEIGHT);
    const std::size_t count = std::min({weighted.GetCount(), level.GetCount(), weight.GetCount()});
    for (std::size_t i = 0; i < count; ++i)
    {
        weighted.GetItem(i) = weight.GetItem(i) * level.GetItem(i);
        weighted.GetCorrupt()->Set(i, level.IsCorrupt(i));
    }
    weighted.ResetCaches();
    return true;
}
