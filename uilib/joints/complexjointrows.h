#pragma once

// What one row of the joint list shows, without a window: the columns, the text of each cell and
// the look of each cell, so that the list control only asks for one cell at a time.

#include <cstdint>
#include <string>
#include <vector>

class VComplexJoint;

struct VJointListColumn
{
    std::wstring title;
    // The values of wxListColumnFormat.
    enum Alignment
    {
        LEFT = 0,
        RIGHT = 1,
        CENTRE = 2
    } alignment = LEFT;
};

// The eleven columns: coordinate, then gap, restricted speeds, camera picture, insulated joint and
// exclusion of the left rail and the same of the right rail; the developer mode adds the joint's
// DPP as a twelfth.
std::vector<VJointListColumn> GetJointListColumns(bool developerMode);

// The text of a cell; column 11 is the DPP's (shown in the developer mode), any other column
// beyond the list gives an empty text.
std::wstring GetJointCellText(const VComplexJoint& joint, int column);

// How a cell looks. A rail's cells follow the first rule that fits: a gap overstep in force that
// restricts speed, a gap overstep (excluded or not), a rail excluded without one; the coordinate
// is bold for a joint with an insulated rail.
enum class VJointCellLook
{
    PLAIN,
    EXCLUDED_NO_OVERSTEP,
    RESTRICTING_OVERSTEP,
    OVERSTEP,
    EXCLUDED_OVERSTEP,
    INSULATED,
};

VJointCellLook GetJointCellLook(const VComplexJoint& joint, int column);
