/*
 * Turns the loaded sections, marks and rows of a repair project into records placed in absolute
 * way coordinates. The list makers are const and return new vectors, while BuildCurves fills two
 * vectors of the caller and reports through errorText. The circular bounds in the curve rows are
 * absolute already, so BuildCurves needs no a-priori information. Stored order matters: the first
 * and last speed sections bound the speeds, and neighbouring curve rows join into one curve.
 */
#include "calclib/aprinfo/repairproject.h"

#include "calclib/aprinfo/aprinfo.h"
#include "t6flib/coords/waysection.h"

namespace
{

// Takes the record by value, so the caller's own stays unchanged: MakeSpeedList passes the same
// `none` for the front and for the back.
template <class Record>
Record Stretch(Record record, double base, double end)
{
    record.base = base;
    record.end = end;
    return record;
}

VAprinfoCrvLabel MakeLabel(double coord, float value)
{
    VAprinfoCrvLabel label;
    label.coord = coord;
    label.value = value;
    return label;
}

// The row's elements and the marks of its circular part added to the curves under construction.
void AddElement(const VRepairCurve& row, VAprinfoPlanCurve& plan, VAprinfoLevelCurve& level)
{
    // Each row adds one radius and two labels of equal value to either curve, which mark the start
    // and end of its circular part.
    VAprinfoPlanRadius radius;
    radius.radius = row.radius;
    radius.width = row.norma;
    plan.radius.push_back(radius);
    plan.label.push_back(MakeLabel(row.circStart, row.curvature));
    plan.label.push_back(MakeLabel(row.circEnd, row.curvature));
    VAprinfoLevelRadius levelRadius;
    levelRadius.level = row.level;
    level.radius.push_back(levelRadius);
    level.label.push_back(MakeLabel(row.circStart, row.level));
    level.label.push_back(MakeLabel(row.circEnd, row.level));
}

} // namespace

std::vector<VAprinfoSpeedRecord> VRepairProject::MakeSpeedList(const VAprinfo& aprinfo) const
{
    std::vector<VAprinfoSpeedRecord> records;
    // Without sections there is no front or back to take bounds from, so the list stays empty
    // instead of holding one speedless record over the whole way.
    if (speedSections.empty())
        return records;
    VAprinfoSpeedRecord none;
    none.spd = VSpeeds(NoSpeed);
    records.push_back(Stretch(none, aprinfo.absCoordBase, aprinfo.GetAbsCoord(speedSections.front().section.start)));
    for (const VRepairSpeedSection& speeds : speedSections)
    {
        VAprinfoSpeedRecord record;
        record.spd = speeds.spd;
        record = Stretch(record, aprinfo.GetAbsCoord(speeds.section.start), aprinfo.GetAbsCoord(speeds.section.end));
        // A section from 1000 to 1004 is dropped, one from 1000 to 1005 stays. Its neighbours are
        // not stretched over a dropped section, so the list has a gap there.
        if (record.end - record.base >= 5)
            records.push_back(record);
    }
    records.push_back(Stretch(none, aprinfo.GetAbsCoord(speedSections.back().section.end), aprinfo.absCoordEnd));
    return records;
}

std::vector<VAprinfoIndexRecord> VRepairProject::MakeWayCatList(const VAprinfo& aprinfo) const
{
    VAprinfoIndexRecord record;
    // The category after the repair holds over the whole loaded section, not just over the
    // repaired one.
    record.value = static_cast<std::int32_t>(categoryAfter);
    return {Stretch(record, aprinfo.absCoordBase, aprinfo.absCoordEnd)};
}

std::vector<VAprinfoDistRecord> VRepairProject::MakePchList(const VAprinfo& aprinfo) const
{
    VAprinfoDistRecord record;
    record.distType = L"ПЧ";
    return {Stretch(record, aprinfo.absCoordBase, aprinfo.absCoordEnd)};
}

std::vector<VAprinfoDivisionRecord> VRepairProject::MakeDivisionList(const VAprinfo& aprinfo) const
{
    return {Stretch(VAprinfoDivisionRecord(), aprinfo.absCoordBase, aprinfo.absCoordEnd)};
}

std::vector<VAprinfoProfLabel> VRepairProject::MakeProfMarks(const VAprinfo& aprinfo) const
{
    std::vector<VAprinfoProfLabel> labels;
    // The labels come from opMarks alone and keep their order; profMarks is not used here.
    for (const VRepairProfMark& mark : opMarks)
    {
        VAprinfoProfLabel label;
        label.coord = aprinfo.GetAbsCoord(VWayCoord(mark.km, mark.m));
        label.value = mark.profile;
        labels.push_back(label);
    }
    return labels;
}

bool VRepairProject::BuildCurves(std::vector<VAprinfoPlanCurve>& planCurves,
                                 std::vector<VAprinfoLevelCurve>& levelCurves)
{
    planCurves.clear();
    levelCurves.clear();
    // All rows are checked before the first curve is begun, so a false result leaves both vectors
    // empty. A default end coordinate counts as a missing end, and side 0 is the unknown side.
    for (const VRepairCurve& row : curves)
    {
        if (row.section.end == VWayCoord() || row.side == 0)
        {
            errorText = L"Старые паспортные данные - недостаточно данных для построения нулевой линии";
            return false;
        }
    }
    VAprinfoPlanCurve plan;
    VAprinfoLevelCurve level;
    bool open = false;
    for (std::size_t i = 0; i < curves.size(); ++i)
    {
        const VRepairCurve& row = curves[i];
        const std::wstring name = L"Проектная кривая " + FormatWaySection(row.section);
        if (row.prlength1 <= 0)
        {
            errorText += name + L": длина первой переходной кривой не может быть 0\n";
            continue;
        }
        if (!open)
        {
            plan = VAprinfoPlanCurve();
            level = VAprinfoLevelCurve();
            // Finished curves are counted from 0, so the plan curve and the level curve of one run
            // share the id, which is also their index in both vectors.
            plan.id = level.id = static_cast<std::int64_t>(planCurves.size());
            // With a circular part from 1200 to 1500 and transitions of 80 and 60, the curve runs
            // from 1120 to 1560, with a zero label at either end.
            plan.base = level.base = row.circStart - row.prlength1;
            plan.isThere = level.isThere = 1;
            plan.orientation = row.side;
            plan.label.push_back(MakeLabel(plan.base, 0));
            level.label.push_back(MakeLabel(level.base, 0));
            open = true;
        }
        else if (row.side != curves[i - 1].side)
        {
            errorText += name + L": разная ориентация на элементарных кривых\n";
        }
        // Set anew by every row, so the last row of the run decides where the curve ends.
        plan.end = level.end = row.circEnd + row.prlength2;
        AddElement(row, plan, level);
        // A second transition of 0 keeps the curve open for the next row. Two joined rows give two
        // radii and six labels: zero at the base, two for each row, zero at the end.
        if (row.prlength2 > 0)
        {
            plan.label.push_back(MakeLabel(plan.end, 0));
            level.label.push_back(MakeLabel(level.end, 0));
            planCurves.push_back(plan);
            levelCurves.push_back(level);
            open = false;
        }
    }
    // A curve without its exit transition cannot be closed; it is left out, but not silently.
    if (open)
        errorText += L"Проектная кривая " + FormatWaySection(curves.back().section) +
                     L": не указана длина второй переходной кривой (кривая пропущена)\n";
    return true;
}
