/*
 * Builds the passport curves of a way from stored points, first for the plan and then for the
 * level. The ordered points become a chain of sections, each beginning at the point that ended the
 * one before. A second pass corrects kinds that depend on the neighbouring sections, and only then
 * does a shared template walk the chain and gather the sections into curves with elements and
 * labels. For the plan, the alignment, width and thread lists are cut at the same places as the
 * zero line, and later steps rely on their equal indexes.
 */
#include "calclib/aprinfo/aprinfo.h"

#include "baselib/math/trackformulas.h"
#include "calclib/aprinfo/aprinfodbrules.h"
#include "dblib/statements/datahandler.h"

#include <cmath>
#include <cstdlib>
#include <type_traits>
#include <vector>

namespace
{

// Zero-line kinds.
constexpr std::int32_t Straight = 1;
constexpr std::int32_t Transition = 2;
constexpr std::int32_t Circular = 3;
constexpr std::int32_t Compound = 4;

// Below this a point's `riht` is a curvature, above it a radius.
constexpr double CurvatureLimit = 5;
// A curve of transitions only gets an element at its junction when it is longer than this, m.
constexpr double MinElementCurve = 10;
// A circular level section up to this long between transitions is part of one, m.
constexpr double ShortLevelCircle = 5;
// Width used where no point supplies one: at the start and end of the whole section and in the
// middle of a change of side.
constexpr double DefaultWidth = 1520;

VAprinfoCrvLabel MakeLabel(double coord, double value)
{
    VAprinfoCrvLabel label;
    label.coord = coord;
    label.value = static_cast<float>(value);
    return label;
}

// Closes the running section at x with the end value and sets its kind; the point is taken when
// the closed section has a length and meets the section. A point not taken leaves it running.
bool CloseSection(const VAprinfo& aprinfo, VAprinfoZLRecord& section, double x, double value, bool plan)
{
    VAprinfoZLRecord closed = section;
    closed.end = x;
    closed.value_end = value;
    closed.SetType(plan);
    // A point at or behind the start of the running section gives it no length and is refused, so
    // of two rows at one place only the first counts. The negated form also refuses a coordinate
    // that is not a number.
    if (!(closed.end > closed.base && OverlapsSection(aprinfo, closed.base, closed.end)))
        return false;
    section = closed;
    return true;
}

VAprinfoZLRecord StartSection(double x, double value)
{
    // Only the start is known here; the end, its value and the kind are filled in when a later
    // point closes the section or the points run out.
    VAprinfoZLRecord section;
    section.base = x;
    section.value_base = value;
    return section;
}

// Splits the last record into two at m: `first` shapes the half before, `second` the half after.
template <class Record, class First, class Second>
void SplitLast(std::vector<Record>& records, double m, First first, Second second)
{
    // Copied before either half is changed, so the callbacks set only what differs from the whole
    // record. The push_back comes last because it may move the storage that `before` refers to.
    Record after = records.back();
    Record& before = records.back();
    before.end = m;
    first(before);
    after.base = m;
    second(after);
    records.push_back(after);
}

// The zero line of the plan with its alignment, width and thread lists, built in step.
struct VVektonPlanLines
{
    // Equal indexes mean the same stretch of way in these lists, so a record is added or split in
    // all of them or in none.
    std::vector<VAprinfoZLRecord> plan;
    std::vector<VAprinfoZLRecord> rich;
    std::vector<VAprinfoWidthRecord> width;
    std::vector<VAprinfoIndexRecord> thread;
};

// A stretch of circular parts of a curve being summed into one element.
struct VStretch
{
    // Counts points, not sections. The other fields are sums to be divided by it, and 0 means that
    // no stretch is running.
    int count = 0;
    double value = 0;
    double width = 0;
    double wear = 0;
};

// The curves along a zero line: a transition opens or ends a curve, circular parts make up its
// elements. `widths` holds the width record of each section (plan only).
template <class Curve>
void BuildVektonCurves(const VAprinfo& aprinfo, const std::vector<VAprinfoZLRecord>& sections,
                       const std::vector<VAprinfoWidthRecord>& widths, VAprinfoParameter<Curve>& list)
{
    constexpr bool isPlan = std::is_same_v<Curve, VAprinfoPlanCurve>;
    bool open = false;
    Curve curve;
    VStretch stretch;
    const auto addElement = [&](double value, double width, double wear) {
        if constexpr (isPlan)
        {
            VAprinfoPlanRadius element;
            // Curvature is 50000 divided by the radius, so the same division turns it back: a mean
            // of 62.5 gives 800. The sign is dropped, as the curve keeps its side in
            // `orientation`.
            element.radius = std::abs(50000 / value);
            element.width = width;
            element.wear = wear;
            curve.radius.push_back(element);
        }
        else
        {
            VAprinfoLevelRadius element;
            element.level = value;
            curve.radius.push_back(element);
        }
    };
    // Turns the sums into one element of mean values and labels its end; its start was labelled
    // when the stretch began. Needs a count above 0, as it divides by it. The reset lets a later
    // circular part begin a new element.
    const auto closeStretch = [&](double coord, double value) {
        addElement(stretch.value / stretch.count, stretch.width / stretch.count, stretch.wear / stretch.count);
        curve.label.push_back(MakeLabel(coord, value));
        stretch = VStretch();
    };
    // The side is taken from the value at the end of the opening section, because a transition
    // that leaves a straight starts at 0 and has no sign there.
    const auto openCurve = [&](const VAprinfoZLRecord& section) {
        curve = Curve();
        curve.isThere = 1;
        curve.id = -1;
        curve.base = section.base;
        if constexpr (isPlan)
            curve.orientation = section.value_end < 0 ? -1 : section.value_end > 0 ? 1 : 0;
        curve.label.push_back(MakeLabel(section.base, section.value_base));
        open = true;
    };
    // The end and the last label are set before the angle is asked for. A curve that does not meet
    // the section is dropped, but `open` is cleared either way so that the next transition starts
    // a new curve.
    const auto endCurve = [&](double end, double value) {
        curve.end = end;
        curve.label.push_back(MakeLabel(end, value));
        if constexpr (isPlan)
            curve.angle = curve.GetAngle();
        if (OverlapsSection(aprinfo, curve.base, curve.end))
            list.Add(curve);
        open = false;
    };
    for (std::size_t i = 0; i < sections.size(); ++i)
    {
        const VAprinfoZLRecord& section = sections[i];
        // The level passes no widths, so the list must not be indexed for it.
        const VAprinfoWidthRecord width = isPlan ? widths[i] : VAprinfoWidthRecord();
        switch (section.zlType)
        {
        case Transition:
            // The first transition opens a curve and the next one ends it: sections 0 to 50, 50 to
            // 50 and 50 to 0 make one curve.
            if (!open)
            {
                openCurve(section);
                break;
            }
            // Closing the stretch also fills `curve.radius`, which keeps curves with a circular
            // part out of the junction case below.
            if (stretch.count > 0)
                closeStretch(section.base, section.value_base);
            // Without any circular part, the value where the closing transition starts becomes the
            // element, labelled 1 m to either side. Transitions 100 to 140 and 140 to 180 give
            // labels at 139 and 141. A curve of 10 m or less gets no element but is still added.
            if (curve.radius.empty() && section.end > curve.base + MinElementCurve)
            {
                addElement(section.value_base, width.width_begin, width.wear_begin);
                curve.label.push_back(MakeLabel(section.base - 1, section.value_base));
                curve.label.push_back(MakeLabel(section.base + 1, section.value_base));
            }
            endCurve(section.end, section.value_end);
            break;
        case Circular:
            if (!open)
                openCurve(section);
            // The first section of a stretch counts both its ends, each later one only its end,
            // since its start is a point already summed. Sections 50 to 50 and 50 to 56 give 156
            // over 3 points, a mean of 52.
            if (stretch.count == 0)
            {
                stretch.count = 2;
                stretch.value = section.value_base + section.value_end;
                stretch.width = width.width_begin + width.width_end;
                stretch.wear = width.wear_begin + width.wear_end;
                curve.label.push_back(MakeLabel(section.base, section.value_base));
            }
            else
            {
                ++stretch.count;
                stretch.value += section.value_end;
                stretch.width += width.width_end;
                stretch.wear += width.wear_end;
            }
            break;
        case Compound:
            // A change from one value to another ends the element but not the curve, so the next
            // circular part adds a further element to the same curve.
            if (open && stretch.count > 0)
                closeStretch(section.base, section.value_base);
            break;
        default:
            break;
        }
    }
    if (!open)
        return;
    // The points ran out inside a curve, so it is closed at the end of the section. The mean is
    // worked out as an argument, before closeStretch clears the sums.
    if (stretch.count > 0)
        closeStretch(aprinfo.absCoordEnd, stretch.value / stretch.count);
    endCurve(aprinfo.absCoordEnd, 0);
}

// The plan zero line and its companions from the points (km, m, riht, shab, izn).
VVektonPlanLines BuildPlanLines(const VAprinfo& aprinfo, const VIBDataHandlerParameter& rows)
{
    VVektonPlanLines lines;
    VAprinfoZLRecord plan = StartSection(aprinfo.absCoordBase, 0);
    VAprinfoZLRecord rich = StartSection(aprinfo.absCoordBase, 0);
    VAprinfoWidthRecord width;
    width.base = aprinfo.absCoordBase;
    width.width_begin = DefaultWidth;
    VAprinfoIndexRecord thread;
    thread.base = aprinfo.absCoordBase;
    thread.value = 1;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        const double x = aprinfo.GetAbsCoord(ReadWayCoord(rows, row, 0), true);
        const std::int32_t riht = ReadInt(rows, row, 2);
        // A small number is taken as curvature and a larger one is converted: 3 stays 3, 800 gives
        // 62.5 and -1000 gives -50. The test also keeps a `riht` of 0 out of the division.
        const float value = std::abs(riht) < CurvatureLimit ? static_cast<float>(riht) : 50000.0f / riht;
        // A refused point has to skip the companion lists as well, or they would fall out of step
        // with the plan.
        if (!CloseSection(aprinfo, plan, x, value, true))
            continue;
        const float gauge = static_cast<float>(ReadInt(rows, row, 3));
        const float wear = static_cast<float>(ReadInt(rows, row, 4));
        lines.plan.push_back(plan);
        plan = StartSection(x, value);

        rich.end = x;
        rich.value_end = CurvatureToRich(value);
        // The kind is copied from the plan section, not worked out again from the alignment
        // values, so that both lists agree.
        rich.zlType = lines.plan.back().zlType;
        lines.rich.push_back(rich);
        rich = StartSection(x, CurvatureToRich(value));

        width.end = x;
        width.width_end = gauge;
        width.wear_end = wear;
        width.zlType = lines.plan.back().zlType;
        lines.width.push_back(width);
        width = VAprinfoWidthRecord();
        width.base = x;
        // Holds `riht` as read, not the curvature made from it.
        width.Radius = static_cast<float>(riht);
        width.width_begin = gauge;
        width.wear_begin = wear;

        thread.end = x;
        lines.thread.push_back(thread);
        thread = VAprinfoIndexRecord();
        thread.base = x;
        // This value is for the section starting here, yet it depends on the kind of the one just
        // closed: a positive `riht` after a section that is not straight gives -1, everything else
        // 1.
        thread.value = lines.plan.back().zlType != Straight && riht > 0 ? -1 : 1;

        const VAprinfoZLRecord& last = lines.plan.back();
        // A zero at either end gives a product of 0, so a section that starts or ends at zero is
        // not split.
        if (last.value_base * last.value_end >= 0)
            continue;
        // A change of side: two transitions meeting at zero in the middle.
        const double m = (last.base + last.end) / 2;
        // The first split may move the records, so `last` must not be used after it. The midpoint
        // is used, not the proportional crossing: 50 to -40 between 100 and 160 becomes 50 to 0 up
        // to 130 and 0 to -40 from there.
        const auto zeroEnd = [](VAprinfoZLRecord& r) { r.value_end = 0; r.zlType = Transition; };
        const auto zeroBase = [](VAprinfoZLRecord& r) { r.value_base = 0; r.zlType = Transition; };
        SplitLast(lines.plan, m, zeroEnd, zeroBase);
        SplitLast(lines.rich, m, zeroEnd, zeroBase);
        // The middle gets the default width and no wear. The second half takes the `riht` of the
        // new point, while the first keeps the one it began with.
        SplitLast(
            lines.width, m,
            [](VAprinfoWidthRecord& r) {
                r.width_end = DefaultWidth;
                r.wear_end = 0;
                r.zlType = Transition;
            },
            [riht](VAprinfoWidthRecord& r) {
                r.width_begin = DefaultWidth;
                r.wear_begin = 0;
                r.Radius = static_cast<float>(riht);
                r.zlType = Transition;
            });
        // The first half keeps the thread of the closed section and the second already has that of
        // the next one, so the thread changes at m and not at the point.
        const std::int32_t nextThread = thread.value;
        SplitLast(lines.thread, m, [](VAprinfoIndexRecord&) {}, [nextThread](VAprinfoIndexRecord& r) { r.value = nextThread; });
    }
    const double lastPoint = plan.base;
    // What remains after the last point runs to 0 at the end of the section. If that point lies at
    // or past the end, nothing remains and none of the lists gets a record.
    plan.end = aprinfo.absCoordEnd;
    plan.value_end = 0;
    plan.SetType(true);
    if (plan.end > plan.base)
        lines.plan.push_back(plan);
    if (aprinfo.absCoordEnd > lastPoint)
    {
        rich.end = aprinfo.absCoordEnd;
        rich.value_end = 0;
        rich.zlType = plan.zlType;
        lines.rich.push_back(rich);
        width.end = aprinfo.absCoordEnd;
        width.width_end = DefaultWidth;
        width.wear_end = 0;
        width.zlType = plan.zlType;
        lines.width.push_back(width);
        thread.end = aprinfo.absCoordEnd;
        lines.thread.push_back(thread);
    }
    // A section between two curvatures next to a transition is a circular part.
    for (std::size_t i = 1; i + 1 < lines.plan.size(); ++i)
        if (lines.plan[i].zlType == Compound &&
            (lines.plan[i - 1].zlType == Transition || lines.plan[i + 1].zlType == Transition))
        {
            // The test looks for Transition and the loop only turns Compound into Circular, so the
            // result does not depend on the direction of the walk.
            lines.plan[i].zlType = Circular;
            lines.width[i].zlType = Circular;
        }
    return lines;
}

