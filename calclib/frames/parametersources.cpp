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

class VOptionKey;

// As many option keys as the sources may have.
constexpr std::size_t KEY_CAPACITY = 48;

// The option keys of the sources in slot order.
struct VOptionKeys
{
    std::array<const VOptionKey*, KEY_CAPACITY> keys{};
    std::size_t count = 0;
};

// An option of a set looked up by the hash of its key: the first lookup remembers the option's
// place in the set, later ones take the option there while it still has that key. Each key has
// its slot in the list of keys it was made with, where the sources' option values keep it.
class VOptionKey
{
public:
    VOptionKey(const wchar_t* key, VOptionKeys& keys, const VOptions& (*set)() = DetectionOptions)
        : hash(HashWString(key)), set(set), slot(keys.count)
    {
        keys.keys.at(slot) = this;
        ++keys.count;
    }
    VOptionKey(const VOptionKey&) = delete;
    VOptionKey& operator=(const VOptionKey&) = delete;

    const VOption& In(const VOptions& options) const
    {
        const std::size_t at = place.load(std::memory_order_relaxed);
        if (at < options.GetCount() && options.GetAt(at).GetKeyHash() == hash)
            return options.GetAt(at);
        for (std::size_t i = 0; i < options.GetCount(); ++i)
            if (options.GetAt(i).GetKeyHash() == hash)
            {
                place.store(i, std::memory_order_relaxed);
                return options.GetAt(i);
            }
        return options.GetOptionByHash(hash);
    }
    // The option in its own set.
    const VOption& Get() const { return In(set()); }
    std::size_t GetSlot() const { return slot; }

private:
    std::uint64_t hash;
    const VOptions& (*set)();
    std::size_t slot;
    mutable std::atomic<std::size_t> place{std::numeric_limits<std::size_t>::max()};
};

// Option keys, and option values by the hashes they are compared with.
struct VHashes
{
    // The detection option keys, in slot order, whose values the sources keep.
    VOptionKeys keys;
    // The calculation option keys, read anew at each call: a process that only detects may have
    // no calculation options.
    VOptionKeys calculationKeys;
    VOptionKey useLevel = VOptionKey{L"USE_LEVEL", keys};
    VOptionKey useCurv = VOptionKey{L"USE_CURV", keys};
    VOptionKey usePitLeft = VOptionKey{L"USE_PIT_LEFT", keys};
    VOptionKey usePitRight = VOptionKey{L"USE_PIT_RIGHT", keys};
    VOptionKey useRichLeft = VOptionKey{L"USE_RICH_LEFT", keys};
    VOptionKey useRichRight = VOptionKey{L"USE_RICH_RIGHT", keys};
    VOptionKey useWidth = VOptionKey{L"USE_WIDTH", keys};
    VOptionKey useWidthFront = VOptionKey{L"USE_WIDTH_FRONT", keys};
    VOptionKey useWidthBack = VOptionKey{L"USE_WIDTH_BACK", keys};
    VOptionKey useWidthPpr = VOptionKey{L"USE_WIDTH_PPR", keys};
    VOptionKey diffWidthUsePpr = VOptionKey{L"DIFF_WIDTH_USE_PPR", calculationKeys, CalculationOptions};
    VOptionKey widthSource = VOptionKey{L"WIDTH_SOURCE", keys};
    VOptionKey zazorSource = VOptionKey{L"ZAZOR_SOURCE", keys};
    VOptionKey temperatureSource = VOptionKey{L"TEMPERATURE_SOURCE", keys};
    VOptionKey dateTimeSource = VOptionKey{L"DATE_TIME_SOURCE", keys};
    VOptionKey zazorLeft[3] = {VOptionKey{L"USE_ZAZOR_LEFT", keys}, VOptionKey{L"USE_ZAZOR_LEFT_PPR", keys},
                               VOptionKey{L"USE_ZAZOR_LEFT_RA", keys}};
    VOptionKey zazorRight[3] = {VOptionKey{L"USE_ZAZOR_RIGHT", keys}, VOptionKey{L"USE_ZAZOR_RIGHT_PPR", keys},
                                VOptionKey{L"USE_ZAZOR_RIGHT_RA", keys}};
    VOptionKey tempLeft[3] = {VOptionKey{L"USE_TEMP_LEFT", keys}, VOptionKey{L"USE_PPR_TEMP_LEFT", keys},
                              VOptionKey{L"USE_RA_TEMP_LEFT", keys}};
    VOptionKey tempRight[3] = {VOptionKey{L"USE_TEMP_RIGHT", keys}, VOptionKey{L"USE_PPR_TEMP_RIGHT", keys},
                               VOptionKey{L"USE_RA_TEMP_RIGHT", keys}};

