#include "calclib/frames/parametersources.h"

#include "baselib/core/singleton.h"
#include "baselib/core/strhash.h"
#include "baselib/math/trackformulas.h"
#include "baselib/time/timelib.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/situation/situation.h"

#include <boost/format.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <cmath>
#include <ctime>

namespace {

const VOptions& DetectionOptions()
{
    return VSingleton<VDetectOptions>::Instance();
}

const VOptions& CalculationOptions()
{
    return VSingleton<VCalcOptions>::Instance();
}

// An option of a set looked up by the hash of its key: the first lookup remembers the option's
// place in the set, later ones take the option there while it still has that key.
class VOptionKey
{
public:
    explicit VOptionKey(const wchar_t* key, const VOptions& (*set)() = DetectionOptions)
        : hash(HashWString(key)), set(set)
    {
    }
    VOptionKey(const VOptionKey&) = delete;
    VOptionKey& operator=(const VOptionKey&) = delete;

    // The option in the set; nullptr when the set has none of the key.
    const VOption* Find(const VOptions& options) const
    {
        const std::size_t at = place.load(std::memory_order_relaxed);
        if (at < options.GetCount() && options.GetAt(at).GetKeyHash() == hash)
            return &options.GetAt(at);
        for (std::size_t i = 0; i < options.GetCount(); ++i)
            if (options.GetAt(i).GetKeyHash() == hash)
            {
                place.store(i, std::memory_order_relaxed);
                return &options.GetAt(i);
            }
        return nullptr;
    }
    // The option in the set; the set's error when it has none of the key.
    const VOption& In(const VOptions& options) const
    {
        const VOption* option = Find(options);
        return option != nullptr ? *option : options.GetOptionByHash(hash);
    }
    // The option in its own set.
    const VOption* Find() const { return Find(set()); }
    const VOption& Get() const { return In(set()); }

private:
    std::uint64_t hash;
    const VOptions& (*set)();
    mutable std::atomic<std::size_t> place{std::numeric_limits<std::size_t>::max()};
};

// Option keys, and option values by the hashes they are compared with. Pairs are left, right.
struct VHashes
{
    VOptionKey useLevel{L"USE_LEVEL"};
    VOptionKey useCurv{L"USE_CURV"};
    VOptionKey usePit[2] = {VOptionKey{L"USE_PIT_LEFT"}, VOptionKey{L"USE_PIT_RIGHT"}};
    VOptionKey useRich[2] = {VOptionKey{L"USE_RICH_LEFT"}, VOptionKey{L"USE_RICH_RIGHT"}};
    VOptionKey useWidth{L"USE_WIDTH"};
    VOptionKey useWidthFront{L"USE_WIDTH_FRONT"};
    VOptionKey useWidthBack{L"USE_WIDTH_BACK"};
    VOptionKey useWidthPpr{L"USE_WIDTH_PPR"};
    // A calculation option: a process that only detects may have no calculation options.
    VOptionKey diffWidthUsePpr{L"DIFF_WIDTH_USE_PPR", CalculationOptions};
    VOptionKey widthSource{L"WIDTH_SOURCE"};
    VOptionKey zazorSource{L"ZAZOR_SOURCE"};
    VOptionKey temperatureSource{L"TEMPERATURE_SOURCE"};
    VOptionKey dateTimeSource{L"DATE_TIME_SOURCE"};
    // Per source (standard, rail profile, the outside system).
    VOptionKey zazor[3][2] = {{VOptionKey{L"USE_ZAZOR_LEFT"}, VOptionKey{L"USE_ZAZOR_RIGHT"}},
                              {VOptionKey{L"USE_ZAZOR_LEFT_PPR"}, VOptionKey{L"USE_ZAZOR_RIGHT_PPR"}},
                              {VOptionKey{L"USE_ZAZOR_LEFT_RA"}, VOptionKey{L"USE_ZAZOR_RIGHT_RA"}}};
    VOptionKey temperature[3][2] = {{VOptionKey{L"USE_TEMP_LEFT"}, VOptionKey{L"USE_TEMP_RIGHT"}},
                                    {VOptionKey{L"USE_PPR_TEMP_LEFT"}, VOptionKey{L"USE_PPR_TEMP_RIGHT"}},
                                    {VOptionKey{L"USE_RA_TEMP_LEFT"}, VOptionKey{L"USE_RA_TEMP_RIGHT"}}};

