/*
 * Turns the option sets and the current situation into what the inline sources of the header read
 * for each sample. Option keys are hashed once and looked up through a remembered place, and each
 * thread keeps its own plain-flag copy of the options, which Options() renews when the change
 * count moves. Stamping a record works out its sample time and the situation's answers at its
 * coordinate, so that its sources need neither clock nor situation. The Situation functions and
 * UnstampedSample serve records without a usable stamp. The gauge source text and the gauge spread
 * are worked out here as well.
 */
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
#include <cmath>
#include <ctime>
#include <limits>

using namespace sampling;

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
    // Keeps the function that yields the set, not the set itself, so building a key reaches no
    // option singleton; the set is asked for at lookup.
    explicit VOptionKey(const wchar_t* key, const VOptions& (*set)() = DetectionOptions)
        : hash(HashWString(key)), set(set)
    {
    }
    // Keys are built in place inside VHashes. The atomic place could not be copied in any case.
    VOptionKey(const VOptionKey&) = delete;
    VOptionKey& operator=(const VOptionKey&) = delete;

    // The option in the set; nullptr when the set has none of the key.
    const VOption* Find(const VOptions& options) const
    {
        // Relaxed order is enough: the place is a hint that is checked against the hash before
        // use, and no other data is handed over through it.
        const std::size_t at = place.load(std::memory_order_relaxed);
        // The bound check comes first because the place starts at the largest size_t, which sends
        // the first lookup to the scan. It also covers a set that has become shorter.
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
    // Mutable because lookups are const, and atomic because every thread shares the one VHashes
    // object of H().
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
    VOptionKey zazorCorruptDetection{L"ZAZOR_CORRUPT_DETECTION"};

    // Option values are compared as hashes, so these texts must match the option values' spelling
    // exactly.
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
    // Built on the first call, once even when several threads arrive together, and shared from
    // then on.
    static const VHashes hashes;
    return hashes;
}

// Index of a source value among standard, rail-profile and the outside system; 3 for others.
std::size_t SourceIndex(const VHashes& h, std::uint64_t value)
{
    // The result is the first index of the zazor and temperature triples, so their rows must keep
    // this order: "ППР" gives 1, which selects USE_ZAZOR_LEFT_PPR. The value 3 is outside the
    // triples, and readers must test for it before indexing.
    return value == h.standard ? 0 : value == h.ppr ? 1 : value == h.ra ? 2 : 3;
}

} // namespace

namespace sampling {

// Constant initialization lets a thread read this without running an initializer first. Its
// takenAt starts as NEVER_TAKEN, so the first Options() call of each thread takes the options.
constinit thread_local VSourceOptions sourceOptions;

// The caller reads the count before any option is read here, so a change counted while the options
// are being taken makes the next Options() call take them again.
void TakeSourceOptions(std::uint64_t count)
{
    const VHashes& h = H();
    const auto on = [&h](const VOptionKey& key) { return key.Get().GetValueHash() == h.yes; };
    const auto rails = [&on](const VOptionKey (&keys)[2]) { return VRailFlags{on(keys[0]), on(keys[1])}; };
    const auto value = [](const VOptionKey& key) { return key.Get().GetValueHash(); };
    // Filled apart and assigned at the end: if a lookup fails with an error midway, the thread
    // keeps its old options and old count, and the next Options() call tries again.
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
    // Any other value gives 2, the standard sensors, so unlike the gap and temperature sources
    // this index is valid in the wear triple without a check.
    taken.wearSource = wear == h.ppr ? 0 : wear == h.workingFace ? 1 : 2;
    taken.extWear = rails(h.extWear);
    taken.canting = rails(h.canting);
    taken.npk = rails(h.npk);
    taken.p50Correction = on(h.useP50Correction);
    // Find rather than Get, so that a missing calculation option is noted as -1 instead of failing
    // every source that needs Options().
    const VOption* diffWidthUsePpr = h.diffWidthUsePpr.Find();
    taken.diffWidthUsePpr = diffWidthUsePpr == nullptr ? -1 : diffWidthUsePpr->IsYes() ? 1 : 0;
    const std::uint64_t time = value(h.dateTimeSource);
    taken.timeSource = time == h.systemTime     ? VTimeChoice::SYSTEM
                       : time == h.computerTime ? VTimeChoice::COMPUTER
                       : time == h.gpsTime      ? VTimeChoice::SATELLITE
                       : time == h.automatic    ? VTimeChoice::AUTOMATIC
                                                : VTimeChoice::START;
    taken.zazorCorruptDetection = on(h.zazorCorruptDetection);
    taken.takenAt = count;
    sourceOptions = taken;
}

// Works out the time for each sample, which may read the clock each time; stamping the record
// first avoids that.
VPoint UnstampedSample(const VLiveParameter& record, double value, bool corrupt)
{
    return SampleAt(record, value, corrupt, GetSampleTime(record));
}

double SituationWorkLevelNorm(double x)
{
    return CurrentSituation().GetWorkLevelNorm(x);
}

double SituationPassportLevelNorm(double x)
{
    const VSituation& situation = CurrentSituation();
    // The factor brings the passport norm to the car's sides: with a factor of -1, a norm of 40
    // becomes -40. The curve sign below is turned the same way, and the two must stay consistent.
    return situation.GetCarSideFactor() * situation.GetPassportLevelNorm(x);
}

double SituationPlanZeroLine(double x)
{
    return CurrentSituation().GetPlanZeroLine(x);
}

std::int32_t SituationPassportCurveSign(double x)
{
    const VSituation& situation = CurrentSituation();
    return situation.GetCarSideFactor() * situation.GetPassportCurveSign(x);
}

// The wear correction of the rail type at x while USE_P50_CORRECTION is on and the situation is
// installed.
double SituationWearCorrection(double x)
{
    const VSituation& situation = CurrentSituation();
    // A result of 0 leaves the wear as measured, since CorrectedWear subtracts it.
    if (!situation.IsLoaded() || !Options().p50Correction)
        return 0;
    return situation.GetP50Correction(x);
}

} // namespace sampling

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
        // The bound is 2^32, the first value a uint32 cannot hold, and converting beyond it is
        // undefined. A NaN fails the first comparison. With a start of 1000, 90.7 seconds give
        // 1090 and -5 gives 1000.
        return seconds >= 0 && seconds < 4294967296.0 ? start + std::uint32_t(seconds) : start;
    };
    switch (Options().timeSource)
    {
    case VTimeChoice::SYSTEM: return receive;
    case VTimeChoice::COMPUTER: return frame;
    case VTimeChoice::SATELLITE: return situation.IsLoaded() ? satelliteTime() : start;
    case VTimeChoice::AUTOMATIC:
        // A candidate must lie between the ride's start and the clock. With start 100, frame 90,
        // receive 150 and clock 200, the frame time is refused and, without a usable satellite
        // status, 150 is returned. The clock is read only once the start comparison holds.
        if (start <= frame && frame <= now())
            return frame;
        // Once this branch is taken the receive time is not tried, even where satelliteTime falls
        // back to the start.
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
    // Called up to twice under the automatic source, and not at all under the others.
    return SampleTime(record, [] { return static_cast<std::uint32_t>(std::time(nullptr)); });
}

