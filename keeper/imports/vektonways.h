#pragma once

// The directions and ways that the ВЕКТОН dialogs offer to limit a run to: those of the package's
// "Way.xml" and those of the database, one list, and the way choice made from the way box.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class VIBDatabase;

// A direction code and a way code, as UTF-8: a whole road's package names its ways by the ten
// thousand, and the digits of a code stay within the string itself.
using VWayPair = std::pair<std::string, std::string>;

struct VVektonWays
{
    // Sorted by direction code, then way code; each pair once.
    std::vector<VWayPair> pairs;
    // The type id of each direction code of the database (the first row of a code repeated).
    std::map<std::wstring, std::int16_t> directionTypes;
};

// Reads the pairs of "Way.xml" in the folder (none when it is missing or cannot be read) and, in a
// transaction of its own, the pairs and direction types of the database. A database failure
// (VException or std::runtime_error) passes on after what was read has been put into ways, so
// that a dialog still opens with it.
void ReadVektonWays(VIBDatabase& database, const std::wstring& dataFolder, VVektonWays& ways);

// The items of the way box: the three fixed choices, then "<direction> - <way>" for each pair.
std::vector<std::wstring> WayChoiceTexts(const std::vector<VWayPair>& pairs);

// What the position chosen in the way box means.
struct VWayChoice
{
    // 0 all directions and ways, 1 only main ways, 2 only station ways, 3 the one pair below.
    std::int32_t filter = 0;
    std::wstring directionCode;
    std::wstring wayCode;
};

// Positions 0 to 2 are the fixed choices; a position n from 3 on chooses pair n - 3. A position
// outside the box (none selected) chooses all directions and ways.
VWayChoice WayChoiceAt(int position, const std::vector<VWayPair>& pairs);
