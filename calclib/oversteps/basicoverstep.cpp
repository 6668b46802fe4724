/*
 * Keeps an overstep's state and derives from it the distances, severity, restriction tests,
 * penalty checks and texts. A kind sets the ends and the centre, directly or through
 * TakeSamplePositions and TakeSectionPositions, before it calls Bind, because Bind looks up its
 * context at those positions. Positions are stored exact and rounded in the getters, so lookups
 * and texts see whole metres while the tests between two extents compare exact ends. Exclusion is
 * a separate flag that leaves degree and restriction in place, so a method that must respect it
 * tests it itself.
 */
#include "calclib/oversteps/basicoverstep.h"

#include "baselib/core/singleton.h"
#include "baselib/math/numeric.h"
#include "baselib/log/log.h"
#include "baselib/math/trackformulas.h"
#include "baselib/tables/overstepgroups.h"
#include "baselib/text/classicformat.h"
#include "baselib/time/timelib.h"
#include "calclib/assembly/curvecalc.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/overstepcodetable.h"
#include "calclib/oversteps/overstepspeeds.h"
#include "calclib/situation/situation.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <boost/format.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale>
#include <map>
#include <regex>

namespace {

// A type of 0x0100003A, code 58 with variant bit 24 set, masks to 0x3A = 58.
constexpr std::uint32_t CODE_MASK = 0xFFFF;

// Whether `lower` holds an explicit speed of the category below that of `than` (-1 when absent).
bool IsLowerIn(const VSpeeds& lower, const VSpeeds& than, VSpeedCategory category)
{
    // Without the HasSpeed test a missing speed, read as -1, would count as lower than any set
    // speed.
    return lower.HasSpeed(category) && lower.GetSpeed(category) < than.GetSpeed(category);
}

// The first comment that the ECMAScript pattern matches over its whole length.
std::vector<std::wstring>::const_iterator FindMatching(const std::vector<std::wstring>& comments,
                                                       const std::wstring& pattern)
{
    // The expression is compiled on each call, and a malformed pattern throws std::regex_error.
    const std::wregex expression(pattern, std::regex_constants::ECMAScript);
    return std::find_if(comments.begin(), comments.end(),
                        [&expression](const std::wstring& comment) { return std::regex_match(comment, expression); });
}

template <class T>
std::wstring Text(const T& x)
{
    return (ClassicFormat(L"%1%") % x).str();
}

// The stream's text of a double without a format object: the loaders write a value and a length
// text for every overstep note.
std::wstring Text(double x)
{
    const std::string text = ClassicNumberText(x);
    // Widens byte by byte, which is right only while the number text is plain ASCII.
    return std::wstring(text.begin(), text.end());
}

} // namespace

double RoundMetres(double x)
{
    // Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, where std::round would
    // give -3.
    return std::floor(x + 0.5);
}

double GetOverstepLength(double start, double end)
{
    // The difference is rounded, not the ends: 100.4 to 102.6 gives 2 although the rounded ends
    // lie 3 apart. A span of 0.3 rounds to 0 and is raised to 1.
    return std::max(RoundMetres(std::fabs(end - start)), 1.0);
}

void VBasicOverstep::TakeSectionPositions(const VCurveCalc& section, const VSituation& situation)
{
    // With an even number of samples this is the later of the two middle ones, index 2 of 4.
    const VCurveSample& middle = section.At(section.Size() / 2);
    TakeSamplePositions(section.Front().GetSpeedCurvature(), middle.GetSpeedCurvature(),
                        section.Back().GetSpeedCurvature());
    // The ends are the samples' own coordinates, those of the raw curvature; the speed-base
    // curvature gives only the frame data.
    start = section.Front().GetCoordinate();
    end = section.Back().GetCoordinate();
    // Must follow TakeSamplePositions, which has just copied the frame codes of the middle sample.
    pprKadrCode = 0;
    pprFileCode = 0;
    absCoord = middle.GetCoordinate();
    wayCoord = situation.GetRealCoord(Round(absCoord));
}

void VBasicOverstep::RestrictForTestRun(const std::function<bool(const VSpeeds&)>& holds)
{
    // When the criterion already fails at the temporary speeds, nothing is lowered and the
    // restriction keeps its earlier value; the comment is added either way.
    const VSpeeds lowered = LowerBy5While(tempSpeeds, holds);
    if (lowered != tempSpeeds)
        restriction = lowered;
    AddComment(L"о");
}

