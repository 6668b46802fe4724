/*
 * Finds the penalty points of an overstep in a table of rows and raises points by the length of
 * the overstep. Both raises, for gauge and for level, share RaiseByLength and differ only in their
 * steps and rows.
 */
#include "calclib/norms/penaltyrow.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

// The points of a row raised for each length step the overstep passes.
template <std::size_t Steps>
struct VLengthRaise
{
    // The key: the points before the raise, matched exactly.
    std::int32_t points;
    std::array<std::int32_t, Steps> raised;
};

// Steps must ascend, and each row below needs one raised value per step, because the number of
// steps passed serves as the index into the row.
constexpr std::array<double, 10> GAUGE_STEPS = {4, 8, 12, 16, 20, 24, 28, 32, 36, 40};
constexpr std::array<VLengthRaise<10>, 10> GAUGE_RAISES = {{
    {1, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    {2, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {3, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
    {5, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    {10, {11, 12, 13, 14, 15, 16, 17, 18, 20, 22}},
    {18, {20, 22, 24, 26, 28, 30, 32, 34, 36, 38}},
    {24, {26, 28, 30, 32, 34, 36, 38, 40, 42, 44}},
    {32, {34, 36, 38, 40, 42, 44, 46, 48, 50, 52}},
    {50, {53, 56, 60, 64, 68, 72, 76, 80, 85, 90}},
    {100, {105, 110, 115, 120, 125, 130, 135, 140, 145, 150}},
}};

constexpr std::array<double, 6> LEVEL_STEPS = {30, 40, 50, 60, 80, 100};
constexpr std::array<VLengthRaise<6>, 11> LEVEL_RAISES = {{
    {1, {2, 3, 4, 5, 6, 8}},
    {2, {3, 4, 5, 6, 7, 9}},
    {3, {4, 5, 6, 7, 8, 11}},
    {4, {5, 6, 7, 8, 9, 13}},
    {6, {7, 8, 9, 10, 11, 15}},
    {18, {20, 22, 24, 26, 28, 34}},
    {20, {22, 24, 26, 28, 30, 40}},
    {24, {26, 28, 30, 32, 34, 50}},
    {32, {34, 36, 38, 40, 42, 58}},
    {50, {54, 58, 62, 66, 70, 80}},
    {100, {110, 120, 130, 140, 150, 150}},
}};

// Points 0 and points that are no key give 0; the key itself stands below the first step (and
// for a NaN length, which passes no step).
template <std::size_t Steps, std::size_t Keys>
std::int32_t RaiseByLength(double length, std::int32_t points, const std::array<double, Steps>& steps,
                           const std::array<VLengthRaise<Steps>, Keys>& raises)
{
    // A step counts only when the length exceeds it. Gauge points of 5 over 13 m pass 4, 8 and 12,
    // so the third raised value, 8, is returned; over exactly 4 m they stay 5.
    const auto passed = std::count_if(steps.begin(), steps.end(), [length](double step) { return length > step; });
    for (const VLengthRaise<Steps>& raise : raises)
        if (raise.points == points)
            return passed == 0 ? points : raise.raised[passed - 1];
    // Points without a row are lost, not kept: 4 is a key for level but not for gauge, where it
    // gives 0. Any new number of points to be raised needs its own row.
    return 0;
}

} // namespace

VPenaltyRow MakePenaltyRowAllBase(std::int32_t points, const VIntRange& speed, const VInterval& value,
                                  const VInterval& length, const VInterval& radius)
{
    return VPenaltyRow{points, VIntRange(0, 0), speed, value, length, radius};
}

VPenaltyRow MakePenaltyRow(std::int32_t points, std::int32_t base, const VIntRange& speed, const VInterval& value,
                           const VInterval& length, const VInterval& radius)
{
    return VPenaltyRow{points, VIntRange(base, base), speed, value, length, radius};
}

// The first row that holds all five numbers wins, so the order of rows matters wherever their
// ranges overlap. Nothing is rounded here, and 0 means that no row matched.
std::int32_t FindPenalty(const VPenaltyTable& table, std::int32_t base, std::int32_t speed, double value,
                         double length, double radius)
{
    for (const VPenaltyRow& row : table)
        if (row.base.Contains(base) && row.speed.Contains(speed) && row.value.Contains(value) &&
            row.length.Contains(length) && row.radius.Contains(radius))
            return row.points;
    return 0;
}

std::int32_t AdjustGaugePenaltyByLength(double length, std::int32_t points)
{
    return RaiseByLength(length, points, GAUGE_STEPS, GAUGE_RAISES);
}

// For 100 points the last two raised values are equal, so 90 m and 120 m both give 150.
std::int32_t AdjustLevelPenaltyByLength(double length, std::int32_t points)
{
    return RaiseByLength(length, points, LEVEL_STEPS, LEVEL_RAISES);
}
