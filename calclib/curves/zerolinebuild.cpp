/*
 * Builds the element of one curve by comparing up to three candidates and merging the cheapest
 * into the line. One candidate grows from the samples alone, the others from stored passport
 * elements moved onto the samples; each is fitted and simplified in turns until no edit is left,
 * then fitted once more for its cost. The building half is const and only reads the line, so its
 * parts can run side by side; choosing and merging change the line and start after the threads
 * have ended. A candidate without points means that its source gave nothing, and it is dropped
 * before costs are compared.
 */
#include "calclib/curves/zeroline.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/curves/initialzeroline.h"
#include "calclib/curves/marklinefit.h"
#include "calclib/options/detectoptions.h"
#include "t6flib/coords/tracktexts.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <future>
#include <map>
#include <sstream>
#include <thread>
#include <tuple>
#include <utility>

namespace {

using VPoints = VZeroLineTraits::VPoints;
using VSamples = VZeroLineTraits::VSamples;

// The pattern search of every fit: first and smallest step.
constexpr double FIT_INITIAL_STEP = 10;
constexpr double FIT_MIN_STEP = 0.1;

// A source outside the three enumerators makes at() throw std::out_of_range, so a new source needs
// its name here before ChooseVariant can log it.
const std::wstring& GetSourceName(int source)
{
    static const std::map<int, std::wstring> names = {
        {ZERO_LINE_AUTOMATIC, L"aвторазметка"},
        {ZERO_LINE_MAIN_REPOSITORY, L"основной репозиторий"},
        {ZERO_LINE_ADDITIONAL_REPOSITORY, L"дополнительный репозиторий"},
    };
    return names.at(source);
}

// Compares x alone. The sorts that use it are stable, so points at one x, such as both ends of a
// vertical step, keep their order.
bool ByX(const point_t& a, const point_t& b)
{
    return a.x < b.x;
}

// The side the curve is expected on: the sign of the summed directions.
int GetExpectedSide(const VSamples& directions)
{
    // Directions of +1, +1 and -1 add up to 1 and give side 1; a balanced or empty list gives 0.
    double sum = 0;
    for (const point_t& direction : directions)
        sum += direction.value;
    return (sum > 0) - (sum < 0);
}

int Sign(double value)
{
    return (value > 0) - (value < 0);
}

// The points found from the samples alone, those on the other side than expected set to 0.
VPoints GetInitialPoints(const VSamples& initialSamples, int side)
{
    // Points on the wrong side are flattened, not erased, so their number and their x stay as
    // found.
    VPoints points = BuildInitialZeroLine(initialSamples);
    for (point_t& point : points)
        if (IsOppositeDirection(Sign(point.value), side))
            point.value = 0;
    return points;
}

// Fits the points to the samples over their x range and answers the fit's cost.
double Fit(VPoints& points, const VSamples& fitSamples, const VZeroLineFitSettings& settings, bool final)
{
    // Needs at least one sample, which both builders check before they fit. The samples may run
    // either way along x, hence the min and max for the bounds.
    const double first = fitSamples.front().x;
    const double last = fitSamples.back().x;
    const VZeroLineFitBounds bounds(VInterval(std::min(first, last), std::max(first, last), true, true),
                                    VInterval(-DBL_MAX, DBL_MAX, true, true));
    VMarkLineFit fit(VPoints(fitSamples.begin(), fitSamples.end()), points, bounds, settings, final);
    fit.Minimize(FIT_INITIAL_STEP, FIT_MIN_STEP);
    // The fitted marks replace the caller's points, so that the points and the returned cost
    // belong together.
    points = fit.GetMarks();
    return fit.FitError();
}

// Fits, then lets the traits edit one element after another with a refit after each edit, until
// they leave the points as they are or no point is left.
template <class MakeSettings, class Simplify>
void FitAndSimplify(VPoints& points, const VSamples& fitSamples, MakeSettings makeSettings, Simplify simplify)
{
    // The first fit happens even when there is nothing to simplify. Simplify has to answer true
    // only after a real edit, since nothing else but running out of points ends the loop.
    do
        Fit(points, fitSamples, makeSettings(), false);
    while (!points.empty() && simplify(points));
}

// Moves the passport points (sorted) onto the samples' x range unless they lie within it: shifted
// by their end nearer to the samples' end when the samples reach farther, else stretched onto it.
void PlaceOnSamples(VPoints& candidates, const VSamples& initialSamples)
{
    const double e = initialSamples.back().x;
    const double f = initialSamples.front().x;
    const double j = candidates.back().x;
    const double k = candidates.front().x;
    const double dataLow = std::min(e, f);
    const double dataHigh = std::max(e, f);
    const double low = std::min(j, k);
    const double high = std::max(j, k);
    // A passport element already inside the samples keeps its stored place.
    if (dataLow <= low && high <= dataHigh)
        return;
    if (dataHigh - dataLow > high - low)
    {
        // Samples over 100..300 and points over 350..450: the last ends are 150 apart, the first
        // ends 250, so all points move by 150 and end up over 200..300. Length and values stay.
        const double shift = std::fabs(j - e) > std::fabs(k - f) ? k - f : j - e;
        for (point_t& point : candidates)
            point.x -= shift;
        return;
    }
    // All points share one x here, and no line can map a single x onto two ends.
    if (j == k)
    {
        for (point_t& point : candidates)
            point.x = f;
        return;
    }
    // Maps the first point onto the first sample and the last onto the last. With samples over
    // 100..200 and points over 80..280, a point at 180 lands on 150. Equal lengths come here too
    // and amount to a plain shift.
    const VLineEquation line = VLineEquation::FromTwoPoints({k, f}, {j, e});
    for (point_t& point : candidates)
        point.x = line.GetY(point.x);
}

// The variant of a failed thread is left out; the failure goes to the log. Anything that is no
// failure of ours or of the library (the user's stop) goes on to the caller.
void LogFailure(const std::exception_ptr& failure)
{
    // Rethrowing is the way to sort a stored exception by type. One that matches neither handler
    // leaves this function and so ends the whole build.
    try
    {
        std::rethrow_exception(failure);
    }
    catch (const VException& error)
    {
        VLogStream(LOG_LEVEL_ERROR) << error.GetFullDescription();
    }
    catch (const std::exception& error)
    {
        VLogStream(LOG_LEVEL_ERROR) << Utf8ToWString(error.what());
    }
}

// The DPP count of the frame nearest to x (the first of equally near ones).
std::int32_t NearestDpp(const VSamples& dppCounts, double x)
{
    // The list must not be empty, or the result would be the end iterator; AcceptVariant returns
    // before calling in that case.
    const auto nearest = std::min_element(dppCounts.begin(), dppCounts.end(), [x](const point_t& a, const point_t& b) {
        return std::fabs(a.x - x) < std::fabs(b.x - x);
    });
    return static_cast<std::int32_t>(nearest->value);
}

} // namespace

