#pragma once

#include "baselib/math/trackformulas.h"
#include "baselib/signal/point.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/options/option.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

// The parameter sources of the detectors: each turns a frame record into one sample of the
// quantity a detector watches, choosing the channel by the process's detection options at each
// call. A sample takes the record's current coordinate, crossover byte (so a sample inside a
// crossover is never valid), odometer, rail-profile codes, satellite position and sample time.
// A quantity switched off gives 0, corrupt. Side: -1 left rail, +1 right rail, 0 none.

// What every source reads of the options and of its record, here so that the sources are
// inline and a source of a stamped record costs its few instructions and no call.
namespace sampling {

// The gauge WIDTH_SOURCE names; any other value takes the smallest valid gauge.
enum class VWidthChoice
{
    STANDARD,
    PPR,
    FRONT,
    BACK,
    AUTOMATIC,
    SMALLEST
};

// The clock DATE_TIME_SOURCE names; any other value takes the ride's start.
enum class VTimeChoice
{
    SYSTEM,
    COMPUTER,
    SATELLITE,
    AUTOMATIC,
    START
};

// The change count of options never taken: the count only grows from 0, so it never gets there.
inline constexpr std::uint64_t NEVER_TAKEN = std::numeric_limits<std::uint64_t>::max();

// Rail pairs are left, right; source triples standard, rail profile, the outside system.
using VRailFlags = std::array<bool, 2>;

// The sources' options as they use them: each switch whether it is "Да", each source option as
// its choice, and the options' change count when they were taken. One per thread: threads never
// share what they take.
struct VSourceOptions
{
    bool level = false;
    bool curv = false;
    VRailFlags pit{};
    VRailFlags rich{};
    bool width = false;
    bool widthFront = false;
    bool widthBack = false;
    bool widthPpr = false;
    VWidthChoice widthSource = VWidthChoice::SMALLEST;
    // Index of the source in the triples; 3 for another source.
    std::size_t zazorSource = 3;
    std::size_t temperatureSource = 3;
    std::array<VRailFlags, 3> zazor{};
    std::array<VRailFlags, 3> temperature{};
    // Rail profile, its working face, the standard sensors.
    std::size_t wearSource = 2;
    std::array<VRailFlags, 3> wear{};
    VRailFlags extWear{};
    VRailFlags canting{};
    VRailFlags npk{};
    bool p50Correction = false;
    // DIFF_WIDTH_USE_PPR: 1 "Да", 0 another value, -1 while the calculation options lack it (a
    // call then asks for it anew and fails as the lookup does).
    std::int8_t diffWidthUsePpr = -1;
    VTimeChoice timeSource = VTimeChoice::START;
    // The gap validators judge a gap without a second indication corrupt.
    bool zazorCorruptDetection = false;
    std::uint64_t takenAt = NEVER_TAKEN;
};

extern constinit thread_local VSourceOptions sourceOptions;

// Takes the options anew into this thread's sourceOptions, marked with the change count.
[[gnu::noinline]] void TakeSourceOptions(std::uint64_t count);

// The options as taken anew whenever an option has changed since (by the options' change count),
// so that a source reads its options as plain flags.
[[gnu::always_inline]] inline const VSourceOptions& Options()
{
    const std::uint64_t count = VOption::GetChangeCount();
    if (sourceOptions.takenAt != count) [[unlikely]]
        TakeSourceOptions(count);
    return sourceOptions;
}

[[gnu::always_inline]] inline VPoint SampleAt(const VLiveParameter& record, double value, bool corrupt,
                                              std::uint32_t time)
{
    return VPoint(record.coord, value, corrupt, record.onCrossover != 0, int(record.dpp),
                  record.pprFrameCode.GetValue(), record.pprFileCode.GetValue(), record.gpsLatitude.GetValue(),
                  record.gpsLongitude.GetValue(), record.gpsAltitude.GetValue(), time);
}

// The sample of a record without its source context: the time is worked out there, out of line,
// so that a source of a stamped record calls nothing.
[[gnu::noinline]] VPoint UnstampedSample(const VLiveParameter& record, double value, bool corrupt);

[[gnu::always_inline]] inline VPoint Sample(const VLiveParameter& record, double value, bool corrupt)
{
    if (!record.sourceContext) [[unlikely]]
        return UnstampedSample(record, value, corrupt);
    return SampleAt(record, value, corrupt, record.sourceContext->sampleTime);
}

template <class T>
[[gnu::always_inline]] inline VPoint ChannelSample(const VLiveParameter& record, const VConstParamChecker<T>& channel)
{
    return Sample(record, channel.GetValue(), channel.IsCorrupt());
}

[[gnu::always_inline]] inline VPoint Off(const VLiveParameter& record)
{
    return Sample(record, 0, true);
}

[[gnu::always_inline]] inline VPoint Switched(const VLiveParameter& record, bool on, const VLiveChannelValue& channel)
{
    return on ? ChannelSample(record, channel) : Off(record);
}

[[gnu::always_inline]] inline VPoint Always(const VLiveParameter& record, const VLiveChannelValue& channel)
{
    return Sample(record, channel.GetValue(), false);
}

// The level weight of the curve side times the channel, with USE_LEVEL.
[[gnu::always_inline]] inline VPoint Weighted(const VLiveParameter& record, std::int32_t side,
                                              const VLiveChannelValue& channel)
{
    if (!Options().level)
        return Off(record);
    return Sample(record, record.LevelWeight(side).GetValue() * channel.GetValue(), channel.IsCorrupt());
}

// The rail of a side: 0 left for -1, 1 right for +1; 2 for any other side.
[[gnu::always_inline]] inline std::size_t RailOf(std::int32_t side)
{
    return side == -1 ? 0 : side == 1 ? 1 : 2;
}

// The situation's answers at x for a record without a context of its coordinate, on the car's
// sides.
[[gnu::noinline]] double SituationWorkLevelNorm(double x);
[[gnu::noinline]] double SituationPassportLevelNorm(double x);
[[gnu::noinline]] double SituationPlanZeroLine(double x);
[[gnu::noinline]] std::int32_t SituationPassportCurveSign(double x);
[[gnu::noinline]] double SituationWearCorrection(double x);

// The context of the record while it belongs to the record's coordinate, else none.
[[gnu::always_inline]] inline const VSourceContext* ContextAt(const VLiveParameter& record)
{
    return record.sourceContext && record.sourceContext->coord == record.coord ? &*record.sourceContext : nullptr;
}

// The outer rail of a curve side: the left one for +1, the right one for -1; 2 on a straight.
[[gnu::always_inline]] inline std::size_t OuterRail(std::int32_t curveSide)
{
    return RailOf(-curveSide);
}

[[gnu::always_inline]] inline double WearCorrection(const VLiveParameter& record)
{
    const VSourceContext* context = ContextAt(record);
    return context != nullptr ? context->wearCorrection : SituationWearCorrection(record.coord);
}

[[gnu::always_inline]] inline double WorkLevelNorm(const VLiveParameter& record)
{
    const VSourceContext* context = ContextAt(record);
    return context != nullptr ? context->workLevelNorm : SituationWorkLevelNorm(record.coord);
}

[[gnu::always_inline]] inline double PassportLevelNorm(const VLiveParameter& record)
{
    const VSourceContext* context = ContextAt(record);
    return context != nullptr ? context->passportLevelNorm : SituationPassportLevelNorm(record.coord);
}

[[gnu::always_inline]] inline double PlanZeroLine(const VLiveParameter& record)
{
    const VSourceContext* context = ContextAt(record);
    return context != nullptr ? context->planZeroLine : SituationPlanZeroLine(record.coord);
}

[[gnu::always_inline]] inline std::int32_t PassportCurveSign(const VLiveParameter& record)
{
    const VSourceContext* context = ContextAt(record);
    return context != nullptr ? context->passportCurveSign : SituationPassportCurveSign(record.coord);
}

// A wear channel less the correction, never below 0; off when its option is.
[[gnu::always_inline]] inline VPoint CorrectedWear(const VLiveParameter& record, bool on,
                                                   const VLiveChannelValue& channel, double correction)
{
    if (!on)
        return Off(record);
    return Sample(record, std::max(channel.GetValue() - correction, 0.0), channel.IsCorrupt());
}

// The curvature from a curvature channel and two alignment channels of the same base.
[[gnu::always_inline]] inline VPoint CurvOrRich(const VLiveParameter& record, const VLiveChannelValue& curv,
                                                const VLiveChannelValue& left, const VLiveChannelValue& right)
{
    const VSourceOptions& o = Options();
    if (o.curv && !curv.IsCorrupt())
        return ChannelSample(record, curv);
    if (o.rich[0] && o.rich[1])
        return Sample(record, RichToCurvature((left.GetValue() + right.GetValue()) / 2.0f),
                      left.IsCorrupt() || right.IsCorrupt());
    return Off(record);
}

// The curve side by the options already taken.
[[gnu::always_inline]] inline std::int32_t CurveSide(const VLiveParameter& record, const VSourceOptions& o)
{
    return o.curv ? record.marks.curveSide : PassportCurveSign(record);
}

// A sample's value and flag before they become a sample.
struct VSampleValue
{
    double value;
    bool corrupt;
};

// VRichExtractor's value and flag.
[[gnu::always_inline]] inline VSampleValue RichOf(const VLiveParameter& record, const VSourceOptions& o,
                                                  std::int32_t side)
{
    const bool left = o.rich[0];
    const bool right = o.rich[1];
    const VSampleValue off{0, true};
    if (side == -1)
        return left ? VSampleValue{record.richLeft.GetValue(), record.richLeft.IsCorrupt()} : off;
    if (side == 1)
        return right ? VSampleValue{record.richRight.GetValue(), record.richRight.IsCorrupt()} : off;
    const bool takeLeft = left && !record.richLeft.IsCorrupt();
    const bool takeRight = right && !record.richRight.IsCorrupt();
    if (!takeLeft && !takeRight)
        return off;
    double sum = 0;
    if (takeLeft)
        sum += record.richLeft.GetValue();
    if (takeRight)
        sum += record.richRight.GetValue();
    return {sum / (int(takeLeft) + int(takeRight)), false};
}

// The gauge the options choose at the record's speed.
[[gnu::always_inline]] inline VWidthChoice WidthChoice(const VLiveParameter& record, const VSourceOptions& o)
{
    if (o.widthSource == VWidthChoice::AUTOMATIC)
        return record.speed > 0 ? VWidthChoice::BACK : VWidthChoice::FRONT;
    return o.widthSource;
}

// The smallest of the valid enabled gauges; none: 0, corrupt.
[[gnu::always_inline]] inline VSampleValue MinWidth(const VLiveParameter& record, const VSourceOptions& o)
{
    bool any = false;
    float smallest = 0;
    // Each gauge in turn, without a list of them to walk.
    const auto take = [&](bool on, const VLiveChannelValue& channel) {
        if (on && !channel.IsCorrupt())
        {
            smallest = any ? std::min(smallest, channel.GetValue()) : channel.GetValue();
            any = true;
        }
    };
    take(o.width, record.width);
    take(o.widthFront, record.widthFront);
    take(o.widthBack, record.widthBack);
    take(o.widthPpr, record.ppr.Channel(1));
    return any ? VSampleValue{smallest, false} : VSampleValue{0, true};
}

// VWidthExtractor's flag.
[[gnu::always_inline]] inline bool WidthCorrupt(const VLiveParameter& record, const VSourceOptions& o)
{
    switch (WidthChoice(record, o))
    {
    case VWidthChoice::STANDARD: return !o.width || record.width.IsCorrupt();
    case VWidthChoice::PPR: return !o.widthPpr || record.ppr.Channel(1).IsCorrupt();
    case VWidthChoice::FRONT: return !o.widthFront || record.widthFront.IsCorrupt();
    case VWidthChoice::BACK: return !o.widthBack || record.widthBack.IsCorrupt();
    default: return MinWidth(record, o).corrupt;
    }
}

} // namespace sampling

