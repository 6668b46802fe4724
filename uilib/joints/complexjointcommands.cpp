/*
 * Holds the rules behind the joint list's context menu, apart from the window that shows it.
 * GetJointMenuEntries gives the layout, GetJointMenuSide turns an identifier into a rail, and
 * IsJointMenuEntryEnabled uses that rail to look at the selected joint. The functions that change
 * joints write to the objects passed in and leave repainting and saving to the caller.
 */
#include "uilib/joints/complexjointcommands.h"

#include "calclib/joints/complexjoint.h"

const std::vector<VJointMenuEntry>& GetJointMenuEntries()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The entries with identifier 0 split the menu into left rail, right rail and all joints.
    static const std::vector<VJointMenuEntry> entries = {
        {ID_BIND_IMAGE_LEFT, L"Привязать изображение с камеры (левая нить)"},
        {ID_REMOVE_IMAGE_LEFT, L"Удалить изображение с камеры (левая нить)"},
        {ID_EXCLUDE_GAP_LEFT, L"Исключить зазор из оценки (левая нить)"},
        {ID_INCLUDE_GAP_LEFT, L"Включить зазор в оценку (левая нить)"},
        {0, L""},
        {ID_BIND_IMAGE_RIGHT, L"Привязать изображение с камеры (правая нить)"},
        {ID_REMOVE_IMAGE_RIGHT, L"Удалить изображение с камеры (правая нить)"},
        {ID_EXCLUDE_GAP_RIGHT, L"Исключить зазор из оценки (правая нить)"},
        {ID_INCLUDE_GAP_RIGHT, L"Включить зазор в оценку (правая нить)"},
        {0, L""},
        {ID_GAP_TYPE_FOR_ALL, L"Установить тип стыка для всех (кроме изолирующих)"},
        {ID_OVERLAY_TYPE_FOR_ALL, L"Установить тип накладки для всех"},
        {ID_BRACE_TYPE_FOR_ALL, L"Установить тип скрепления для всех"},
    };
    return entries;
}

std::int32_t GetJointMenuSide(int id)
{
    switch (id)
    {
    case ID_BIND_IMAGE_LEFT:
    case ID_REMOVE_IMAGE_LEFT:
    case ID_EXCLUDE_GAP_LEFT:
    case ID_INCLUDE_GAP_LEFT:
        return -1;
    case ID_BIND_IMAGE_RIGHT:
    case ID_REMOVE_IMAGE_RIGHT:
    case ID_EXCLUDE_GAP_RIGHT:
    case ID_INCLUDE_GAP_RIGHT:
        return 1;
    default:
        return 0;
    }
}

bool IsJointMenuEntryEnabled(int id, const VComplexJoint* selected)
{
    switch (id)
    {
    // While a row is selected, exactly one of a rail's exclude and include entries is enabled, as
    // both test the same state.
    case ID_EXCLUDE_GAP_LEFT:
    case ID_EXCLUDE_GAP_RIGHT:
        return selected != nullptr && !selected->IsZazorExcluded(GetJointMenuSide(id));
    case ID_INCLUDE_GAP_LEFT:
    case ID_INCLUDE_GAP_RIGHT:
        return selected != nullptr && selected->IsZazorExcluded(GetJointMenuSide(id));
    default:
        return true;
    }
}

namespace {

// Sets two marks that are stored by separate steps of saving: the overstep's deferred mark and the
// rail's excluded flag. Each has its own test, so a rail without an overstep can still take the
// flag.
void MarkJointGap(VComplexJoint& joint, std::int32_t side, bool exclude)
{
    if (joint.HasZazorOverstep(side))
        joint.SetDeferredExclusion(side, exclude);
    if (joint.HasSide(side))
        joint.SetExcluded(side, exclude);
}

} // namespace

void ExcludeJointGap(VComplexJoint& joint, std::int32_t side)
{
    MarkJointGap(joint, side, true);
}

void IncludeJointGap(VComplexJoint& joint, std::int32_t side)
{
    MarkJointGap(joint, side, false);
}

VJointKindDialogText GetJointKindDialogText(VJointKindField field)
{
    switch (field)
    {
    case VJointKindField::GAP_TYPE:
        return {L"Тип стыка для всех (кроме изолирующих)", L"Тип стыка", L"gap_type", &JOINT_KIND_CHOICES};
    case VJointKindField::OVERLAY_TYPE:
        return {L"Тип накладки для всех", L"Тип накладки", L"overlay_type", &JOINT_BAR_KIND_CHOICES};
    case VJointKindField::BRACE_TYPE:
        break;
    }
    // BRACE_TYPE breaks out of the switch to get here, so a value outside the enumeration has a
    // result too.
    return {L"Тип скрепления для всех", L"Тип скрепления", L"brace_type", &FASTENING_CHOICES};
}

std::size_t SetJointKindForAll(VComplexJointList& joints, VJointKindField field, std::int32_t value)
{
    if (value == CHOICE_NONE)
        return 0;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < joints.GetCount(); ++i)
    {
        VComplexJoint& joint = joints.GetItem(i);
        for (std::int32_t side : {-1, 1})
        {
            if (!joint.HasSide(side))
                continue;
            VJointObservation& rail = joint.GetSide(side);
            switch (field)
            {
            case VJointKindField::GAP_TYPE:
                // An insulated joint keeps its kind.
                if (rail.gapType == JOINT_KIND_INSULATED)
                    continue;
                rail.gapType = value;
                break;
            case VJointKindField::OVERLAY_TYPE:
                rail.overlayType = value;
                break;
            case VJointKindField::BRACE_TYPE:
                rail.braceType = value;
                break;
            }
            // Reached only for a rail that took the value, since the continue for an insulated one
            // goes on to the next side. With GAP_TYPE, a joint with gaps on both rails whose left
            // one is insulated adds 1. A rail that already held the value counts too.
            ++changed;
        }
    }
    return changed;
}
