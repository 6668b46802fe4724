/*
 * Builds the records of rail wear, rail gaps, level ramps in curves and wheel diameter. The wear,
 * gap and ramp constructors share an order: position and value, speeds in force, a restriction
 * that starts as a copy of those speeds, binding to the situation, then lowering the restriction
 * for as long as the norm condition still reports an excess. The comments come last because they
 * depend on the marks and on whether a restriction resulted. Two free functions feed the ramp
 * record with the steepest place and its speeds, and the summary of a wear series takes its
 * position from the worst member.
 */
#include "calclib/oversteps/railoversteps.h"

#include "baselib/text/classicformat.h"
#include "calclib/derived/speedbase.h"
#include "calclib/norms/additionalconditions.h"
#include "calclib/norms/normlookups.h"
#include "calclib/norms/overstepseverity.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/anpoversteps.h"
#include "calclib/oversteps/overstepspeeds.h"
#include "calclib/situation/situation.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/math/numeric.h"
#include "baselib/math/trackformulas.h"
#include "baselib/signal/findexcess.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <deque>
#include <locale>
#include <regex>
#include <vector>

namespace {

// The passport radius of a place outside any curve.
constexpr double NO_CURVE_RADIUS = 50000;
// The degree of the wear condition that restricts speed.
constexpr std::int64_t WEAR_RESTRICTING_DEGREE = 4;
// Under "УТН-436/р" only wear runs at least this long restrict speed.
constexpr double WEAR_MIN_LENGTH_436 = 5;
// The wear ladder steps no lower than this.
constexpr std::int32_t WEAR_LADDER_FLOOR = 50;
// The share (per cent) of good samples a tap section needs.
constexpr double TAP_VALID_PERCENTAGE = 50;
// A wide bolt hole, mm, noted beside the gap.
constexpr double WIDE_HOLE_DIAMETER = 40;

// Only -1 selects the left type; 0 falls to the right one along with 1.
std::uint32_t SideType(std::int32_t side, std::uint32_t left, std::uint32_t right)
{
    return side == -1 ? left : right;
}

// The rail temperature "12°C", when the option of the side asks for it.
void AddTemperatureComment(VBasicOverstep& overstep, std::int32_t side, double temperature)
{
    if ((side == -1 && DetectOptions().UseTempLeft()) || (side == 1 && DetectOptions().UseTempRight()))
        overstep.AddComment((ClassicFormat(L"%.0f°C") % temperature).str());
}

// The absolute value makes the span independent of whether coordinates rise or fall along the
// section.
double SectionSpan(const VCurveCalc& section)
{
    return std::fabs(section.Front().GetCoordinate() - section.Back().GetCoordinate());
}

// The level of the category: on the third base for categories 0 to 3, else on the speed base.
double TapLevel(const VCurveSample& sample, VSpeedCategory category)
{
    return category <= SPEED_AVERAGE_FREIGHT ? sample.GetThirdLevel().value : sample.GetSpeedLevel().value;
}

// The wear restriction of the run stepped down the wear ladder while a part of the run of at least
// minLength still exceeds the norm at it, each sample rated with the radius at its place. A step
// that changes nothing ends the loop: the ladder holds no row for some categories.
VSpeeds StepDownWear(const VExcess& run, VSpeeds restriction, double minLength, std::int32_t railsType,
                     const VSituation& situation)
{
    // At a maximum speed of 50 or less the loop ends without another test, so the lowest ladder
    // row is accepted as it stands.
    while (restriction.GetMaxSpeed() > WEAR_LADDER_FLOOR)
    {
        // A new finder for each step, because the runs found under the previous restriction say
        // nothing about the lower one.
        VFindExcess finder;
        for (const VPoint& sample : run.GetPoints())
            finder.Put(sample, VWearCondition(WEAR_RESTRICTING_DEGREE, restriction,
                                              situation.GetRadius(sample.coordinate), railsType));
        finder.Flush();
        bool exceeds = false;
        // The part's length is rounded and raised to at least 1 m, as the record's own length is.
        // With a minimum of 5, a part of 4.6 m counts and one of 4.4 m does not; with a minimum of
        // 0 a single sample is enough.
        for (; finder.Ready(); finder.Pop())
            exceeds = exceeds || std::max(Round(std::fabs(finder.Front()->GetLength())), 1.0) >= minLength;
        if (!exceeds)
            break;
        const VSpeeds lower = WearStepDownSpeeds(restriction);
        if (lower == restriction)
            break;
        restriction = lower;
    }
    return restriction;
}

} // namespace