// The record's curve side when USE_CURV is on, else the passport curve sign at its coordinate on
// the car's sides.
inline std::int32_t GetCurveSide(const VLiveParameter& record);

// Seconds since 1970 of the record by DATE_TIME_SOURCE, judged against the clock `now`.
std::uint32_t GetSampleTime(const VLiveParameter& record, std::uint32_t now);
std::uint32_t GetSampleTime(const VLiveParameter& record);
// Works out once for the frame what its sources share (the sample time, and the situation's
// level norms, plan zero line, passport curve sign and wear correction at the record's
// coordinate) and keeps it in the record: the sources then take it from there instead of reading
// the option, the clock and the situation for each sample. The chain calls it when the record is
// filled, before the detectors read the frame (and after the ride's satellite time base is
// stored). A source of a record without it works everything out itself; one of a record whose
// coordinate has moved since takes the time from it and asks the situation again. The situation's
// answers of the coordinate stamped last on the thread are kept for the next frame at the same
// coordinate, while the situation is the same object at the same revision and no option changed.
void StampSourceContext(VLiveParameter& record, std::uint32_t now);
void StampSourceContext(VLiveParameter& record);

// The gauge source for the tapes: "авто (сзади)" or "авто (спереди)" by the speed under "авто",
// else the option's value.
std::wstring GetWidthSourceText(float speed);