void VBasicOverstep::TakeSamplePositions(const VPoint& first, const VPoint& centre, const VPoint& last)
{
    // The ends keep the order of the samples, so start exceeds end when coordinates fall along the
    // run. Code that needs an ordered extent sorts them itself, as Bind, GetRange and Intersects
    // do.
    start = first.coordinate;
    end = last.coordinate;
    dpp = static_cast<std::uint32_t>(centre.GetDpp());
    startDpp = static_cast<std::uint32_t>(first.GetDpp());
    endDpp = static_cast<std::uint32_t>(last.GetDpp());
    pprKadrCode = centre.GetPprFrameCode();
    pprFileCode = centre.GetPprFileCode();
    latitude = centre.latitude;
    longitude = centre.longitude;
    altitude = centre.altitude;
    time = centre.time;
    startLatitude = first.latitude;
    startLongitude = first.longitude;
    startAltitude = first.altitude;
    endLatitude = last.latitude;
    endLongitude = last.longitude;
    endAltitude = last.altitude;
}

std::wstring SpeedsToText(const VSpeeds& speeds)
{
    return DetectOptions().IsInstruction436() ? speeds.ToShortString() : speeds.ToString();
}

std::wstring SpeedsToSlashText(const VSpeeds& speeds)
{
    const auto speed = [&speeds](VSpeedCategory category) { return SpeedToString(speeds.GetSpeed(category)); };
    if (speeds.HasHighSpeed())
        return (ClassicFormat(L"%1%/%2%/%3%/%4%/%5%") % speed(SPEED_PASSENGER) % speed(SPEED_FREIGHT) % speed(SPEED_TARVEL) %
                speed(SPEED_MIRENA) % speed(SPEED_VELTON))
            .str();
    return (ClassicFormat(L"%1%/%2%") % speed(SPEED_PASSENGER) % speed(SPEED_FREIGHT)).str();
}

std::wstring GetExclusionMark(const VBasicOverstep& overstep)
{
    // Built once, on the first call. Reasons are compared as whole texts, so a key here must stay
    // equal to the text given to Exclude; MarkCloseToUnsafe, for instance, relies on its reason
    // giving "~".
    static const std::map<std::wstring, std::wstring> marks = {
        {L"Стрелка или уравнительный прибор", L"?"},
        {L"Крестовина", L"?"},
        {L"Съезд на боковой путь", L"?"},
        {L"Км исключен из оценки", L"?"},
        {L"Сбой аппаратуры", L"У"},
        {L"Несоответствие паспортных данных", L"У"},
        {L"Ошибка привязки", L"У"},
        {L"Ошибка ПМО", L"У"},
        {L"Плеть бесстыкового пути", L"У"},
        {L"Не оценивается", L"~"},
        {L"Близкое к предельному", L"~"},
    };
    const auto found = marks.find(overstep.GetExclReason());
    return found != marks.end() ? found->second : std::wstring();
}

// Needs start, end and absCoord to be set already. It leaves the speeds, the norm and the way
// coordinate alone, so the kind supplies those, but it overwrites any passport radius set before
// the call.
void VBasicOverstep::Bind(const VSituation& situation)
{
    const double x = GetAbsCoord();
    // Sorted because start may exceed end: start 105.4 and end 100.6 give [101, 105].
    const VInterval extent(std::min(GetEnd(), GetStart()), std::max(GetEnd(), GetStart()), true, true);
    carNumber = situation.GetCarNumber();
    roadName = situation.GetRoadName(x);
    roadCode = situation.GetRoadCode(x);
    directionCode = situation.GetDirCode();
    wayName = situation.GetWayName();
    pchNum = situation.GetPchNum(x);
    onBridge = situation.IsOnLongStructure(x);
    passportRadius = situation.GetRadius(x);
    passportLevel = situation.GetLevelMaxValue(x);
    // Tested at the centre point alone, while the switch and expansion joint tests below cover the
    // whole extent.
    nearInsulatedJoint = situation.IsNearInsulatedJoint(VInterval(x, x, true, true));
    onSwitch = situation.IsOnSwitch(extent).first;
    nearExpansionJoint = situation.IsNearChamJoint(extent);
    wayClass = situation.GetWayClass(x);
    testRunKind = situation.GetTempSpeedReasonGroup(x);
    tempSpeedReason = situation.GetTempSpeedReason(x);
    prjRestricted = situation.IsPrjRestricted(x);
    moveDirection = situation.GetMoveDirection();
    carOrientation = situation.GetCarOrientation();
    subgradeMark = static_cast<std::uint8_t>(situation.GetSubgradeMark(x));
    adminIndex = situation.GetAdminIndex(x);
}

