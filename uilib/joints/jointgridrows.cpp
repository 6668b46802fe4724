/*
 * Holds the logic behind the joint property grids without touching a window: the table of defect
 * rows, reading, checking and storing their values, and the texts of the read-only rows. Each
 * table row carries a member pointer to its field, so reading and storing need no branch per name.
 * The storing functions check index, name and value themselves and return false with nothing
 * written when one does not fit.
 */
#include "uilib/joints/jointgridrows.h"

#include "baselib/text/classicformat.h"
#include "calclib/joints/complexjoint.h"

#include <stdexcept>
#include <utility>

namespace {

// A choice row of the joint's choice properties with its field.
VJointDefectRow ChoiceRow(const wchar_t* name, std::int32_t VJointDefects::*defect,
                          std::int32_t VJointObservation::*kind = nullptr)
{
    // Throws for an unknown name, so a misspelt name in the table shows up on first use of the
    // rows. Exactly one of the two member pointers must be given: readers take the defect when it
    // is set and otherwise use the kind without a check.
    const VChoiceProperty& property = GetJointChoiceProperty(name);
    VJointDefectRow row;
    row.name = property.name;
    row.label = property.label;
    row.choices = property.choices;
    row.defect = defect;
    row.kind = kind;
    // A rail without a gap shows a new defects record and no kind.
    row.emptyValue = defect ? VJointDefects().*defect : CHOICE_NONE;
    return row;
}

VJointDefectRow CountRow(const wchar_t* name, const wchar_t* label, std::int32_t VJointDefects::*defect)
{
    // The choices are not set, and that is what marks a count row: the grid then makes an integer
    // property and CheckJointDefectValue applies the limits of a count.
    VJointDefectRow row;
    row.name = name;
    row.label = label;
    row.defect = defect;
    return row;
}

VJointDefectRow KindRow(const wchar_t* name, std::int32_t VJointObservation::*kind)
{
    // The null defect pointer sends reading and storing to the observation's field and makes the
    // empty value CHOICE_NONE.
    return ChoiceRow(name, nullptr, kind);
}

std::vector<VJointDefectRow> MakeJointDefectRows()
{
    // This is the order on the screen. A new defect belongs before gap_type, and
    // JOINT_DEFECT_COUNT has to grow with it, or the grid puts its second title in the wrong
    // place.
    return {
        ChoiceRow(L"broken_bootstraps", &VJointDefects::brokenBootstraps),
        ChoiceRow(L"lost_bolts", &VJointDefects::lostBolts),
        ChoiceRow(L"ballast_splash", &VJointDefects::ballastSplash),
        CountRow(L"lost_bond", L"К-во отсут. или негодных эл-тов скрепления", &VJointDefects::lostBond),
        CountRow(L"lost_lining", L"К-во отсут. или негодных подкладок", &VJointDefects::lostLining),
        CountRow(L"bad_joints", L"К-во негодных шпал в зоне стыка", &VJointDefects::badJoints),
        ChoiceRow(L"rotated_joints", &VJointDefects::rotatedJoints),
        ChoiceRow(L"insuff_excess_ballast", &VJointDefects::insuffExcessBallast),
        ChoiceRow(L"snow_joint", &VJointDefects::snowJoint),
        ChoiceRow(L"deformed_head", &VJointDefects::deformedHead),
        ChoiceRow(L"diff_elasticity", &VJointDefects::diffElasticity),
        KindRow(L"gap_type", &VJointObservation::gapType),
        KindRow(L"overlay_type", &VJointObservation::overlayType),
        KindRow(L"brace_type", &VJointObservation::braceType),
    };
}

// The joint must have the side; GetJointDefectValues makes sure of it through FindJointWithSide.
std::int32_t ReadRow(const VComplexJoint& joint, std::int32_t side, const VJointDefectRow& row)
{
    if (row.defect)
        return joint.GetDefects(side).*row.defect;
    return joint.GetSide(side).*row.kind;
}

} // namespace

const VChoiceProperty& GetJointChoiceProperty(const std::wstring& name)
{
    for (const VChoiceProperty& property : JOINT_CHOICE_PROPERTIES)
    {
        if (property.name == name)
            return property;
    }
    // An unknown name is an error here, whereas FindJointDefectRow answers null and leaves the
    // decision to its caller.
    throw std::out_of_range("no joint choice property of this name");
}

const std::vector<VJointDefectRow>& GetJointDefectRows()
{
    // Built on first use: the choice properties are constants of another unit.
    static const std::vector<VJointDefectRow> rows = MakeJointDefectRows();
    // The table does not change after it is built, so row pointers from FindJointDefectRow stay
    // valid while the program runs.
    return rows;
}

const VJointDefectRow* FindJointDefectRow(const std::wstring& name)
{
    for (const VJointDefectRow& row : GetJointDefectRows())
    {
        if (row.name == name)
            return &row;
    }
    return nullptr;
}

const VComplexJoint* FindJointWithSide(const VComplexJointList& joints, std::size_t index, std::int32_t side)
{
    // The index is checked first, as the item may only be read when it exists. An index that
    // stands for no joint ends here too.
    if (index >= joints.GetCount() || !joints.GetItem(index).HasSide(side))
        return nullptr;
    return &joints.GetItem(index);
}

