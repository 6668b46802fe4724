/*
 * Holds one kilometre of a running inspection and answers questions about its length, speeds,
 * score and grade. The constructor copies the passport data for the kilometre, then frames and
 * oversteps are added in the order they come. Results are worked out from these lists at each
 * call, so they follow later additions and exclusions. Two mark codes among the oversteps make the
 * kilometre unrated, which empties category scores and restrictions and gives grade 0. Under
 * instruction 436 scores and grades are built from sets of codes, under the others by a
 * VKmScoreCounter fed with all oversteps. The texts at the end put these figures together for
 * reports.
 */
#include "calclib/oversteps/livekmdata.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/tables/overstepgroups.h"
#include "baselib/text/classicformat.h"
#include "baselib/time/timelib.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/norms/additionalconditions.h"
#include "calclib/norms/kmscorecounter.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/processing/overstepfunctions.h"
#include "calclib/situation/situation.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace {

const wchar_t* const NOT_RATED_REASON = L"Км исключен из оценки";
// These two codes describe the kilometre itself: CountMark counts them, and GetCategoryText prints
// their reasons in place of the oversteps.
constexpr std::uint32_t KM_CORRUPT_CODE = 10035;
constexpr std::uint32_t KM_NO_SPEEDS_CODE = 10080;

// Numbers in the texts: the stream's default form with a point, whatever the global locale.
std::wostringstream TextStream()
{
    std::wostringstream stream;
    // Must be done before anything is written. A locale that groups digits could otherwise print
    // kilometre 1234 with a separator inside.
    stream.imbue(std::locale::classic());
    return stream;
}

bool InSet(const VLiveKmData::VCodeSet& codes, std::uint32_t code)
{
    // The sets hold signed codes while oversteps carry unsigned ones, hence the cast.
    return codes.count(static_cast<std::int32_t>(code)) != 0;
}

bool IsPitVariant(const VBasicOverstep& overstep)
{
    // Looks at the type, whereas the category filters look at GetCode; callers that need both test
    // both.
    return FLAGGED_PIT_CODES.count(static_cast<std::int32_t>(overstep.GetType())) != 0;
}

// The restriction lowers the set speed of the category. Unlike VBasicOverstep::RestrictsSpeed
// the exclusion is not looked at: the kilometre counts excluded restrictions too.
bool RestrictsCategory(const VBasicOverstep& overstep, VSpeedCategory category)
{
    const VSpeeds& restriction = overstep.GetRestriction();
    // A category missing from the restriction is not restricted, and an equal speed is not either:
    // 60 against a set speed of 60 gives false.
    return restriction.HasSpeed(category) &&
           restriction.GetSpeed(category) < overstep.GetSpeeds().GetSpeed(category);
}

// Per category the lower speed; a category only one side has is taken from it.
VSpeeds LowestOfBoth(const VSpeeds& a, const VSpeeds& b)
{
    VSpeeds result = a;
    // Merging {passenger 80} with {passenger 60, freight 70} gives {passenger 60, freight 70}. An
    // empty set on either side changes nothing, so callers can start from default speeds.
    for (VSpeedCategory c = 0; c < SPEED_CATEGORY_COUNT; ++c)
        if (b.HasSpeed(c) && (!result.HasSpeed(c) || b.GetSpeed(c) < result.GetSpeed(c)))
            result.SetSpeed(c, b.GetSpeed(c));
    return result;
}

// The first overstep of the greatest value among those the filter accepts; null when none.
template <class Filter>
const VBasicOverstep* FindWorst(const std::deque<VLiveKmData::VOverstepPtr>& oversteps, Filter filter)
{
    // The strict comparison keeps the earlier overstep when values are equal. The pointer is not
    // owning and is good only while the list still holds the overstep.
    const VBasicOverstep* worst = nullptr;
    for (const auto& o : oversteps)
        if (filter(*o) && (!worst || o->GetValue() > worst->GetValue()))
            worst = o.get();
    return worst;
}

}  // namespace

