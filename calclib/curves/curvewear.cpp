#include "calclib/curves/curve.h"

#include "calclib/assembly/curvecalc.h"
#include "calclib/curves/picketwear.h"
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/framerecords.h"
#include "calclib/options/calcoptions.h"
#include "calclib/oversteps/railoversteps.h"
#include "calclib/parameters/coordinatespan.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/templateparameter.h"
#include "calclib/situation/situation.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/math/numeric.h"
#include "baselib/math/trackformulas.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The radius of a picket outside every circular part.
constexpr double NO_CURVE_RADIUS = 50000;
// Sections above a wear level must be longer than this (m).
constexpr double EXT_WEAR_MIN_SECTION = 20;
// The highest wear level of GetExtWearSections with all levels (mm): no real wear reaches it,
// and a damaged value far above it must not make a level for every millimetre.
constexpr float EXT_WEAR_TOP_LEVEL = 100;

// A wear value as the evaluation takes it: rounded to whole millimetres, held in single
// precision. The half is added in double: in float the largest value below 0.5 would round up.
float RoundedWear(float value)
{
    return static_cast<float>(Round(value));
}

// Puts the data set's situation back as it was when the evaluation that set its working zero
// lines ends, also by an exception: later queries must not depend on the curve asked last.
class VScopedSituationRestore
{
public:
    explicit VScopedSituationRestore(VSituation& situation) : situation(situation), saved(situation) {}
    ~VScopedSituationRestore() { situation = saved; }
    VScopedSituationRestore(const VScopedSituationRestore&) = delete;
    VScopedSituationRestore& operator=(const VScopedSituationRestore&) = delete;

private:
    VSituation& situation;
    const VSituation saved;
};

// Visits the frames of the coordinates from the lower to (not including) the higher of those of
// frames a and b, along the coordinate, and none from `count` on. The coordinates of a ride
// against the kilometres fall along the frames: there the frames after the lower index up to the
// higher one are visited backwards, so that both rides visit the same places in the same order.
template <class Visit>
void VisitFramesAlong(const VCoordinateParameter& coordinates, std::size_t a, std::size_t b, std::size_t count,
                      Visit visit)
{
    const std::size_t from = std::min(a, b);
    const std::size_t to = std::max(a, b);
    if (!coordinates.IsFalling())
    {
        for (std::size_t f = from; f < std::min(to, count); ++f)
            visit(f);
        return;
    }
    if (count == 0)
        return;
    for (std::size_t f = std::min(to, count - 1); f > from; --f)
        visit(f);
}

// Feeds the wear between the coordinates of frames a and b (VisitFramesAlong) into a picket
// wear detector and drains it: a corrupt value ends the run, the others go in rounded.
template <class Take>
void DetectPicketWear(const VParameter& wear, const VCoordinateParameter& coordinates, std::size_t a,
                      std::size_t b, Take take)
{
    VPicketWearOverstepDetector detector;
    VisitFramesAlong(coordinates, a, b, std::min(wear.GetCount(), coordinates.GetCount()), [&](std::size_t f) {
        if (wear.IsCorrupt(f))
            detector.Flush();
        else
            detector.Put(VPoint(coordinates.GetItem(f), RoundedWear(wear.GetItem(f)), false));
    });
    detector.Flush();
    for (; !detector.GetOutput().empty(); detector.GetOutput().pop_front())
        take(*detector.GetOutput().front());
}

// Mean, deviation from the rounded mean and corrupt share of the frames [i, j] of a parameter.
struct VClosedRangeFigures
{
    double mean = 0;
    double deviation = 0;
    double corruptPercent = 0;
};

VClosedRangeFigures GetClosedRangeFigures(const VParameter& parameter, std::size_t i, std::size_t j)
{
    VClosedRangeFigures figures;
    figures.mean = Round(parameter.GetValidMean(i, j));
    figures.deviation = Round(parameter.GetValidStdDev(i, j, figures.mean));
    if (j >= i)
        figures.corruptPercent = static_cast<float>(100.0 * static_cast<double>(parameter.GetCorruptCount(i, j)) /
                                                    static_cast<double>(j - i + 1));
    return figures;
}

} // namespace