// Channel level with USE_LEVEL.
struct VLevelExtractor
{
    VPoint operator()(const VLiveParameter& record) const;
};

// Pit left (-1) or right (+1) with USE_PIT_LEFT / USE_PIT_RIGHT; off for side 0.
struct VPitExtractor
{
    std::int32_t side = 0;
    VPoint operator()(const VLiveParameter& record) const;
};

// Alignment left (-1) or right (+1) with USE_RICH_LEFT / USE_RICH_RIGHT; side 0 the mean of the
// valid enabled sides, corrupt when there is none.
struct VRichExtractor
{
    std::int32_t side = 0;
    VPoint operator()(const VLiveParameter& record) const;
};

// The gauge by WIDTH_SOURCE: standard, front, back, rail-profile, "авто" (back while the speed is
// above 0, else front) or the smallest valid one.
struct VWidthExtractor
{
    VPoint operator()(const VLiveParameter& record) const;
};

// Level family, all with USE_LEVEL: the mean over the first base (derived 8), the second base
// (16), the third base (18) and the speed base (22).
inline VPoint GetMeanLevelSample(const VLiveParameter& record);
inline VPoint GetSecondLevelSample(const VLiveParameter& record);
inline VPoint GetThirdBaseLevelSample(const VLiveParameter& record);
inline VPoint GetSpeedBaseLevelSample(const VLiveParameter& record);
// The level weight of the curve side (0 none, -1 left, +1 right) times the level or its mean.
inline VPoint GetWeightedLevelSample(const VLiveParameter& record, std::int32_t side);
inline VPoint GetWeightedMeanLevelSample(const VLiveParameter& record, std::int32_t side);
// The level weight of the side, valid.
inline VPoint GetLevelWeightSample(const VLiveParameter& record, std::int32_t side);
// The level less the working level norm at the coordinate.
inline VPoint GetLevelFromWorkNormSample(const VLiveParameter& record);
inline VPoint GetWorkLevelNormSample(const VLiveParameter& record);
// The working less the passport level norm, valid, both on the car's sides.
inline VPoint GetLevelNormDiffSample(const VLiveParameter& record);