// The level zero line from the points (km, m, urov).
std::vector<VAprinfoZLRecord> BuildLevelLine(const VAprinfo& aprinfo, const VIBDataHandlerParameter& rows)
{
    std::vector<VAprinfoZLRecord> sections;
    VAprinfoZLRecord level = StartSection(aprinfo.absCoordBase, 0);
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        const double x = ReadAbsCoord(aprinfo, rows, row, 0);
        // Used as read, with no conversion like that of `riht` in the plan.
        const double value = rows.GetValue(row, 2).GetDouble();
        if (!CloseSection(aprinfo, level, x, value, false))
            continue;
        sections.push_back(level);
        level = StartSection(x, value);
    }
    level.end = aprinfo.absCoordEnd;
    level.value_end = 0;
    level.SetType(false);
    if (level.end > level.base)
        sections.push_back(level);
    // A short circular part within a change of level belongs to it.
    for (std::size_t i = 1; i + 1 < sections.size(); ++i)
    {
        // As Compound, the short part ends a running stretch and makes no element of its own. A 4
        // m Circular between Transition and Compound is changed; between two transitions it stays,
        // and so do two short circular sections side by side, as each has a circular neighbour.
        const std::int32_t before = sections[i - 1].zlType;
        const std::int32_t after = sections[i + 1].zlType;
        if (sections[i].zlType == Circular && sections[i].end - sections[i].base <= ShortLevelCircle &&
            (before == Compound || before == Transition) && (after == Compound || after == Transition) &&
            !(before == Transition && after == Transition))
            sections[i].zlType = Compound;
    }
    return sections;
}

} // namespace

