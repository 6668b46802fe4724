/*
 * Decides whether a deviation on a running-in section breaks the limit for the highest set speed.
 * Each Test rounds its value and passes it with one constant rule set to RuleHolds, which picks a
 * single rule through SelectRule and asks TermHolds about its terms until one holds. The terms are
 * joined by "or", so their order does not change the answer. The conditions keep only their
 * constructor arguments, but the norm options and the debug option are read anew at each test, so
 * a result can change when those do.
 */
#include "calclib/norms/runninginconditions.h"

#include "baselib/math/numeric.h"
#include "calclib/norms/normlookups.h"
#include "calclib/norms/overstepconditions.h"
#include "calclib/options/detectoptions.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

// How a term judges the value once its speed bound is passed. AT_LEAST and ABOVE differ only when
// the value equals the threshold.
enum class VTermTest
{
    // No term.
    NONE,
    // The debug option TEST_RUN_TOTAL_RESTRICT.
    OPTION,
    // The value is at least the threshold.
    AT_LEAST,
    // The value is above the threshold.
    ABOVE
};

// One term of a rule: the highest speed is above speedAbove and the value passes the test.
struct VTerm
{
    // Exclusive bound: with 60 here, 60 km/h does not pass and 61 km/h does.
    std::int32_t speedAbove;
    VTermTest test;
    // Read by AT_LEAST and ABOVE only; the other tests ignore it.
    double threshold;
};

// A rule holds when one of its terms does.
using VRule = std::array<VTerm, 5>;

// The lowest 32-bit value, so every greater speed passes the strict comparison in TermHolds, 0
// km/h included.
constexpr std::int32_t ANY_SPEED = std::numeric_limits<std::int32_t>::min();

// The rules of one deviation kind: the norm document's, then machine types 1 and 3, 2 and 4.
struct VRules
{
    // Used whatever the machine type is, even an unknown one. In the three tables below it has no
    // OPTION term, so the debug option does not affect it.
    VRule instruction436;
    VRule machine13;
    VRule machine2;
    VRule machine4;
};

// A term that ignores the value: above the given speed the debug option alone decides.
constexpr VTerm Option(std::int32_t speedAbove)
{
    return {speedAbove, VTermTest::OPTION, 0};
}

constexpr VTerm AtLeast(std::int32_t speedAbove, double threshold)
{
    return {speedAbove, VTermTest::AT_LEAST, threshold};
}

constexpr VTerm Above(std::int32_t speedAbove, double threshold)
{
    return {speedAbove, VTermTest::ABOVE, threshold};
}

// Fills a rule up to the fixed five terms. Its speed bound lets speeds through, so it is the NONE
// test that keeps it from holding.
constexpr VTerm None()
{
    return {ANY_SPEED, VTermTest::NONE, 0};
}

// Thresholds rise as the speed bounds fall. A fast section also passes the lower bounds, but the
// term with the highest bound it passes has the smallest threshold and so sets the limit. Under
// the first rule at 50 km/h the 60 km/h term is skipped and a deviation of 21 holds by Above(40,
// 20), while exactly 20 does not hold.
constexpr VRules levelRules = {
    {AtLeast(60, 18), Above(40, 20), Above(25, 25), Above(15, 30), Above(ANY_SPEED, 40)},
    {Option(60), Above(40, 20), Above(25, 30), Above(ANY_SPEED, 40), None()},
    {Option(50), Above(25, 20), Above(15, 30), Above(ANY_SPEED, 40), None()},
    {Option(70), Above(50, 20), Above(25, 30), Above(ANY_SPEED, 40), None()},
};

// The first rule needs four terms because one threshold of 25 covers the speeds above 15 and up to
// 40 km/h. At 20 km/h a value of 26 holds; at 15 km/h it does not, as the limit there is 30.
constexpr VRules distortionRules = {
    {AtLeast(60, 18), Above(40, 20), Above(15, 25), Above(ANY_SPEED, 30), None()},
    {Option(60), Above(40, 20), Above(25, 25), Above(ANY_SPEED, 30), None()},
    {Option(50), Above(25, 20), Above(15, 25), Above(ANY_SPEED, 30), None()},
    {Option(70), Above(50, 20), Above(25, 25), Above(ANY_SPEED, 30), None()},
};