// The mean alignment of the side (derived 6 or 7); off for side 0.
inline VPoint GetMeanRichSample(const VLiveParameter& record, std::int32_t side);
// The mean alignment of the side over the second base (derived 23 or 24), as the second level is
// over it; off for side 0.
inline VPoint GetSecondRichSample(const VLiveParameter& record, std::int32_t side);
// VRichExtractor's sample less the plan zero line at the coordinate.
inline VPoint GetRichFromZeroLineSample(const VLiveParameter& record, std::int32_t side);
inline VPoint GetRawCurvSample(const VLiveParameter& record);
// Curvature when USE_CURV is on and it is valid, else with both alignments on the curvature of
// their mean, corrupt when either is; otherwise off. On the measured channels, then on the means
// of the first, the third and the speed base.
inline VPoint GetRawCurvOrRichSample(const VLiveParameter& record);
inline VPoint GetCurvSample(const VLiveParameter& record);
inline VPoint GetThirdBaseCurvSample(const VLiveParameter& record);
inline VPoint GetSpeedBaseCurvSample(const VLiveParameter& record);
// The mean of the valid enabled first-base curvature and the curvatures of the alignment means.
inline VPoint GetMeanCurvSample(const VLiveParameter& record);
// The same choice as GetRawCurvOrRichSample on the alignment scale.
inline VPoint GetCurvAsRichSample(const VLiveParameter& record);
// The valid alignment of the side, else of the other side, else the curvature on the alignment
// scale; side 0 the mean alignment, else the curvature.
inline VPoint GetRichOrCurvSample(const VLiveParameter& record, std::int32_t side);
// The alignment of the side as VRichExtractor gives it; side 0 the curvature on the alignment
// scale, off without USE_CURV.
inline VPoint GetSideRichSample(const VLiveParameter& record, std::int32_t side);