double GetPassportPriorityFactor()
{
    // ChooseVariant multiplies a cost by the result, so a smaller factor favours the passport
    // more. With 0 the cost becomes 0, which loses only to a tie with an automatic cost of 0.
    const VOption& option =
        VSingleton<VDetectOptions>::CheckInitialized(VSingleton<VDetectOptions>::Instance()).GetOption(
            L"PASSPORT_PRIORITY");
    if (option.IsValue(L"нет"))
        return 1.0;
    if (option.IsValue(L"низкий"))
        return 0.9;
    if (option.IsValue(L"высокий"))
        return 0.1;
    if (option.IsValue(L"безусловный"))
        return 0.0;
    return 0.7;
}

VZeroLineTraits::VPoints VZeroLine::Build(const VZeroLineBuildInput& input)
{
    // BuildVariants has joined its threads by the time ChooseVariant changes the points they may
    // read.
    return ChooseVariant(BuildVariants(input), input.dppCounts, input.switchInRange);
}

VZeroLineVariants VZeroLine::BuildVariants(const VZeroLineBuildInput& input) const
{
    // Stands in for a line without traits; being static, it outlives every thread that refers to
    // it.
    static const VZeroLineTraits baseTraits;
    const VZeroLineTraits& used = traits ? *traits : baseTraits;

    // The builds hold references to the input, the traits and this list's own entries. The list
    // must therefore not grow once threads run, and it is declared before them so that it is
    // destroyed after they are joined.
    std::vector<std::pair<int, std::function<VZeroLineVariant()>>> builds;
    builds.emplace_back(ZERO_LINE_AUTOMATIC, [&] { return BuildAutomatic(input, used); });
    if (input.useRepository)
        builds.emplace_back(ZERO_LINE_MAIN_REPOSITORY, [&] { return BuildFromRepository(input, used, false); });
    if (input.useRepository && !input.switchInRange)
        builds.emplace_back(ZERO_LINE_ADDITIONAL_REPOSITORY, [&] { return BuildFromRepository(input, used, true); });

    // The first build runs on the calling thread, which would otherwise only wait; each further
    // one on a thread of its own, which hands its result or its failure back through its own
    // promise and reads the run's situation and options as the calling thread does. The threads
    // are joined when they go out of scope, also when waiting fails.
    const VThreadInstances run = VThreadInstances::Capture();
    std::vector<std::future<VZeroLineVariant>> results;
    std::vector<std::jthread> threads;
    for (std::size_t i = 1; i < builds.size(); ++i)
    {
        std::promise<VZeroLineVariant> promise;
        // The future has to be taken before the promise moves into the thread.
        results.push_back(promise.get_future());
        threads.emplace_back([&build = builds[i].second, &run, promise = std::move(promise)]() mutable {
            try
            {
                // Set up inside the try, so that a failure here also reaches the waiting side; an
                // exception leaving a thread's function would terminate the program.
                const VThreadInstances::VScope scope(run);
                promise.set_value(build());
            }
            catch (...)
            {
                promise.set_exception(std::current_exception());
            }
        });
    }
    VZeroLineVariant first;
    std::exception_ptr firstFailure;
    // A failure of the first build is held back, so that the results of the other threads are
    // still collected and it is treated like theirs.
    try
    {
        first = builds.front().second();
    }
    catch (...)
    {
        firstFailure = std::current_exception();
    }

    VZeroLineVariants variants;
    for (std::size_t i = 0; i < builds.size(); ++i)
    {
        try
        {
            if (i == 0 && firstFailure)
                std::rethrow_exception(firstFailure);
            // get() waits for the thread and throws what the build threw. The right side is
            // evaluated before the map is indexed, so a failed build leaves no entry.
            variants[builds[i].first] = i == 0 ? std::move(first) : results[i - 1].get();
        }
        catch (...)
        {
            LogFailure(std::current_exception());
        }
    }
    threads.clear();

    // An empty variant mostly carries cost 0 and would win as the cheapest if it stayed.
    std::erase_if(variants, [](const auto& variant) { return variant.second.points.empty(); });
    return variants;
}

