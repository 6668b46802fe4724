#pragma once

// The ballast state at every marked sleeper: the filling of the sleeper boxes before and after
// it, the shoulder width on both sides and the gap under it. Computed, never stored.

#include "calclib/parameters/parameter.h"
#include "t6flib/coords/waycoord.h"

#include <cstdint>
#include <deque>
#include <string>

class VAprinfo;
class VUgonList;

// A metre of the way as its whole metre and the centimetres past it, rounded, a rounding up to a
// whole 100 cm carried into the metre: 123.55 gives 123 and 55, 0.996 gives 1 and 0.
struct VMetreCentimetre
{
    double metre = 0;
    double centimetre = 0;
};
VMetreCentimetre SplitMetre(double metre);

struct VSleeperState
{
    std::uint32_t dpp = 0;
    double coordinate = 0;
    VWayCoord wayCoord;
    std::int32_t sleeperType = 0;
    std::int32_t railType = 0;
    // Mean filling of the sleeper boxes, per cent.
    double fillBefore = 250;
    double fillAfter = 250;
    // Shoulder widths, mm.
    double armLeft = 600;
    double armRight = 600;
    // The gap under an unpacked sleeper, mm (its magnitude).
    double zshp = 0;

    // Side -1 the left shoulder, any other the right one.
    double GetArm(std::int32_t side) const { return side == -1 ? armLeft : armRight; }
    double GetKm() const { return wayCoord.km; }
    // The metre and the centimetres of SplitMetre.
    double GetMetre() const;
    double GetCentimetre() const;
    // The fillings rounded to whole per cent, halves up.
    double GetFillBefore() const;
    double GetFillAfter() const;
    const VWayCoord& GetWayCoord() const { return wayCoord; }
    double GetZshp() const;
};

// The inputs of the sleeper rows; a parameter that is not loaded is nullptr.
struct VSleeperInputs
{
    const VUgonList* sleepers = nullptr;
    const VTemplateParameter<unsigned int>* dpp = nullptr;
    const VTemplateParameter<double>* coordinate = nullptr;
    const VAprinfo* aprinfo = nullptr;
    // The filling percentage, given only when both box-depth channels are measured.
    const VParameter* fillPercent = nullptr;
    const VParameter* armLeft = nullptr;
    const VParameter* armRight = nullptr;
    const VParameter* zshp = nullptr;
};

class VSleeperStateList
{
public:
    // Rebuilds the rows from empty: one per sleeper mark but the first and the last, in
    // coordinate order; no row with two marks or fewer. A missing input keeps its field's
    // default. False, with the list as it was and the reason as the status, when the sleeper
    // marks, the DPP count, the coordinate or the a-priori information is missing.
    bool Build(const VSleeperInputs& inputs);

    std::size_t GetCount() const { return rows.size(); }
    const VSleeperState& GetItem(std::size_t index) const { return rows.at(index); }
    const std::wstring& GetStatus() const { return status; }
    void Unload();

private:
    std::deque<VSleeperState> rows;
    std::wstring status;
};
