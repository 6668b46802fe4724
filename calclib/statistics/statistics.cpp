/*
 * Turns the measured channels of a trip into picket and kilometre records. Load walks the
 * kilometres of the a-priori data and the pickets inside them; a builder moves a window through a
 * picket and adds the mean and deviation of each whole window to the record. Those fields stay
 * sums until DivideSums runs, so a picket is first added to its kilometre and only then divided.
 * The kilometre is finished last, from its own sums and the finished pickets. The required
 * channels share one frame index, which is why Load insists on equal lengths.
 */
#include "calclib/statistics/statistics.h"

#include "baselib/log/log.h"
#include "baselib/math/interval.h"
#include "baselib/math/speedbysigma.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/lists/sideway.h"
#include "calclib/parameters/coordinatespan.h"
#include "calclib/parameters/parameter.h"
#include "calclib/plan/planelement.h"
#include "t6flib/datafile/statustexts.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// A step every 20 m from 10 m into the picket; its window reaches 50 m both ways and counts as
// whole when it holds 49 m on each side.
constexpr double STEP = 20;
constexpr double FIRST_STEP = 10;
constexpr double HALF_WINDOW = 50;
// Step moves the window's lower end one frame inward, so even a complete window falls just short
// of 50 m on that side; the metre of slack absorbs this.
constexpr double WHOLE_HALF_WINDOW = 49;
constexpr double BALLAST_LIMIT = 400;

// The fields that hold sums over the steps while a record is built.
constexpr VStatMeanSd VStatData::* MEAN_SD_FIELDS[] = {
    &VStatData::gauge,         &VStatData::level,          &VStatData::shortLevel,      &VStatData::pitLeft,
    &VStatData::pitRight,      &VStatData::alignmentLeft,  &VStatData::alignmentRight,  &VStatData::underslopeLeft,
    &VStatData::underslopeRight, &VStatData::tiltLeft,     &VStatData::tiltRight};
// A field that Step sums must be in this table or the one above, or it is neither carried into the
// kilometre nor divided by the step count.
constexpr float VStatData::* VALUE_FIELDS[] = {&VStatData::sigma, &VStatData::speedIndex, &VStatData::sigma2,
                                                &VStatData::speedIndex2};

// Expects a picket whose fields are still sums. The kilometre mean is thereby weighted by steps: 5
// steps of mean 2 and 1 step of mean 8 give 18 / 6 = 3, not 5.
void AddSums(VStatData& to, const VStatData& from)
{
    for (VStatMeanSd VStatData::* field : MEAN_SD_FIELDS)
    {
        (to.*field).mean += (from.*field).mean;
        (to.*field).sd += (from.*field).sd;
    }
    for (float VStatData::* field : VALUE_FIELDS)
        to.*field += from.*field;
}

// Needs computed above 0, which both callers check, and may run only once per record, since it
// overwrites the sums with their means.
void DivideSums(VStatData& record)
{
    const auto count = static_cast<float>(record.computed);
    for (VStatMeanSd VStatData::* field : MEAN_SD_FIELDS)
    {
        (record.*field).mean /= count;
        (record.*field).sd /= count;
    }
    for (float VStatData::* field : VALUE_FIELDS)
        record.*field /= count;
}

// Slopes in per cent, with borders near 1.64, 3.23, 6.67 and 9.09. Neighbouring intervals carry
// opposite end flags at their shared border, so a border value belongs to one band only. A slope
// of 1 in 20 is 5 and lands in index 2.
const std::array<VInterval, VStatData::UNDERSLOPE_BANDS> BANDS = {
    VInterval(-DBL_MAX, 100.0 / 61, false, false), VInterval(100.0 / 61, 100.0 / 31, true, false),
    VInterval(100.0 / 31, 100.0 / 15, true, true), VInterval(100.0 / 15, 100.0 / 11, false, true),
    VInterval(100.0 / 11, DBL_MAX, false, false)};

VStatData StartRecord(const VAprinfo& aprinfo, double start, double end, std::int32_t km, std::int32_t pk)
{
    VStatData record;
    record.start = start;
    record.end = end;
    record.section.start = aprinfo.GetRealCoord(start);
    record.section.end = aprinfo.GetRealCoord(end);
    record.km = static_cast<std::int16_t>(km);
    record.pk = static_cast<std::int16_t>(pk);
    return record;
}

