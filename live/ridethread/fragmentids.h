#pragma once

// The fragment identifiers of one ride: the base-36 text of the second at which a fragment's
// first frame came, the form the car's peers read. A registration restarted within the second of
// an earlier fragment takes the next second not yet given, so that no two fragments of a ride
// share an identifier.

#include <ctime>
#include <string>

class VFragmentIdentifiers
{
public:
    // The identifier of a fragment whose first frame came at `now`.
    std::wstring Next(std::time_t now);

private:
    std::time_t last = 0;
};
