/*
 * Checks how a speed set is lowered along the ladder of speed rows, once by StepDownSpeeds and
 * repeatedly by StepDownWhile. The one-step cases come from a table of instruction, given set and
 * expected set, while the loop cases also count predicate calls. The instruction is never an
 * argument of the step functions, so each test constructs a VNormOptions before calling them and
 * keeps it in scope.
 */
#include "calclib/oversteps/overstepspeeds.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr const wchar_t* GN515 = L"ГН-515";
constexpr const wchar_t* GN617 = L"ГН-617";
constexpr const wchar_t* UTN436 = L"УТН-436/р";

VSpeeds OnlyAverageFreight(std::int32_t speed)
{
    VSpeeds speeds;
    speeds.SetSpeed(SPEED_AVERAGE_FREIGHT, speed);
    return speeds;
}

VSpeeds WithHighSpeed(std::int32_t passenger, std::int32_t highSpeed)
{
    // Freight stays at NoSpeed, so the cases show the high speed stepping down while passenger
    // keeps its 140.
    VSpeeds speeds(passenger, NoSpeed);
    speeds.SetSpeed(SPEED_VELTON, highSpeed);
    return speeds;
}

struct VStepCase
{
    const wchar_t* instruction;
    VSpeeds given;
    VSpeeds expected;
};

} // namespace

TEST(StepDownSpeeds, NextLowerLadderRow)
{
    VSpeeds withAverage(140, 90);
    withAverage.SetSpeed(SPEED_AVERAGE_FREIGHT, 70);
    const std::vector<VStepCase> cases = {
        {GN515, VSpeeds(140, 90), VSpeeds(120, 80)},
        {GN617, VSpeeds(140, 90), VSpeeds(120, 80)},
        // An equal row is not lower: the step goes below it.
        {GN515, VSpeeds(60, 60), VSpeeds(40, 40)},
        {UTN436, VSpeeds(60, 60), VSpeeds(40, 40)},
        // Between rows the result is capped by the set itself.
        {GN515, VSpeeds(130, 50), VSpeeds(120, 50)},
        {GN515, VSpeeds(0, 0), VSpeeds(0, 0)},
        {GN617, VSpeeds(), VSpeeds()},
        // No row holds category 3: nothing to compare, the set comes back.
        {GN515, OnlyAverageFreight(70), OnlyAverageFreight(70)},
        {GN617, OnlyAverageFreight(70), OnlyAverageFreight(70)},
        // A row taken drops category 3.
        {GN515, withAverage, VSpeeds(120, 80)},
        {GN617, WithHighSpeed(140, 200), WithHighSpeed(140, 180)},
        {GN515, WithHighSpeed(140, 200), WithHighSpeed(140, 160)},
        {UTN436, WithHighSpeed(140, 200), WithHighSpeed(140, 160)},
    };
    for (const VStepCase& c : cases)
    {
        const VNormOptions options(c.instruction);
        EXPECT_EQ(StepDownSpeeds(c.given).GetSpeeds(), c.expected.GetSpeeds()) << c.given.ToLongString();
    }
}

TEST(StepDownSpeeds, LoopStopsWhenAStepChangesNothing)
{
    const VNormOptions options(GN515);
    int calls = 0;
    // The cap of 1000 calls makes a loop that never settles fail on the count instead of hanging.
    const auto always = [&calls](const VSpeeds&) { return ++calls < 1000; };
    EXPECT_EQ(StepDownWhile(OnlyAverageFreight(80), always), OnlyAverageFreight(80));
    EXPECT_EQ(calls, 1);

    // The lambda captures the counter by reference, so it must be reset before reuse.
    calls = 0;
    EXPECT_EQ(StepDownWhile(VSpeeds(140, 90), always), VSpeeds(0, 0));
    // 140/90 → 120/80 → 100/80 → 60/60 → 40/40 → 25/25 → 15/15 → 0/0, then one step that changes nothing.
    EXPECT_EQ(calls, 8);

    const auto above60 = [](const VSpeeds& at) { return at.GetMaxSpeed() > 60; };
    // The first set that fails the predicate is returned: 100/80 still passes, 60/60 does not
    // because 60 > 60 is false.
    EXPECT_EQ(StepDownWhile(VSpeeds(140, 90), above60), VSpeeds(60, 60));
}
