#pragma once

// The direction-ways that the ВЕКТОН dialogs offer in their way box: those of the package's
// Way.xml and those of the database, and the choice the user makes among them.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class VIBDatabase;

// A direction code and a way code.
using VVektonWayPair = std::pair<std::wstring, std::wstring>;

struct VVektonWays
{
    // In plain text order, direction code first, each pair once.
    std::vector<VVektonWayPair> pairs;
    // The type id of every direction of the database (-1, undefined, for a direction without one).
    std::map<std::wstring, std::int16_t> directionTypes;
};

// The pairs (UP_NOM, NOM) of the rows of the package's Way.xml, when it is there and readable, and
// the pairs of the database's ways (an empty text for a way without its direction), with the types
// of the database's directions. A database failure is shown and logged; what was read before it
// is kept, so that the dialog still opens.
VVektonWays ReadVektonWays(const std::shared_ptr<VIBDatabase>& database, const std::wstring& dataFolder);

// What the way box chose: WayFilter 0 all directions and ways, 1 only main ways, 2 only station
// ways, 3 the one direction-way of the two codes.
struct VVektonWayChoice
{
    enum : std::int32_t
    {
        ALL_WAYS = 0,
        MAIN_WAYS = 1,
        STATION_WAYS = 2,
        ONE_WAY = 3
    };

    std::int32_t WayFilter = ALL_WAYS;
    std::wstring direction;
    std::wstring way;
};

// The items of the way box: the three fixed choices, then "<direction> - <way>" for every pair.
std::vector<std::wstring> VektonWayChoiceTexts(const std::vector<VVektonWayPair>& pairs);
// The choice of the item of that box at the position (the first choice when none is selected).
VVektonWayChoice VektonWayChoiceAt(int item, const std::vector<VVektonWayPair>& pairs);