// The wear by WEAR_SOURCE less the wear correction, never below 0; side 0 takes the outer rail
// of the curve (left for +1, right for -1) and gives 0, valid, on a straight.
inline VPoint GetWearSample(const VLiveParameter& record, std::int32_t side);
// The rail-profile wear (2, 3) less the wear correction; side 0 as above by GetCurveSide.
inline VPoint GetPprWearSample(const VLiveParameter& record, std::int32_t side);
// The rail-profile non-working-face wear (10, 11), never below 0.
inline VPoint GetExtWearSample(const VLiveParameter& record, std::int32_t side);
// The rail-profile underslope (4, 5) and inclination (6, 7); side 0: 0, valid.
inline VPoint GetPprCantingSample(const VLiveParameter& record, std::int32_t side);
inline VPoint GetPprNpkSample(const VLiveParameter& record, std::int32_t side);

// Derived channels 1 to 4, always valid.
inline VPoint GetJaggyPlanSample(const VLiveParameter& record);
inline VPoint GetJaggyProfileSample(const VLiveParameter& record);
inline VPoint GetJaggyAccelerationHorizontalSample(const VLiveParameter& record);
inline VPoint GetJaggyAccelerationVerticalSample(const VLiveParameter& record);
// (profile height - its mean) x 10, corrupt when either is.
inline VPoint GetProfileDeviationSample(const VLiveParameter& record);

inline VPoint GetWidthStandardSample(const VLiveParameter& record);
inline VPoint GetWidthFrontSample(const VLiveParameter& record);
inline VPoint GetWidthBackSample(const VLiveParameter& record);
inline VPoint GetPprWidthSample(const VLiveParameter& record);
// The smallest of the valid enabled gauges, valid; none: 0, corrupt.
inline VPoint GetMinWidthSample(const VLiveParameter& record);
// Largest minus smallest of the valid enabled gauge means (derived 9-12); corrupt when fewer
// than three took part.
VPoint GetDiffWidthSample(const VLiveParameter& record);
// The gap by ZAZOR_SOURCE; side 0, a side switched off or an unknown source: -1, corrupt.
inline VPoint GetZazorSample(const VLiveParameter& record, std::int32_t side);
// The rail temperature by TEMPERATURE_SOURCE; otherwise 0, corrupt.
inline VPoint GetTemperatureSample(const VLiveParameter& record, std::int32_t side);
inline VPoint GetKursSample(const VLiveParameter& record);
// Value 0, corrupt when any of the pits, the gauge, the alignments or the level is.
inline VPoint GetGeometryCorruptSample(const VLiveParameter& record);

// The sources, inline.

[[gnu::always_inline]] inline VPoint VLevelExtractor::operator()(const VLiveParameter& record) const
{
    return sampling::Switched(record, sampling::Options().level, record.level);
}

[[gnu::always_inline]] inline VPoint VPitExtractor::operator()(const VLiveParameter& record) const
{
    const sampling::VSourceOptions& o = sampling::Options();
    if (side == -1)
        return sampling::Switched(record, o.pit[0], record.pitLeft);
    if (side == 1)
        return sampling::Switched(record, o.pit[1], record.pitRight);
    return sampling::Off(record);
}

[[gnu::always_inline]] inline VPoint GetMeanLevelSample(const VLiveParameter& record)
{
    return sampling::Switched(record, sampling::Options().level, record.Derived(8));
}

[[gnu::always_inline]] inline VPoint GetSecondLevelSample(const VLiveParameter& record)
{
    return sampling::Switched(record, sampling::Options().level, record.Derived(16));
}

[[gnu::always_inline]] inline VPoint GetThirdBaseLevelSample(const VLiveParameter& record)
{
    return sampling::Switched(record, sampling::Options().level, record.Derived(18));
}

[[gnu::always_inline]] inline VPoint GetSpeedBaseLevelSample(const VLiveParameter& record)
{
    return sampling::Switched(record, sampling::Options().level, record.Derived(22));
}

[[gnu::always_inline]] inline VPoint GetWeightedLevelSample(const VLiveParameter& record, std::int32_t side)
{
    return sampling::Weighted(record, side, record.level);
}

[[gnu::always_inline]] inline VPoint GetWeightedMeanLevelSample(const VLiveParameter& record, std::int32_t side)
{
    return sampling::Weighted(record, side, record.Derived(8));
}

[[gnu::always_inline]] inline VPoint GetLevelWeightSample(const VLiveParameter& record, std::int32_t side)
{
    return sampling::Always(record, record.LevelWeight(side));
}

[[gnu::always_inline]] inline VPoint GetMeanRichSample(const VLiveParameter& record, std::int32_t side)
{
    const sampling::VSourceOptions& o = sampling::Options();
    if (side == -1)
        return sampling::Switched(record, o.rich[0], record.Derived(6));
    if (side == 1)
        return sampling::Switched(record, o.rich[1], record.Derived(7));
    return sampling::Off(record);
}