// Keeps references to the inputs and options and pointers to plan elements, so all of these must
// outlive it unchanged. Picket leaves sums behind for its caller to divide; Kilometre expects
// pickets that are already divided.
class VStatBuilder
{
public:
    VStatBuilder(const VStatisticsInputs& in, const VStatisticsOptions& options)
        : in(in), options(options), falling(in.coordinates.IsFalling())
    {
        const std::size_t n = in.coordinates.GetCount();
        levelDeviation.Create(n, 1, 0.0f);
        shortLevel.Create(n, 1, 0.0f);
        meanDeviation.resize(n);
        for (std::size_t k = 0; k < n; ++k)
        {
            const double mean = in.level.GetMeanAround(k, options.meanBase, in.coordinates);
            const double level = in.level.GetItem(k);
            const double zero = in.zeroLine.GetItem(k);
            levelDeviation.GetItem(k) = static_cast<float>(options.levelExperiment ? mean - zero : level - zero);
            shortLevel.GetItem(k) = static_cast<float>(level - mean);
            meanDeviation[k] = static_cast<float>(mean - zero);
        }
        for (std::size_t i = 0; i < in.planElements.GetCount(); ++i)
        {
            if (in.planElements.GetItem(i).IsSideway())
                sideElements.push_back(&in.planElements.GetItem(i));
        }
        // The profile statistics are all or nothing: if one of the four channels is not loaded,
        // Step leaves out the other three too.
        profile = in.underslopeLeft.IsLoaded() && in.underslopeRight.IsLoaded() && in.tiltLeft.IsLoaded() &&
                  in.tiltRight.IsLoaded();
    }

    void Picket(VStatData& record)
    {
        // A 100-metre picket gets five steps, at 10, 30, 50, 70 and 90 m. The windows reach into
        // the neighbouring pickets: the first spans -40 to 60 m.
        for (double p = record.start + FIRST_STEP; p <= record.end; p += STEP)
        {
            Step(record, p);
            // Counted even when Step gives up on an incomplete window; GetStatus recognises the
            // gap by comparing steps with computed.
            ++record.steps;
        }
        const auto [i0, i1] = FindFrameSpan(in.coordinates, record.start, record.end);
        VLogStream(LOG_LEVEL_DEBUG) << L"Статистика: Отклонения от нулевой";
        ZeroLine(record, i0, i1);
        VLogStream(LOG_LEVEL_DEBUG) << L"Статистика: Плечо балластной призмы";
        Ballast(in.ballastLeft, record.ballastLeftMin, record.ballastLeftUnder400, record, i0, i1);
        Ballast(in.ballastRight, record.ballastRightMin, record.ballastRightUnder400, record, i0, i1);
        VLogStream(LOG_LEVEL_DEBUG) << L"Статистика: Подуклонка";
        const auto offSwitch = [this](std::size_t i) { return !in.aprinfo.HasSwitch(in.coordinates.GetItem(i)); };
        Bands(in.underslopeLeft, record.underslopeLeftBands, i0, i1, offSwitch, L"левая", record, true);
        Bands(in.underslopeRight, record.underslopeRightBands, i0, i1, offSwitch, L"правая", record, true);
    }

    void Kilometre(VStatData& km, const std::vector<VStatData>& kmPickets)
    {
        // Must come before the loop, which measures each picket's speed index against the
        // kilometre's mean, not its sum.
        if (km.computed > 0)
            DivideSums(km);
        std::size_t evaluated = 0;
        double spread = 0;
        for (const VStatData& picket : kmPickets)
        {
            // A picket without an evaluated step still has a speed index of 0 and would inflate
            // the spread.
            if (picket.computed == 0)
                continue;
            // The first evaluated picket seeds the extremes. Starting from the record's initial 0,
            // ballast minima of 350 and 420 would give 0 instead of 350.
            const bool first = evaluated == 0;
            km.zeroLineMax = first ? picket.zeroLineMax : std::max(km.zeroLineMax, picket.zeroLineMax);
            km.zeroLineMin = first ? picket.zeroLineMin : std::min(km.zeroLineMin, picket.zeroLineMin);
            km.ballastLeftMin = first ? picket.ballastLeftMin : std::min(km.ballastLeftMin, picket.ballastLeftMin);
            km.ballastRightMin = first ? picket.ballastRightMin : std::min(km.ballastRightMin, picket.ballastRightMin);
            km.lengthOver4 += picket.lengthOver4;
            km.lengthOver6 += picket.lengthOver6;
            km.ballastLeftUnder400 += picket.ballastLeftUnder400;
            km.ballastRightUnder400 += picket.ballastRightUnder400;
            spread += std::pow(static_cast<double>(picket.speedIndex) - km.speedIndex, 2);
            ++evaluated;
        }
        const auto [i0, i1] = FindFrameSpan(in.coordinates, km.start, km.end);
        // Crossover frames are left out here in addition to switch frames, so the kilometre's
        // percentages need not be the average of its pickets'.
        const auto offSwitchAndCrossover = [this](std::size_t i) {
            return !in.aprinfo.HasSwitch(in.coordinates.GetItem(i)) && !in.sideways.IsOnCrossover(i);
        };
        Bands(in.underslopeLeft, km.underslopeLeftBands, i0, i1, offSwitchAndCrossover, L"левая", km, false);
        Bands(in.underslopeRight, km.underslopeRightBands, i0, i1, offSwitchAndCrossover, L"правая", km, false);
        // The divisor is one less than the number of pickets, so at least two are needed. Speed
        // indices of 100 and 120 around a mean of 110 give a spread of 200, a deviation of 14.14
        // and a reduction of 7.07, to about 102.93.
        if (evaluated > 1)
        {
            const auto half = static_cast<float>(std::sqrt(spread / static_cast<double>(evaluated - 1)) / 2);
            km.speedIndex -= half;
            km.speedIndex2 -= half;
        }
    }

private:
    std::size_t Index(double x) const { return in.coordinates.FindIndex(x, true); }