std::deque<boost::shared_ptr<VBasicOverstep>> VCurve::GetWearOversteps(VDataSet& dataSet) const
{
    const std::size_t last = GetPlanMarkCount() - 1;
    const std::uint64_t from = std::min(GetPlanMark(0).index, GetLevelMark(0).index);
    // Marks past the trip's frames take no points there.
    const std::uint64_t end = std::min<std::uint64_t>(
        std::max(GetPlanMark(last).index, GetLevelMark(last).index) + 1, dataSet.GetFrameCount());
    if (wearOversteps && wearOversteps->from == from && wearOversteps->end == end)
        return wearOversteps->oversteps;
    dataSet.Load(UNI_WEAR);
    dataSet.Load(SUM_WEAR);
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    VFrameRecords records(dataSet);
    VCurveCalc zone;
    for (std::uint64_t f = from; f < end; ++f)
    {
        VCurveSample point = records.GetCurveSample(f);
        // Without the curvature the point still lies at its frame's coordinate.
        if (!dataSet.IsLoaded(CURV))
            point.SetPoint(7, VPoint(coordinates.GetItem(f), 0, true));
        zone.PushPoint(point);
    }
    wearOversteps = VKeptWearOversteps{from, end, zone.GetWearOversteps(dataSet.GetSituation())};
    return wearOversteps->oversteps;
}

std::deque<VCurveWearSection> VCurve::GetPicketWear(VDataSet& dataSet) const
{
    if (!dataSet.Load(ABS_COORD))
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Абсолютная координата не загружен";
        return {};
    }
    if (!dataSet.Load(UNI_WEAR) || !dataSet.Load(UNI_WEAR_UNLOADED))
        return {};
    const std::size_t from = GetPlanMark(0).index;
    const std::size_t to = GetPlanMark(GetPlanMarkCount() - 1).index;
    std::deque<VCurveWearSection> sections;
    // A plain pair, not a structured binding: clang 14 cannot capture a binding in the lambda.
    for (const auto& source : {std::pair{UNI_WEAR, 1}, std::pair{UNI_WEAR_UNLOADED, 2}})
    {
        const std::int32_t rail = source.second;
        DetectPicketWear(dataSet.GetParameter(source.first), dataSet.GetAbsCoord(), from, to,
                         [&](const VBasicOverstep& o) {
                             sections.push_back({o.GetStart(), o.GetEnd(), static_cast<std::int32_t>(o.GetDegree()) - 1,
                                                 rail, static_cast<float>(o.GetLeftValue())});
                         });
    }
    return sections;
}