[[gnu::always_inline]] inline VPoint GetSecondRichSample(const VLiveParameter& record, std::int32_t side)
{
    const sampling::VSourceOptions& o = sampling::Options();
    if (side == -1)
        return sampling::Switched(record, o.rich[0], record.Derived(23));
    if (side == 1)
        return sampling::Switched(record, o.rich[1], record.Derived(24));
    return sampling::Off(record);
}

[[gnu::always_inline]] inline VPoint GetRawCurvSample(const VLiveParameter& record)
{
    return sampling::Switched(record, sampling::Options().curv, record.curv);
}

[[gnu::always_inline]] inline VPoint GetWidthStandardSample(const VLiveParameter& record)
{
    return sampling::Switched(record, sampling::Options().width, record.width);
}

[[gnu::always_inline]] inline VPoint GetWidthFrontSample(const VLiveParameter& record)
{
    return sampling::Switched(record, sampling::Options().widthFront, record.widthFront);
}

[[gnu::always_inline]] inline VPoint GetWidthBackSample(const VLiveParameter& record)
{
    return sampling::Switched(record, sampling::Options().widthBack, record.widthBack);
}

[[gnu::always_inline]] inline VPoint GetPprWidthSample(const VLiveParameter& record)
{
    return sampling::Switched(record, sampling::Options().widthPpr, record.ppr.Channel(1));
}

[[gnu::always_inline]] inline VPoint GetKursSample(const VLiveParameter& record)
{
    return sampling::ChannelSample(record, record.kurs);
}

[[gnu::always_inline]] inline VPoint GetJaggyPlanSample(const VLiveParameter& record)
{
    return sampling::Always(record, record.Derived(1));
}

[[gnu::always_inline]] inline VPoint GetJaggyProfileSample(const VLiveParameter& record)
{
    return sampling::Always(record, record.Derived(2));
}

[[gnu::always_inline]] inline VPoint GetJaggyAccelerationHorizontalSample(const VLiveParameter& record)
{
    return sampling::Always(record, record.Derived(3));
}

[[gnu::always_inline]] inline VPoint GetJaggyAccelerationVerticalSample(const VLiveParameter& record)
{
    return sampling::Always(record, record.Derived(4));
}

[[gnu::always_inline]] inline VPoint GetProfileDeviationSample(const VLiveParameter& record)
{
    const VLiveChannelValue& height = record.Derived(13);
    const VLiveChannelValue& mean = record.Derived(14);
    return sampling::Sample(record, (height.GetValue() - mean.GetValue()) * 10.0, height.IsCorrupt() || mean.IsCorrupt());
}

[[gnu::always_inline]] inline VPoint GetPprCantingSample(const VLiveParameter& record, std::int32_t side)
{
    const std::size_t rail = sampling::RailOf(side);
    if (rail == 2)
        return sampling::Sample(record, 0, false);
    return sampling::Switched(record, sampling::Options().canting[rail], record.ppr.Channel(4 + rail));
}

[[gnu::always_inline]] inline VPoint GetPprNpkSample(const VLiveParameter& record, std::int32_t side)
{
    const std::size_t rail = sampling::RailOf(side);
    if (rail == 2)
        return sampling::Sample(record, 0, false);
    return sampling::Switched(record, sampling::Options().npk[rail], record.ppr.Channel(6 + rail));
}

[[gnu::always_inline]] inline std::int32_t GetCurveSide(const VLiveParameter& record)
{
    return sampling::CurveSide(record, sampling::Options());
}

[[gnu::always_inline]] inline VPoint VRichExtractor::operator()(const VLiveParameter& record) const
{
    const sampling::VSampleValue rich = sampling::RichOf(record, sampling::Options(), side);
    return sampling::Sample(record, rich.value, rich.corrupt);
}

[[gnu::always_inline]] inline VPoint VWidthExtractor::operator()(const VLiveParameter& record) const
{
    const sampling::VSourceOptions& o = sampling::Options();
    switch (sampling::WidthChoice(record, o))
    {
    case sampling::VWidthChoice::STANDARD: return sampling::Switched(record, o.width, record.width);
    case sampling::VWidthChoice::PPR: return sampling::Switched(record, o.widthPpr, record.ppr.Channel(1));
    case sampling::VWidthChoice::FRONT: return sampling::Switched(record, o.widthFront, record.widthFront);
    case sampling::VWidthChoice::BACK: return sampling::Switched(record, o.widthBack, record.widthBack);
    default: return GetMinWidthSample(record);
    }
}