// The base record is initialised first, and the members after it use its base and end to look up
// their speeds. Start speeds are those at the base post; the other sets cover the whole range of
// the kilometre.
VLiveKmData::VLiveKmData(int km, double coordinate, const VSituation& situation, int instruction)
    : VAprinfoKmRecord(situation.GetKmRecord(km)), startSpeeds(situation.GetSpeeds(base)),
      lowestSpeeds(situation.GetMinSpeedsInRange(base, end)), setSpeeds(situation.GetSpeedsInRange(base, end)),
      tempSpeeds(situation.GetTempSpeedsInRange(base, end)), instruction(instruction), coordinate(coordinate)
{
    const VAprinfo& aprinfo = situation.GetAprinfo();
    // Keeps the smallest positive class in the range, with 0 meaning none found so far: records 3,
    // 0 and 2 give 2.
    for (const VAprinfoLineClassRecord& record : aprinfo.GetLineClassList(base, end))
        if (record.value_line_class > 0 && (lineClass == 0 || record.value_line_class < lineClass))
            lineClass = record.value_line_class;
    firstKm = aprinfo.IsFirstKm(this->km);
    lastKm = aprinfo.IsLastKm(this->km);
    stationWay = aprinfo.dirType > 0;
    // The administrative data is that of the given coordinate, not of the whole kilometre.
    // OwnFrameRange later compares frames with this index to find those of the same section.
    adminIndex = situation.GetAdminIndex(coordinate);
    roadName = situation.GetRoadName(coordinate);
    placeName = situation.GetPntName(coordinate);
    pchNum = situation.GetPchNum(coordinate);
    pchuNum = situation.GetPchuNum(coordinate);
    distanceType = situation.GetDistantionType(coordinate);
    adminSectionText = situation.GetAdminSectionString(coordinate);
    adminSectionPostfix = situation.GetAdminSectionPostfix(coordinate);
}

// Reads the instruction from the options once, at construction; later scoring uses the stored
// code.
VLiveKmData::VLiveKmData(int km, double coordinate, const VSituation& situation)
    : VLiveKmData(km, coordinate, situation, GetInstructionCode(L"INSTRUCTION"))
{
}

void VLiveKmData::AddFrame(const VFramePtr& frame)
{
    frames.push_back(frame);
    // The flag is only raised here, so a single frame outside a curve is enough to set it for the
    // kilometre.
    if (frame->marks.curveSide == 0)
        straightFrames = true;
}

void VLiveKmData::AddOverstep(const VOverstepPtr& overstep)
{
    // Goes through InsertOverstep so that the mark counting and the exclusion apply to appended
    // oversteps too.
    InsertOverstep(oversteps.size(), overstep);
}

void VLiveKmData::InsertOverstep(std::size_t position, const VOverstepPtr& overstep)
{
    // A position equal to the size is valid and appends. A larger one throws before the list or
    // the counters change.
    if (position > oversteps.size())
        throw std::out_of_range("VLiveKmData::InsertOverstep");
    oversteps.insert(oversteps.begin() + static_cast<std::ptrdiff_t>(position), overstep);
    // Counted before the rating is asked for, so the overstep that makes the kilometre unrated is
    // excluded as well. Those already in the list are not touched here.
    CountMark(*overstep);
    if (IsNotRated())
        overstep->Exclude(NOT_RATED_REASON);
}

double VLiveKmData::GetLowestFrameCoord() const
{
    if (frames.empty())
        throw VSimpleException(L"Километр не содержит кадров", L"", V_SOURCE);
    // Comparing only the two ends is enough while the coordinates run in one direction; it then
    // works for both rising and falling travel.
    return std::min(frames.front()->coord, frames.back()->coord);
}

// Collects maximal stretches of frames with the crossover mark as closed intervals. Marks 0 1 1 0
// 1 give two runs: the second to third frame, and the last frame alone with zero length.
std::vector<VInterval> VLiveKmData::GetSideTrackRuns() const
{
    std::vector<VInterval> runs;
    for (std::size_t first = 0; first < frames.size(); ++first)
    {
        if (frames[first]->onCrossover == 0)
            continue;
        std::size_t last = first;
        while (last + 1 < frames.size() && frames[last + 1]->onCrossover != 0)
            ++last;
        const double a = frames[first]->coord;
        const double b = frames[last]->coord;
        // Ordered by min and max because the coordinates fall when the car moves towards smaller
        // ones.
        runs.emplace_back(std::min(a, b), std::max(a, b), true, true);
        // Moves to the end of the run, and the loop's increment then steps past it, so a run is
        // not reported again from its middle.
        first = last;
    }
    return runs;
}

int VLiveKmData::GetDirection() const
{
    if (frames.empty())
        return 0;
    const double first = frames.front()->coord;
    const double last = frames.back()->coord;
    // Judged by the end frames only: 1 for growing coordinates, -1 for falling ones and 0 when
    // they are equal, as with a single frame.
    return first < last ? 1 : (first > last ? -1 : 0);
}

bool VLiveKmData::GetVersionFlag() const
{
    return !frames.empty() && frames.front()->versionFlag != 0;
}

VTime VLiveKmData::GetStartTime() const
{
    // There is no neutral time to return, so an empty record throws, whereas GetDirection and
    // GetAverageSpeed return 0.
    if (frames.empty())
        throw VSimpleException(L"Километр не содержит кадров", L"", V_SOURCE);
    return VTime(GetSampleTime(*frames.front()));
}

std::wstring VLiveKmData::GetKmNumberText() const
{
    if (frames.empty())
        return std::wstring();
    return (ClassicFormat(L"%1%") % km).str();
}

