#include "calclib/situation/situation.h"

#include "baselib/log/log.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/options/detectoptions.h"
#include "t6flib/coords/tracktexts.h"
#include "t6flib/coords/waycoord.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace {

using VLiveFrames = VSituation::VLiveFrames;
using VSamples = VZeroLineTraits::VSamples;

// Elevations from this many significant samples on build a level curve without a passport one.
constexpr std::size_t MIN_SIGNIFICANT_LEVELS = 100;
// The shortest transition and arc of the automatic marking, m.
constexpr double MIN_ELEMENT_LENGTH = 10;

// The point lists of a region that the build of its element takes.
struct VRegionSamples
{
    VSamples levels;
    VSamples riches;
    VSamples secondRiches;
    VSamples marks;
    VSamples dppCounts;

    // The alignment sample (the curvature channel on the alignment scale, else the alignments'
    // mean), the curve mark and the DPP count of the frame.
    void AddFrame(const VLiveParameter& frame)
    {
        riches.push_back({frame.coord, GetCurvAsRichSample(frame).value});
        marks.push_back({frame.coord, double(frame.marks.curveSide)});
        dppCounts.push_back({frame.coord, double(frame.dpp)});
    }

    // The lists were filled in ride order; a region ridden towards decreasing coordinates is
    // turned round, so that every list ascends.
    void Order(const VLiveFrames& frames)
    {
        if (frames.back()->coord > frames.front()->coord)
            return;
        for (VSamples* list : {&levels, &riches, &secondRiches, &marks, &dppCounts})
            std::reverse(list->begin(), list->end());
    }
};

VInterval RegionRange(const VLiveFrames& frames)
{
    const double first = frames.front()->coord;
    const double last = frames.back()->coord;
    return VInterval(std::min(first, last), std::max(first, last), true, true);
}

// "12:345 : 12:456 [лев.]" of the region's first and last frame and the curve's side.
std::wstring RegionText(const VSituation& situation, const VLiveFrames& frames, std::int32_t side)
{
    return WayCoordToShortString(situation.GetRealCoord(frames.front()->coord)) + L" : " +
           WayCoordToShortString(situation.GetRealCoord(frames.back()->coord)) + L" [" + SideShortName(side) + L"]";
}

// Completes the region at the end the ride cut when the curve goes on there (the sample of that
// end's frame exceeds the limit); answers whether it did.
template <class SampleOf>
bool CompleteWhereCut(VLiveFrames& frames, std::int32_t cut, SampleOf sampleOf, double limit, const wchar_t* kind)
{
    const bool start = cut == 1 && std::fabs(sampleOf(*frames.front()).value) > limit;
    const bool end = cut == 2 && std::fabs(sampleOf(*frames.back()).value) > limit;
    if (!start && !end)
        return false;
    VLogStream(LOG_LEVEL_DEBUG) << (start ? L"Разметка кривой в начале проезда " : L"Разметка кривой в конце проезда ")
                                << kind;
    frames = VSituation::CompleteCutRegion(frames, cut);
    return true;
}

// The build of the region's element from the initial and fit samples; the alignment samples
// serve as curvatures.
VZeroLineBuildInput BuildInput(const VSituation& situation, const VLiveFrames& frames, const VRegionSamples& samples,
                               const VSamples& initial, const VSamples& fit, bool useRepository)
{
    const VInterval range = RegionRange(frames);
    VZeroLineBuildInput input;
    input.initialSamples = initial;
    input.fitSamples = fit;
    input.directions = samples.marks;
    input.dppCounts = samples.dppCounts;
    input.curvatures = samples.riches;
    input.minTransitionLength = MIN_ELEMENT_LENGTH;
    input.minArcLength = MIN_ELEMENT_LENGTH;
    input.speeds = situation.GetSpeedsInRange(range.lower, range.upper);
    input.switchInRange = situation.IsOnSwitch(range).first;
    input.useRepository = useRepository;
    return input;
}

bool WriteZeroLineCsv(const VSituation& situation, const VZeroLine& line, const std::wstring& path)
{
    const std::wstring separator = GetListSeparator() + L" ";
    std::wstring text;
    for (std::uint64_t i = 1; i + 1 < line.GetPointCount(); ++i)
    {
        const point_t& point = line.GetPoint(i);
        text += WayCoordToShortString(situation.GetRealCoord(point.x)) + separator +
                (ClassicFormat(L"%.2f") % point.x).str() + separator + (ClassicFormat(L"%.2f") % point.value).str() +
                separator + std::to_wstring(line.GetPointTag(i)) + L"\r\n";
    }
    text += L"\r\n";
    if (WriteFileAtomically(ToNativePath(path), WStringToCp1251(text)))
        return true;
    VLogStream(LOG_LEVEL_WARN) << (ClassicFormat(L"Не удалось записать файл нулевой линии %1%") % path).str();
    return false;
}

} // namespace

VSituation::VLiveFrames VSituation::CompleteCutRegion(const VLiveFrames& frames, std::int32_t cut)
{
    VLiveFrames completed = frames;
    if (frames.empty() || (cut != 1 && cut != 2))
        return completed;
    const auto mirrored = [](const VLiveParameter& frame, double about) {
        auto copy = boost::make_shared<VLiveParameter>(frame);
        copy->coord = 2 * about - frame.coord;
        return copy;
    };
    if (cut == 1)
        for (const auto& frame : frames)
            completed.push_front(mirrored(*frame, frames.front()->coord));
    else
        for (std::size_t i = frames.size() - 1; i > 0; --i)
            completed.push_back(mirrored(*frames[i], frames.back()->coord));
    return completed;
}

