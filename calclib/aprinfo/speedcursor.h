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
    std::int32_t MaxSpeedAt(double x);
    // The set speeds at x: an empty set where none is set.
    const VSpeeds& SpeedsAt(double x);
    // Whether one speed record holds every point of [a, b] and no other record reaches into it,
    // so that MaxSpeedAt answers the same over all of it; that speed goes to speed.
    bool IsConstantOver(double a, double b, std::int32_t& speed);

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
    // The record holding x, nullptr when none does.
    const VZone* Find(double x);

    std::vector<VZone> zones;
    const VSpeeds none;
    std::size_t place = 0;
};