    VOptionKey wearSource{L"WEAR_SOURCE"};
    VOptionKey useP50Correction{L"USE_P50_CORRECTION"};
    // Per wear source (rail profile, its working face, the standard sensors).
    VOptionKey wear[3][2] = {{VOptionKey{L"USE_WEAR_LEFT_PPR"}, VOptionKey{L"USE_WEAR_RIGHT_PPR"}},
                             {VOptionKey{L"USE_WEAR_INT_LEFT_PPR"}, VOptionKey{L"USE_WEAR_INT_RIGHT_PPR"}},
                             {VOptionKey{L"USE_WEAR_LEFT"}, VOptionKey{L"USE_WEAR_RIGHT"}}};
    VOptionKey extWear[2] = {VOptionKey{L"USE_WEAR_EXT_LEFT_PPR"}, VOptionKey{L"USE_WEAR_EXT_RIGHT_PPR"}};
    VOptionKey canting[2] = {VOptionKey{L"USE_CANTING_LEFT_PPR"}, VOptionKey{L"USE_CANTING_RIGHT_PPR"}};
    VOptionKey npk[2] = {VOptionKey{L"USE_NPK_LEFT_PPR"}, VOptionKey{L"USE_NPK_RIGHT_PPR"}};

    std::uint64_t yes = HashWString(L"Да");
    std::uint64_t workingFace = HashWString(L"ППР по рабочей грани");
    std::uint64_t standard = HashWString(L"стандарт");
    std::uint64_t front = HashWString(L"спереди");
    std::uint64_t back = HashWString(L"сзади");
    std::uint64_t ppr = HashWString(L"ППР");
    std::uint64_t automatic = HashWString(L"авто");
    std::uint64_t ra = HashWString(L"Радиоавионика");
    std::uint64_t systemTime = HashWString(L"системное время");
    std::uint64_t computerTime = HashWString(L"системное время ПЭВМ-1");
    std::uint64_t gpsTime = HashWString(L"время GPS");
};

const VHashes& H()
{
    static const VHashes hashes;
    return hashes;
}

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
constexpr std::uint64_t NEVER_TAKEN = std::numeric_limits<std::uint64_t>::max();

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
    std::uint64_t takenAt = NEVER_TAKEN;
};

constinit thread_local VSourceOptions sourceOptions;

// Index of a source value among standard, rail-profile and the outside system; 3 for others.
std::size_t SourceIndex(const VHashes& h, std::uint64_t value)
{
    return value == h.standard ? 0 : value == h.ppr ? 1 : value == h.ra ? 2 : 3;
}

[[gnu::noinline]] void TakeSourceOptions(std::uint64_t count)
{
    const VHashes& h = H();
    const auto on = [&h](const VOptionKey& key) { return key.Get().GetValueHash() == h.yes; };
    const auto rails = [&on](const VOptionKey (&keys)[2]) { return VRailFlags{on(keys[0]), on(keys[1])}; };
    const auto value = [](const VOptionKey& key) { return key.Get().GetValueHash(); };
    VSourceOptions taken;
    taken.level = on(h.useLevel);
    taken.curv = on(h.useCurv);
    taken.pit = rails(h.usePit);
    taken.rich = rails(h.useRich);
    taken.width = on(h.useWidth);
    taken.widthFront = on(h.useWidthFront);
    taken.widthBack = on(h.useWidthBack);
    taken.widthPpr = on(h.useWidthPpr);
    const std::uint64_t width = value(h.widthSource);
    taken.widthSource = width == h.standard    ? VWidthChoice::STANDARD
                        : width == h.ppr       ? VWidthChoice::PPR
                        : width == h.front     ? VWidthChoice::FRONT
                        : width == h.back      ? VWidthChoice::BACK
                        : width == h.automatic ? VWidthChoice::AUTOMATIC
                                               : VWidthChoice::SMALLEST;
    taken.zazorSource = SourceIndex(h, value(h.zazorSource));
    taken.temperatureSource = SourceIndex(h, value(h.temperatureSource));
    for (std::size_t source = 0; source < 3; ++source)
    {
        taken.zazor[source] = rails(h.zazor[source]);
        taken.temperature[source] = rails(h.temperature[source]);
        taken.wear[source] = rails(h.wear[source]);
    }
    const std::uint64_t wear = value(h.wearSource);
    taken.wearSource = wear == h.ppr ? 0 : wear == h.workingFace ? 1 : 2;
    taken.extWear = rails(h.extWear);
    taken.canting = rails(h.canting);
    taken.npk = rails(h.npk);
    taken.p50Correction = on(h.useP50Correction);
    const VOption* diffWidthUsePpr = h.diffWidthUsePpr.Find();
    taken.diffWidthUsePpr = diffWidthUsePpr == nullptr ? -1 : diffWidthUsePpr->IsYes() ? 1 : 0;
    const std::uint64_t time = value(h.dateTimeSource);
    taken.timeSource = time == h.systemTime     ? VTimeChoice::SYSTEM
                       : time == h.computerTime ? VTimeChoice::COMPUTER
                       : time == h.gpsTime      ? VTimeChoice::SATELLITE
                       : time == h.automatic    ? VTimeChoice::AUTOMATIC
                                                : VTimeChoice::START;
    taken.takenAt = count;
    sourceOptions = taken;
}