std::wstring VLiveKmData::GetHeaderText(const VSituation& situation) const
{
    const VAprinfo& aprinfo = situation.GetAprinfo();
    std::wostringstream text = TextStream();
    text << aprinfo.dirName << L"(" << situation.GetDirCode() << L") Путь:" << situation.GetWayName();
    // Under repair the header ends early: the set speeds are printed as planned ones, and the
    // class, section and temporary speeds are left out.
    if (situation.HasSpeedStatus4())
    {
        text << L" Ремонт: " << aprinfo.repairProject.repairTypeName << L" "
             << aprinfo.repairProject.endDate.FormatDate() << L" Планир: " << SpeedsToText(setSpeeds);
        return text.str();
    }
    const std::int32_t wayClass = situation.GetWayClass(coordinate);
    if (wayClass > 0)
        text << L" класс: " << wayClass;
    text << L" " << situation.GetAdminSectionString(coordinate) << L" Уст: " << SpeedsToText(setSpeeds);
    if (tempSpeeds.IsDefined())
        text << L" Врем: " << SpeedsToText(tempSpeeds);
    return text.str();
}

double VLiveKmData::GetWeightLength() const
{
    const bool edgeKm = firstKm || lastKm;
    // This option takes precedence over the debug policy. Where a rule applies, the kilometre
    // weighs a full 1000 whatever its real length, so a first kilometre of 640 m is not
    // underweighted; otherwise the actual length is used.
    if (DetectOptions().GetOption(L"KM_WEIGHT_RMNK_STYLE").IsYes())
        return edgeKm ? 1000 : GetAbsLength();
    switch (DebugOptionValue<debugtags::KM_LENGTH_WEIGHT_POLICY>())
    {
    case 1:
        return stationWay ? 1000 : GetAbsLength();
    case 2:
        return edgeKm ? 1000 : GetAbsLength();
    default:
        return GetAbsLength();
    }
}

// Returns a half-open range of frame indices, trimmed from both ends only. With own section B and
// frames A A B B A the result is {2, 4}. Foreign frames between two own ones stay inside, and with
// no own frame the result is {0, 0}.
std::pair<std::size_t, std::size_t> VLiveKmData::OwnFrameRange(const VSituation& situation) const
{
    const auto own = [&](std::size_t i) { return situation.GetAdminIndex(frames[i]->coord) == adminIndex; };
    std::size_t last = frames.size();
    while (last > 0 && !own(last - 1))
        --last;
    std::size_t first = 0;
    while (first < last && !own(first))
        ++first;
    return {first, last};
}

double VLiveKmData::GetCheckedLength(const VSituation& situation) const
{
    const auto [first, last] = OwnFrameRange(situation);
    // An equal pair means no own frames, and this also guards the indexing of first and last - 1
    // below.
    if (first == last)
        return std::min(GetAbsLength(), 0.0);
    const double span = std::fabs(frames[last - 1]->coord - frames[first]->coord);
    // A crossover run ends at the last frame before the first one without the byte. (A halving
    // search for that end would take a later run in the range for part of this one.)
    double crossovers = 0;
    for (std::size_t i = first; i < last; ++i)
    {
        if (!frames[i]->onCrossover)
            continue;
        std::size_t runLast = i;
        // The bound is the end of the own range, not of all frames, so a crossover that continues
        // into the next section is subtracted only up to the border.
        while (runLast + 1 < last && frames[runLast + 1]->onCrossover)
            ++runLast;
        crossovers += std::fabs(frames[runLast]->coord - frames[i]->coord);
        i = runLast;
    }
    // Rounding up comes before the cap, so the result cannot exceed the length of the kilometre. A
    // span of 950.4 with 100 of crossovers gives 851.
    return std::min(GetAbsLength(), std::ceil(span - crossovers));
}

// Sums what each accepted overstep counts for, not the number of oversteps: a long one may add
// several and a short one 0. The amount methods below differ only in the predicate they pass.
int VLiveKmData::GetAmountIf(const std::function<bool(const VOverstepPtr&)>& predicate) const
{
    int amount = 0;
    for (const auto& o : oversteps)
        if (predicate(o))
            amount += o->GetAmount();
    return amount;
}

int VLiveKmData::GetAmountOfDegree(std::uint64_t degree) const
{
    return GetAmountIf([&](const VOverstepPtr& o) { return !o->IsExcluded() && o->GetDegree() == degree; });
}

int VLiveKmData::GetAmount(std::uint32_t code, std::uint64_t degree) const
{
    // Matches by IsOfCode for one code, while the methods that take a code set compare GetCode.
    return GetAmountIf(
        [&](const VOverstepPtr& o) { return !o->IsExcluded() && o->IsOfCode(code) && o->GetDegree() == degree; });
}

