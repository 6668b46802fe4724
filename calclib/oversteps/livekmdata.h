#pragma once

// The record of one kilometre of a ride: the a-priori kilometre, the frames and oversteps that
// fell into it, the norm document it is rated by and the situation at it. The kilometre chain
// fills it, then the rater, the statements, the tapes and the result writers read it. It sorts
// its oversteps into the three rating categories (main "Осн", curve "Крив", extra "Доп"), adds
// up their points, grades the kilometre and writes its statement texts.

#include "calclib/aprinfo/kmrecord.h"
#include "baselib/math/interval.h"
#include "t6flib/coords/speeds.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class VBasicOverstep;
class VLiveParameter;
class VSituation;
class VTime;

class VLiveKmData : public VAprinfoKmRecord
{
public:
    using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
    using VFramePtr = boost::shared_ptr<VLiveParameter>;
    using VCodeSet = std::unordered_set<std::int32_t>;

    // The kilometre `km` of the situation, its texts and admin index taken at `coordinate`, rated
    // by the instruction code (1 "ГН-515", 2 "УТН-436/р", 3 "ГН-617"); the second form takes the
    // code of the INSTRUCTION option. Errors of the situation pass through.
    VLiveKmData(int km, double coordinate, const VSituation& situation, int instruction);
    VLiveKmData(int km, double coordinate, const VSituation& situation);
    // A copy shares the frames and oversteps of the original; the kilometre rating keeps copies.
    VLiveKmData(const VLiveKmData&) = default;
    VLiveKmData& operator=(const VLiveKmData&) = delete;

    // Filling by the kilometre chain. An overstep added to a kilometre that is not rated is
    // excluded with "Км исключен из оценки".
    void AddFrame(const VFramePtr& frame);
    void AddOverstep(const VOverstepPtr& overstep);
    // As AddOverstep, but before the overstep at the position (the count appends); a position
    // beyond the count throws std::out_of_range.
    void InsertOverstep(std::size_t position, const VOverstepPtr& overstep);
    // Whether adding the overstep excludes it: the kilometre is not rated, or the overstep itself
    // makes it so (a failed-measurement or no-speeds kilometre mark).
    bool ExcludesOnAdding(const VBasicOverstep& overstep) const;
    // Appends as it is: the kilometre-level oversteps and the marks of a kilometre not rated.
    void AppendOverstep(const VOverstepPtr& overstep);
    void SetFinished() { finished = true; }
    bool IsFinished() const { return finished; }

    // Frames; an index beyond the count throws std::out_of_range.
    std::size_t GetFrameCount() const { return frames.size(); }
    const VFramePtr& GetFrame(std::size_t i) const { return frames.at(i); }
    // The lower of the first and last frame's coordinates; VSimpleException without frames.
    double GetLowestFrameCoord() const;
    // +1 when the coordinates grow from the first to the last frame, -1 when they fall, else 0.
    int GetDirection() const;
    // The first frame's version flag; false without frames.
    bool GetVersionFlag() const;
    // The sample time of the first frame; VSimpleException without frames.
    VTime GetStartTime() const;
    // The runs of consecutive frames on a side track, each closed from the lower to the higher
    // coordinate of its first and last frame, in frame order.
    std::vector<VInterval> GetSideTrackRuns() const;
    // Some frame lay outside a curve.
    bool HasStraightFrames() const { return straightFrames; }

    // Oversteps; an index beyond the count throws std::out_of_range.
    std::size_t GetOverstepCount() const { return oversteps.size(); }
    const VOverstepPtr& GetOverstep(std::size_t i) const { return oversteps.at(i); }
    std::deque<VOverstepPtr> GetOversteps() const { return oversteps; }