VAprinfoCurves VAprinfo::LoadPassportCurvesVekton(VIBDatabase& database, VIBTransaction& transaction,
                                                  std::int64_t wayId)
{
    VAprinfoCurves curves;
    VIBDataHandlerParameter rows;
    // The column order is fixed by the reader: 0 and 1 are the coordinate, then `riht`, `shab` and
    // `izn`. The sections can only be chained if the rows come in coordinate order.
    RunListQuery(database, transaction,
                 L"select distinct km, m, riht, shab, izn from apr_crv_points where ptype = 0 and adm_way_id = ? "
                 L"order by km, m",
                 {VIBField::FromInt64(wayId)}, rows, *this);
    const VVektonPlanLines lines = BuildPlanLines(*this, rows);
    for (const VAprinfoZLRecord& record : lines.plan)
        curves.zlPlanList.Add(record);
    for (const VAprinfoZLRecord& record : lines.rich)
        curves.zlRichList.Add(record);
    for (const VAprinfoWidthRecord& record : lines.width)
        curves.widthList.Add(record);
    for (const VAprinfoIndexRecord& record : lines.thread)
        curves.threadList.Add(record);
    BuildVektonCurves(*this, lines.plan, lines.width, curves.curvePlanList);
    curves.CheckPlanCurveOverlaps(absCoordBase, absCoordEnd);

    // Reads into the same `rows`, so everything taken from the plan points must be built before
    // this.
    RunListQuery(database, transaction,
                 L"select distinct km, m, urov from apr_crv_points where ptype = 1 and adm_way_id = ? order by km, m",
                 {VIBField::FromInt64(wayId)}, rows, *this);
    const std::vector<VAprinfoZLRecord> levels = BuildLevelLine(*this, rows);
    for (const VAprinfoZLRecord& record : levels)
        curves.zlLevelList.Add(record);
    BuildVektonCurves(*this, levels, {}, curves.curveLevelList);
    curves.CheckLevelCurveOverlaps(absCoordBase, absCoordEnd);
    // A level curve starts and ends at zero whatever its first and last points say.
    for (std::uint64_t i = 0; i < curves.curveLevelList.GetCount(); ++i)
    {
        // Done after the overlap check, which therefore sees the values as built. Only the labels
        // change; `zlLevelList` keeps its own values.
        VAprinfoLevelCurve& curve = curves.curveLevelList.GetItem(i);
        if (curve.isThere != 0 && !curve.label.empty())
        {
            curve.label.front().value = 0;
            curve.label.back().value = 0;
        }
    }
    curves.dataSource = L"кривые ВЕКТОН";
    return curves;
}