VZeroLineVariant VZeroLine::BuildAutomatic(const VZeroLineBuildInput& input, const VZeroLineTraits& used) const
{
    // The steps below read the first and last sample without checking.
    if (input.initialSamples.empty() || input.fitSamples.empty())
        return {};
    VPoints points = GetInitialPoints(input.initialSamples, GetExpectedSide(input.directions));
    if (points.empty())
        return {};
    std::stable_sort(points.begin(), points.end(), ByX);

    const auto settings = [&] {
        return VZeroLineFitSettings(input.minTransitionLength, input.minArcLength, 0.005, 50,
                                    used.GetTransitionWeight());
    };
    // There are no passport points to compare with, so the traits get an empty list in their
    // place.
    FitAndSimplify(points, input.fitSamples, settings, [&](VPoints& edited) {
        return used.Simplify(edited, input.curvatures, input.speeds, VPoints(), input.switchInRange);
    });
    if (points.empty())
        return {};
    // This can edit the points after the last fit, so the final fit follows it and the cost
    // describes the points as returned.
    used.ClearInsignificant(points, input.directions, input.speeds, false);
    VZeroLineVariant variant;
    variant.cost = Fit(points, input.fitSamples, settings(), true);
    variant.points = std::move(points);
    return variant;
}

VZeroLineVariant VZeroLine::BuildFromRepository(const VZeroLineBuildInput& input, const VZeroLineTraits& used,
                                                bool additional) const
{
    if (input.initialSamples.empty() || input.fitSamples.empty())
        return {};
    VPoints candidates = GetRepositoryPoints(input.initialSamples, GetExpectedSide(input.directions), additional);
    // Also true for an empty list, which covers the rejection by GetRepositoryPoints. An element
    // of zeros only says nothing about a curve.
    if (std::none_of(candidates.begin(), candidates.end(), [](const point_t& p) { return p.value != 0; }))
        return {VPoints(), DBL_MAX};
    std::stable_sort(candidates.begin(), candidates.end(), ByX);
    PlaceOnSamples(candidates, input.initialSamples);

    // The fit works on a copy; the placed passport points stay as they are for Simplify to consult
    // on each pass.
    VPoints points = candidates;
    const auto settings = [&] { return VZeroLineFitSettings(used); };
    FitAndSimplify(points, input.fitSamples, settings, [&](VPoints& edited) {
        return used.Simplify(edited, input.curvatures, input.speeds, candidates, input.switchInRange);
    });
    if (points.empty())
        return {};
    used.ClearInsignificant(points, input.directions, input.speeds, true);
    VZeroLineVariant variant;
    variant.cost = Fit(points, input.fitSamples, settings(), true);
    variant.points = std::move(points);
    return variant;
}

