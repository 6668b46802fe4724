#pragma once

#include "t6flib/coords/speeds.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class VAprinfo;

// The set speeds of the a-priori information along the way, VAprinfo::GetSpeeds(x) and its highest
// speed (-1 where no speed is set), for passes that ask at coordinates moving along the trip. Each answer starts from the
// place in the speed list where the one before ended, so a pass over the frames in either
// direction costs a step or two per query instead of a halving search of the whole list. The
// answers equal those of the a-priori information for queries in any order. The speed list is
// copied: later changes of the a-priori information are not seen.
class VSpeedCursor
{
public:
    explicit VSpeedCursor(const VAprinfo& aprinfo);

    // The highest set speed at x.
    std::int32_t MaxSpeedAt(double x)
    {
        const VZone* zone = Find(x);
        return zone ? zone->maxSpeed : NoSpeed;
    }
    // The set speeds at x: an empty set where none is set.
    const VSpeeds& SpeedsAt(double x)
    {
        const VZone* zone = Find(x);
        return zone ? zone->speeds : none;
    }
    // Whether one speed record holds every point of [a, b] and no other record reaches into it,
    // so that MaxSpeedAt answers the same over all of it; that speed goes to speed.
    bool IsConstantOver(double a, double b, std::int32_t& speed)
    {
        // The records before the one found last end at constantFrom at the latest, so none of
        // them answers from a on; the tests of the search then only concern b.
        if (a <= b && constantZone < zones.size() && a >= constantFrom && b < zones[constantZone].end &&
            !(constantZone + 1 < zones.size() && zones[constantZone + 1].base <= b))
        {
            speed = zones[constantZone].maxSpeed;
            return true;
        }
        return SearchConstant(a, b, speed);
    }

private:
    // Moves to the first record that does not end before x, as the halving search would find it.
    void MoveTo(double x);

    struct VZone
    {
        double base;
        double end;
        std::int32_t maxSpeed;
        VSpeeds speeds;
    };
    // The record holding x, nullptr when none does. Inline, for the frame passes that stay on
    // one record for thousands of queries.
    const VZone* Find(double x)
    {
        if (x >= heldFrom && x < heldUntil)
            return &zones[held];
        return Search(x);
    }
    const VZone* Search(double x);
    // IsConstantOver without the shortcut.
    bool SearchConstant(double a, double b, std::int32_t& speed);

    std::vector<VZone> zones;
    const VSpeeds none;
    std::size_t place = 0;
    // The record the last search found at heldFrom. The records before it that the search passed
    // over end at heldFrom, so it answers up to its end.
    std::size_t held = 0;
    double heldFrom = 0;
    double heldUntil = 0;
    // The record the last IsConstantOver found for an interval from constantFrom: it answers
    // for every later interval that ends before both its end and the next record's start.
    std::size_t constantZone = SIZE_MAX;
    double constantFrom = 0;
};