namespace {

void Stamp(VLiveParameter& record, std::uint32_t sampleTime)
{
    const VSituation& situation = CurrentSituation();
    const double x = record.coord;
    // The values are given by position, and several neighbours are doubles, so a swapped pair
    // would still compile. The coordinate is stored with them because ContextAt compares it with
    // the record's and drops the situation's answers once the record has moved.
    record.sourceContext = VSourceContext{sampleTime,
                                          x,
                                          situation.GetWorkLevelNorm(x),
                                          SituationPassportLevelNorm(x),
                                          situation.GetPlanZeroLine(x),
                                          SituationPassportCurveSign(x),
                                          SituationWearCorrection(x)};
}

} // namespace

// The time source and the wear correction switch are read at this moment; a later change of either
// does not reach the record until it is stamped again.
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
    // Read from the option itself, because the thread's copy holds the choice but not its text.
    const VOption& option = H().widthSource.Get();
    if (!option.IsValueHash(H().automatic))
        return option.GetValue();
    // Must follow the same rule as WidthChoice, or the tape would name another gauge than the one
    // sampled: speed 60 gives "авто (сзади)", speed 0 gives "авто (спереди)".
    return (boost::wformat(L"%1% (%2%)") % L"авто" % (speed > 0 ? L"сзади" : L"спереди")).str();
}


VPoint GetDiffWidthSample(const VLiveParameter& record)
{
    const VSourceOptions& o = Options();
    // At -1 the option is asked for again through Get, so the set's own error comes from this call
    // if the option is still missing.
    const bool usePpr = o.diffWidthUsePpr < 0 ? H().diffWidthUsePpr.Get().IsYes() : o.diffWidthUsePpr != 0;
    int count = 0;
    float smallest = 0;
    float largest = 0;
    const auto take = [&](bool on, const VLiveChannelValue& channel) {
        if (on && !channel.IsCorrupt())
        {
            // The first gauge taken replaces the starting 0, which would otherwise remain the
            // smallest value.
            smallest = count == 0 ? channel.GetValue() : std::min(smallest, channel.GetValue());
            largest = count == 0 ? channel.GetValue() : std::max(largest, channel.GetValue());
            ++count;
        }
    };
    take(o.width, record.Derived(9));
    take(o.widthFront, record.Derived(10));
    take(o.widthBack, record.Derived(11));
    // The rail-profile gauge needs both its own switch and the calculation option. Without it, the
    // other three must all be enabled and valid to reach a count of three.
    take(usePpr && o.widthPpr, record.Derived(12));
    // Means of 1520, 1523 and 1521 give 3, valid; 1520 and 1523 alone also give 3, but corrupt.
    // With no gauge taken the value is 0, corrupt.
    return Sample(record, largest - smallest, count < 3);
}