// The tables are built once, but the instruction is read at each call, so a changed option takes
// effect at the next step. Rows run from fast to slow; the first three of the "УТН-436/р" ladder
// differ only in the fourth speed: 250, 200, 140.
VSpeeds WearStepDownSpeeds(const VSpeeds& speeds)
{
    static const std::vector<VSpeeds> ladder436{VSpeeds(140, 90, 90, 250), VSpeeds(140, 90, 90, 200),
                                                VSpeeds(140, 90, 90, 140), VSpeeds(100, 90, 80, 100),
                                                VSpeeds(80, 80, 60, 80),   VSpeeds(60, 60, 60, 60),
                                                VSpeeds(50, 50, 50, 50)};
    static const std::vector<VSpeeds> ladder{VSpeeds(80, 70, 70), VSpeeds(70, 60, 60), VSpeeds(40, 40, 40)};
    return StepDownSpeeds(speeds, DetectOptions().IsInstruction436() ? ladder436 : ladder);
}

// An empty series throws, as there is no element to refer to. The result refers into the series
// and is valid only while the series lives unchanged. Of equally severe members the earliest wins,
// because a later one must be strictly worse to replace it.
const boost::shared_ptr<VBasicOverstep>& GetWorstOverstep(const VOverstepSeries& oversteps)
{
    if (oversteps.empty())
        throw ITEM_NOT_FOUND_ERROR;
    const VOverstepSeverityLess less;
    auto worst = oversteps.begin();
    for (auto it = std::next(worst); it != oversteps.end(); ++it)
        if (less(*worst, *it))
            worst = it;
    return *worst;
}

// Slides a window along the section and returns the middle and the ramp of the steepest one. A
// section shorter than the fixed base is rated over its whole span, since otherwise its window
// might not fill. A section without a ramp leaves the point at (0, 0).
VPoint GetTapPoint(const VCurveCalc& section, VSpeedCategory category)
{
    const double base = std::min(SectionSpan(section), LEVEL_OTVOD_BASE().GetFixedValue());
    VPoint result(0, 0);
    std::deque<const VCurveSample*> window;
    for (const VCurveSample& sample : section)
    {
        window.push_back(&sample);
        const double span = std::fabs(window.front()->GetCoordinate() - window.back()->GetCoordinate());
        if (span < base)
            continue;
        // A section of one place spans 0 m: it has no ramp.
        const double rise = std::fabs(TapLevel(*window.front(), category) - TapLevel(*window.back(), category));
        // Dividing by the real span, not the base, keeps the ramp right when uneven sampling makes
        // the window longer: a rise of 42 over 21 m gives 2.
        const double ramp = span > 0 ? RoundTo(rise / span, 2) : 0;
        // The strict comparison keeps the first of several equally steep windows.
        if (result.value < ramp)
            result = VPoint((window.front()->GetCoordinate() + window.back()->GetCoordinate()) / 2, ramp);
        // Dropping the oldest sample moves the window on by one, so neighbouring windows overlap
        // and a steep place is not split between them.
        window.pop_front();
    }
    return result;
}

// Algorithms 1 and 2 take the speeds at the point itself; the others take the lowest speeds of the
// work plan segment around it, so that one slow place governs the whole segment.
VSpeeds GetTapSpeeds(double x, const VSituation& situation)
{
    const std::int32_t algorithm = DebugOptionValue<debugtags::SPEED_CHANGE_ALGORITHM>();
    if (algorithm == 1 || algorithm == 2)
        return situation.GetSpeeds(x);
    const VInterval segment = situation.GetWorkPlanSegmentRange(x);
    if (segment.IsEmpty())
        return situation.GetMinSpeedsInRange(0, 0);
    return situation.GetMinSpeedsInRange(segment.lower, segment.upper);
}

// The ends are put in order first, because coordinates may fall along the section and the range is
// asked for from its lower to its upper bound.
VSpeeds GetSectionSpeeds(const VCurveCalc& section, const VSituation& situation)
{
    const double first = section.Front().GetCoordinate();
    const double last = section.Back().GetCoordinate();
    return situation.GetMinSpeedsInRange(std::min(first, last), std::max(first, last));
}