int VLiveKmData::GetGroupAmount(int group) const
{
    return GetAmountIf([&](const VOverstepPtr& o) { return !o->IsExcluded() && o->GetGroup() == group; });
}

int VLiveKmData::GetRestrictingAmount(std::uint32_t code) const
{
    return GetAmountIf(
        [&](const VOverstepPtr& o) { return !o->IsExcluded() && o->IsOfCode(code) && o->HasRestriction(); });
}

int VLiveKmData::CountOfGroupAndDegree(int group, std::uint64_t degree) const
{
    // Counts entries, each as one, and includes excluded ones, unlike the amount methods.
    return static_cast<int>(std::count_if(oversteps.begin(), oversteps.end(), [&](const VOverstepPtr& o) {
        return o->GetGroup() == group && o->GetDegree() == degree;
    }));
}

int VLiveKmData::GetRestrictionCount() const
{
    return static_cast<int>(
        std::count_if(oversteps.begin(), oversteps.end(), [](const VOverstepPtr& o) { return o->HasRestriction(); }));
}

int VLiveKmData::GetAmountByCodes(const VCodeSet& codes, std::uint64_t degree) const
{
    // An unrated kilometre reports nothing by codes. The amount by group below has no such check
    // and relies on the exclusion of the single oversteps.
    if (IsNotRated())
        return 0;
    return GetAmountIf([&](const VOverstepPtr& o) {
        return !o->IsExcluded() && InSet(codes, o->GetCode()) && o->GetDegree() == degree;
    });
}

int VLiveKmData::GetAmountByGroup(int group, std::uint64_t degree) const
{
    return GetAmountIf([&](const VOverstepPtr& o) {
        return !o->IsExcluded() && o->GetGroup() == group && o->GetDegree() == degree;
    });
}

// Merges per category, so the passenger and freight speeds of the result may come from different
// oversteps. With no restricting overstep the result has no speeds at all.
VSpeeds VLiveKmData::GetRestriction() const
{
    VSpeeds result;
    for (const auto& o : oversteps)
        if (!o->IsExcluded() && o->HasRestriction())
            result = LowestOfBoth(result, o->GetRestriction());
    return result;
}

VSpeeds VLiveKmData::GetCategoryRestriction(const VCodeSet& codes) const
{
    VSpeeds result;
    if (IsNotRated())
        return result;
    for (const auto& o : oversteps)
        if (!o->IsExcluded() && o->HasRestriction() && InSet(codes, o->GetCode()))
            result = LowestOfBoth(result, o->GetRestriction());
    return result;
}

VSpeeds VLiveKmData::GetGroupRestriction(int group) const
{
    // The first restriction is taken whole and only the later ones go through MinSpeeds, so an
    // empty speed set is not used as a starting value there.
    std::optional<VSpeeds> result;
    for (const auto& o : oversteps)
        if (!o->IsExcluded() && o->GetGroup() == group && o->HasRestriction())
            result = result ? MinSpeeds(*result, o->GetRestriction()) : o->GetRestriction();
    return result.value_or(VSpeeds());
}

bool VLiveKmData::HasRestriction(const VCodeSet& codes) const
{
    if (IsNotRated())
        return false;
    return std::any_of(oversteps.begin(), oversteps.end(), [&](const VOverstepPtr& o) {
        return !o->IsExcluded() && InSet(codes, o->GetCode()) && o->HasRestriction();
    });
}

bool VLiveKmData::HasMainRestriction() const
{
    return HasRestriction(MAIN_CATEGORY_CODES);
}

bool VLiveKmData::HasCurveRestriction() const
{
    return HasRestriction(CURVE_CATEGORY_CODES);
}

bool VLiveKmData::HasExtraRestriction() const
{
    return HasRestriction(EXTRA_CATEGORY_CODES);
}

int VLiveKmData::GetGroupRestrictionCount(int group) const
{
    // Excluded oversteps are counted here, although GetGroupRestriction leaves them out. A group
    // can thus show a count above 0 with no restricting speeds.
    return static_cast<int>(std::count_if(oversteps.begin(), oversteps.end(), [&](const VOverstepPtr& o) {
        return o->GetGroup() == group && o->HasRestriction();
    }));
}

int VLiveKmData::GetCategoryRestrictionCount(int group, VSpeedCategory category) const
{
    return static_cast<int>(std::count_if(oversteps.begin(), oversteps.end(), [&](const VOverstepPtr& o) {
        return o->GetGroup() == group && RestrictsCategory(*o, category);
    }));
}