    // Adds the window's mean and deviation to the running sums and also hands back the deviation
    // alone, which Step needs for sigma.
    static void MeanSd(const VParameter& parameter, std::size_t l, std::size_t q, VStatMeanSd& sum, double& sd)
    {
        const double mean = parameter.GetMeanOfValid(l, q);
        sd = parameter.GetValidStdDev(l, q, mean);
        sum.mean += static_cast<float>(mean);
        sum.sd += static_cast<float>(sd);
    }

    // Evaluates one window around p. Side tracks are checked first, then completeness; only a
    // whole window changes the sums and computed.
    void Step(VStatData& record, double p)
    {
        // The window's lower end one frame in: the next frame, or the one before on the falling
        // coordinates of a ride against the kilometres.
        std::size_t l = Index(p - HALF_WINDOW);
        if (falling && l > 0)
            --l;
        else if (!falling && l + 1 < in.coordinates.GetCount())
            ++l;
        const std::size_t u = Index(p + HALF_WINDOW);
        const double xl = in.coordinates.GetItem(l);
        const double xq = in.coordinates.GetItem(u);
        // The frames walked, in their order.
        const std::size_t q = std::max(l, u);
        // On falling coordinates the lower end has the larger index: 900 and 500 become the walk
        // from 500 to 900. The coordinates xl and xq were read earlier, so the tests below still
        // see the lower and upper end of the window.
        l = std::min(l, u);
        // Merely meeting at a border is no contact: an element ending at 1050 does not touch a
        // window that begins at 1050.
        const bool touchesSideway = std::any_of(sideElements.begin(), sideElements.end(), [&](const VPlanElement* e) {
            return !(xq <= e->startCoord || xl >= e->endCoord);
        });
        // Done before the completeness check, so an incomplete window can also mark the record as
        // excluded. The step itself is still evaluated if its window is whole.
        if (touchesSideway)
            ++record.excluded;
        // Near the ends of a trip the window is cut off. If the coordinates begin at 0, the steps
        // at 10 and 30 m fail here because fewer than 49 m lie below them.
        if (!(p - xl > WHOLE_HALF_WINDOW && xq - p > WHOLE_HALF_WINDOW))
            return;
        double sdGauge = 0, sdLevel = 0, sdShort = 0, sdPitLeft = 0, sdPitRight = 0, sdAlignment = 0;
        MeanSd(in.gauge, l, q, record.gauge, sdGauge);
        MeanSd(levelDeviation, l, q, record.level, sdLevel);
        MeanSd(shortLevel, l, q, record.shortLevel, sdShort);
        MeanSd(in.pitLeft, l, q, record.pitLeft, sdPitLeft);
        MeanSd(in.pitRight, l, q, record.pitRight, sdPitRight);
        MeanSd(in.alignmentLeft, l, q, record.alignmentLeft, sdAlignment);
        MeanSd(in.alignmentRight, l, q, record.alignmentRight, sdAlignment);
        if (profile)
        {
            record.hasProfileData = true;
            // The inner predicate holds the parameter by reference, which is sound because the
            // channel outlives the call that uses it.
            const auto valid = [this](const VParameter& parameter) {
                return [this, &parameter](std::size_t i) {
                    return !parameter.IsCorrupt(i) && !in.aprinfo.HasSwitch(in.coordinates.GetItem(i));
                };
            };
            const std::pair<const VParameter*, VStatMeanSd*> channels[] = {
                {&in.underslopeLeft, &record.underslopeLeft}, {&in.underslopeRight, &record.underslopeRight},
                {&in.tiltLeft, &record.tiltLeft}, {&in.tiltRight, &record.tiltRight}};
            for (const auto& [parameter, sum] : channels)
            {
                const VParameterStatistics statistics = parameter->GetMomentsIf(l, q, valid(*parameter));
                if (statistics.count == 0)
                    continue;
                sum->mean += static_cast<float>(statistics.mean);
                sum->sd += static_cast<float>(std::sqrt(statistics.variance));
            }
        }
        // Only the level and pit deviations enter sigma; gauge, alignment and profile matter
        // solely through their own sums.
        const double sigma = GetStepSigma(sdShort, sdLevel, sdPitLeft, sdPitRight, options.levelExperiment);
        const double speed = SpeedBySigma(sigma);
        record.sigma += static_cast<float>(sigma);
        record.sigma2 += static_cast<float>(sigma);
        record.speedIndex += static_cast<float>(speed);
        record.speedIndex2 += static_cast<float>(speed);
        // Raised after the sums have been extended, so it is the divisor DivideSums needs.
        ++record.computed;
    }