[[gnu::always_inline]] inline VPoint GetMinWidthSample(const VLiveParameter& record)
{
    const sampling::VSampleValue smallest = sampling::MinWidth(record, sampling::Options());
    return sampling::Sample(record, smallest.value, smallest.corrupt);
}

[[gnu::always_inline]] inline VPoint GetZazorSample(const VLiveParameter& record, std::int32_t side)
{
    const sampling::VSourceOptions& o = sampling::Options();
    const std::size_t rail = sampling::RailOf(side);
    if (o.zazorSource < 3 && rail < 2 && o.zazor[o.zazorSource][rail])
    {
        const VLiveChannelValue& channel = o.zazorSource == 0 ? (rail == 0 ? record.zazorLeft : record.zazorRight)
                                           : o.zazorSource == 1 ? record.ppr.Channel(26 + rail)
                                           : rail == 0          ? record.raZazorLeft
                                                                : record.raZazorRight;
        return sampling::ChannelSample(record, channel);
    }
    return sampling::Sample(record, -1, true);
}

[[gnu::always_inline]] inline VPoint GetTemperatureSample(const VLiveParameter& record, std::int32_t side)
{
    const sampling::VSourceOptions& o = sampling::Options();
    const std::size_t rail = sampling::RailOf(side);
    if (o.temperatureSource < 3 && rail < 2 && o.temperature[o.temperatureSource][rail])
    {
        const VLiveChannelValue& channel = o.temperatureSource == 0 ? (rail == 0 ? record.tempLeft : record.tempRight)
                                           : o.temperatureSource == 1 ? record.ppr.Channel(28 + rail)
                                           : rail == 0                ? record.raTempLeft
                                                                      : record.raTempRight;
        return sampling::ChannelSample(record, channel);
    }
    return sampling::Off(record);
}

[[gnu::always_inline]] inline VPoint GetGeometryCorruptSample(const VLiveParameter& record)
{
    const sampling::VSourceOptions& o = sampling::Options();
    const bool corrupt = !o.pit[0] || record.pitLeft.IsCorrupt() || !o.pit[1] || record.pitRight.IsCorrupt() ||
                         sampling::WidthCorrupt(record, o) || !o.rich[0] || record.richLeft.IsCorrupt() || !o.rich[1] ||
                         record.richRight.IsCorrupt() || !o.level || record.level.IsCorrupt();
    return sampling::Sample(record, 0, corrupt);
}

[[gnu::always_inline]] inline VPoint GetLevelFromWorkNormSample(const VLiveParameter& record)
{
    if (!sampling::Options().level)
        return sampling::Off(record);
    return sampling::Sample(record, record.level.GetValue() - sampling::WorkLevelNorm(record), record.level.IsCorrupt());
}

[[gnu::always_inline]] inline VPoint GetWorkLevelNormSample(const VLiveParameter& record)
{
    return sampling::Sample(record, sampling::WorkLevelNorm(record), false);
}

[[gnu::always_inline]] inline VPoint GetLevelNormDiffSample(const VLiveParameter& record)
{
    return sampling::Sample(record, sampling::WorkLevelNorm(record) - sampling::PassportLevelNorm(record), false);
}

[[gnu::always_inline]] inline VPoint GetRichFromZeroLineSample(const VLiveParameter& record, std::int32_t side)
{
    const sampling::VSourceOptions& o = sampling::Options();
    sampling::VSampleValue sample = sampling::RichOf(record, o, side);
    const bool off = side == -1 ? !o.rich[0] : side == 1 ? !o.rich[1] : !o.rich[0] && !o.rich[1];
    if (!off)
        sample.value -= sampling::PlanZeroLine(record);
    return sampling::Sample(record, sample.value, sample.corrupt);
}

[[gnu::always_inline]] inline VPoint GetRawCurvOrRichSample(const VLiveParameter& record)
{
    return sampling::CurvOrRich(record, record.curv, record.richLeft, record.richRight);
}

[[gnu::always_inline]] inline VPoint GetCurvSample(const VLiveParameter& record)
{
    return sampling::CurvOrRich(record, record.Derived(5), record.Derived(6), record.Derived(7));
}