const VBasicOverstep* VLiveKmData::GetWorstJaggyProfileOverstep() const
{
    return FindWorst(oversteps, [](const VBasicOverstep& o) {
        // Only those that meet the degree 2 condition at their own set speeds compete, and
        // excluded ones may win too. The result is null when none qualifies.
        return o.IsOfCode(90) && VJaggyProfileCondition(2, o.GetSpeeds()).Test(o.GetValue(), o.GetLength());
    });
}

// The "П" comment is what makes a code 90 overstep count; GetCategoryScore adds 50 for it once.
bool VLiveKmData::HasMarkedJaggyProfile(const VCodeSet& codes) const
{
    return std::any_of(oversteps.begin(), oversteps.end(), [&](const VOverstepPtr& o) {
        return !o->IsExcluded() && InSet(codes, o->GetCode()) && o->IsOfCode(90) && o->HasComment(L"П", false);
    });
}

std::optional<std::pair<double, double>> VLiveKmData::GetRatedExtent() const
{
    const VBasicOverstep* lowest = nullptr;
    const VBasicOverstep* highest = nullptr;
    for (const auto& o : oversteps)
    {
        if (!IsMainRangeOverstep(o))
            continue;
        // The extremes are chosen by the overstep's coordinate, and their outer ends are taken
        // afterwards. If the lowest at 1200 covers 1190 to 1215 and the highest at 1600 covers
        // 1580 to 1630, the extent is 1190 to 1630.
        if (!lowest || o->GetAbsCoord() < lowest->GetAbsCoord())
            lowest = o.get();
        if (!highest || o->GetAbsCoord() > highest->GetAbsCoord())
            highest = o.get();
    }
    // Both pointers are set by the first accepted overstep, so testing one covers the other.
    if (!lowest)
        return std::nullopt;
    const double low = std::min(lowest->GetStart(), lowest->GetEnd());
    const double high = std::max(highest->GetStart(), highest->GetEnd());
    return std::make_pair(std::min(low, high), std::max(low, high));
}

// Counts the mark but leaves the exclusion state alone, unlike InsertOverstep. ExcludesOnAdding
// tells whether adding calls for an exclusion.
void VLiveKmData::AppendOverstep(const VOverstepPtr& overstep)
{
    oversteps.push_back(overstep);
    CountMark(*overstep);
}

void VLiveKmData::CountMark(const VBasicOverstep& overstep)
{
    if (overstep.IsOfCode(KM_CORRUPT_CODE))
        ++corruptMarks;
    else if (overstep.IsOfCode(KM_NO_SPEEDS_CODE))
        ++noSpeedsMarks;
}

bool VLiveKmData::ExcludesOnAdding(const VBasicOverstep& overstep) const
{
    // The two codes are tested directly because the answer is about an overstep not yet added: its
    // own mark is not in the counters at that time.
    return overstep.IsOfCode(KM_CORRUPT_CODE) || overstep.IsOfCode(KM_NO_SPEEDS_CODE) || IsNotRated();
}

bool VLiveKmData::IsKmCorrupt() const
{
    return corruptMarks != 0;
}

bool VLiveKmData::HasNoSpeeds() const
{
    return noSpeedsMarks != 0;
}

// Adds up the penalties of the category's oversteps and then the fixed additions. Penalties of 30
// in total with two unrestricted pit variants of degree 2 and one restricting gap give 30 + 50 +
// 50 = 130.
int VLiveKmData::GetCategoryScore(const VCodeSet& codes) const
{
    if (IsNotRated())
        return 0;
    int score = 0;
    bool pitVariant = false;
    bool restrictingGap = false;
    bool gap = false;
    bool device = false;
    bool curveAddition = false;
    for (const auto& o : oversteps)
    {
        const std::uint32_t code = o->GetCode();
        if (o->IsExcluded() || !InSet(codes, code))
            continue;
        score += o->GetPenalty();
        // A pit that restricts speed is left out of this addition; its penalty is still in the
        // sum.
        pitVariant |= IsPitVariant(*o) && o->GetDegree() == 2 && !o->HasRestriction();
        if (code == 21 || code == 22)
        {
            gap = true;
            restrictingGap |= o->HasRestriction();
        }
        device |= code == 20100;
        curveAddition |= code == 10083;
    }
    // Each addition counts once, however many oversteps call for it.
    for (bool addition : {pitVariant, HasMarkedJaggyProfile(codes), device, curveAddition})
        if (addition)
            score += 50;
    // The two gap additions replace each other: one restricting gap among several gives 50, not
    // 70.
    if (restrictingGap)
        score += 50;
    else if (gap)
        score += 20;
    return score;
}

int VLiveKmData::GetMainCurveScore() const
{
    return GetCategoryScore(MAIN_CATEGORY_CODES) + GetCategoryScore(CURVE_CATEGORY_CODES);
}

