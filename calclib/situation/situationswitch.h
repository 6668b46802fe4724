#pragma once

// The switches of the track situation, placed where the ride found them.

#include "calclib/aprinfo/switchrecord.h"

#include "baselib/math/interval.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

// A switch element the switch detector found.
struct VSituationSwitchMark
{
    // 1 the switch point, 2 the frog; any other kind is matched against the record's base.
    std::int32_t kind = 0;
    double coord = 0;
    // The rail it was seen on: -1 left, +1 right, 0 unknown.
    std::int32_t side = 0;
    // A frame value carried with the mark.
    std::int64_t value = 0;
};

// An a-priori switch with the marks attached to it. Every coordinate below is moved by the shift
// the marks give; direction and side are taken from the marks where the a-priori record leaves
// them unknown.
class VSituationSwitch : public VAprinfoSwitchRecord
{
public:
    std::deque<VSituationSwitchMark> marks;

    VSituationSwitch() = default;
    explicit VSituationSwitch(const VAprinfoSwitchRecord& record) : VAprinfoSwitchRecord(record) {}

    // The a-priori coordinate of a mark kind: `o` for 1, `x` for 2, base otherwise.
    double GetAprinfoCoord(std::int32_t kind) const;
    // The mark of the kind nearest to its a-priori coordinate, the earliest of equally near ones.
    std::optional<VSituationSwitchMark> GetMark(std::int32_t kind) const;
    // The nearest mark's distance from its own kind's coordinate, in whole metres; 0 without marks.
    double GetShift() const;
    double GetCoord(std::int32_t kind) const;
    // The shifted end beyond the point and the shifted end beyond the frog.
    double GetFrontCoord() const;
    double GetTailCoord() const;
    // The a-priori direction, else -1 when the frog mark lies after the point mark and +1 when
    // before (only with side correction on); 0 when unknown.
    std::int32_t GetDir() const;
    std::int32_t GetSide() const;
    bool IsOnSide(std::int32_t side) const;
    // The shifted switch from end to end; the a-priori base to end while the direction is unknown.
    VInterval GetZone() const;
    // The zone with the tail 10 m longer.
    VInterval GetZoneExtended() const;
    // From the shifted front end to the shifted point.
    VInterval GetFrontZone() const;
    bool IsDiamondCrossing() const;
    bool IsDoubleCrossover() const;
    bool HasMovableFrog() const;
};

// The switches of a way section in the order of their base, with the marks of the ride.
class VSituationSwitchList
{
public:
    // Replaces the switches by the records, without marks.
    void Assign(const std::vector<VAprinfoSwitchRecord>& records);
    // Attaches the mark to the switch whose coordinate of the mark's kind is nearest, when it is
    // nearer than the switch correction distance; otherwise logs it and keeps it as unmatched.
    void AddMark(const VSituationSwitchMark& mark);

    // The switches whose zone comes within 60 m of the interval, in list order.
    std::vector<const VSituationSwitch*> FindFrom(const VInterval& interval) const;
    // The first switch whose zone comes within 60 m of the interval and that passes the test;
    // nullptr when none does.
    template <class Test>
    const VSituationSwitch* FindFirst(const VInterval& interval, Test test) const;
    // Copies of the switches whose zone meets [lower, upper] (no margin).
    std::vector<VSituationSwitch> GetInRange(const VInterval& interval) const;
    // {found, the switch has no marks} for the first switch whose zone intersects the interval.
    std::pair<bool, bool> FindOnInterval(const VInterval& interval) const;
    // Whether a double crossover's zone or a frog window (shifted frog ± 2.5 m for a movable
    // frog, ± 7.5 m otherwise) meets the interval.
    bool IsNearFrog(const VInterval& interval) const;

    // The first unmatched mark within 20 m of x.
    std::optional<double> FindUnmatchedNear(double x) const;

    const std::vector<VSituationSwitch>& GetSwitches() const { return switches; }

private:
    // The list is ordered by base, but marks move the zones and the point or frog lies anywhere
    // inside the switch; searches start and stop at base bounds widened by these margins.
    std::vector<VSituationSwitch> switches;
    double maxLength = 0;
    double maxShift = 0;
    std::deque<double> unmatched;

    // The first switch whose base is not below the value.
    std::vector<VSituationSwitch>::const_iterator LowerBase(double base) const;
    // Whether the zone comes within the margin of the interval.
    static bool IsZoneNear(const VSituationSwitch& item, const VInterval& interval, double margin);
};

template <class Test>
const VSituationSwitch* VSituationSwitchList::FindFirst(const VInterval& interval, Test test) const
{
    constexpr double margin = 60;
    const double stop = interval.upper + margin + maxShift;
    for (auto it = LowerBase(interval.lower - margin - maxLength - maxShift); it != switches.end() && it->base <= stop;
         ++it)
        if (IsZoneNear(*it, interval, margin) && test(*it))
            return &*it;
    return nullptr;
}