    // What the record was made with.
    int GetInstruction() const { return instruction; }
    double GetAbsBegin() const { return base; }
    double GetAbsEnd() const { return end; }
    double GetAbsLength() const { return end - base; }
    double GetKmLength() const { return len; }
    int GetLineClass() const { return lineClass; }
    bool IsLineClass7() const { return lineClass == 7; }
    bool IsFirstKm() const { return firstKm; }
    bool IsLastKm() const { return lastKm; }
    bool IsStationWay() const { return stationWay; }
    double GetCoordinate() const { return coordinate; }
    std::uint64_t GetAdminIndex() const { return adminIndex; }
    const VSpeeds& GetStartSpeeds() const { return startSpeeds; }
    const VSpeeds& GetLowestSpeeds() const { return lowestSpeeds; }
    const VSpeeds& GetSetSpeeds() const { return setSpeeds; }
    const VSpeeds& GetTempSpeeds() const { return tempSpeeds; }
    std::wstring GetRoadName() const { return roadName; }
    std::wstring GetPlaceName() const { return placeName; }
    std::wstring GetPchNum() const { return pchNum; }
    std::wstring GetPchuNum() const { return pchuNum; }
    std::wstring GetDistanceType() const { return distanceType; }
    std::wstring GetAdminSectionText() const { return adminSectionText; }
    std::wstring GetAdminSectionPostfix() const { return adminSectionPostfix; }
    // The kilometre number; empty while the record holds no frame.
    std::wstring GetKmNumberText() const;
    // The kilometre header of the graph tapes.
    std::wstring GetHeaderText(const VSituation& situation) const;

    // Lengths. The weight length is 1000 for a first or last kilometre under
    // KM_WEIGHT_RMNK_STYLE, or as the hidden KM_LENGTH_WEIGHT_POLICY says, else end - begin.
    double GetWeightLength() const;
    // The span of the frames of the record's administrative unit less the crossover runs inside
    // it, rounded up to whole metres and at most end - begin; 0 without such frames.
    double GetCheckedLength(const VSituation& situation) const;

    // Amounts. Excluded oversteps are skipped unless said otherwise.
    // Every overstep the predicate accepts, excluded ones included.
    int GetAmountIf(const std::function<bool(const VOverstepPtr&)>& predicate) const;
    int GetAmountOfDegree(std::uint64_t degree) const;
    int GetAmount(std::uint32_t code, std::uint64_t degree) const;
    int GetGroupAmount(int group) const;
    int GetRestrictingAmount(std::uint32_t code) const;
    // Counts include excluded oversteps.
    int CountOfGroupAndDegree(int group, std::uint64_t degree) const;
    int GetRestrictionCount() const;
    // Of the category set and degree; 0 when the kilometre is not rated.
    int GetAmountByCodes(const VCodeSet& codes, std::uint64_t degree) const;
    int GetAmountByGroup(int group, std::uint64_t degree) const;

    // Speed restrictions of the restricting, not excluded oversteps: per category the lowest
    // speed any of them gives, a category of only some of them included.
    VSpeeds GetRestriction() const;
    // The same over the codes of the set; empty when the kilometre is not rated.
    VSpeeds GetCategoryRestriction(const VCodeSet& codes) const;
    // The restrictions of the group combined by MinSpeeds: a category missing in one is dropped.
    VSpeeds GetGroupRestriction(int group) const;
    // A not excluded overstep of the set restricts speed; false when the kilometre is not rated.
    bool HasRestriction(const VCodeSet& codes) const;
    bool HasMainRestriction() const;
    bool HasCurveRestriction() const;
    bool HasExtraRestriction() const;
    // Oversteps of the group that restrict speed (in the category), excluded ones included.
    int GetGroupRestrictionCount(int group) const;
    bool HasGroupRestriction(int group) const { return GetGroupRestrictionCount(group) != 0; }
    int GetCategoryRestrictionCount(int group, VSpeedCategory category) const;

    // The rough-profile overstep (code 90) of the greatest value among those the degree-2 rough-
    // profile norm at their set speeds holds for, the first of equal values; null when none.
    const VBasicOverstep* GetWorstJaggyProfileOverstep() const;
    // A not excluded rough-profile overstep of the set carries the mark "П".
    bool HasMarkedJaggyProfile(const VCodeSet& codes) const;

    // The extent [lower, upper] of the oversteps the kilometre counts; none without them.
    std::optional<std::pair<double, double>> GetRatedExtent() const;