    // The extremes start from the record's 0, so the maximum is never negative and the minimum
    // never positive. Lengths come from frame counts: 40 of 400 frames beyond 4 mm in a 100-metre
    // picket make 10 m. A frame beyond 6 mm counts towards both lengths.
    void ZeroLine(VStatData& record, std::size_t i0, std::size_t i1) const
    {
        if (i1 <= i0)
            return;
        std::size_t over4 = 0;
        std::size_t over6 = 0;
        for (std::size_t i = i0; i < i1; ++i)
        {
            const float c = meanDeviation[i];
            record.zeroLineMax = std::max(record.zeroLineMax, c);
            record.zeroLineMin = std::min(record.zeroLineMin, c);
            over4 += std::abs(c) > 4 ? 1 : 0;
            over6 += std::abs(c) > 6 ? 1 : 0;
        }
        const double metresPerFrame = (record.end - record.start) / static_cast<double>(i1 - i0);
        record.lengthOver4 = static_cast<float>(static_cast<double>(over4) * metresPerFrame);
        record.lengthOver6 = static_cast<float>(static_cast<double>(over6) * metresPerFrame);
    }

    // Leaves the outputs at 0 when the channel is not loaded or the span is empty. Corrupt frames
    // are not counted but stay in the divisor: 30 counted frames of 400 over 100 m give 7.5,
    // rounded to 8 m.
    static void Ballast(const VParameter& arm, float& minimum, float& under, const VStatData& record, std::size_t i0,
                        std::size_t i1)
    {
        if (!arm.IsLoaded() || i1 <= i0)
            return;
        minimum = static_cast<float>(std::round(arm.GetMin(i0, i1)));
        const double count = arm.CountIf(i0, i1, [&arm](std::size_t i) {
            return !arm.IsCorrupt(i) && arm.GetItem(i) > -BALLAST_LIMIT && arm.GetItem(i) < BALLAST_LIMIT;
        });
        under = static_cast<float>(std::round(count * (record.end - record.start) / static_cast<double>(i1 - i0)));
    }

    template <class Predicate>
    void Bands(const VParameter& underslope, std::array<float, VStatData::UNDERSLOPE_BANDS>& bands, std::size_t i0,
               std::size_t i1, const Predicate& predicate, const wchar_t* side, const VStatData& record,
               bool withPicket) const
    {
        // The bands then keep their zeros.
        if (!underslope.IsLoaded() || i0 >= i1 || i1 >= in.coordinates.GetCount())
            return;
        double sum = 0;
        for (std::size_t b = 0; b < bands.size(); ++b)
        {
            bands[b] = static_cast<float>(underslope.GetPercentInRange(i0, i1, BANDS[b], predicate));
            sum += bands[b];
        }
        // A zero sum means no frame fell in a band and is not reported. Any other departure from
        // 100, such as from narrowing to float, is only logged; the bands are not rescaled.
        if (sum > 0 && sum != 100)
        {
            VLogStream stream(LOG_LEVEL_DEBUG);
            stream << L"Потеря точности при расчете статистики подуклонки (" << side << L"): " << record.km << L" км";
            if (withPicket)
                stream << record.pk << L" пк";
            stream << L" [" << sum << L"]";
        }
    }