VZeroLineTraits::VPoints VZeroLine::GetRepositoryPoints(const VZeroLineTraits::VSamples& initialSamples, int side,
                                                        bool additional) const
{
    // Returns pointers into the repositories, valid because nothing changes the line during a
    // build.
    const auto kept = [&](const std::vector<VElement>& repository) {
        std::vector<const VElement*> elements;
        if (initialSamples.empty())
            return elements;
        const double first = initialSamples.front().x;
        const double last = initialSamples.back().x;
        const VInterval range(std::min(first, last), std::max(first, last), true, true);
        for (const VElement& element : repository)
        {
            if (element.empty())
                continue;
            const VPoints points(element.begin(), element.end());
            // For samples over 100..300, an element over 240..340 has its middle at 290 and is
            // kept, while one over 280..340 has it at 310 and is left out, although both overlap
            // the samples.
            if (GetRangeSign(points, 0, points.size() - 1) == side &&
                range.Contains((element.front().x + element.back().x) / 2))
                elements.push_back(&element);
        }
        return elements;
    };
    const std::vector<const VElement*> main = kept(mainRepository);
    const std::vector<const VElement*> extra = kept(additionalRepository);

    VPoints points;
    // The additional elements are used only when both passports have a match; otherwise the
    // additional variant repeats the main one.
    for (const VElement* element : additional && !main.empty() && !extra.empty() ? extra : main)
        points.insert(points.end(), element->begin(), element->end());
    std::stable_sort(points.begin(), points.end(), ByX);
    // The size test stands first, so front() and back() are not reached on an empty list.
    if (points.size() < 4 || points.front().value != 0 || points.back().value != 0)
    {
        VLogStream(LOG_LEVEL_DEBUG)
            << (ClassicFormat(L"Точки в %1% репозитории не удовлетворяют необходимым условиям.") %
                (additional && !additionalRepository.empty() ? L"дополнительном" : L"основном"))
                   .str();
        return {};
    }
    return points;
}