    // Not rated: the kilometre holds an overstep of code 10035 ("отказ ГРК") or 10080 (no set
    // speeds).
    bool IsKmCorrupt() const;
    bool HasNoSpeeds() const;
    bool IsNotRated() const { return IsKmCorrupt() || HasNoSpeeds(); }

    // Scores: the points of the not excluded oversteps of a category set with its fixed add-ons;
    // 0 when the kilometre is not rated. The curve and extra scores count only under "УТН-436/р".
    int GetCategoryScore(const VCodeSet& codes) const;
    int GetMainCurveScore() const;
    int GetCurveScore() const;
    int GetExtraScore() const;
    // The kilometre's score: the main score under "УТН-436/р", else the score counter's.
    int GetScore() const;
    // The points of the main, curve and extra categories whatever the instruction, and their sum:
    // the ride's km list shows all three under every norm document.
    int GetMainCategoryScore() const;
    int GetCurveCategoryScore() const;
    int GetExtraCategoryScore() const;
    int GetTotalCategoryScore() const;

    // Grades 5 to 2, 0 when not rated. The high-speed thresholds apply above 60 km/h of the set
    // speeds, never on line class 7.
    int GetMainGrade() const;
    int GetMainCurveGrade() const;
    // From the sum of the three category scores.
    int GetCategoryGrade() const;
    // The category grade under "УТН-436/р", else the score counter's.
    int GetGrade() const;

    // The distance the car covered over the kilometre: from the first to the last of its frames
    // that lie between its posts, m; 0 without such frames.
    double GetTravelledLength() const;
    // The restrictions (GetRestriction) of the categories where they lie below the lowest set
    // speed of the restricting oversteps, excluded ones included; the short form under
    // "УТН-436/р". A category missing on either side is left out.
    std::wstring GetRestrictionText() const;

    // The mean signed frame speed, rounded half away from zero; 0 without frames.
    double GetAverageSpeed() const;
    int GetDirectionSign() const { return GetAverageSpeed() >= 0 ? 1 : -1; }

    // Texts of the statements and the tapes; every entry ends with a blank.
    // The oversteps of a category that matter for its rating, by picket.
    std::wstring GetCategoryText(const VCodeSet& codes) const;
    // The line under the kilometre on the geometry tape (group 1) or the additional one (2).
    std::wstring GetStatementLine(int group, const VSituation& situation) const;
    // The restriction counts: by speed category under "УТН-436/р", else the group's count.
    std::wstring GetRestrictionCountText(int group) const;
    // The speeds the group's restrictions lower.
    std::wstring GetRestrictedSpeedsText(int group) const;

    // [first, last) of the frames of the record's administrative unit.
    std::pair<std::size_t, std::size_t> OwnFrameRange(const VSituation& situation) const;

private:
    // Counts the kilometre's failed-measurement and no-speeds marks as they come, so that the
    // rating asks whether it is rated without walking its oversteps.
    void CountMark(const VBasicOverstep& overstep);
    // Whether the high-speed grade thresholds apply.
    bool IsHighSpeed() const;
    int GradeOf(int score, bool restricted) const;

    std::deque<VFramePtr> frames;
    std::deque<VOverstepPtr> oversteps;
    std::size_t corruptMarks = 0;
    std::size_t noSpeedsMarks = 0;
    VSpeeds startSpeeds;
    VSpeeds lowestSpeeds;
    VSpeeds setSpeeds;
    VSpeeds tempSpeeds;
    int instruction = 0;
    int lineClass = 0;
    bool firstKm = false;
    bool lastKm = false;
    bool stationWay = false;
    double coordinate = 0;
    std::uint64_t adminIndex = ~std::uint64_t(0);
    std::wstring roadName;
    std::wstring placeName;
    std::wstring pchNum;
    std::wstring pchuNum;
    std::wstring distanceType;
    std::wstring adminSectionText;
    std::wstring adminSectionPostfix;
    bool finished = false;
    bool straightFrames = false;
};