// The ends come from the run, but the coordinate and the speeds belong to the place of greatest
// wear. The left value holds the greatest wear and the right value the least; the shown value
// starts as the rounded greatest and may be lowered further down.
VWearOverstep::VWearOverstep(const VExcess& run, std::int32_t side, const VSituation& situation)
{
    const VPoint& maxPoint = run.GetMaxSample();
    TakeSamplePositions(run.GetPoints().front(), run.GetCentrePoint(), run.GetPoints().back());
    dpp = static_cast<std::uint32_t>(maxPoint.GetDpp());
    absCoord = maxPoint.coordinate;
    const double x = Round(absCoord);
    wayCoord = situation.GetRealCoord(x);
    leftValue = run.GetMaxValue();
    rightValue = run.GetMinValue();
    value = Round(leftValue);
    length = std::max(Round(std::fabs(end - start)), 1.0);
    this->side = side;
    type = side == -1 ? LEFT_TYPE : side == 1 ? RIGHT_TYPE : TYPE;
    speeds = situation.GetPkSpeeds(x);
    tempSpeeds = situation.GetTempSpeeds(x);
    restriction = speeds;
    // Binding has to come before the restriction: the switch, expansion joint, bridge and subgrade
    // marks read below are not set anywhere else in this constructor.
    Bind(situation);
    const std::int32_t railsType = situation.GetRailsType(x);
    // 50000 stands for no curve; the radius of the zero line then takes its place in the norm, the
    // wear condition and the "R=" comment, which is left out if that is 50000 too.
    if (passportRadius == NO_CURVE_RADIUS)
        passportRadius = situation.GetZeroLineRadius(x);
    const bool is436 = DetectOptions().IsInstruction436();
    if (is436)
        norma = GetWearNorm(speeds, passportRadius);

    const double minLength = is436 ? WEAR_MIN_LENGTH_436 : 0;
    // Under "УТН-436/р" a run of 4 m keeps the set speeds and one of 5 m goes on to be rated.
    // Otherwise the minimum is 0 and length excludes no run. On a switch or near an expansion
    // joint the restriction stays a copy of the speeds.
    if (!onSwitch && !nearExpansionJoint && length >= minLength)
    {
        const auto exceeds = [&](const VSpeeds& limit, double wear, double metres) {
            return VWearCondition(WEAR_RESTRICTING_DEGREE, limit, passportRadius, railsType).Test(wear, metres);
        };
        if (DebugOptionValue<debugtags::WEAR_RESTRICTION_BY_MAX_VALUE>())
            restriction =
                LowerBy5While(restriction, [&](const VSpeeds& limit) { return exceeds(limit, value, length); });
        else
        {
            restriction = StepDownWear(run, restriction, minLength, railsType, situation);
            // The shown value becomes the greatest rounded wear that the final restriction still
            // permits, starting from the least wear of the run. With samples 12, 15 and 18 and a
            // restriction that permits up to 15, it is 15, while the left value keeps 18.
            value = Round(rightValue);
            for (const VPoint& sample : run.GetPoints())
                if (!exceeds(restriction, Round(sample.value), 0))
                    value = std::max(value, Round(sample.value));
        }
    }
    if (!HasRestriction())
        MarkCloseToUnsafe(true);

    if (passportRadius != NO_CURVE_RADIUS)
        AddComment((ClassicFormat(L"R=%.0f ") % passportRadius).str());
    if (onBridge)
        AddComment(L"м");
    if (onSwitch)
        AddComment(L"стр.");
    if (is436 && subgradeMark != 0)
        AddComment(L"дз");
}

// The worst member is looked up first, so an empty series throws before its front and back are
// read. The first and last members are taken by their place in the series, so the series has to be
// ordered along the way. The ends are those members' own coordinates, not their outer ends:
// members placed at 100 and 130 give a length of 30, a single member gives 0.
VSummaryWearOverstep::VSummaryWearOverstep(const VOverstepSeries& series) : VGroupOverstep(series)
{
    const VBasicOverstep& worst = *GetWorstOverstep(members);
    const VBasicOverstep& first = *members.front();
    const VBasicOverstep& last = *members.back();
    start = first.GetAbsCoord();
    end = last.GetAbsCoord();
    absCoord = worst.GetAbsCoord();
    wayCoord = worst.GetWayCoord();
    dpp = worst.GetDpp();
    startDpp = first.GetDpp();
    endDpp = last.GetDpp();
    pprKadrCode = worst.GetPprKadrCode();
    pprFileCode = worst.GetPprFileCode();
    latitude = worst.GetLatitude();
    longitude = worst.GetLongitude();
    altitude = worst.GetAltitude();
    startLatitude = first.GetLatitude();
    startLongitude = first.GetLongitude();
    startAltitude = first.GetAltitude();
    endLatitude = last.GetLatitude();
    endLongitude = last.GetLongitude();
    endAltitude = last.GetAltitude();
    length = std::fabs(start - end);
    type = TYPE;
    speeds = worst.GetSpeeds();
    adminIndex = worst.GetAdminIndex();
}