[[gnu::always_inline]] inline VPoint GetThirdBaseCurvSample(const VLiveParameter& record)
{
    return sampling::CurvOrRich(record, record.Derived(17), record.Derived(19), record.Derived(20));
}

[[gnu::always_inline]] inline VPoint GetSpeedBaseCurvSample(const VLiveParameter& record)
{
    return sampling::CurvOrRich(record, record.Derived(21), record.Derived(23), record.Derived(24));
}

[[gnu::always_inline]] inline VPoint GetMeanCurvSample(const VLiveParameter& record)
{
    const sampling::VSourceOptions& o = sampling::Options();
    double sum = 0;
    int count = 0;
    const auto add = [&](bool on, const VLiveChannelValue& channel, bool rich) {
        if (on && !channel.IsCorrupt())
        {
            sum += rich ? RichToCurvature(channel.GetValue()) : channel.GetValue();
            ++count;
        }
    };
    add(o.curv, record.Derived(5), false);
    add(o.rich[0], record.Derived(6), true);
    add(o.rich[1], record.Derived(7), true);
    return count == 0 ? sampling::Off(record) : sampling::Sample(record, sum / count, false);
}

[[gnu::always_inline]] inline VPoint GetCurvAsRichSample(const VLiveParameter& record)
{
    const sampling::VSourceOptions& o = sampling::Options();
    if (o.curv && !record.curv.IsCorrupt())
        return sampling::Sample(record, CurvatureToRich(record.curv.GetValue()), false);
    if (o.rich[0] && o.rich[1])
        return sampling::Sample(record, (record.richLeft.GetValue() + record.richRight.GetValue()) / 2.0f,
                      record.richLeft.IsCorrupt() || record.richRight.IsCorrupt());
    return sampling::Off(record);
}

[[gnu::always_inline]] inline VPoint GetRichOrCurvSample(const VLiveParameter& record, std::int32_t side)
{
    const sampling::VSourceOptions& o = sampling::Options();
    if (const sampling::VSampleValue own = sampling::RichOf(record, o, side); !own.corrupt)
        return sampling::Sample(record, own.value, false);
    if (side != 0)
        if (const sampling::VSampleValue other = sampling::RichOf(record, o, -side); !other.corrupt)
            return sampling::Sample(record, other.value, false);
    return GetSideRichSample(record, 0);
}

[[gnu::always_inline]] inline VPoint GetSideRichSample(const VLiveParameter& record, std::int32_t side)
{
    if (side != 0)
        return VRichExtractor{side}(record);
    VPoint curv = GetRawCurvSample(record);
    curv.value = CurvatureToRich(curv.value);
    return curv;
}

[[gnu::always_inline]] inline VPoint GetWearSample(const VLiveParameter& record, std::int32_t side)
{
    const sampling::VSourceOptions& o = sampling::Options();
    const std::size_t kind = o.wearSource;
    std::size_t rail = sampling::RailOf(side);
    if (side == 0)
        rail = sampling::OuterRail(kind == 2 ? record.marks.curveSide : sampling::CurveSide(record, o));
    if (rail == 2)
        return sampling::Sample(record, 0, false);
    const VLiveChannelValue& channel = kind == 0   ? record.ppr.Channel(2 + rail)
                                       : kind == 1 ? record.ppr.Channel(8 + rail)
                                       : rail == 0 ? record.wearLeft
                                                   : record.wearRight;
    return sampling::CorrectedWear(record, o.wear[kind][rail], channel, sampling::WearCorrection(record));
}

[[gnu::always_inline]] inline VPoint GetPprWearSample(const VLiveParameter& record, std::int32_t side)
{
    const sampling::VSourceOptions& o = sampling::Options();
    const std::size_t rail = side == 0 ? sampling::OuterRail(sampling::CurveSide(record, o)) : sampling::RailOf(side);
    if (rail == 2)
        return sampling::Sample(record, 0, false);
    return sampling::CorrectedWear(record, o.wear[0][rail], record.ppr.Channel(2 + rail), sampling::WearCorrection(record));
}

[[gnu::always_inline]] inline VPoint GetExtWearSample(const VLiveParameter& record, std::int32_t side)
{
    const sampling::VSourceOptions& o = sampling::Options();
    const std::size_t rail = side == 0 ? sampling::OuterRail(sampling::CurveSide(record, o)) : sampling::RailOf(side);
    if (rail == 2)
        return sampling::Sample(record, 0, false);
    return sampling::CorrectedWear(record, o.extWear[rail], record.ppr.Channel(10 + rail), 0);
}