double VBasicOverstep::GetStart() const
{
    return RoundMetres(start);
}

double VBasicOverstep::GetEnd() const
{
    return RoundMetres(end);
}

VInterval VBasicOverstep::GetRange() const
{
    return VInterval(std::min(GetEnd(), GetStart()), std::max(GetEnd(), GetStart()), true, true);
}

double VBasicOverstep::GetAbsCoord() const
{
    return RoundMetres(absCoord);
}

int VBasicOverstep::GetSeverity() const
{
    // Comes first because HasRestriction ignores the exclusion; an excluded overstep with a
    // restriction would otherwise rate 4.
    if (IsExcluded())
        return 0;
    if (HasRestriction() || GetDegree() > 2)
        return 4;
    if (GetDegree() == 2 && IsCloseToUpper())
        return 4;
    return 3;
}

std::wstring VBasicOverstep::GetDescription() const
{
    // "%d км %0.0f м (%0.2f) %s %s %s %s %s %s %s" joined by hand into one text: the stored form
    // hashes the description of every overstep it is made from, and a format object, or a text
    // for each piece, costs more than the rest.
    std::wstring text;
    text.reserve(128);
    char km[16];
    // to_chars writes no terminating null, so the returned pointer is what marks the end of the
    // digits.
    const auto kmEnd = std::to_chars(km, km + sizeof(km), wayCoord.km).ptr;
    text.append(km, kmEnd);
    text += L" км ";
    const std::string metres = ClassicFixedText(wayCoord.m, 0);
    text.append(metres.begin(), metres.end());
    text += L" м (";
    const std::string centre = ClassicFixedText(GetAbsCoord(), 2);
    text.append(centre.begin(), centre.end());
    text += L')';
    // These are virtual calls, so a kind's overrides shape the text. Each part gets its blank even
    // when empty, so a missing degree leaves two blanks in a row; changing the order or the blanks
    // changes the identity derived from this text.
    for (const std::wstring& part : {GetFullTypeText(), GetDegreeText(), GetValueText(), GetLengthText(),
                                     GetExtraText(), GetRestrictionText(), GetCommentText()})
    {
        text += L' ';
        text += part;
    }
    return text;
}

void VBasicOverstep::AddComment(const std::wstring& text)
{
    // New texts go to the end, so the order of first addition decides what FindComment returns and
    // how the joined text reads.
    if (std::find(comments.begin(), comments.end(), text) == comments.end())
        comments.push_back(text);
}

std::wstring VBasicOverstep::WriteComments() const
{
    return JoinComments(L" ");
}

void VBasicOverstep::AddPrefix(const std::wstring& text)
{
    prefix.push_back(text);
}

std::wstring VBasicOverstep::WritePrefix() const
{
    std::wstring result;
    for (const std::wstring& part : prefix)
        result += part;
    return result;
}

std::wstring VBasicOverstep::JoinComments(const std::wstring& separator) const
{
    std::wstring result;
    for (std::size_t i = 0; i < comments.size(); ++i)
    {
        // Separators stand between comments only, so a single comment comes back unchanged and an
        // empty list gives an empty text.
        if (i > 0)
            result += separator;
        result += comments[i];
    }
    return result;
}

std::wstring VBasicOverstep::GetComment() const
{
    return JoinComments(L"\t");
}

bool VBasicOverstep::HasComment(const std::wstring& text, bool asPattern) const
{
    // A plain search needs no escaping; as a pattern, the comment "?" has to be written "\?".
    if (!asPattern)
        return std::find(comments.begin(), comments.end(), text) != comments.end();
    return FindMatching(comments, text) != comments.end();
}

std::wstring VBasicOverstep::FindComment(const std::wstring& pattern) const
{
    const auto found = FindMatching(comments, pattern);
    // An empty result can also mean that the pattern matched an empty comment; HasComment tells
    // the two apart.
    return found != comments.end() ? *found : std::wstring();
}

bool VBasicOverstep::Intersects(const VBasicOverstep& other) const
{
    // Compares the exact ends: extents ending at 20.6 and starting at 20.9 do not intersect
    // although both ends round to 21.
    return std::min(start, end) <= std::max(other.start, other.end) &&
           std::min(other.start, other.end) <= std::max(start, end);
}

bool VBasicOverstep::IsCloseTo(const VBasicOverstep& other, double distance) const
{
    return GetDistance(other) <= distance;
}

bool VBasicOverstep::IsNear(const VBasicOverstep& other) const
{
    return GetDistance(other) <= DebugOptionValue<debugtags::WAVE_SELECTOR_DISTANCE>();
}