int VLiveKmData::GetCurveScore() const
{
    // Returns 0 under other instructions, while GetCurveCategoryScore computes the sum in any
    // case. The same holds for the extra pair.
    return instruction == INSTRUCTION_436 ? GetCategoryScore(CURVE_CATEGORY_CODES) : 0;
}

int VLiveKmData::GetExtraScore() const
{
    return instruction == INSTRUCTION_436 ? GetCategoryScore(EXTRA_CATEGORY_CODES) : 0;
}

int VLiveKmData::GetScore() const
{
    // Under 436 this is the main category only, although GetGrade weighs all three. The grade can
    // therefore be lower than this score alone would explain.
    if (instruction == INSTRUCTION_436)
        return GetCategoryScore(MAIN_CATEGORY_CODES);
    // A fresh counter is filled at each call, so exclusions made since the last call are taken
    // into account.
    VKmScoreCounter counter(instruction);
    for (const auto& o : oversteps)
        counter.AddOverstep(o);
    return counter.GetScore();
}

int VLiveKmData::GetMainCategoryScore() const
{
    return GetCategoryScore(MAIN_CATEGORY_CODES);
}

int VLiveKmData::GetCurveCategoryScore() const
{
    return GetCategoryScore(CURVE_CATEGORY_CODES);
}

int VLiveKmData::GetExtraCategoryScore() const
{
    return GetCategoryScore(EXTRA_CATEGORY_CODES);
}

int VLiveKmData::GetTotalCategoryScore() const
{
    return GetMainCategoryScore() + GetCurveCategoryScore() + GetExtraCategoryScore();
}

double VLiveKmData::GetTravelledLength() const
{
    // The record also holds frames beyond its posts on either side, for the oversteps that cross
    // them: only the kilometre's own count.
    const auto own = [this](const VFramePtr& frame) { return frame->coord >= base && frame->coord <= end; };
    // Searching from both ends finds the outermost own frames. Once the forward search has
    // succeeded the backward one must succeed too, so its result needs no check.
    const auto first = std::find_if(frames.begin(), frames.end(), own);
    if (first == frames.end())
        return 0;
    const auto last = std::find_if(frames.rbegin(), frames.rend(), own);
    // The difference is taken in the travelled path, not in the coordinate that selected the
    // frames.
    return std::fabs((*last)->path - (*first)->path);
}

std::wstring VLiveKmData::GetRestrictionText() const
{
    VSpeeds setSpeedsOfRestricting;
    // The comparison speeds are the lowest set speeds among the restricting oversteps, excluded
    // ones included; the restriction itself comes from those not excluded.
    for (const auto& o : oversteps)
        if (o->HasRestriction())
            setSpeedsOfRestricting = LowestOfBoth(setSpeedsOfRestricting, o->GetSpeeds());
    const VSpeeds restriction = GetRestriction();
    VSpeeds below;
    // Only categories that are really lowered are printed. With set speeds 80/60 and a restriction
    // of 60/60 the text has the passenger 60 and no freight speed.
    for (VSpeedCategory c = 0; c < SPEED_CATEGORY_COUNT; ++c)
        if (restriction.HasSpeed(c) && setSpeedsOfRestricting.HasSpeed(c) &&
            restriction.GetSpeed(c) < setSpeedsOfRestricting.GetSpeed(c))
            below.SetSpeed(c, restriction.GetSpeed(c));
    return instruction == INSTRUCTION_436 ? below.ToShortString() : below.ToString();
}

bool VLiveKmData::IsHighSpeed() const
{
    // A kilometre of line class 7, or one whose highest set speed is exactly 60, is not
    // high-speed. The result chooses the column of grade thresholds.
    return lineClass != 7 && setSpeeds.GetMaxSpeed() > 60;
}

int VLiveKmData::GradeOf(int score, bool restricted) const
{
    if (IsNotRated())
        return 0;
    // A restriction outweighs the score: even a score of 0 gives grade 2.
    if (restricted)
        return 2;
    const bool highSpeed = IsHighSpeed();
    // The best grade is tried first because a score low enough for 5 also fits 4 and 3. If the
    // thresholds for 5, 4 and 3 were 10, 40 and 150, a score of 35 would give 4 and one of 151
    // would give 2.
    for (int grade : {5, 4, 3})
        if (score <= GetKmGradeThreshold(instruction, grade, highSpeed))
            return grade;
    return 2;
}

int VLiveKmData::GetMainGrade() const
{
    return GradeOf(GetCategoryScore(MAIN_CATEGORY_CODES), HasMainRestriction());
}

int VLiveKmData::GetMainCurveGrade() const
{
    // Score and restriction cover the same categories, here main and curve; a change to one side
    // needs the same change to the other.
    return GradeOf(GetMainCurveScore(), HasMainRestriction() || HasCurveRestriction());
}