void VSituation::MarkLevelCurveEnds(const VLiveFrames& region, std::int32_t side, std::int32_t cut)
{
    if (region.empty())
        return;
    VLiveFrames frames = region;
    const double limit = 2 * DebugOptionValue<debugtags::CURVE_MEAN_LEVEL_VALUE>();
    const bool completed = CompleteWhereCut(frames, cut, VLevelExtractor{}, limit, L"(уровень)");
    // A completed region has no passport counterpart for its mirrored half: the measured samples
    // alone build it.
    const bool fixed = !DetectOptions().IsPassportAuto() && !completed;
    const auto onCurve = [side](const auto& frame) { return frame->marks.curveSide == side; };
    if (std::none_of(frames.begin(), frames.end(), onCurve))
        return;

    VRegionSamples samples;
    for (const auto& frame : frames)
    {
        // The level times the frame's weight for the side.
        const VPoint level = GetWeightedLevelSample(*frame, side);
        if (level.corrupt)
            continue;
        samples.levels.push_back({level.coordinate, level.value});
        samples.AddFrame(*frame);
    }
    samples.Order(frames);

    const double minLevel = DebugOptionValue<debugtags::MIN_LEVEL>();
    const auto significant = std::count_if(samples.levels.begin(), samples.levels.end(),
                                           [minLevel](const point_t& p) { return std::fabs(p.value) >= minLevel; });
    // The side is the car's, the passport's curves are on the track's sides.
    if (std::size_t(significant) < MIN_SIGNIFICANT_LEVELS &&
        !passportLevelLine.HasPointOfSign(RegionRange(frames), carSideFactor * side))
    {
        VLogStream(LOG_LEVEL_DEBUG) << L"Среднее значение возвышения на участке меньше порога, нулевая линия равна 0: "
                                    << RegionText(*this, frames, side);
        return;
    }
    VLogStream(LOG_LEVEL_DEBUG) << L"Построение нулевых линий для кривой (уровень): "
                                << RegionText(*this, frames, side);
    workLevelLine.Build(BuildInput(*this, frames, samples, samples.levels, samples.levels, fixed));
    RecordLine(VSituationMarkChange::VKind::LEVEL_LINE, workLevelLine);
}

void VSituation::MarkPlanCurveEnds(const VLiveFrames& region, std::int32_t side, std::int32_t cut)
{
    if (region.empty())
        return;
    VLiveFrames frames = region;
    const double range = HasSpeeds() ? DebugOptionValue<debugtags::CURVE_DETECTION_RANGE_HIGH>()
                                     : DebugOptionValue<debugtags::CURVE_DETECTION_RANGE_LOW>();
    // A lambda, not the function's address: the sample is forced inline, which an indirect call
    // cannot be at -O1 (the sanitizer builds).
    const bool completed = CompleteWhereCut(
        frames, cut, [](const VLiveParameter& record) { return GetCurvSample(record); }, 2 * range, L"(план)");
    const bool fixed = !DetectOptions().IsPassportAuto() && !completed;
    if (std::all_of(frames.begin(), frames.end(), [](const auto& frame) { return frame->marks.curveSide == 0; }))
        return;

    VRegionSamples samples;
    for (const auto& frame : frames)
    {
        if (IsOppositeDirection(frame->marks.curveSide, side))
            continue;
        // The second list takes the curvature channel alone.
        samples.secondRiches.push_back({frame->coord, GetSideRichSample(*frame, 0).value});
        samples.AddFrame(*frame);
    }
    if (samples.riches.empty())
        return;
    samples.Order(frames);

    VLogStream(LOG_LEVEL_DEBUG) << L"Построение нулевых линий для кривой (план): " << RegionText(*this, frames, side);
    workPlanLine.Build(BuildInput(*this, frames, samples, samples.riches, samples.secondRiches, fixed));
    RecordLine(VSituationMarkChange::VKind::PLAN_LINE, workPlanLine);
}

void VSituation::ApplyMarkChange(const VSituationMarkChange& change)
{
    switch (change.kind)
    {
    case VSituationMarkChange::VKind::SWITCH_MARK: AddSwitchMark(change.switchMark); break;
    case VSituationMarkChange::VKind::JOINT_MARK: AddJointMark(change.x, change.side); break;
    case VSituationMarkChange::VKind::LEVEL_LINE:
        workLevelLine = *change.line;
        RecordLine(change.kind, workLevelLine);
        break;
    case VSituationMarkChange::VKind::PLAN_LINE:
        workPlanLine = *change.line;
        RecordLine(change.kind, workPlanLine);
        break;
    }
}

bool VSituation::WriteLevelZeroLineCsv(const std::wstring& path) const
{
    return WriteZeroLineCsv(*this, workLevelLine, path);
}

bool VSituation::WritePlanZeroLineCsv(const std::wstring& path) const
{
    return WriteZeroLineCsv(*this, workPlanLine, path);
}

void VSituation::StartRide()
{
    VSituation fresh(*aprinfo);
    fresh.carNumber = carNumber;
    fresh.vpsVendor = vpsVendor;
    fresh.vpsModel = vpsModel;
    fresh.trailType = trailType;
    fresh.SetCarSideFactor(carSideFactor);
    fresh.tripFolder = tripFolder;
    fresh.logName = logName;
    fresh.overrideSpeeds = overrideSpeeds;
    *this = fresh;
}

void VSituation::WriteMarkerLog(const std::wstring& path) const
{
    VUtf8Stream stream(true);
    for (const VWayMarkerList* group : {&aprinfo->markers_passport, &aprinfo->markers})
    {
        // A list without markers is no group.
        if (group->GetCount() == 0)
            continue;
        WriteMarkerGroup(*group, stream);
        stream.WriteNewLines(1);
    }
    stream.SaveToFile(path);
}