double VBasicOverstep::GetCentreDistance(const VBasicOverstep& other) const
{
    // Overlap wins over the centres: [0, 100] and [90, 300] give 0 although their centres are 145
    // apart, while [10, 20] and [24, 30] give 27 - 15 = 12.
    return Intersects(other) ? 0.0 : std::fabs(GetAbsCoord() - other.GetAbsCoord());
}

double VBasicOverstep::GetDistance(const VBasicOverstep& other) const
{
    if (Intersects(other))
        return 0.0;
    // All four pairs are tried because either extent may run backwards. For [10, 20] and [24, 30]
    // they are 4, 20, 14 and 10, so the result is 4; GetMaxDistance takes 20 from the same four.
    return std::min({std::fabs(end - other.start), std::fabs(start - other.end), std::fabs(start - other.start),
                     std::fabs(end - other.end)});
}

double VBasicOverstep::GetMaxDistance(const VBasicOverstep& other) const
{
    if (Intersects(other))
        return 0.0;
    return std::max({std::fabs(end - other.start), std::fabs(start - other.end), std::fabs(start - other.start),
                     std::fabs(end - other.end)});
}

std::uint32_t VBasicOverstep::GetCode() const
{
    return type & CODE_MASK;
}

int VBasicOverstep::GetGroup() const
{
    const auto code = static_cast<std::int32_t>(GetCode());
    // Tested first, so a code listed in both the extra and a main or curve set rates as 2.
    if (EXTRA_CATEGORY_CODES.contains(code))
        return 2;
    if (MAIN_CATEGORY_CODES.contains(code) || CURVE_CATEGORY_CODES.contains(code))
        return 1;
    return 0;
}

bool VBasicOverstep::RestrictsSpeed(VSpeedCategory category) const
{
    // Stricter than HasRestriction: with set speeds 120/80 and a restriction of passenger 120
    // alone, no category is restricted here, yet HasRestriction is true because the missing
    // freight speed reads as -1.
    return !IsExcluded() && IsLowerIn(restriction, speeds, category);
}

bool VBasicOverstep::HasRestriction() const
{
    // The IsDefined test keeps an empty restriction, whose speeds would all read as -1, from
    // counting as one.
    return restriction.IsDefined() && restriction.HasLowerSpeed(speeds);
}

bool VBasicOverstep::HasTempRestriction() const
{
    // The restriction must undercut both sets. With a set speed of 120 and a temporary one of 60,
    // a restriction to 100 is not a temporary restriction, but one to 40 is.
    return HasTempSpeeds() && HasRestriction() && restriction.HasLowerSpeed(tempSpeeds);
}

void VBasicOverstep::Exclude(const std::wstring& reason)
{
    isExcluded = true;
    // A later call replaces the earlier reason.
    exclReason = reason;
}

void VBasicOverstep::Unexclude()
{
    isExcluded = false;
    // GetExclusionMark looks at the reason and not at the flag, so a reason left behind would
    // still give a mark. The closeToUnsafe flag and its comment "?" stay.
    exclReason.clear();
}

void VBasicOverstep::MarkCloseToUnsafe(bool exclude)
{
    closeToUnsafe = true;
    AddComment(L"?");
    if (exclude)
        Exclude(L"Близкое к предельному");
}

bool VBasicOverstep::CheckPenalty(int& penalty) const
{
    // May set the caller's points to 0, so the log line and the caller both follow the corrected
    // state.
    const bool inconsistent = FindPenaltyProblem(penalty);
    if (inconsistent)
        VLogStream(LOG_LEVEL_DEBUG) << L"Ошибка вычисления баллов: " << GetDescription();
    return inconsistent;
}

bool VBasicOverstep::FindPenaltyProblem(int& penalty) const
{
    bool inconsistent = false;
    // 50 points on degree 1 become 0 and are reported. The other disagreements are reported with
    // the points unchanged: 0 points on degree 2, or 50 points on degree 3 with a restriction.
    if (penalty > 0 && GetDegree() <= 1)
    {
        penalty = 0;
        inconsistent = true;
    }
    else if (penalty == 0)
        inconsistent = GetDegree() > 1;
    // Runs after the reset, and counts the restriction of an excluded overstep too.
    if (HasRestriction() && penalty < 100)
        inconsistent = true;
    return inconsistent;
}

