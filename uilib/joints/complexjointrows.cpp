/*
 * Works out the texts and looks of a joint's row from the joint alone, one cell at a time. The
 * coordinate and DPP columns are handled apart; RailColumn splits the others into a rail and a
 * cell, so that both rails go through the same code. Nothing is kept between calls, so a changed
 * joint shows its new state as soon as its row is painted again.
 */
#include "uilib/joints/complexjointrows.h"

#include "baselib/math/numeric.h"
#include "baselib/text/strlib.h"
#include "calclib/joints/complexjoint.h"

#include <boost/format.hpp>

#include <cmath>

namespace {

// The coordinate is column 0, the left rail has columns 1 to 5, the right rail 6 to 10, and the
// DPP has 11. GetJointListColumns lists its titles in this order, so a column added there needs
// these numbers changed with it.
constexpr int COORDINATE_COLUMN = 0;
constexpr int FIRST_LEFT_COLUMN = 1;
constexpr int FIRST_RIGHT_COLUMN = 6;
constexpr int RAIL_COLUMNS = 5;
constexpr int DPP_COLUMN = 11;

// The cells of one rail, in their order from its first column.
enum RailCell
{
    GAP = 0,
    RESTRICTION,
    CAMERA,
    INSULATED_JOINT,
    EXCLUDED
};

const wchar_t EXCLUDED_MARK[] = L"\u2715";

// A whole number as digits: the rounded value of a negative zero reads "0".
std::wstring WholeText(double value)
{
    return (boost::wformat(L"%1%") % static_cast<long long>(std::llround(RoundTo(value, 0)))).str();
}

// The side and the cell of a rail column; false for the coordinate and DPP columns.
bool RailColumn(int column, std::int32_t& side, int& cell)
{
    if (column >= FIRST_LEFT_COLUMN && column < FIRST_RIGHT_COLUMN)
    {
        side = -1;
        cell = column - FIRST_LEFT_COLUMN;
        return true;
    }
    if (column >= FIRST_RIGHT_COLUMN && column < FIRST_RIGHT_COLUMN + RAIL_COLUMNS)
    {
        side = 1;
        // Column 8, for example, gives side 1 and cell 8 - 6 = 2, the camera cell.
        cell = column - FIRST_RIGHT_COLUMN;
        return true;
    }
    // The side and the cell are left unset here, so callers must test the result before using
    // them.
    return false;
}

bool IsInsulated(const VComplexJoint& joint, std::int32_t side)
{
    // HasSide comes first, so that the gap type is read only from a rail that is there.
    return joint.HasSide(side) && joint.GetSide(side).gapType == JOINT_KIND_INSULATED;
}

// A gap overstep in force (not excluded) that restricts speed.
bool HasRestrictingOverstep(const VComplexJoint& joint, std::int32_t side)
{
    // The test for an overstep guards the read of its restriction. An excluded overstep fails
    // here, so its restriction cell is empty.
    return joint.HasZazorOverstep(side) && !joint.IsZazorExcluded(side) &&
           joint.GetZazorOverstep(side).HasRestriction();
}

std::wstring RailCellText(const VComplexJoint& joint, std::int32_t side, int cell)
{
    switch (cell)
    {
    case GAP:
        return joint.HasSide(side) ? WholeText(joint.GetZazorValue(side)) : std::wstring();
    case RESTRICTION:
        return HasRestrictingOverstep(joint, side) ? joint.GetZazorOverstep(side).GetRestriction().ToLongString()
                                                   : std::wstring();
    case CAMERA:
        // A picture may be bound to a rail without a gap.
        return CheckMarkText(joint.HasImage(side));
    case INSULATED_JOINT:
        return CheckMarkText(IsInsulated(joint, side));
    case EXCLUDED:
        return joint.IsZazorExcluded(side) ? EXCLUDED_MARK : std::wstring();
    default:
        return std::wstring();
    }
}

} // namespace

std::vector<VJointListColumn> GetJointListColumns(bool developerMode)
{
    using C = VJointListColumn;
    std::vector<VJointListColumn> columns = {
        {L"Координата", C::CENTRE}, {L"Лв заз", C::RIGHT}, {L"Огр скр", C::RIGHT}, {L"Кам", C::LEFT},
        {L"И/с", C::LEFT},          {L"Иск", C::LEFT},     {L"Пр заз", C::RIGHT},  {L"Огр скр", C::RIGHT},
        {L"Кам", C::LEFT},          {L"И/с", C::LEFT},     {L"Иск", C::LEFT},
    };
    // Must stay the last column, since GetJointCellText expects the DPP at index 11.
    if (developerMode)
        columns.push_back({L"ДПП", C::RIGHT});
    return columns;
}

std::wstring GetJointCellText(const VComplexJoint& joint, int column)
{
    if (column == COORDINATE_COLUMN)
    {
        const VWayCoord& way = joint.GetWayCoord();
        // A joint at km 15, metre 230 reads 15:230.
        return (boost::wformat(L"%1%:%2%") % way.km % WholeText(way.m)).str();
    }
    if (column == DPP_COLUMN)
        return std::to_wstring(joint.GetDpp());
    std::int32_t side = 0;
    int cell = 0;
    if (!RailColumn(column, side, cell))
        return std::wstring();
    return RailCellText(joint, side, cell);
}

VJointCellLook GetJointCellLook(const VComplexJoint& joint, int column)
{
    if (column == COORDINATE_COLUMN)
        return IsInsulated(joint, -1) || IsInsulated(joint, 1) ? VJointCellLook::INSULATED : VJointCellLook::PLAIN;
    std::int32_t side = 0;
    int cell = 0;
    if (!RailColumn(column, side, cell))
        return VJointCellLook::PLAIN;
    const bool excluded = joint.IsZazorExcluded(side);
    // Tested first because a restricting overstep would also pass the next test. Once it is
    // excluded this test no longer holds, and all five cells of the rail go from
    // RESTRICTING_OVERSTEP to EXCLUDED_OVERSTEP.
    if (HasRestrictingOverstep(joint, side))
        return VJointCellLook::RESTRICTING_OVERSTEP;
    if (joint.HasZazorOverstep(side))
        return excluded ? VJointCellLook::EXCLUDED_OVERSTEP : VJointCellLook::OVERSTEP;
    return excluded ? VJointCellLook::EXCLUDED_NO_OVERSTEP : VJointCellLook::PLAIN;
}