int VLiveKmData::GetCategoryGrade() const
{
    return GradeOf(GetTotalCategoryScore(), HasMainRestriction() || HasCurveRestriction() || HasExtraRestriction());
}

int VLiveKmData::GetGrade() const
{
    if (instruction == INSTRUCTION_436)
        return GetCategoryGrade();
    VKmScoreCounter counter(instruction);
    // All oversteps are passed on, excluded ones too, so the handling of exclusion is left to the
    // counter.
    for (const auto& o : oversteps)
        counter.AddOverstep(o);
    return counter.GetGrade();
}

double VLiveKmData::GetAverageSpeed() const
{
    if (frames.empty())
        return 0;
    double sum = 0;
    for (const auto& frame : frames)
        sum += frame->speed;
    // A plain mean over frames, not weighted by distance. The sign is kept, and GetStatementLine
    // removes it for printing.
    return std::round(sum / static_cast<double>(frames.size()));
}

std::wstring VLiveKmData::GetCategoryText(const VCodeSet& codes) const
{
    if (IsNotRated())
    {
        // Both reasons can appear together, since the kilometre may carry both marks.
        std::wstring text;
        if (IsKmCorrupt())
            text += L"отказ ГРК ";
        if (HasNoSpeeds())
            text += L"не заданы установленные скорости ";
        return text;
    }

    std::wostringstream text = TextStream();
    // Writes into the stream above, so the order of the calls below is the order of the text.
    const auto valueAndLength = [&](const VBasicOverstep& o) {
        text << o.GetFullTypeText() << L" " << o.GetValueText() << L"/" << o.GetLengthText() << L" ";
    };

    // Restricting oversteps by picket; a picket's end belongs to the next one.
    for (const VPicket& picket : GetPickets())
    {
        // The picket heading is printed only when its first restricting overstep is found; pickets
        // without one leave no trace.
        bool first = true;
        for (const auto& o : oversteps)
        {
            const double x = o->GetAbsCoord();
            if (!o->HasRestriction() || !InSet(codes, o->GetCode()) || x < picket.base || x >= picket.end)
                continue;
            if (first)
                text << L"пк" << picket.pk << L" ";
            first = false;
            text << L"V=" << o->GetRestrictionText() << L" " << o->GetFullTypeText() << L" ";
            const std::wstring value = o->GetValueText();
            // A zero value or length is left out together with its separator, for kinds that carry
            // no figure.
            if (value != L"0")
                text << value;
            if (o->GetLength() != 0)
                text << L"/" << o->GetLengthText();
            text << L" " << o->GetCommentText() << L" ";
        }
    }

    if (InSet(codes, 76))
        for (const auto& o : oversteps)
            if (!o->IsExcluded() && o->IsOfCode(76))
                valueAndLength(*o);
    // Codes are taken one after the other, so all of 21 precede 22. Restricting gaps are skipped
    // because the picket list above already has them.
    for (std::uint32_t gapCode : {21u, 22u})
        if (InSet(codes, gapCode))
            for (const auto& o : oversteps)
                if (o->IsOfCode(gapCode) && !o->HasRestriction())
                    text << o->GetFullTypeText() << L" " << o->GetValueText() << L" " << o->FindComment(L"стр.к")
                         << L" ";
    if (InSet(codes, 93))
        for (const auto& o : oversteps)
            if (o->IsOfCode(93))
                text << o->GetFullTypeText() << L" " << o->GetValueText() << L" ";
    // The worst one is added even if the picket list already names it, as its choice does not
    // depend on a restriction.
    if (InSet(codes, 90))
    {
        const VBasicOverstep* worst = GetWorstJaggyProfileOverstep();
        if (worst)
            valueAndLength(*worst);
    }
    if (InSet(codes, 20100))
        for (const auto& o : oversteps)
            if (o->IsOfCode(20100) && !o->HasRestriction())
                text << o->GetFullTypeText() << L" " << o->GetValueText() << L" " << o->GetCommentText() << L" ";
    if (InSet(codes, 10083))
    {
        const VBasicOverstep* worst =
            FindWorst(oversteps, [](const VBasicOverstep& o) { return !o.IsExcluded() && o.IsOfCode(10083); });
        if (worst)
            valueAndLength(*worst);
    }
    // Printed only for a category that holds all the pit codes; a set with just some of them gets
    // no pit text.
    if (std::all_of(FLAGGED_PIT_CODES.begin(), FLAGGED_PIT_CODES.end(),
                    [&](std::int32_t type) { return codes.count(type) != 0; }))
    {
        const VBasicOverstep* worst =
            FindWorst(oversteps, [](const VBasicOverstep& o) { return IsPitVariant(o) && o.GetDegree() == 2; });
        if (worst)
        {
            valueAndLength(*worst);
            text << worst->GetCommentText() << L" ";
        }
    }
    // Marks a kilometre whose grade drops to 2 through the sum of its penalties alone: no single
    // overstep restricts speed, yet the score is beyond the limit of grade 3.
    if (!HasRestriction(codes) && GetCategoryScore(codes) > GetKmGradeThreshold(instruction, 3, IsHighSpeed()))
        text << L"сумм. ";
    return text.str();
}