std::vector<VCurvePicketWear> VCurve::GetWearSections(VDataSet& dataSet) const
{
    const std::int32_t widthCode = dataSet.GetWidthSourceCode();
    dataSet.Load(ABS_COORD);
    dataSet.Load(APRINFO);
    dataSet.Load(UNI_WEAR);
    dataSet.Load(UNI_WEAR_UNLOADED);
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();

    // The oversteps read this curve's zero lines; the data set's own lines come back afterwards.
    VSituation& situation = dataSet.GetSituation();
    const VScopedSituationRestore restore(situation);
    std::deque<point_t> planLine;
    for (std::size_t i = 0; i < GetPlanMarkCount(); ++i)
        planLine.push_back({coordinates.GetItem(GetPlanMark(i).index), CurvatureToRich(GetPlanMark(i).value)});
    std::deque<point_t> levelLine;
    for (std::size_t i = 0; i < GetLevelMarkCount(); ++i)
        levelLine.push_back({coordinates.GetItem(GetLevelMark(i).index), GetLevelMark(i).value});
    situation.SetWorkPlanZeroLine(planLine);
    situation.SetWorkLevelZeroLine(levelLine);

    dataSet.Load(widthCode);
    const VParameter& wear = dataSet.GetParameter(UNI_WEAR);
    const VParameter& unloaded = dataSet.GetParameter(UNI_WEAR_UNLOADED);
    const VParameter& width = dataSet.GetParameter(widthCode);
    if (wear.GetCount() == 0 || unloaded.GetCount() == 0 || width.GetCount() == 0)
        return {};

    // The circular parts by their mark spans, with their mean radii.
    struct VPart
    {
        double start;
        double end;
        double radius;
    };
    std::vector<VPart> parts;
    for (std::size_t r = 0; r < GetRadiusCount(); ++r)
    {
        const int radius = static_cast<int>(r);
        const double entry = coordinates.GetItem(GetPlanMark(GetMarkIndex(radius, CURVE_ENTRY_START)).index);
        const double exit = coordinates.GetItem(GetPlanMark(GetMarkIndex(radius, CURVE_EXIT_END)).index);
        parts.push_back({std::min(entry, exit), std::max(entry, exit), GetAvgRadius(dataSet, radius)});
    }

    const std::deque<boost::shared_ptr<VBasicOverstep>> oversteps = GetWearOversteps(dataSet);
    // The marks and a picket's ends come the other way round along the frames of a ride against
    // the kilometres.
    const double first = coordinates.GetItem(GetPlanMark(0).index);
    const double last = coordinates.GetItem(GetPlanMark(GetPlanMarkCount() - 1).index);
    std::vector<VCurvePicketWear> records;
    for (const VPicket& picket : dataSet.GetAprinfo().GetPkList(std::min(first, last), std::max(first, last), true))
    {
        VCurvePicketWear record;
        record.picket = picket;
        const auto [i, j] = FindFrameSpan(coordinates, picket.base, picket.end);

        record.maxWear = GetMaxWearBetween(dataSet, i, j);
        const VClosedRangeFigures wearFigures = GetClosedRangeFigures(wear, i, j);
        record.avgWear = wearFigures.mean;
        record.skoWear = wearFigures.deviation;
        record.wearCorruptPercent = wearFigures.corruptPercent;
        record.maxWearUnloaded = unloaded.GetMaxValid(i, j, 0, 0);
        const VClosedRangeFigures unloadedFigures = GetClosedRangeFigures(unloaded, i, j);
        record.avgWearUnloaded = unloadedFigures.mean;
        record.skoWearUnloaded = unloadedFigures.deviation;
        record.wearUnloadedCorruptPercent = unloadedFigures.corruptPercent;
        record.maxWidth = Round(width.GetMaxValidWithIndex(i, j, nullptr));
        const VClosedRangeFigures widthFigures = GetClosedRangeFigures(width, i, j);
        record.avgWidth = widthFigures.mean;
        record.skoWidth = widthFigures.deviation;
        record.widthCorruptPercent = widthFigures.corruptPercent;

        record.speeds = dataSet.GetAprinfo().GetMaxSpeeds(picket.base, picket.end);
        record.wearSpeeds = record.speeds;

        DetectPicketWear(wear, coordinates, i, j, [&](const VBasicOverstep& o) {
            record.wearLength[o.GetDegree() - 1] += o.GetLength();
            ++record.wearCount[o.GetDegree() - 1];
        });
        DetectPicketWear(unloaded, coordinates, i, j, [&](const VBasicOverstep& o) {
            record.wearUnloadedLength[o.GetDegree() - 1] += o.GetLength();
            ++record.wearUnloadedCount[o.GetDegree() - 1];
        });

        VOverstepSeries inside;
        std::copy_if(oversteps.begin(), oversteps.end(), std::back_inserter(inside), [&](const auto& o) {
            return o->GetAbsCoord() >= picket.base && o->GetAbsCoord() <= picket.end;
        });
        if (!inside.empty())
        {
            const VBasicOverstep& worst = *GetWorstOverstep(inside);
            record.worstValue = worst.GetValue();
            record.worstLength = worst.GetLength();
            record.worstCoord = worst.GetAbsCoord();
            if (worst.HasRestriction())
                record.wearSpeeds = worst.GetRestriction();
        }

        // The radius of the circular part whose mark span holds the picket's middle.
        const double middle = (picket.base + picket.end) / 2;
        const auto part = std::find_if(parts.begin(), parts.end(),
                                       [&](const VPart& p) { return p.start <= middle && middle <= p.end; });
        record.radius = part == parts.end() ? NO_CURVE_RADIUS : part->radius;
        records.push_back(record);
    }
    return records;
}

std::vector<VCurveExtWearSection> VCurve::GetExtWearSections(VDataSet& dataSet, std::int32_t code,
                                                             bool allLevels) const
{
    for (const std::int32_t needed : {std::int32_t{ABS_COORD}, code})
        if (!dataSet.Load(needed))
        {
            VLogStream(LOG_LEVEL_WARN) << NotLoadedMessage(needed);
            return {};
        }
    const VParameter& wear = dataSet.GetParameter(code);
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();

    struct VLevel
    {
        VCurveExtWearSection section;
        bool open = false;
    };
    std::vector<VLevel> levels;
    if (allLevels)
        levels.push_back({VCurveExtWearSection{0, 0, 0, 0, 0}});
    else
    {
        const VCalcOptions& options =
            VSingleton<VCalcOptions>::CheckInitialized(VSingleton<VCalcOptions>::Instance());
        levels.push_back({VCurveExtWearSection{static_cast<float>(options.GetOption(L"EXT_WEAR_THRESHOLD").GetDouble()),
                                               0, 0, 0, 0}});
    }

    std::vector<VCurveExtWearSection> result;
    // Along the coordinate, so that a ride against the kilometres finds the same sections.
    VisitFramesAlong(coordinates, GetPlanMark(0).index, GetPlanMark(GetPlanMarkCount() - 1).index,
                     std::min(wear.GetCount(), coordinates.GetCount()), [&](std::size_t f) {
        const bool corrupt = wear.IsCorrupt(f);
        const float v = RoundedWear(wear.GetItem(f));
        const double x = coordinates.GetItem(f);
        if (allLevels && !corrupt)
            while (v > levels.back().section.threshold + 1 && levels.back().section.threshold < EXT_WEAR_TOP_LEVEL)
                levels.push_back({VCurveExtWearSection{levels.back().section.threshold + 1, 0, 0, 0, 0}});
        for (VLevel& level : levels)
        {
            VCurveExtWearSection& section = level.section;
            if (!corrupt && v > section.threshold)
            {
                if (!level.open)
                {
                    section.start = section.end = section.maxCoord = x;
                    section.maxValue = v;
                    level.open = true;
                    continue;
                }
                section.end = x;
                if (v > section.maxValue)
                {
                    section.maxCoord = x;
                    section.maxValue = v;
                }
            }
            else if (level.open)
            {
                if (section.end - section.start > EXT_WEAR_MIN_SECTION)
                    result.push_back(section);
                section = VCurveExtWearSection{section.threshold, 0, 0, 0, 0};
                level.open = false;
            }
        }
    });
    for (const VLevel& level : levels)
        if (level.open && level.section.end - level.section.start >= EXT_WEAR_MIN_SECTION)
            result.push_back(level.section);
    std::stable_sort(result.begin(), result.end(), [](const VCurveExtWearSection& a, const VCurveExtWearSection& b) {
        return a.start != b.start ? a.start < b.start : a.threshold < b.threshold;
    });
    return result;
}