VZeroLineTraits::VPoints VZeroLine::ChooseVariant(VZeroLineVariants variants,
                                                  const VZeroLineTraits::VSamples& dppCounts, bool switchInRange)
{
    const auto automatic = variants.find(ZERO_LINE_AUTOMATIC);
    const auto passport = variants.find(ZERO_LINE_MAIN_REPOSITORY);
    // A passport of 4 points and cost 8 against an automatic marking of 6 points and cost 5:
    // factor 0.9 gives 7.2 and the marking wins, factor 0.1 gives 0.8 and the passport wins.
    if (!switchInRange && automatic != variants.end() && passport != variants.end() &&
        passport->second.points.size() < automatic->second.points.size())
    {
        VLogStream(LOG_LEVEL_DEBUG)
            << L"Число точек нулевой линии по паспорту меньше числа точек по факту. Паспорт имеет приоритет.";
        passport->second.cost *= GetPassportPriorityFactor();
    }

    // Costs in the stream's default form, not the log's two decimals.
    std::wostringstream record;
    record << L"Варианты:";
    // The costs logged are those compared below, with the priority already applied.
    for (const auto& [source, variant] : variants)
        record << L"\n " << GetSourceName(source) << L" : " << variant.points.size() << L"/" << variant.cost;
    VLogStream(LOG_LEVEL_DEBUG) << record.str();

    const VZeroLineVariants::value_type* chosen = nullptr;
    // The map runs from the lowest source up and the comparison is strict, which settles ties.
    for (const auto& entry : variants)
        if (!chosen || entry.second.cost < chosen->second.cost)
            chosen = &entry;
    if (!chosen)
        return {};
    VLogStream(LOG_LEVEL_DEBUG) << L"Использован источник данных - " << GetSourceName(chosen->first);
    AcceptVariant(chosen->second.points, dppCounts);
    // These are the points as fitted; in the line, the element's ends may have been moved by the
    // merge.
    return chosen->second.points;
}

void VZeroLine::AcceptVariant(const VZeroLineTraits::VPoints& points, const VZeroLineTraits::VSamples& dppCounts)
{
    // Without frames the points are still merged, just left untagged.
    const std::vector<double> placed = MergeElement(points);
    if (dppCounts.empty())
        return;
    // Tagged at the x they have in the line, so that every merged point is stored.
    for (const double x : placed)
        SetPointTag(x, NearestDpp(dppCounts, x));
}

std::vector<double> VZeroLine::MergeElement(VZeroLineTraits::VPoints element)
{
    std::stable_sort(element.begin(), element.end(), ByX);
    if (element.size() <= 3)
        return {};
    std::vector<double> placed;
    // Tags are keyed by x, so a moving point takes its tag to the new key; the lookup has to come
    // before x changes.
    const auto move = [&](point_t& point, double x) {
        const auto tag = dppTags.find(point.x);
        if (tag != dppTags.end())
        {
            const std::int32_t value = tag->second;
            dppTags.erase(tag);
            dppTags[x] = value;
        }
        point.x = x;
        placed.push_back(x);
    };

    // The outer end points come off first: at -DBL_MAX and +DBL_MAX they would make every element
    // look like an overlap. ResetEnds puts them back.
    if (points.size() >= 2)
    {
        points.pop_front();
        points.pop_back();
    }
    if (!points.empty())
    {
        const auto range = [&] {
            return std::minmax_element(points.begin(), points.end(), ByX);
        };
        auto [low, high] = range();
        point_t& first = element.front();
        if (low->x < first.x && first.x < high->x)
        {
            first.x = (points.back().x + first.x) / 2;
            move(points.back(), (first.x + points.back().x) / 2);
        }
        // Taken again because the step above may have moved the line's last point.
        std::tie(low, high) = range();
        point_t& last = element.back();
        if (low->x <= last.x && last.x <= high->x)
        {
            last.x = (points.front().x + last.x) / 2;
            move(points.front(), (last.x + points.front().x) / 2);
        }
    }
    // Recorded after both ends have settled, since SetPointTag finds a point only by its exact x.
    for (const point_t& point : element)
        placed.push_back(point.x);
    points.insert(points.end(), element.begin(), element.end());
    std::stable_sort(points.begin(), points.end(), ByX);
    ResetEnds();
    return placed;
}
