#pragma once

// What the joint property grids show and store, without windows: the rows of a rail's defects
// grid and the record field behind each, the texts of the joint's measured values, and the
// rules of which edits reach a joint. The grids of jointdefectsproperties.h and
// jointproperties.h are thin over these.

#include "baselib/tables/inspectionchoices.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

class VComplexJoint;
class VComplexJointList;
struct VJointDefects;
struct VJointObservation;

// The shown index of a grid that shows no joint: never below the number of joints.
inline constexpr std::size_t NO_JOINT_RECORD = std::numeric_limits<std::size_t>::max();

// One row of a rail's defects grid: its property name and label, its choices (none for a count)
// and the field of the rail's defects record or of its observation (the three kinds) it shows.
struct VJointDefectRow
{
    std::wstring name;
    std::wstring label;
    // nullptr: a count, edited as a whole number not below 0.
    const VChoiceList* choices = nullptr;
    // Exactly one of the two is set.
    std::int32_t VJointDefects::*defect = nullptr;
    std::int32_t VJointObservation::*kind = nullptr;
    // What the row shows for a rail without a gap: a new defects record's value, CHOICE_NONE
    // for the kinds.
    std::int32_t emptyValue = 0;
};

// The fourteen rows in the order of the grid: the eleven defects under the defects title, then
// the gap, overlay and brace types under the characteristics title.
const std::vector<VJointDefectRow>& GetJointDefectRows();
inline constexpr std::size_t JOINT_DEFECT_COUNT = 11;
// The row of the property name; nullptr for another name.
const VJointDefectRow* FindJointDefectRow(const std::wstring& name);

// The joint at the index when its rail of the side (-1 left, else right) has a gap, else nullptr:
// only such a rail is shown editable and takes edits.
const VComplexJoint* FindJointWithSide(const VComplexJointList& joints, std::size_t index, std::int32_t side);
VComplexJoint* FindJointWithSide(VComplexJointList& joints, std::size_t index, std::int32_t side);

// The values of the fourteen rows for the rail of the joint at the index: its fields when
// FindJointWithSide finds it, else the rows' empty values.
std::vector<std::int32_t> GetJointDefectValues(const VComplexJointList& joints, std::size_t index,
                                               std::int32_t side);

// Why the row cannot take the value, in the user's words; empty when it can. A count must be a
// whole number from 0 on, a choice one of its codes; both fit the 32-bit field.
std::wstring CheckJointDefectValue(const VJointDefectRow& row, long long value);
// The same for a text typed into a count that is no whole number.
std::wstring GetNotANumberText(const VJointDefectRow& row);

// Stores the value of the named row into the rail of the joint at the index; false, changing
// nothing, when there is no such rail (FindJointWithSide), no such row or the value does not
// pass CheckJointDefectValue.
bool StoreJointDefectValue(VComplexJointList& joints, std::size_t index, std::int32_t side,
                           const std::wstring& name, long long value);

// What the measured rows of one rail show.
struct VJointRailTexts
{
    // The pit overstep's value text, "-" without one.
    std::wstring pit = L"-";
    // The pit overstep's restriction text when it restricts speed, else "-".
    std::wstring restriction = L"-";
    // The joint-bar mark of the operator marks; false without one.
    bool buttStrap = false;
    std::wstring vertStep = L"-";
    std::wstring horStep = L"-";
};

// What the joint's grid shows: the set speeds ("-/-/-" with no joint), the sleeper kind and both
// rails.
struct VJointTexts
{
    std::wstring speeds = L"-/-/-";
    std::int32_t crosstieType = CHOICE_NONE;
    VJointRailTexts left;
    VJointRailTexts right;
};

// A step in mm as the grid shows it: the shortest of six significant digits ("2.5", "0"), "-"
// for a negative one (not measured, or the rail has no gap).
std::wstring GetStepText(double step);
VJointRailTexts GetJointRailTexts(const VComplexJoint& joint, std::int32_t side);
// The texts of the joint at the index; the defaults beyond the list.
VJointTexts GetJointTexts(const VComplexJointList& joints, std::size_t index);

// The names of the joint grid's rows of a rail: "left_" or "right_" before the row's own name.
std::wstring GetJointRailRowName(std::int32_t side, const std::wstring& row);

// Makes the value the sleeper kind of the joint at the index; false, changing nothing, beyond
// the list or for a value that is not a sleeper code.
bool StoreCrosstieType(VComplexJointList& joints, std::size_t index, long long value);

// The choice property of the name among the joint's choice properties; throws std::out_of_range
// for another name.
const VChoiceProperty& GetJointChoiceProperty(const std::wstring& name);