// Asks the members, since the constructor gives the summary no restriction of its own. One
// restricting member is enough, and further ones do not raise the 50. Exclusion is checked first
// and outweighs them.
int VSummaryWearOverstep::GetPenalty() const
{
    if (IsExcluded())
        return 0;
    const auto restricts = [](const boost::shared_ptr<VBasicOverstep>& member) { return member->HasRestriction(); };
    return std::any_of(members.begin(), members.end(), restricts) ? 50 : 0;
}

// A gap is one sample, so its start, centre and end coincide. The value is rounded before it is
// tested: 24.6 is both shown and rated as 25. The norm is taken at the set speeds, not at the
// lowered ones.
VZazorOverstep::VZazorOverstep(const VPoint& gap, double temperature, std::int32_t side, const VSituation& situation)
    : railSide(side), temperature(temperature)
{
    TakeSamplePositions(gap, gap, gap);
    absCoord = gap.coordinate;
    const double x = Round(absCoord);
    wayCoord = situation.GetRealCoord(x);
    leftValue = rightValue = value = Round(gap.value);
    type = SideType(side, LEFT_TYPE, RIGHT_TYPE);
    speeds = situation.GetSpeeds(x);
    tempSpeeds = situation.GetTempSpeeds(x);
    holeDiameter = situation.GetHoleDiameter(x);
    const double tolerance = DebugOptionValue<debugtags::SWITCH_X_TOLERANCE>();
    nearFrog = situation.HasSwitchFrogIn(VInterval(x - tolerance, x + tolerance, true, true), side);
    restriction = speeds;
    norma = GetZazorNorm(speeds);
    Bind(situation);

    // The hole diameter and the frog mark enter the condition, so both must be known before this
    // search for a speed at which the gap is no longer an excess.
    restriction = LowerBy5While(restriction, [&](const VSpeeds& limit) {
        return VZazorCondition(limit, holeDiameter, true, nearFrog).Test(value, 0);
    });
    if (!HasRestriction())
        MarkCloseToUnsafe(false);

    AddTemperatureComment(*this, side, temperature);
    if (holeDiameter == WIDE_HOLE_DIAMETER)
        AddComment((ClassicFormat(L"[%.0fмм]") % holeDiameter).str());
    if (DetectOptions().IsInstruction436() && subgradeMark != 0)
        AddComment(L"дз");
    if (nearFrog)
        AddComment(L"стр.к");
}

// Leaves the stored comments alone and omits the temperature from the text only. The pattern must
// match a whole comment: "-5°C" is dropped, "[40мм]" stays. Each kept comment brings its own
// leading space, so a text that is not empty starts with one.
std::wstring VZazorOverstep::GetCommentText() const
{
    static const std::wregex temperaturePattern(L"\\s*-?\\s*[0-9]+\\s*°C\\s*", std::regex::ECMAScript);
    std::wstring text;
    for (const std::wstring& comment : comments)
        if (!std::regex_match(comment, temperaturePattern))
            text += L" " + comment;
    return text;
}

// The record covers a stretch, with speeds looked up at its rounded middle. No condition is tested
// here, so the restriction stays a copy of the speeds. The length is rounded up: 24.1 m becomes
// 25.
VZeroZazorOverstep::VZeroZazorOverstep(double from, double to, double gapValue, double temperature,
                                       std::int32_t side, const VSituation& situation)
    : railSide(side)
{
    start = from;
    end = to;
    absCoord = (start + end) / 2;
    const double x = Round(absCoord);
    wayCoord = situation.GetRealCoord(x);
    value = gapValue;
    length = std::ceil(std::fabs(start - end));
    type = SideType(side, LEFT_TYPE, RIGHT_TYPE);
    speeds = situation.GetSpeeds(x);
    tempSpeeds = situation.GetTempSpeeds(x);
    restriction = speeds;
    Bind(situation);

    AddTemperatureComment(*this, side, temperature);
    if (DetectOptions().IsInstruction436() && subgradeMark != 0)
        AddComment(L"дз");
}