    VOptionKey wearSource = VOptionKey{L"WEAR_SOURCE", keys};
    VOptionKey useP50Correction = VOptionKey{L"USE_P50_CORRECTION", keys};
    // Per wear source (rail profile, its working face, the standard sensors): left, right.
    VOptionKey wear[3][2] = {
        {VOptionKey{L"USE_WEAR_LEFT_PPR", keys}, VOptionKey{L"USE_WEAR_RIGHT_PPR", keys}},
        {VOptionKey{L"USE_WEAR_INT_LEFT_PPR", keys}, VOptionKey{L"USE_WEAR_INT_RIGHT_PPR", keys}},
        {VOptionKey{L"USE_WEAR_LEFT", keys}, VOptionKey{L"USE_WEAR_RIGHT", keys}}};
    VOptionKey extWear[2] = {VOptionKey{L"USE_WEAR_EXT_LEFT_PPR", keys}, VOptionKey{L"USE_WEAR_EXT_RIGHT_PPR", keys}};
    VOptionKey canting[2] = {VOptionKey{L"USE_CANTING_LEFT_PPR", keys}, VOptionKey{L"USE_CANTING_RIGHT_PPR", keys}};
    VOptionKey npk[2] = {VOptionKey{L"USE_NPK_LEFT_PPR", keys}, VOptionKey{L"USE_NPK_RIGHT_PPR", keys}};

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

// The change count of options never taken: the count only grows from 0, so it never gets there.
constexpr std::uint64_t NEVER_TAKEN = std::numeric_limits<std::uint64_t>::max();

// The value hashes of the sources' options by slot, whether each is "Да", and the options'
// change count when they were taken. One per thread: threads never share what they take.
struct VOptionValues
{
    std::array<std::uint64_t, KEY_CAPACITY> values{};
    std::array<bool, KEY_CAPACITY> on{};
    std::uint64_t takenAt = NEVER_TAKEN;
};

constinit thread_local VOptionValues optionValues;

void TakeOptionValues(std::uint64_t count)
{
    const VHashes& h = H();
    VOptionValues taken;
    for (std::size_t slot = 0; slot < h.keys.count; ++slot)
    {
        taken.values[slot] = h.keys.keys[slot]->Get().GetValueHash();
        taken.on[slot] = taken.values[slot] == h.yes;
    }
    taken.takenAt = count;
    optionValues = taken;
}

// The option values as taken anew whenever an option has changed since (by the options' change
// count), so that a source call reads an option as one array element.
const VOptionValues& OptionValues()
{
    const std::uint64_t count = VOption::GetChangeCount();
    if (optionValues.takenAt != count) [[unlikely]]
        TakeOptionValues(count);
    return optionValues;
}

std::uint64_t ValueOf(const VOptionKey& key)
{
    return OptionValues().values[key.GetSlot()];
}

bool IsOn(const VOptionKey& key)
{
    return OptionValues().on[key.GetSlot()];
}

VPoint Sample(const VLiveParameter& record, double value, bool corrupt)
{
    return VPoint(record.coord, value, corrupt, record.onCrossover != 0, int(record.dpp),
                  record.pprFrameCode.GetValue(), record.pprFileCode.GetValue(), record.gpsLatitude.GetValue(),
                  record.gpsLongitude.GetValue(), record.gpsAltitude.GetValue(),
                  record.sourceContext ? record.sourceContext->sampleTime : GetSampleTime(record));
}

// The context of the record while it belongs to the record's coordinate, else none.
const VSourceContext* ContextAt(const VLiveParameter& record)
{
    return record.sourceContext && record.sourceContext->coord == record.coord ? &*record.sourceContext : nullptr;
}

template <class T>
VPoint ChannelSample(const VLiveParameter& record, const VConstParamChecker<T>& channel)
{
    return Sample(record, channel.GetValue(), channel.IsCorrupt());
}

VPoint Off(const VLiveParameter& record)
{
    return Sample(record, 0, true);
}

VPoint Switched(const VLiveParameter& record, const VOptionKey& option, const VLiveChannelValue& channel)
{
    return IsOn(option) ? ChannelSample(record, channel) : Off(record);
}

// Whether Switched gives a corrupt sample, without making it.
bool SwitchedCorrupt(const VOptionKey& option, const VLiveChannelValue& channel)
{
    return !IsOn(option) || channel.IsCorrupt();
}

// Index of a source value among standard, rail-profile and the outside system; 3 for others.
std::size_t SourceIndex(std::uint64_t value)
{
    const VHashes& h = H();
    return value == h.standard ? 0 : value == h.ppr ? 1 : value == h.ra ? 2 : 3;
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
    if (!situation.IsLoaded() || !IsOn(H().useP50Correction))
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
VPoint CorrectedWear(const VLiveParameter& record, const VOptionKey& option, const VLiveChannelValue& channel,
                     double correction)
{
    if (!IsOn(option))
        return Off(record);
    return Sample(record, std::max(channel.GetValue() - correction, 0.0), channel.IsCorrupt());
}

// The curvature from a curvature channel and two alignment channels of the same base.
VPoint CurvOrRich(const VLiveParameter& record, const VLiveChannelValue& curv, const VLiveChannelValue& left,
                  const VLiveChannelValue& right)
{
    if (IsOn(H().useCurv) && !curv.IsCorrupt())
        return ChannelSample(record, curv);
    if (IsOn(H().useRichLeft) && IsOn(H().useRichRight))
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
    if (!IsOn(H().useLevel))
        return Off(record);
    return Sample(record, record.LevelWeight(side).GetValue() * channel.GetValue(), channel.IsCorrupt());
}

} // namespace

std::int32_t GetCurveSide(const VLiveParameter& record)
{
    if (IsOn(H().useCurv))
        return record.marks.curveSide;
    return PassportCurveSign(record);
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
    const std::uint64_t source = ValueOf(H().dateTimeSource);
    if (source == H().systemTime)
        return receive;
    if (source == H().computerTime)
        return frame;
    if (source == H().gpsTime)
        return situation.IsLoaded() ? satelliteTime() : start;
    if (source == H().automatic)
    {
        if (start <= frame && frame <= now())
            return frame;
        if (record.gpsStatus == 0xFFFF && situation.IsLoaded())
            return satelliteTime();
        if (start <= receive && receive <= now())
            return receive;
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
    return Switched(record, H().useLevel, record.level);
}

VPoint VPitExtractor::operator()(const VLiveParameter& record) const
{
    if (side == -1)
        return Switched(record, H().usePitLeft, record.pitLeft);
    if (side == 1)
        return Switched(record, H().usePitRight, record.pitRight);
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
VSampleValue RichOf(const VLiveParameter& record, std::int32_t side)
{
    const bool left = IsOn(H().useRichLeft);
    const bool right = IsOn(H().useRichRight);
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

} // namespace

VPoint VRichExtractor::operator()(const VLiveParameter& record) const
{
    const VSampleValue rich = RichOf(record, side);
    return Sample(record, rich.value, rich.corrupt);
}

VPoint VWidthExtractor::operator()(const VLiveParameter& record) const
{
    std::uint64_t source = ValueOf(H().widthSource);
    if (source == H().automatic)
        source = record.speed > 0 ? H().back : H().front;
    if (source == H().standard)
        return GetWidthStandardSample(record);
    if (source == H().ppr)
        return GetPprWidthSample(record);
    if (source == H().front)
        return GetWidthFrontSample(record);
    if (source == H().back)
        return GetWidthBackSample(record);
    return GetMinWidthSample(record);
}

VPoint GetWidthStandardSample(const VLiveParameter& record)
{
    return Switched(record, H().useWidth, record.width);
}

VPoint GetWidthFrontSample(const VLiveParameter& record)
{
    return Switched(record, H().useWidthFront, record.widthFront);
}

VPoint GetWidthBackSample(const VLiveParameter& record)
{
    return Switched(record, H().useWidthBack, record.widthBack);
}

VPoint GetPprWidthSample(const VLiveParameter& record)
{
    return Switched(record, H().useWidthPpr, record.ppr.Channel(1));
}

VPoint GetMinWidthSample(const VLiveParameter& record)
{
    const VHashes& h = H();
    bool any = false;
    float smallest = 0;
    for (const auto& [option, channel] :
         {std::pair{&h.useWidth, &record.width}, std::pair{&h.useWidthFront, &record.widthFront},
          std::pair{&h.useWidthBack, &record.widthBack}, std::pair{&h.useWidthPpr, &record.ppr.Channel(1)}})
        if (!channel->IsCorrupt() && IsOn(*option))
        {
            smallest = any ? std::min(smallest, channel->GetValue()) : channel->GetValue();
            any = true;
        }
    return any ? Sample(record, smallest, false) : Off(record);
}

VPoint GetDiffWidthSample(const VLiveParameter& record)
{
    const VHashes& h = H();
    const bool usePpr = h.diffWidthUsePpr.Get().IsYes();
    int count = 0;
    float smallest = 0;
    float largest = 0;
    for (const auto& [on, channel] :
         {std::pair{IsOn(h.useWidth), &record.Derived(9)}, std::pair{IsOn(h.useWidthFront), &record.Derived(10)},
          std::pair{IsOn(h.useWidthBack), &record.Derived(11)},
          std::pair{usePpr && IsOn(h.useWidthPpr), &record.Derived(12)}})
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
    const std::size_t source = SourceIndex(ValueOf(H().zazorSource));
    if (source < 3 && (side == -1 || side == 1))
    {
        const VLiveChannelValue* left[3] = {&record.zazorLeft, &record.ppr.Channel(26), &record.raZazorLeft};
        const VLiveChannelValue* right[3] = {&record.zazorRight, &record.ppr.Channel(27), &record.raZazorRight};
        if (IsOn(side == -1 ? H().zazorLeft[source] : H().zazorRight[source]))
            return ChannelSample(record, side == -1 ? *left[source] : *right[source]);
    }
    return Sample(record, -1, true);
}

VPoint GetTemperatureSample(const VLiveParameter& record, std::int32_t side)
{
    const std::size_t source = SourceIndex(ValueOf(H().temperatureSource));
    if (source < 3 && (side == -1 || side == 1))
    {
        const VLiveChannelValue* left[3] = {&record.tempLeft, &record.ppr.Channel(28), &record.raTempLeft};
        const VLiveChannelValue* right[3] = {&record.tempRight, &record.ppr.Channel(29), &record.raTempRight};
        if (IsOn(side == -1 ? H().tempLeft[source] : H().tempRight[source]))
            return ChannelSample(record, side == -1 ? *left[source] : *right[source]);
    }
    return Off(record);
}

VPoint GetKursSample(const VLiveParameter& record)
{
    return ChannelSample(record, record.kurs);
}

VPoint GetGeometryCorruptSample(const VLiveParameter& record)
{
    const VHashes& h = H();
    const bool corrupt = SwitchedCorrupt(h.usePitLeft, record.pitLeft) ||
                         SwitchedCorrupt(h.usePitRight, record.pitRight) || VWidthExtractor{}(record).corrupt ||
                         SwitchedCorrupt(h.useRichLeft, record.richLeft) ||
                         SwitchedCorrupt(h.useRichRight, record.richRight) || SwitchedCorrupt(h.useLevel, record.level);
    return Sample(record, 0, corrupt);
}

VPoint GetMeanLevelSample(const VLiveParameter& record)
{
    return Switched(record, H().useLevel, record.Derived(8));
}

VPoint GetSecondLevelSample(const VLiveParameter& record)
{
    return Switched(record, H().useLevel, record.Derived(16));
}

VPoint GetThirdBaseLevelSample(const VLiveParameter& record)
{
    return Switched(record, H().useLevel, record.Derived(18));
}

VPoint GetSpeedBaseLevelSample(const VLiveParameter& record)
{
    return Switched(record, H().useLevel, record.Derived(22));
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
    VPoint sample = VLevelExtractor{}(record);
    if (IsOn(H().useLevel))
        sample.value -= WorkLevelNorm(record);
    return sample;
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
    if (side == -1)
        return Switched(record, H().useRichLeft, record.Derived(6));
    if (side == 1)
        return Switched(record, H().useRichRight, record.Derived(7));
    return Off(record);
}

VPoint GetRichFromZeroLineSample(const VLiveParameter& record, std::int32_t side)
{
    VSampleValue sample = RichOf(record, side);
    const bool off = side == -1 ? !IsOn(H().useRichLeft)
                     : side == 1 ? !IsOn(H().useRichRight)
                                 : !IsOn(H().useRichLeft) && !IsOn(H().useRichRight);
    if (!off)
        sample.value -= PlanZeroLine(record);
    return Sample(record, sample.value, sample.corrupt);
}

VPoint GetRawCurvSample(const VLiveParameter& record)
{
    return Switched(record, H().useCurv, record.curv);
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
    double sum = 0;
    int count = 0;
    const auto add = [&](const VOptionKey& option, const VLiveChannelValue& channel, bool rich) {
        if (!channel.IsCorrupt() && IsOn(option))
        {
            sum += rich ? RichToCurvature(channel.GetValue()) : channel.GetValue();
            ++count;
        }
    };
    add(H().useCurv, record.Derived(5), false);
    add(H().useRichLeft, record.Derived(6), true);
    add(H().useRichRight, record.Derived(7), true);
    return count == 0 ? Off(record) : Sample(record, sum / count, false);
}

VPoint GetCurvAsRichSample(const VLiveParameter& record)
{
    if (IsOn(H().useCurv) && !record.curv.IsCorrupt())
        return Sample(record, CurvatureToRich(record.curv.GetValue()), false);
    if (IsOn(H().useRichLeft) && IsOn(H().useRichRight))
        return Sample(record, (record.richLeft.GetValue() + record.richRight.GetValue()) / 2.0f,
                      record.richLeft.IsCorrupt() || record.richRight.IsCorrupt());
    return Off(record);
}

VPoint GetRichOrCurvSample(const VLiveParameter& record, std::int32_t side)
{
    if (const VSampleValue own = RichOf(record, side); !own.corrupt)
        return Sample(record, own.value, false);
    if (side != 0)
        if (const VSampleValue other = RichOf(record, -side); !other.corrupt)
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
    const std::uint64_t source = ValueOf(H().wearSource);
    const std::size_t kind = source == H().ppr ? 0 : source == H().workingFace ? 1 : 2;
    const VLiveChannelValue* channels[3][2] = {{&record.ppr.Channel(2), &record.ppr.Channel(3)},
                                               {&record.ppr.Channel(8), &record.ppr.Channel(9)},
                                               {&record.wearLeft, &record.wearRight}};
    std::size_t rail = RailOf(side);
    if (side == 0)
        rail = OuterRail(kind == 2 ? record.marks.curveSide : GetCurveSide(record));
    if (rail == 2)
        return Sample(record, 0, false);
    return CorrectedWear(record, H().wear[kind][rail], *channels[kind][rail], WearCorrection(record));
}

VPoint GetPprWearSample(const VLiveParameter& record, std::int32_t side)
{
    const std::size_t rail = side == 0 ? OuterRail(GetCurveSide(record)) : RailOf(side);
    if (rail == 2)
        return Sample(record, 0, false);
    return CorrectedWear(record, H().wear[0][rail], record.ppr.Channel(2 + rail), WearCorrection(record));
}

VPoint GetExtWearSample(const VLiveParameter& record, std::int32_t side)
{
    const std::size_t rail = side == 0 ? OuterRail(GetCurveSide(record)) : RailOf(side);
    if (rail == 2)
        return Sample(record, 0, false);
    return CorrectedWear(record, H().extWear[rail], record.ppr.Channel(10 + rail), 0);
}

VPoint GetPprCantingSample(const VLiveParameter& record, std::int32_t side)
{
    const std::size_t rail = RailOf(side);
    if (rail == 2)
        return Sample(record, 0, false);
    return Switched(record, H().canting[rail], record.ppr.Channel(4 + rail));
}

VPoint GetPprNpkSample(const VLiveParameter& record, std::int32_t side)
{
    const std::size_t rail = RailOf(side);
    if (rail == 2)
        return Sample(record, 0, false);
    return Switched(record, H().npk[rail], record.ppr.Channel(6 + rail));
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
