/*
 * Turns the beacon marks of both threads into one ordered list of creep positions. Load places the
 * marks on coordinates, lets each left mark claim a free right mark through a coordinate-sorted
 * index, adds the unclaimed right marks as positions of their own and sorts the result. Everything
 * is built in a local deque that replaces the items only at the end. The presence flags set while
 * a mark is taken decide later which sides count in the mean coordinate and the creep coefficient.
 */
#include "calclib/lists/railmovement.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/lists/ugon.h"
#include "calclib/norms/normlookups.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Marks of the two threads closer than this are one position, m.
constexpr double PAIRING_DISTANCE = 5;

// A beacon mark placed on the coordinate of its frame.
struct VPlacedMark
{
    double coordinate = 0;
    double value = 0;
    std::uint8_t flag = 0;
};

// The marks of a list at the coordinates of their frames; a mark past the coordinates is left out.
std::vector<VPlacedMark> PlaceMarks(const VUgonList& list, const VCoordinateParameter& coordinate)
{
    std::vector<VPlacedMark> marks;
    marks.reserve(list.GetCount());
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        // The frame index is checked before it is used: with 100 coordinates, index 99 is the last
        // one placed.
        const VUgon& mark = list.GetItem(i);
        if (mark.frameIndex >= coordinate.GetCount())
            continue;
        marks.push_back({coordinate.GetItem(mark.frameIndex), mark.value, static_cast<std::uint8_t>(mark.corrupt)});
    }
    return marks;
}

// Fills the left half only; radius and way coordinate stay unset until place runs in Load.
void TakeLeft(VRailMovement& position, const VPlacedMark& mark)
{
    position.leftCoordinate = mark.coordinate;
    position.leftValue = mark.value;
    position.leftFlag = mark.flag;
    position.leftPresent = 1;
}

void TakeRight(VRailMovement& position, const VPlacedMark& mark)
{
    position.rightCoordinate = mark.coordinate;
    position.rightValue = mark.value;
    position.rightFlag = mark.flag;
    position.rightPresent = 1;
}

// The creep of one mark relative to a fifth of the allowed creep.
double CreepRatio(double value, double radius)
{
    // With an allowed creep of 10, a displacement of 4 gives 4 * 5 / 10 = 2, and -4 gives -2: the
    // sign is kept.
    return value * 5 / AllowedRailCreep(radius);
}

} // namespace

double VRailMovement::GetCoordinate() const
{
    if (leftPresent && rightPresent)
        return (leftCoordinate + rightCoordinate) / 2;
    if (leftPresent)
        return leftCoordinate;
    if (rightPresent)
        return rightCoordinate;
    return 0;
}

double VRailMovement::GetCreepCoefficient() const
{
    // The comparison is signed: ratios of -3 and 1 give 1.
    if (leftPresent && rightPresent)
        return std::max(CreepRatio(leftValue, radius), CreepRatio(rightValue, radius));
    if (leftPresent)
        return CreepRatio(leftValue, radius);
    if (rightPresent)
        return CreepRatio(rightValue, radius);
    return 0;
}

bool VRailMovementList::Load(const VCoordinateParameter& coordinate, const VUgonList& left, const VUgonList& right,
                             const VAprinfo& aprinfo)
{
    if (!coordinate.IsLoaded() || !left.IsLoaded() || !right.IsLoaded() || !aprinfo.IsLoaded())
    {
        status = L"Не загружены исходные данные для расчёта";
        return loaded;
    }
    const std::vector<VPlacedMark> leftMarks = PlaceMarks(left, coordinate);
    const std::vector<VPlacedMark> rightMarks = PlaceMarks(right, coordinate);

    // The right marks by coordinate (list order among equal ones), so that each left mark looks
    // only at those within the pairing distance.
    std::vector<std::size_t> byCoordinate(rightMarks.size());
    for (std::size_t i = 0; i < byCoordinate.size(); ++i)
        byCoordinate[i] = i;
    // Positions are sorted instead of the marks themselves, because the paired flags and the tie
    // rule below work with list positions.
    std::stable_sort(byCoordinate.begin(), byCoordinate.end(), [&rightMarks](std::size_t a, std::size_t b) {
        return rightMarks[a].coordinate < rightMarks[b].coordinate;
    });
    std::vector<bool> paired(rightMarks.size(), false);

    std::deque<VRailMovement> built;
    // Must run after the marks are taken, since the lookups use the position's coordinate: marks
    // at 100 and 104 are looked up at 102.
    auto place = [&aprinfo](VRailMovement& position) {
        const double x = position.GetCoordinate();
        position.radius = aprinfo.GetPassportRadius(x);
        position.wayCoord = aprinfo.GetRealCoord(x);
    };
    for (const VPlacedMark& mark : leftMarks)
    {
        VRailMovement position;
        TakeLeft(position, mark);
        // The binary search relies on the sorted order. For a left mark at 100 it skips the right
        // marks up to and including 95, and the loop stops at 105.
        auto candidate = std::partition_point(byCoordinate.begin(), byCoordinate.end(), [&](std::size_t i) {
            return rightMarks[i].coordinate <= mark.coordinate - PAIRING_DISTANCE;
        });
        const std::size_t none = rightMarks.size();
        std::size_t nearest = none;
        double nearestDistance = 0;
        const double windowEnd = mark.coordinate + PAIRING_DISTANCE;
        for (; candidate != byCoordinate.end() && rightMarks[*candidate].coordinate < windowEnd; ++candidate)
        {
            const double distance = std::abs(rightMarks[*candidate].coordinate - mark.coordinate);
            // The window bounds are rounded sums, so the distance itself is tested again to keep
            // the limit strict.
            if (paired[*candidate] || !(distance < PAIRING_DISTANCE))
                continue;
            // Candidates come in coordinate order, so a tie needs the position test: right marks
            // at 98 and 102 around 100, with list positions 7 and 3, give the one at position 3.
            if (nearest == none || distance < nearestDistance || (distance == nearestDistance && *candidate < nearest))
            {
                nearest = *candidate;
                nearestDistance = distance;
            }
        }
        if (nearest != none)
        {
            // Left marks choose in list order, so a right mark taken here is closed to the later
            // ones even if they lie nearer.
            paired[nearest] = true;
            TakeRight(position, rightMarks[nearest]);
        }
        place(position);
        built.push_back(position);
    }
    for (std::size_t i = 0; i < rightMarks.size(); ++i)
    {
        if (paired[i])
            continue;
        VRailMovement position;
        TakeRight(position, rightMarks[i]);
        place(position);
        built.push_back(position);
    }
    // Left-based and right-only positions were appended in two runs; this merges them. At equal
    // coordinates the left-based ones stay first.
    std::stable_sort(built.begin(), built.end(), [](const VRailMovement& a, const VRailMovement& b) {
        return a.GetCoordinate() < b.GetCoordinate();
    });
    items = std::move(built);
    loaded = true;
    status.clear();
    return true;
}

void VRailMovementList::Unload()
{
    items.clear();
    loaded = false;
    status = parameterNotLoadedStatus;
}
