#pragma once

// The commands of the joint list's context menu and what they change in the joints, without a
// window: which entries a row allows, excluding a rail's gap from the assessment or including it
// again, and setting a kind on every joint. Everything changes only the joints in memory; the
// trip file is written when the dialog saves.

#include "baselib/tables/inspectionchoices.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class VComplexJoint;
class VComplexJointList;

// The menu's command identifiers (there is no 515).
enum VJointMenuId : int
{
    ID_BIND_IMAGE_LEFT = 501,
    ID_BIND_IMAGE_RIGHT = 502,
    ID_REMOVE_IMAGE_LEFT = 503,
    ID_REMOVE_IMAGE_RIGHT = 504,
    ID_EXCLUDE_GAP_LEFT = 509,
    ID_INCLUDE_GAP_LEFT = 510,
    ID_EXCLUDE_GAP_RIGHT = 511,
    ID_INCLUDE_GAP_RIGHT = 512,
    ID_GAP_TYPE_FOR_ALL = 513,
    ID_OVERLAY_TYPE_FOR_ALL = 514,
    ID_BRACE_TYPE_FOR_ALL = 516,
};

// One entry of the menu in its order; a separator has identifier 0 and no text.
struct VJointMenuEntry
{
    int id = 0;
    std::wstring text;
};

const std::vector<VJointMenuEntry>& GetJointMenuEntries();

// The rail (-1 left, 1 right) of an entry that works on one rail; 0 for the others.
std::int32_t GetJointMenuSide(int id);

// Whether the entry is enabled with the joint of the selected row (null without one): excluding a
// rail's gap only when it is not excluded, including it only when it is, and neither without a
// row; every other entry always.
bool IsJointMenuEntryEnabled(int id, const VComplexJoint* selected);

// Excludes the rail's gap from the assessment: its gap overstep, when it has one, is marked for
// exclusion when the trip is saved, and a rail with a gap takes the excluded flag that is written
// to its gap list then.
void ExcludeJointGap(VComplexJoint& joint, std::int32_t side);
// The same the other way: the overstep is marked to be included again, the flag cleared.
void IncludeJointGap(VComplexJoint& joint, std::int32_t side);

// The kinds the menu sets on every joint.
enum class VJointKindField
{
    GAP_TYPE,
    OVERLAY_TYPE,
    BRACE_TYPE,
};

// What the kind's dialog shows: its title, the property's label, name and choices.
struct VJointKindDialogText
{
    std::wstring title;
    std::wstring label;
    std::wstring name;
    const VChoiceList* choices = nullptr;
};
VJointKindDialogText GetJointKindDialogText(VJointKindField field);

// Sets the kind on every rail with a gap of every joint; a gap type leaves insulated rails as
// they are. CHOICE_NONE (the dialog confirmed without a choice) changes nothing. Gives the number
// of rails changed.
std::size_t SetJointKindForAll(VComplexJointList& joints, VJointKindField field, std::int32_t value);