double VCurve::GetWearLenInRange(VDataSet& dataSet, const VInterval& range, int r) const
{
    if (!dataSet.Load(UNI_WEAR))
        return 0;
    const VParameter& wear = dataSet.GetParameter(UNI_WEAR);
    const std::size_t from = GetPlanMark(GetMarkIndex(r, CURVE_ENTRY_START)).index;
    const std::size_t to = GetPlanMark(GetMarkIndex(r, CURVE_EXIT_END)).index;
    if (from >= to || to >= dataSet.GetFrameCount() || to >= wear.GetCount())
        return 0;
    std::size_t count = 0;
    for (std::size_t f = from; f <= to; ++f)
        if (!wear.IsCorrupt(f) && range.Contains(RoundedWear(wear.GetItem(f))))
            ++count;
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    // Along the track, whichever way the coordinates run.
    const double spacing =
        std::fabs(coordinates.GetItem(to) - coordinates.GetItem(from)) / static_cast<double>(to - from);
    return static_cast<double>(count) * spacing;
}

double VCurve::GetWearLenOver(VDataSet& dataSet, float threshold, int r) const
{
    return GetWearLenInRange(dataSet, VInterval(threshold, DBL_MAX, false, true), r);
}

double VCurve::GetWearUnloadedLenOver(VDataSet& dataSet, float threshold, int r) const
{
    if (!dataSet.Load(ABS_COORD) || !dataSet.Load(UNI_WEAR_UNLOADED))
        return 0;
    const VParameter& wear = dataSet.GetParameter(UNI_WEAR_UNLOADED);
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    const std::size_t from = GetPlanMark(GetMarkIndex(r, CURVE_ENTRY_START)).index;
    const std::size_t to = std::min<std::size_t>(GetPlanMark(GetMarkIndex(r, CURVE_EXIT_END)).index, wear.GetCount());
    double length = 0;
    for (std::size_t f = from + 1; f < to; ++f)
        if (!wear.IsCorrupt(f) && wear.GetItem(f) >= threshold)
            length += std::fabs(coordinates.GetItem(f) - coordinates.GetItem(f - 1));
    return length;
}

double VCurve::GetMaxWearBetween(VDataSet& dataSet, std::size_t from, std::size_t to) const
{
    if (!dataSet.Load(UNI_WEAR))
        return 0;
    const std::size_t frames = dataSet.GetFrameCount();
    if (from >= frames || to >= frames)
        return 0;
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    // From the lower coordinate, whichever way the frames run.
    const double a = coordinates.GetItem(from);
    const double b = coordinates.GetItem(to);
    const VInterval range(std::min(a, b), std::max(a, b), true, false);
    const std::deque<boost::shared_ptr<VBasicOverstep>> oversteps = GetWearOversteps(dataSet);
    const boost::shared_ptr<VBasicOverstep>* largest = nullptr;
    for (const auto& o : oversteps)
        if (range.Contains(o->GetAbsCoord()) && (largest == nullptr || o->GetValue() > (*largest)->GetValue()))
            largest = &o;
    if (largest != nullptr)
        return (*largest)->GetValue();
    return dataSet.GetParameter(UNI_WEAR).GetMaxValid(from, to, 0, 0);
}