bool VBasicOverstep::VerifyPenaltyTable(int& penalty, int norm, int radius, int wear) const
{
    if (!DetectOptions().IsInstruction436())
        return false;
    // Kept because the check below may reset the points, and the log line has to show the number
    // that came in.
    const int passed = penalty;
    if (!FindPenaltyProblem(penalty))
        return false;
    std::wstring line = L"Penalty table verification warning: " + GetDescription() + L" " + L" Прк " +
                        speeds.ToShortString() + L" ";
    // Zero stands for a value not given here and for the radius and wear below, and is left out of
    // the line; so is a radius of 50000 or more.
    if (norm != 0)
        line += (ClassicFormat(L"Норма %d ") % norm).str();
    if (radius != 0 && radius < 50000)
        line += (ClassicFormat(L"R %d ") % radius).str();
    if (wear != 0)
        line += (ClassicFormat(L"Изн %d ") % wear).str();
    line += (ClassicFormat(L"Балл %d") % passed).str();
    VLogStream(LOG_LEVEL_DEBUG) << line;
    return true;
}

std::wstring VBasicOverstep::GetMText() const
{
    return (ClassicFormat(L"%0.0f") % wayCoord.m).str();
}

std::wstring VBasicOverstep::GetFullTypeText() const
{
    return GetPrefix() + GetOverstepShortName(GetCode());
}

std::wstring VBasicOverstep::GetTypeText() const
{
    // Takes the whole type, since the variant bits lie above the 16 bits that GetCode keeps. The
    // blank is written even when the flags text is empty.
    return (ClassicFormat(L"%1% %2%") % GetOverstepShortName(GetType()) % GetOverstepFlagsText(GetType())).str();
}

std::wstring VBasicOverstep::GetDegreeText() const
{
    if (GetDegree() == 0 || IsExcluded())
        return std::wstring();
    return (ClassicFormat(L"%d") % GetDegree()).str();
}

std::wstring VBasicOverstep::GetValueText() const
{
    return Text(GetValue());
}

std::wstring VBasicOverstep::GetLengthText() const
{
    return Text(GetLength());
}

std::wstring VBasicOverstep::GetPenaltyText() const
{
    if (GetPenalty() == 0 || IsExcluded())
        return std::wstring();
    return (ClassicFormat(L"%d") % GetPenalty()).str();
}

std::wstring VBasicOverstep::GetSpeedText(VSpeedCategory category) const
{
    return speeds.HasSpeed(category) ? Text(speeds.GetSpeed(category)) : L"-";
}

std::wstring VBasicOverstep::GetSpeedsText() const
{
    return SpeedsToText(speeds);
}

std::wstring VBasicOverstep::GetRestrictionSpeedText(VSpeedCategory category) const
{
    // The exclusion is not tested here, so an excluded overstep still gives its lowered speed,
    // while GetRestrictionText gives an empty text for it.
    if (speeds.HasSpeed(category) && IsLowerIn(restriction, speeds, category))
        return Text(restriction.GetSpeed(category));
    return L"-";
}

std::wstring VBasicOverstep::GetRestrictionText() const
{
    if (!HasRestriction() || IsExcluded())
        return std::wstring();
    return SpeedsToText(RestrictedSpeeds(speeds, restriction));
}

std::wstring VBasicOverstep::GetCommentText() const
{
    return WriteComments();
}

std::wstring VBasicOverstep::GetPrefix() const
{
    return WritePrefix();
}

std::wstring VBasicOverstep::GetTimeText() const
{
    return VTime(time).ToWStringRu(3);
}

std::wstring VBasicOverstep::GetWayClassText() const
{
    return Text(wayClass);
}

std::wstring VBasicOverstep::GetKmText() const
{
    return Text(wayCoord.km);
}

std::wstring VBasicOverstep::GetMetreText() const
{
    // The base metre text even where a kind overrides GetMText.
    return VBasicOverstep::GetMText();
}

std::wstring VBasicOverstep::GetPassportRadiusText() const
{
    return IsValidRadius(passportRadius) ? Text(passportRadius) : L"-";
}

std::wstring VBasicOverstep::GetPassportLevelText() const
{
    return passportLevel == 0 ? L"-" : Text(passportLevel);
}

std::wstring VBasicOverstep::GetOnSwitchText() const
{
    return onSwitch ? L"+" : L"-";
}

bool VBasicOverstep::IsVisible() const
{
    // The option is read for degree 1 alone; degree 0 is visible whatever its setting.
    return GetDegree() != 1 || DetectOptions().GetOption(L"SHOW_DEGREE1_GEOMETRY").IsYes();
}

bool VBasicOverstep::IsVisibleSecondary() const
{
    // The qualified call bypasses virtual dispatch, so a kind that overrides IsVisible does not
    // change this answer.
    return VBasicOverstep::IsVisible();
}