// The options as taken anew whenever an option has changed since (by the options' change count),
// so that a source reads its options as plain flags.
const VSourceOptions& Options()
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

// The sample of a record without its source context: the time is worked out here, out of line,
// so that a source of a stamped record calls nothing.
[[gnu::noinline]] VPoint UnstampedSample(const VLiveParameter& record, double value, bool corrupt)
{
    return SampleAt(record, value, corrupt, GetSampleTime(record));
}

[[gnu::always_inline]] inline VPoint Sample(const VLiveParameter& record, double value, bool corrupt)
{
    if (!record.sourceContext) [[unlikely]]
        return UnstampedSample(record, value, corrupt);
    return SampleAt(record, value, corrupt, record.sourceContext->sampleTime);
}

// The context of the record while it belongs to the record's coordinate, else none.
const VSourceContext* ContextAt(const VLiveParameter& record)
{
    return record.sourceContext && record.sourceContext->coord == record.coord ? &*record.sourceContext : nullptr;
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

// The rail of a side: 0 left for -1, 1 right for +1; 2 for any other side.
std::size_t RailOf(std::int32_t side)
{
    return side == -1 ? 0 : side == 1 ? 1 : 2;
}

// The outer rail of a curve side: the left one for +1, the right one for -1; 2 on a straight.
std::size_t OuterRail(std::int32_t curveSide)
{
    return RailOf(-curveSide);
}

// The wear correction of the rail type at x while USE_P50_CORRECTION is on and the situation is
// installed.
double WearCorrectionAt(double x)
{
    const VSituation& situation = CurrentSituation();
    if (!situation.IsLoaded() || !Options().p50Correction)
        return 0;
    return situation.GetP50Correction(x);
}

double WearCorrection(const VLiveParameter& record)
{
    const VSourceContext* context = ContextAt(record);
    return context != nullptr ? context->wearCorrection : WearCorrectionAt(record.coord);
}

double WorkLevelNorm(const VLiveParameter& record)
{
    const VSourceContext* context = ContextAt(record);
    return context != nullptr ? context->workLevelNorm : CurrentSituation().GetWorkLevelNorm(record.coord);
}

double PassportLevelNorm(const VLiveParameter& record)
{
    const VSourceContext* context = ContextAt(record);
    return context != nullptr ? context->passportLevelNorm : CurrentSituation().GetPassportLevelNorm(record.coord);
}

double PlanZeroLine(const VLiveParameter& record)
{
    const VSourceContext* context = ContextAt(record);
    return context != nullptr ? context->planZeroLine : CurrentSituation().GetPlanZeroLine(record.coord);
}

std::int32_t PassportCurveSign(const VLiveParameter& record)
{
    const VSourceContext* context = ContextAt(record);
    return context != nullptr ? context->passportCurveSign : CurrentSituation().GetPassportCurveSign(record.coord);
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
VPoint CurvOrRich(const VLiveParameter& record, const VLiveChannelValue& curv, const VLiveChannelValue& left,
                  const VLiveChannelValue& right)
{
    const VSourceOptions& o = Options();
    if (o.curv && !curv.IsCorrupt())
        return ChannelSample(record, curv);
    if (o.rich[0] && o.rich[1])
        return Sample(record, RichToCurvature((left.GetValue() + right.GetValue()) / 2.0f),
                      left.IsCorrupt() || right.IsCorrupt());
    return Off(record);
}

VPoint Always(const VLiveParameter& record, const VLiveChannelValue& channel)
{
    return Sample(record, channel.GetValue(), false);
}

VPoint Weighted(const VLiveParameter& record, std::int32_t side, const VLiveChannelValue& channel)
{
    if (!Options().level)
        return Off(record);
    return Sample(record, record.LevelWeight(side).GetValue() * channel.GetValue(), channel.IsCorrupt());
}

// The curve side by the options already taken.
std::int32_t CurveSide(const VLiveParameter& record, const VSourceOptions& o)
{
    return o.curv ? record.marks.curveSide : PassportCurveSign(record);
}

} // namespace

std::int32_t GetCurveSide(const VLiveParameter& record)
{
    return CurveSide(record, Options());
}

namespace {

// The sample time with the clock read only when the source needs it.
template <class Now>
std::uint32_t SampleTime(const VLiveParameter& record, Now now)
{
    const std::uint32_t start = record.startTime;
    const std::uint32_t frame = record.frameTime;
    const std::uint32_t receive = record.receiveTime;
    const VSituation& situation = CurrentSituation();
    // A satellite time that gives no count of seconds (no number, out of range) leaves the start.
    const auto satelliteTime = [&]() {
        const double seconds = WeekSecondsDiff(situation.GetRideTimeBase(), record.gpsTime.GetValue());
        return seconds >= 0 && seconds < 4294967296.0 ? start + std::uint32_t(seconds) : start;
    };
    switch (Options().timeSource)
    {
    case VTimeChoice::SYSTEM: return receive;
    case VTimeChoice::COMPUTER: return frame;
    case VTimeChoice::SATELLITE: return situation.IsLoaded() ? satelliteTime() : start;
    case VTimeChoice::AUTOMATIC:
        if (start <= frame && frame <= now())
            return frame;
        if (record.gpsStatus == 0xFFFF && situation.IsLoaded())
            return satelliteTime();
        if (start <= receive && receive <= now())
            return receive;
        return start;
    case VTimeChoice::START: break;
    }
    return start;
}

} // namespace

std::uint32_t GetSampleTime(const VLiveParameter& record, std::uint32_t now)
{
    return SampleTime(record, [now] { return now; });
}

std::uint32_t GetSampleTime(const VLiveParameter& record)
{
    return SampleTime(record, [] { return static_cast<std::uint32_t>(std::time(nullptr)); });
}

namespace {

void Stamp(VLiveParameter& record, std::uint32_t sampleTime)
{
    const VSituation& situation = CurrentSituation();
    const double x = record.coord;
    record.sourceContext = VSourceContext{sampleTime,
                                          x,
                                          situation.GetWorkLevelNorm(x),
                                          situation.GetPassportLevelNorm(x),
                                          situation.GetPlanZeroLine(x),
                                          situation.GetPassportCurveSign(x),
                                          WearCorrectionAt(x)};
}

} // namespace

void StampSourceContext(VLiveParameter& record, std::uint32_t now)
{
    Stamp(record, GetSampleTime(record, now));
}

void StampSourceContext(VLiveParameter& record)
{
    Stamp(record, GetSampleTime(record));
}

std::wstring GetWidthSourceText(float speed)
{
    const VOption& option = H().widthSource.Get();
    if (!option.IsValueHash(H().automatic))
        return option.GetValue();
    return (boost::wformat(L"%1% (%2%)") % L"авто" % (speed > 0 ? L"сзади" : L"спереди")).str();
}

VPoint VLevelExtractor::operator()(const VLiveParameter& record) const
{
    return Switched(record, Options().level, record.level);
}

VPoint VPitExtractor::operator()(const VLiveParameter& record) const
{
    const VSourceOptions& o = Options();
    if (side == -1)
        return Switched(record, o.pit[0], record.pitLeft);
    if (side == 1)
        return Switched(record, o.pit[1], record.pitRight);
    return Off(record);
}

namespace {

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
VWidthChoice WidthChoice(const VLiveParameter& record, const VSourceOptions& o)
{
    if (o.widthSource == VWidthChoice::AUTOMATIC)
        return record.speed > 0 ? VWidthChoice::BACK : VWidthChoice::FRONT;
    return o.widthSource;
}

// The smallest of the valid enabled gauges; none: 0, corrupt.
VSampleValue MinWidth(const VLiveParameter& record, const VSourceOptions& o)
{
    bool any = false;
    float smallest = 0;
    for (const auto& [on, channel] : {std::pair{o.width, &record.width}, std::pair{o.widthFront, &record.widthFront},
                                      std::pair{o.widthBack, &record.widthBack},
                                      std::pair{o.widthPpr, &record.ppr.Channel(1)}})
        if (on && !channel->IsCorrupt())
        {
            smallest = any ? std::min(smallest, channel->GetValue()) : channel->GetValue();
            any = true;
        }
    return any ? VSampleValue{smallest, false} : VSampleValue{0, true};
}

// VWidthExtractor's flag.
bool WidthCorrupt(const VLiveParameter& record, const VSourceOptions& o)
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

} // namespace

VPoint VRichExtractor::operator()(const VLiveParameter& record) const
{
    const VSampleValue rich = RichOf(record, Options(), side);
    return Sample(record, rich.value, rich.corrupt);
}

VPoint VWidthExtractor::operator()(const VLiveParameter& record) const
{
    const VSourceOptions& o = Options();
    switch (WidthChoice(record, o))
    {
    case VWidthChoice::STANDARD: return Switched(record, o.width, record.width);
    case VWidthChoice::PPR: return Switched(record, o.widthPpr, record.ppr.Channel(1));
    case VWidthChoice::FRONT: return Switched(record, o.widthFront, record.widthFront);
    case VWidthChoice::BACK: return Switched(record, o.widthBack, record.widthBack);
    default: return GetMinWidthSample(record);
    }
}

VPoint GetWidthStandardSample(const VLiveParameter& record)
{
    return Switched(record, Options().width, record.width);
}

VPoint GetWidthFrontSample(const VLiveParameter& record)
{
    return Switched(record, Options().widthFront, record.widthFront);
}

VPoint GetWidthBackSample(const VLiveParameter& record)
{
    return Switched(record, Options().widthBack, record.widthBack);
}

VPoint GetPprWidthSample(const VLiveParameter& record)
{
    return Switched(record, Options().widthPpr, record.ppr.Channel(1));
}

VPoint GetMinWidthSample(const VLiveParameter& record)
{
    const VSampleValue smallest = MinWidth(record, Options());
    return Sample(record, smallest.value, smallest.corrupt);
}

VPoint GetDiffWidthSample(const VLiveParameter& record)
{
    const VSourceOptions& o = Options();
    const bool usePpr = o.diffWidthUsePpr < 0 ? H().diffWidthUsePpr.Get().IsYes() : o.diffWidthUsePpr != 0;
    int count = 0;
    float smallest = 0;
    float largest = 0;
    for (const auto& [on, channel] :
         {std::pair{o.width, &record.Derived(9)}, std::pair{o.widthFront, &record.Derived(10)},
          std::pair{o.widthBack, &record.Derived(11)}, std::pair{usePpr && o.widthPpr, &record.Derived(12)}})
        if (on && !channel->IsCorrupt())
        {
            smallest = count == 0 ? channel->GetValue() : std::min(smallest, channel->GetValue());
            largest = count == 0 ? channel->GetValue() : std::max(largest, channel->GetValue());
            ++count;
        }
    return Sample(record, largest - smallest, count < 3);
}

VPoint GetZazorSample(const VLiveParameter& record, std::int32_t side)
{
    const VSourceOptions& o = Options();
    const std::size_t rail = RailOf(side);
    if (o.zazorSource < 3 && rail < 2 && o.zazor[o.zazorSource][rail])
    {
        const VLiveChannelValue& channel = o.zazorSource == 0 ? (rail == 0 ? record.zazorLeft : record.zazorRight)
                                           : o.zazorSource == 1 ? record.ppr.Channel(26 + rail)
                                           : rail == 0          ? record.raZazorLeft
                                                                : record.raZazorRight;
        return ChannelSample(record, channel);
    }
    return Sample(record, -1, true);
}

VPoint GetTemperatureSample(const VLiveParameter& record, std::int32_t side)
{
    const VSourceOptions& o = Options();
    const std::size_t rail = RailOf(side);
    if (o.temperatureSource < 3 && rail < 2 && o.temperature[o.temperatureSource][rail])
    {
        const VLiveChannelValue& channel = o.temperatureSource == 0 ? (rail == 0 ? record.tempLeft : record.tempRight)
                                           : o.temperatureSource == 1 ? record.ppr.Channel(28 + rail)
                                           : rail == 0                ? record.raTempLeft
                                                                      : record.raTempRight;
        return ChannelSample(record, channel);
    }
    return Off(record);
}

VPoint GetKursSample(const VLiveParameter& record)
{
    return ChannelSample(record, record.kurs);
}

VPoint GetGeometryCorruptSample(const VLiveParameter& record)
{
    const VSourceOptions& o = Options();
    const bool corrupt = !o.pit[0] || record.pitLeft.IsCorrupt() || !o.pit[1] || record.pitRight.IsCorrupt() ||
                         WidthCorrupt(record, o) || !o.rich[0] || record.richLeft.IsCorrupt() || !o.rich[1] ||
                         record.richRight.IsCorrupt() || !o.level || record.level.IsCorrupt();
    return Sample(record, 0, corrupt);
}

VPoint GetMeanLevelSample(const VLiveParameter& record)
{
    return Switched(record, Options().level, record.Derived(8));
}

VPoint GetSecondLevelSample(const VLiveParameter& record)
{
    return Switched(record, Options().level, record.Derived(16));
}

VPoint GetThirdBaseLevelSample(const VLiveParameter& record)
{
    return Switched(record, Options().level, record.Derived(18));
}

VPoint GetSpeedBaseLevelSample(const VLiveParameter& record)
{
    return Switched(record, Options().level, record.Derived(22));
}

VPoint GetWeightedLevelSample(const VLiveParameter& record, std::int32_t side)
{
    return Weighted(record, side, record.level);
}

VPoint GetWeightedMeanLevelSample(const VLiveParameter& record, std::int32_t side)
{
    return Weighted(record, side, record.Derived(8));
}

VPoint GetLevelWeightSample(const VLiveParameter& record, std::int32_t side)
{
    return Always(record, record.LevelWeight(side));
}

VPoint GetLevelFromWorkNormSample(const VLiveParameter& record)
{
    if (!Options().level)
        return Off(record);
    return Sample(record, record.level.GetValue() - WorkLevelNorm(record), record.level.IsCorrupt());
}

VPoint GetWorkLevelNormSample(const VLiveParameter& record)
{
    return Sample(record, WorkLevelNorm(record), false);
}

VPoint GetLevelNormDiffSample(const VLiveParameter& record)
{
    return Sample(record, WorkLevelNorm(record) - PassportLevelNorm(record), false);
}

VPoint GetMeanRichSample(const VLiveParameter& record, std::int32_t side)
{
    const VSourceOptions& o = Options();
    if (side == -1)
        return Switched(record, o.rich[0], record.Derived(6));
    if (side == 1)
        return Switched(record, o.rich[1], record.Derived(7));
    return Off(record);
}

VPoint GetRichFromZeroLineSample(const VLiveParameter& record, std::int32_t side)
{
    const VSourceOptions& o = Options();
    VSampleValue sample = RichOf(record, o, side);
    const bool off = side == -1 ? !o.rich[0] : side == 1 ? !o.rich[1] : !o.rich[0] && !o.rich[1];
    if (!off)
        sample.value -= PlanZeroLine(record);
    return Sample(record, sample.value, sample.corrupt);
}

VPoint GetRawCurvSample(const VLiveParameter& record)
{
    return Switched(record, Options().curv, record.curv);
}

VPoint GetRawCurvOrRichSample(const VLiveParameter& record)
{
    return CurvOrRich(record, record.curv, record.richLeft, record.richRight);
}

VPoint GetCurvSample(const VLiveParameter& record)
{
    return CurvOrRich(record, record.Derived(5), record.Derived(6), record.Derived(7));
}

VPoint GetThirdBaseCurvSample(const VLiveParameter& record)
{
    return CurvOrRich(record, record.Derived(17), record.Derived(19), record.Derived(20));
}

VPoint GetSpeedBaseCurvSample(const VLiveParameter& record)
{
    return CurvOrRich(record, record.Derived(21), record.Derived(23), record.Derived(24));
}

VPoint GetMeanCurvSample(const VLiveParameter& record)
{
    const VSourceOptions& o = Options();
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
    return count == 0 ? Off(record) : Sample(record, sum / count, false);
}

VPoint GetCurvAsRichSample(const VLiveParameter& record)
{
    const VSourceOptions& o = Options();
    if (o.curv && !record.curv.IsCorrupt())
        return Sample(record, CurvatureToRich(record.curv.GetValue()), false);
    if (o.rich[0] && o.rich[1])
        return Sample(record, (record.richLeft.GetValue() + record.richRight.GetValue()) / 2.0f,
                      record.richLeft.IsCorrupt() || record.richRight.IsCorrupt());
    return Off(record);
}

VPoint GetRichOrCurvSample(const VLiveParameter& record, std::int32_t side)
{
    const VSourceOptions& o = Options();
    if (const VSampleValue own = RichOf(record, o, side); !own.corrupt)
        return Sample(record, own.value, false);
    if (side != 0)
        if (const VSampleValue other = RichOf(record, o, -side); !other.corrupt)
            return Sample(record, other.value, false);
    return GetSideRichSample(record, 0);
}

VPoint GetSideRichSample(const VLiveParameter& record, std::int32_t side)
{
    if (side != 0)
        return VRichExtractor{side}(record);
    VPoint curv = GetRawCurvSample(record);
    curv.value = CurvatureToRich(curv.value);
    return curv;
}

VPoint GetWearSample(const VLiveParameter& record, std::int32_t side)
{
    const VSourceOptions& o = Options();
    const std::size_t kind = o.wearSource;
    std::size_t rail = RailOf(side);
    if (side == 0)
        rail = OuterRail(kind == 2 ? record.marks.curveSide : CurveSide(record, o));
    if (rail == 2)
        return Sample(record, 0, false);
    const VLiveChannelValue& channel = kind == 0   ? record.ppr.Channel(2 + rail)
                                       : kind == 1 ? record.ppr.Channel(8 + rail)
                                       : rail == 0 ? record.wearLeft
                                                   : record.wearRight;
    return CorrectedWear(record, o.wear[kind][rail], channel, WearCorrection(record));
}

VPoint GetPprWearSample(const VLiveParameter& record, std::int32_t side)
{
    const VSourceOptions& o = Options();
    const std::size_t rail = side == 0 ? OuterRail(CurveSide(record, o)) : RailOf(side);
    if (rail == 2)
        return Sample(record, 0, false);
    return CorrectedWear(record, o.wear[0][rail], record.ppr.Channel(2 + rail), WearCorrection(record));
}

VPoint GetExtWearSample(const VLiveParameter& record, std::int32_t side)
{
    const VSourceOptions& o = Options();
    const std::size_t rail = side == 0 ? OuterRail(CurveSide(record, o)) : RailOf(side);
    if (rail == 2)
        return Sample(record, 0, false);
    return CorrectedWear(record, o.extWear[rail], record.ppr.Channel(10 + rail), 0);
}

VPoint GetPprCantingSample(const VLiveParameter& record, std::int32_t side)
{
    const std::size_t rail = RailOf(side);
    if (rail == 2)
        return Sample(record, 0, false);
    return Switched(record, Options().canting[rail], record.ppr.Channel(4 + rail));
}

VPoint GetPprNpkSample(const VLiveParameter& record, std::int32_t side)
{
    const std::size_t rail = RailOf(side);
    if (rail == 2)
        return Sample(record, 0, false);
    return Switched(record, Options().npk[rail], record.ppr.Channel(6 + rail));
}

VPoint GetJaggyPlanSample(const VLiveParameter& record)
{
    return Always(record, record.Derived(1));
}

VPoint GetJaggyProfileSample(const VLiveParameter& record)
{
    return Always(record, record.Derived(2));
}

VPoint GetJaggyAccelerationHorizontalSample(const VLiveParameter& record)
{
    return Always(record, record.Derived(3));
}

VPoint GetJaggyAccelerationVerticalSample(const VLiveParameter& record)
{
    return Always(record, record.Derived(4));
}

VPoint GetProfileDeviationSample(const VLiveParameter& record)
{
    const VLiveChannelValue& height = record.Derived(13);
    const VLiveChannelValue& mean = record.Derived(14);
    return Sample(record, (height.GetValue() - mean.GetValue()) * 10.0, height.IsCorrupt() || mean.IsCorrupt());
}