void VCurveSectionOverstep::SetSectionPositions(const VCurveCalc& section, const VSituation& situation)
{
    TakeSectionPositions(section, situation);
    length = std::ceil(std::fabs(end - start));
}

// A section with too few good samples is not dropped: its record keeps the measured value but is
// excluded with a reason, and the short mark shows this among the comments.
void VCurveSectionOverstep::ExcludeCorruptSection(const VCurveCalc& section)
{
    if (IsSectionValid(section, TAP_VALID_PERCENTAGE))
        return;
    Exclude(L"Сбой аппаратуры");
    AddComment(L"сбой");
}

std::wstring VCurveSectionOverstep::GetValueText() const
{
    return TwoDecimalsText(value);
}

VTapOverstep::VTapOverstep(const VCurveCalc& section, VSpeedCategory category, const VSituation& situation)
    : category(category)
{
    SetSectionPositions(section, situation);
    const VPoint tap = GetTapPoint(section, category);
    // The speeds belong to the steepest place, not to the section's centre, so the ramp must be
    // found first.
    speeds = GetTapSpeeds(tap.coordinate, situation);
    leftValue = rightValue = value = RoundTo(std::fabs(tap.value), 2);
    type = TYPE;
    restriction = speeds;
    Bind(situation);

    // Only this category's speed is lowered, 5 at a time: 80, 75, 70 and so on until the ramp no
    // longer exceeds the norm. The first two checks end the loop when the category has no speed or
    // has reached 0.
    while (restriction.HasSpeed(category) && restriction.GetSpeed(category) > 0 &&
           VTapCondition(category, restriction.GetSpeed(category)).Test(value, 0))
        restriction.DecreaseSpeed(category, 5);
    if (!HasRestriction())
        AddComment(SpeedCategoryName(category));
    if (DetectOptions().IsInstruction436() && subgradeMark != 0)
        AddComment(L"дз");
    ExcludeCorruptSection(section);
}

// The value describes the section as a whole, so the speeds are the lowest along it rather than
// those at one point. The restriction is not lowered; the category is named in the comments in
// every case.
VTapMismatchOverstep::VTapMismatchOverstep(const VCurveCalc& section, VSpeedCategory category,
                                           const VSituation& situation)
    : category(category)
{
    SetSectionPositions(section, situation);
    speeds = GetSectionSpeeds(section, situation);
    value = leftValue = rightValue = section.GetModelAnpRange(category, situation);
    type = TYPE;
    restriction = speeds;
    Bind(situation);

    AddComment(SpeedCategoryName(category));
    if (DetectOptions().IsInstruction436() && subgradeMark != 0)
        AddComment(L"дз");
    ExcludeCorruptSection(section);
    // This check is independent of the one for corrupt samples, so a section that fails both
    // carries both marks.
    if (onSwitch)
    {
        Exclude(L"Стрелка или уравнительный прибор");
        AddComment(L"стр.");
    }
}

// Both limits are strict and the sign is ignored: -0.3 over 25 m counts, while 0.2 over 25 m or
// 0.3 over 20 m does not.
bool VTapMismatchCondition::Test(double value, double length) const
{
    return std::fabs(value) > 0.2 && length > 20;
}

// A record of one point with a nominal length of 1. The verdict uses the value already rounded to
// one decimal, whatever its sign: 4.94 becomes 4.9 and is "в норме", 4.96 becomes 5.0 and is "не в
// норме".
VWheelDiameterOverstep::VWheelDiameterOverstep(double coordinate, double diameterValue, const VSituation& situation)
{
    start = end = absCoord = coordinate;
    wayCoord = situation.GetRealCoord(Round(coordinate));
    leftValue = rightValue = value = RoundTo(diameterValue, 1);
    length = 1;
    type = TYPE;
    AddComment(std::fabs(value) < 5 ? L"в норме" : L"не в норме");
    moveDirection = situation.GetMoveDirection();
    carOrientation = situation.GetCarOrientation();
    Bind(situation);
}