    const VStatisticsInputs& in;
    const VStatisticsOptions& options;
    VParameter levelDeviation;
    VParameter shortLevel;
    std::vector<float> meanDeviation;
    std::vector<const VPlanElement*> sideElements;
    bool profile = false;
    // The coordinates of a ride against the kilometres.
    bool falling = false;
};

} // namespace

// Deviations of 2 for short level, 3 for level and 2.1 for each pit give (1 + 1 + 1 + 1) / 4 = 1;
// with levelExperiment the level term is 1.5 and the result 1.125.
double GetStepSigma(double sdShortLevel, double sdLevel, double sdPitLeft, double sdPitRight, bool levelExperiment)
{
    const double levelTerm = levelExperiment ? 0.5 * sdLevel : sdLevel / 3;
    return (0.5 * sdShortLevel + levelTerm + sdPitLeft / 2.1 + sdPitRight / 2.1) / 4;
}

// Uses the same table as the percentages, so both classify alike. A value outside all bands, such
// as positive infinity, gets the last index.
std::size_t GetUnderslopeBand(double value)
{
    for (std::size_t b = 0; b < BANDS.size(); ++b)
    {
        if (BANDS[b].Contains(value))
            return b;
    }
    return BANDS.size() - 1;
}

bool VStatistics::Load(const VStatisticsInputs& in, const VStatisticsOptions& options)
{
    // Results already present are kept without looking at the inputs or options, so other options
    // have no effect while both lists are filled.
    if (pickets.GetCount() != 0 && kilometres.GetCount() != 0)
        return true;
    // Ballast and profile channels are absent here because the builder copes without them.
    const VParameter* required[] = {&in.level, &in.zeroLine, &in.pitLeft, &in.pitRight,
                                    &in.gauge, &in.alignmentLeft, &in.alignmentRight};
    const bool present = std::all_of(std::begin(required), std::end(required),
                                     [&in](const VParameter* p) { return p->IsLoaded() && p->GetCount() == in.coordinates.GetCount(); });
    if (!in.aprinfo.IsLoaded() || !in.coordinates.IsLoaded() || in.coordinates.GetCount() == 0 || !present ||
        !in.planElements.IsLoaded())
    {
        status = statustext::PARAMETER_NOT_LOADED;
        return false;
    }
    VStatBuilder builder(in, options);
    std::vector<VStatData> pkRecords;
    std::vector<VStatData> kmRecords;
    const auto [first, last] = GetCoordinateSpan(in.coordinates);
    for (const VAprinfoKmRecord& kmRecord : in.aprinfo.GetKmList(first, last, false))
    {
        VStatData km = StartRecord(in.aprinfo, kmRecord.base, kmRecord.end, kmRecord.km, 0);
        std::vector<VStatData> kmPickets;
        for (const VPicket& pk : in.aprinfo.GetPkList(kmRecord.base, kmRecord.end, false))
        {
            // A kilometre's span can also yield pickets numbered to another kilometre; they must
            // not enter this one's sums.
            if (pk.km != kmRecord.km)
                continue;
            VStatData picket = StartRecord(in.aprinfo, pk.base, pk.end, pk.km, pk.pk);
            builder.Picket(picket);
            if (picket.computed > 0)
            {
                // Has to precede DivideSums, as the kilometre collects sums, not means.
                AddSums(km, picket);
                km.hasProfileData = km.hasProfileData || picket.hasProfileData;
                DivideSums(picket);
            }
            // Added even for a picket without evaluated steps, so that its gap shows in the
            // kilometre's status.
            km.steps += picket.steps;
            km.computed += picket.computed;
            km.excluded += picket.excluded;
            kmPickets.push_back(picket);
        }
        builder.Kilometre(km, kmPickets);
        kmRecords.push_back(km);
        for (const VStatData& picket : kmPickets)
        {
            // A picket left out here is still reported as not measured, because Find then returns
            // an empty record with computed 0. Kilometres are stored regardless.
            if (picket.computed > 0)
                pkRecords.push_back(picket);
        }
    }
    // The lists are replaced only after the whole trip has been computed; a failed input check
    // leaves them as they were.
    kilometres.Assign(std::move(kmRecords), in.coordinates.GetCount());
    pickets.Assign(std::move(pkRecords), in.coordinates.GetCount());
    status.clear();
    return true;
}