std::wstring VLiveKmData::GetStatementLine(int group, const VSituation& situation) const
{
    if (IsNotRated())
        return L"Оценка км прекращена ";

    // The layout follows the current options, while the scores depend on the instruction stored in
    // the object. The two are looked at separately below.
    const VDetectOptions& options = DetectOptions();
    const bool is436 = options.IsInstruction436();
    const bool is617 = options.IsInstruction617();
    std::wostringstream text = TextStream();
    if (group == 1)
    {
        if (is617)
        {
            // A score of 0 is not printed but logged as a kilometre that was not evaluated.
            const int score = instruction == INSTRUCTION_436 ? GetCategoryScore(MAIN_CATEGORY_CODES) : GetScore();
            if (score != 0)
                text << L"Балл: " << score << L" ";
            else
                VLogStream(LOG_LEVEL_ERROR) << km << L"км: оценка километра не была произведена";
        }
        if (is436)
        {
            const int main = GetCategoryScore(MAIN_CATEGORY_CODES);
            const int curve = GetCategoryScore(CURVE_CATEGORY_CODES);
            if (options.GetOption(L"SHOW_EXTRA_PENALTY").IsYes())
            {
                const int extra = GetCategoryScore(EXTRA_CATEGORY_CODES);
                text << ClassicFormat(L"Балл: %1% (Осн: %2% Крив: %3% Доп: %4%)") % (main + curve + extra) % main %
                            curve % extra;
            }
            else
                text << ClassicFormat(L"Балл: %1% (Осн: %2% Крив: %3%)") % (main + curve) % main % curve;
            text << L" ";
        }
        text << L"Кол.ст. - ";
        // Degree 1 is listed under 436 only. Excluded oversteps are not in these amounts.
        for (std::uint64_t degree = is436 ? 1 : 2; degree <= 4; ++degree)
            text << degree << L":" << GetAmountByGroup(1, degree) << L"; ";
    }
    else if (group == 2 && is436)
        text << L"Балл - " << GetCategoryScore(EXTRA_CATEGORY_CODES) << L" ";
    // Common to every group, so a group other than 1 and 2 gets this part alone.
    text << L"Кол.огр. " << GetRestrictionCountText(group) << L" Огр. " << GetRestrictedSpeedsText(group)
         << L" Скор." << std::fabs(GetAverageSpeed());
    if (is617)
        text << (situation.IsOutsideZones(GetAbsBegin()) ? L" [паспорт]" : L" [факт]");
    return text.str();
}

std::wstring VLiveKmData::GetRestrictionCountText(int group) const
{
    std::wostringstream text = TextStream();
    // Other instructions give one number for the group; 436 gives one per speed category,
    // separated by slashes.
    if (instruction != INSTRUCTION_436)
    {
        text << GetGroupRestrictionCount(group);
        return text.str();
    }
    for (const auto& [category, mark] : SPECIAL_SPEED_CATEGORY_MARKS)
        if (setSpeeds.HasSpeed(category))
            text << mark << GetCategoryRestrictionCount(group, category) << L"/";
    text << GetCategoryRestrictionCount(group, SPEED_PASSENGER) << L"/";
    // Both freight figures are printed as soon as one of the speeds is set, so the pair stays
    // complete. Counts of 2 passenger, 0 and 1 for the pair and 1 freight read 2/0/1/1 after any
    // special categories.
    if (setSpeeds.HasSpeed(SPEED_FREIGHT_140) || setSpeeds.HasSpeed(SPEED_FREIGHT_120))
        text << GetCategoryRestrictionCount(group, SPEED_FREIGHT_140) << L"/"
             << GetCategoryRestrictionCount(group, SPEED_FREIGHT_120) << L"/";
    text << GetCategoryRestrictionCount(group, SPEED_FREIGHT);
    return text.str();
}

std::wstring VLiveKmData::GetRestrictedSpeedsText(int group) const
{
    // Collects the lowest set speeds of the group's restricting oversteps to compare with the
    // group restriction. With none, both sides are empty speed sets.
    std::optional<VSpeeds> speeds;
    for (const auto& o : oversteps)
        if (o->GetGroup() == group && o->HasRestriction())
            speeds = speeds ? MinSpeeds(*speeds, o->GetSpeeds()) : o->GetSpeeds();
    return SpeedsToText(RestrictedSpeeds(speeds.value_or(VSpeeds()), GetGroupRestriction(group)));
}