// With the debug option off, a machine rule falls back to its next term: type 1 at 70 km/h then
// holds only above 35. With the option on, any value holds at that speed.
constexpr VRules richRules = {
    {AtLeast(60, 26), Above(40, 35), Above(25, 40), Above(15, 50), Above(ANY_SPEED, 65)},
    {Option(60), Above(40, 35), Above(25, 50), Above(ANY_SPEED, 65), None()},
    {Option(50), Above(25, 35), Above(15, 50), Above(ANY_SPEED, 65), None()},
    {Option(70), Above(50, 35), Above(25, 50), Above(ANY_SPEED, 65), None()},
};

// A NaN value fails both comparisons, so only an OPTION term can hold for it.
bool TermHolds(const VTerm& term, std::int32_t speed, double value)
{
    if (speed <= term.speedAbove)
        return false;
    switch (term.test)
    {
    case VTermTest::OPTION:
        return DebugOptionValue<debugtags::TEST_RUN_TOTAL_RESTRICT>();
    case VTermTest::AT_LEAST:
        return value >= term.threshold;
    case VTermTest::ABOVE:
        return value > term.threshold;
    case VTermTest::NONE:
        break;
    }
    return false;
}

// The rule for the instruction in force and the machine type; none for an unknown type.
const VRule* SelectRule(const VRules& rules, std::int32_t machineType)
{
    // Checked before the machine type, so the norm document's rule takes precedence.
    if (NormDetectOptions().IsInstruction436())
        return &rules.instruction436;
    switch (machineType)
    {
    case 1:
    case 3:
        return &rules.machine13;
    case 2:
        return &rules.machine2;
    case 4:
        return &rules.machine4;
    default:
        return nullptr;
    }
}

bool RuleHolds(const VRules& rules, const VSpeeds& speeds, std::int32_t machineType, double value)
{
    // Without defined speeds there is no highest speed to compare, so the condition does not hold.
    if (!speeds.IsDefined())
        return false;
    const VRule* rule = SelectRule(rules, machineType);
    // An unknown machine type has no limit to break.
    if (!rule)
        return false;
    const std::int32_t speed = speeds.GetMaxSpeed();
    for (const VTerm& term : *rule)
        if (TermHolds(term, speed, value))
            return true;
    return false;
}

} // namespace

VLevelConditionTestRun::VLevelConditionTestRun(const VSpeeds& speeds, std::int32_t machineType, double base)
    : speeds(speeds), machineType(machineType), base(base)
{
}

bool VLevelConditionTestRun::Test(double value, double) const
{
    // The reference level is subtracted after rounding and is not rounded here itself. The
    // absolute value makes deviations to both sides count alike: with a base of 10, rounded levels
    // of 31 and -11 both give 21. The length plays no part.
    return RuleHolds(levelRules, speeds, machineType, std::fabs(RoundLevelValue(value) - base));
}

VRichConditionTestRun::VRichConditionTestRun(const VSpeeds& speeds, std::int32_t machineType)
    : speeds(speeds), machineType(machineType)
{
}

bool VRichConditionTestRun::Test(double value, double) const
{
    // The sign is kept and every threshold is positive, so a negative value can hold only through
    // an OPTION term. Rounding comes first, so the limits apply to the rounded figure.
    return RuleHolds(richRules, speeds, machineType, Round(value));
}

VDistortionConditionTestRun::VDistortionConditionTestRun(const VSpeeds& speeds, std::int32_t machineType)
    : speeds(speeds), machineType(machineType)
{
}

bool VDistortionConditionTestRun::Test(double value, double) const
{
    // Treats sign and length as the alignment test does, but with the distortion thresholds.
    return RuleHolds(distortionRules, speeds, machineType, Round(value));
}