// Shares the lookup with the const overload. The as_const is essential: without it the call would
// pick this overload again and recurse without end.
VComplexJoint* FindJointWithSide(VComplexJointList& joints, std::size_t index, std::int32_t side)
{
    // The list itself is not const, so neither is the joint found in it.
    return const_cast<VComplexJoint*>(FindJointWithSide(std::as_const(joints), index, side));
}

std::vector<std::int32_t> GetJointDefectValues(const VComplexJointList& joints, std::size_t index,
                                               std::int32_t side)
{
    const VComplexJoint* joint = FindJointWithSide(joints, index, side);
    std::vector<std::int32_t> values;
    // Gives one value per table row even without a joint, so callers may index the result by row
    // number.
    for (const VJointDefectRow& row : GetJointDefectRows())
        values.push_back(joint ? ReadRow(*joint, side, row) : row.emptyValue);
    return values;
}

std::wstring CheckJointDefectValue(const VJointDefectRow& row, long long value)
{
    if (row.choices)
    {
        // The range is tested before the cast. Otherwise 4294967296 would narrow to 0 and pass as
        // the choice 0 where there is one.
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max() ||
            !FindChoiceText(*row.choices, static_cast<std::int32_t>(value)))
            return L"Недопустимое значение: " + row.label;
        return std::wstring();
    }
    // A count may be 0 to 2147483647, the range of the 32-bit field; 2147483648 gets the text for
    // too large a number.
    if (value < 0)
        return L"Количество не может быть отрицательным: " + row.label;
    if (value > std::numeric_limits<std::int32_t>::max())
        return L"Слишком большое количество: " + row.label;
    return std::wstring();
}

std::wstring GetNotANumberText(const VJointDefectRow& row)
{
    return L"Введите целое число: " + row.label;
}

bool StoreJointDefectValue(VComplexJointList& joints, std::size_t index, std::int32_t side,
                           const std::wstring& name, long long value)
{
    VComplexJoint* joint = FindJointWithSide(joints, index, side);
    const VJointDefectRow* row = FindJointDefectRow(name);
    if (!joint || !row || !CheckJointDefectValue(*row, value).empty())
        return false;
    // The check above has already confined the value to 32 bits, so the cast loses nothing.
    const auto stored = static_cast<std::int32_t>(value);
    if (row->defect)
        joint->GetDefects(side).*row->defect = stored;
    else
        joint->GetSide(side).*row->kind = stored;
    return true;
}

std::wstring GetStepText(double step)
{
    // A negative step is shown as a dash; 0 is a value and is shown as a number.
    if (step < 0)
        return L"-";
    const std::string text = ClassicNumberText(step);
    // Widens character by character, which is right only for plain ASCII text such as a formatted
    // number.
    return std::wstring(text.begin(), text.end());
}

VJointRailTexts GetJointRailTexts(const VComplexJoint& joint, std::int32_t side)
{
    VJointRailTexts texts;
    // The analysis is read only when the rail has one; otherwise both texts keep their defaults. A
    // restriction is looked for only within an existing analysis.
    if (joint.HasPitOverstep(side))
    {
        const VOverstepAnalysis& pit = joint.GetPitOverstep(side);
        // Both rails as the value text, so that the two rows read alike.
        texts.pit = pit.GetValueText();
        if (pit.HasRestriction())
            texts.restriction = pit.GetRestrictionText();
    }
    // Without strap data the field keeps its default; otherwise any value but 0 counts as a strap.
    if (joint.HasButtStrap(side))
        texts.buttStrap = joint.GetButtStrap(side) != 0;
    texts.vertStep = GetStepText(joint.GetVertStep(side));
    texts.horStep = GetStepText(joint.GetHorStep(side));
    return texts;
}

VJointTexts GetJointTexts(const VComplexJointList& joints, std::size_t index)
{
    VJointTexts texts;
    // An index past the end gives the texts as constructed, which the caller can show as the empty
    // state.
    if (index >= joints.GetCount())
        return texts;
    const VComplexJoint& joint = joints.GetItem(index);
    texts.speeds = joint.GetSpeeds().ToString();
    texts.crosstieType = joint.GetCrosstieType();
    texts.left = GetJointRailTexts(joint, -1);
    texts.right = GetJointRailTexts(joint, 1);
    return texts;
}

std::wstring GetJointRailRowName(std::int32_t side, const std::wstring& row)
{
    // Any side other than -1 counts as the right one: side 1 with "pit" gives "right_pit". The
    // prefix keeps the names of the two rails apart within one grid.
    return (side == -1 ? L"left_" : L"right_") + row;
}

bool StoreCrosstieType(VComplexJointList& joints, std::size_t index, long long value)
{
    // As with the defect choices, the range comes before the cast. Unlike them, the sleeper type
    // belongs to the whole joint, so no rail needs to have a gap.
    if (index >= joints.GetCount() || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max() ||
        !FindChoiceText(SLEEPER_CHOICES, static_cast<std::int32_t>(value)))
        return false;
    joints.GetItem(index).SetCrosstieType(static_cast<std::int32_t>(value));
    return true;
}
