#pragma once

#include "calclib/parameters/parameter.h"
#include "t6flib/coords/waycoord.h"

#include <cstdint>
#include <deque>
#include <string>

class VAprinfo;
class VUgonList;

// One creep position of continuous welded rails: the beacon mark of the left thread, of the right
// thread or of both, with the passport radius and the way coordinate of the position.
struct VRailMovement
{
    double leftCoordinate = 0;
    double leftValue = 0;
    std::uint8_t leftFlag = 0;
    std::uint8_t leftPresent = 0;
    double rightCoordinate = 0;
    double rightValue = 0;
    std::uint8_t rightFlag = 0;
    std::uint8_t rightPresent = 0;
    // Passport radius at the position, m (50000 outside curves).
    double radius = 0;
    VWayCoord wayCoord;

    // The mean coordinate of the marks present; 0 without a mark.
    double GetCoordinate() const;
    // The larger signed ratio of a mark's displacement to a fifth of the creep allowed at the
    // radius (the left one on a tie); 0 without a mark.
    double GetCreepCoefficient() const;
};

// The creep positions of a trip: the beacon marks of the two threads paired into positions, in
// coordinate order. Computed, never stored.
class VRailMovementList
{
public:
    // Pairs every left mark with the nearest right mark not yet taken when it lies less than 5 m
    // away (the earlier in list order on a tie); the right marks left over stand alone. Each
    // load builds the list anew. Without the coordinate, either mark list or the a-priori
    // information loaded the list stays as it was and the status becomes "Не загружены исходные
    // данные для расчёта"; the result is the loaded flag.
    bool Load(const VCoordinateParameter& coordinate, const VUgonList& left, const VUgonList& right,
              const VAprinfo& aprinfo);
    // Empty and not loaded.
    void Unload();
    // A position placed by the caller after those of the last load; the loaded flag stays.
    void Add(const VRailMovement& item) { items.push_back(item); }

    std::size_t GetCount() const { return items.size(); }
    // Throws std::out_of_range for an index not below the count.
    const VRailMovement& GetItem(std::size_t index) const { return items.at(index); }
    bool IsLoaded() const { return loaded; }
    const std::wstring& GetStatus() const { return status; }

private:
    std::deque<VRailMovement> items;
    bool loaded = false;
    std::wstring status = parameterNotLoadedStatus;
};
