/*
 * Picks a source of passport curves by its text and turns the database rows into plan and level
 * curves made of marks, each curve opening and closing with a zero mark. The system loader reads
 * finished curves with their elements and keeps or drops each plan and level pair together. The
 * zero-line loader gets bare rows and strings them into curves, carrying one open curve from row
 * to row. Both work in absolute coordinates and use absCoordBase and absCoordEnd, so LoadKmGrid
 * has to run before them.
 */
#include "calclib/aprinfo/aprinfo.h"

#include "baselib/log/log.h"
#include "calclib/aprinfo/aprinfodbrules.h"
#include "dblib/statements/datahandler.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>

namespace
{

// LoadPassportCurves compares its source argument with these texts as a whole, and the loaders
// store them in dataSource, so changing one letter changes which branch is taken.
const wchar_t* const SourceAuto = L"автоматический выбор";
const wchar_t* const SourceVekton = L"кривые ВЕКТОН";
const wchar_t* const SourceZeroLines = L"кривые ОИ";
const wchar_t* const SourceSystem = L"кривые ТОРВ-6";
const wchar_t* const SourceNone = L"нет";

// Element radii up to this give no curvature, m.
constexpr double MinElementRadius = 100;
// A zero-line curve ends this far after its last mark when the next row starts farther away, m.
constexpr double ZeroLineJoin = 10;
// An exit transition longer than this ends a zero-line curve at its row, m.
constexpr double ClosingExit = 1;

// Zero maps to 0, not to a side: a system curve whose side id is 0 gets orientation 0, and with it
// all its curvature and level marks become 0.
std::int32_t SignOf(double value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

VAprinfoCrvLabel MakeLabel(double coord, double value)
{
    VAprinfoCrvLabel label;
    label.coord = coord;
    label.value = static_cast<float>(value);
    return label;
}

// Ends a curve at `end` with a zero mark and appends it; a plan curve gets its angle from the marks.
template <class Curve>
void EndCurve(Curve& curve, double end, VAprinfoParameter<Curve>& list)
{
    // The zero mark has to go in before GetAngle, or the closing transition would be left out of
    // the angle.
    curve.label.push_back(MakeLabel(end, 0));
    curve.end = end;
    // The branch is discarded when the template is built for level curves, so their type needs
    // neither an angle nor GetAngle.
    if constexpr (std::is_same_v<Curve, VAprinfoPlanCurve>)
        curve.angle = curve.GetAngle();
    list.Add(curve);
}

// "<kind> " + the way coordinate of x, the head of a skipped curve's log line.
std::wstring CurveHead(const VAprinfo& aprinfo, const wchar_t* kind, double x)
{
    return std::wstring(kind) + L" " + WayCoordToString(aprinfo.GetRealCoord(x));
}

std::wstring SourceSummary(const wchar_t* name, const VAprinfoCurves& curves)
{
    // The span is cut to whole kilometres, not rounded: 2900 m is logged as 2 км.
    return std::wstring(name) + L" " + std::to_wstring(VAprinfo::CountPresentCurves(curves.curvePlanList)) +
           L" шт / " +
           std::to_wstring(static_cast<std::int64_t>(VAprinfo::GetPresentCurveSpan(curves.curvePlanList) / 1000)) +
           L" км";
}

// One row of a zero-line table: a circular part between its entry and exit transitions.
struct VZeroLineRow
{
    // Absolute coordinates of the whole row, transitions included. The entry and exit lengths are
    // measured inward from them, so the circular part runs from start + entry to end - exit.
    double start = 0;
    double end = 0;
    double entry = 0;
    double exit = 0;
    // Signed curvature for a plan row, the stored level for a level row.
    double value = 0;
    // Filled for plan rows only; level rows leave it 0 and AddZeroLineRow does not read it for
    // them.
    double side = 0;
    std::int64_t id = -1;
};

// Adds the row with its element to the open curve of the list, opening one when none is, and ends
// the curve when the row has an exit transition; a curve whose last mark lies too far before the
// row is ended first. `open` is the curve being built.
template <class Curve, class Element>
void AddZeroLineRow(const VZeroLineRow& row, const Element& element, std::optional<Curve>& open,
                    VAprinfoParameter<Curve>& list)
{
    // With the last mark at 5400, a row starting at 5405 continues the curve, while one starting
    // at 5411 makes it end at 5410 and opens a new one. An open curve has marks from the moment it
    // is opened, so back() is valid here.
    if (open && row.start > open->label.back().coord + ZeroLineJoin)
    {
        EndCurve(*open, open->label.back().coord + ZeroLineJoin, list);
        open.reset();
    }
    if (!open)
    {
        open.emplace();
        open->isThere = 1;
        // A curve joined from several rows keeps the id, base and orientation of its first row;
        // later rows add only elements and marks.
        open->id = row.id;
        open->base = row.start;
        if constexpr (std::is_same_v<Curve, VAprinfoPlanCurve>)
            open->orientation = SignOf(row.side);
        open->label.push_back(MakeLabel(row.start, 0));
    }
    // A negative exit counts as none, otherwise the row's last mark would land beyond its end.
    const double exit = std::max(0.0, row.exit);
    // Each row adds one element and two marks, so element i owns marks 2i + 1 and 2i + 2 after the
    // opening zero mark. The system loader keeps the same layout.
    open->radius.push_back(element);
    // A row from 1000 to 1400 with entry 50, exit 40 and value 100 gives marks of 100 at 1050 and
    // 1360, between the zero marks at 1000 and 1400. Rows joined into one curve get no zero mark
    // between them: the value goes from the first row's to the second's over the second row's
    // entry.
    open->label.push_back(MakeLabel(row.start + row.entry, row.value));
    open->label.push_back(MakeLabel(row.end - exit, row.value));
    // An exit of exactly 1 m or less leaves the curve open, so the next row may join it as a
    // further radius of the same curve.
    if (exit > ClosingExit)
    {
        EndCurve(*open, row.end, list);
        open.reset();
    }
}

// The row's start and end (km and metre columns 0 to 3), its transitions (4, 5) and its id.
VZeroLineRow ReadZeroLineRow(const VAprinfo& aprinfo, const VIBDataHandlerParameter& rows, std::size_t row,
                             std::size_t idColumn)
{
    // Both zero-line queries must keep these six columns first and in this order; only the id
    // column differs. The caller fills value and side, because their meaning depends on the table.
    VZeroLineRow line;
    line.start = ReadAbsCoord(aprinfo, rows, row, 0);
    line.end = ReadAbsCoord(aprinfo, rows, row, 2);
    line.entry = rows.GetValue(row, 4).GetDouble();
    line.exit = rows.GetValue(row, 5).GetDouble();
    line.id = rows.GetValue(row, idColumn).GetInt64();
    return line;
}

// A curve still open after the last row (its exit transition was too short to end it) is ended
// as the rows before it are, rather than lost.
template <class Curve>
void EndOpenCurve(std::optional<Curve>& open, VAprinfoParameter<Curve>& list)
{
    if (open)
        EndCurve(*open, open->label.back().coord + ZeroLineJoin, list);
    open.reset();
}

} // namespace

// The automatic mode takes the first source, in the order ВЕКТОН, ОИ, ТОРВ-6, that has a present
// plan curve; level curves do not affect the choice. If the first two have none, the system curves
// are taken even when they are empty too.
void VAprinfo::LoadPassportCurves(VIBDatabase& database, VIBTransaction& transaction, std::int64_t wayId,
                                  const std::wstring& dateText, const std::wstring& source)
{
    if (source == SourceAuto)
    {
        VLogStream(LOG_LEVEL_DEBUG) << L"Автоматический выбор источника кривых";
        // All three sources are loaded before the choice so that the log can compare them. As a
        // result, problems met in the zero-line or system source reach message and error even if
        // that source is not chosen.
        VAprinfoCurves vekton = LoadPassportCurvesVekton(database, transaction, wayId);
        VAprinfoCurves zeroLines = LoadPassportCurvesZeroLines(database, transaction, wayId, dateText);
        VAprinfoCurves system = LoadPassportCurvesSystem(database, transaction, wayId, dateText);
        // Has to stay ahead of the moves below, which leave the chosen object without dependable
        // contents.
        VLogStream(LOG_LEVEL_DEBUG) << L"Кривые " << SourceSummary(L"ВЕКТОН", vekton) << L"; "
                                    << SourceSummary(L"ОИ", zeroLines) << L"; " << SourceSummary(L"ТОРВ-6", system);
        if (CountPresentCurves(vekton.curvePlanList) > 0)
            crvPassport = std::move(vekton);
        else if (CountPresentCurves(zeroLines.curvePlanList) > 0)
            crvPassport = std::move(zeroLines);
        else
            crvPassport = std::move(system);
    }
    else if (source == SourceVekton)
    {
        VLogStream(LOG_LEVEL_DEBUG) << L"Используются кривые ВЕКТОН";
        crvPassport = LoadPassportCurvesVekton(database, transaction, wayId);
    }
    else if (source == SourceZeroLines)
    {
        VLogStream(LOG_LEVEL_DEBUG) << L"Используются кривые ОИ";
        crvPassport = LoadPassportCurvesZeroLines(database, transaction, wayId, dateText);
    }
    else if (source == SourceSystem)
    {
        VLogStream(LOG_LEVEL_DEBUG) << L"Используются кривые ТОРВ-6";
        crvPassport = LoadPassportCurvesSystem(database, transaction, wayId, dateText);
    }
    else
    {
        // Any other text ends here. Only dataSource is written; the curve lists in crvPassport
        // keep what they held.
        VLogStream(LOG_LEVEL_WARN) << L"Паспортные кривые не загружены";
        crvPassport.dataSource = SourceNone;
    }
}

// Runs one query for the curves and then one per curve for its elements. Plan and level curves are
// added together or not at all, so equal indexes in the two lists refer to the same database
// curve.
VAprinfoCurves VAprinfo::LoadPassportCurvesSystem(VIBDatabase& database, VIBTransaction& transaction,
                                                  std::int64_t wayId, const std::wstring& dateText)
{
    VAprinfoCurves curves;
    VIBDataHandlerParameter rows;
    RunPeriodQuery(database, transaction,
                   L"select c.id, c.enu_side_id, c.angle, c.crv_start_km, c.crv_start_m, c.lvl_start_km, "
                   L"c.lvl_start_m, c.crv_end_km, c.crv_end_m, c.lvl_end_km, c.lvl_end_m, c.latitude_start, "
                   L"c.latitude_end, c.longitude_start, c.longitude_end from apr_curve c "
                   L"inner join apr_curve_period p on p.id = c.apr_curve_period_id",
                   L"order by c.crv_start_km, c.crv_start_m", wayId, dateText, rows, *this);
    // Ends of the last accepted curves. Comparing with these alone is enough for the plan because
    // the rows come ordered by plan start. They begin at the section start, so a curve starting
    // before it is skipped as well.
    double planLimit = absCoordBase;
    double levelLimit = absCoordBase;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VAprinfoPlanCurve plan;
        plan.isThere = 1;
        plan.id = rows.GetValue(row, 0).GetInt64();
        plan.orientation = SignOf(static_cast<double>(rows.GetValue(row, 1).GetInt64()));
        plan.angle = rows.GetValue(row, 2).GetDouble();
        plan.latStart = rows.GetValue(row, 11).GetDouble();
        plan.latEnd = rows.GetValue(row, 12).GetDouble();
        plan.longStart = rows.GetValue(row, 13).GetDouble();
        plan.longEnd = rows.GetValue(row, 14).GetDouble();
        plan.base = ReadAbsCoord(*this, rows, row, 3);
        plan.end = ReadAbsCoord(*this, rows, row, 7);
        plan.label.push_back(MakeLabel(plan.base, 0));

        VAprinfoLevelCurve level;
        level.isThere = 1;
        level.id = plan.id;
        level.base = ReadAbsCoord(*this, rows, row, 5);
        level.end = ReadAbsCoord(*this, rows, row, 9);
        level.label.push_back(MakeLabel(level.base, 0));

        VIBDataHandlerParameter elements;
        RunListQuery(database, transaction,
                     L"select radius, lvl, width, wear, latitude_start, latitude_end, longitude_start, "
                     L"longitude_end, crv_start_km, crv_start_m, crv_len, lvl_start_km, lvl_start_m, lvl_len "
                     L"from apr_elcurve where apr_curve_id = ? order by crv_start_km, crv_start_m",
                     {VIBField::FromInt64(plan.id)}, elements, *this);
        for (std::size_t element = 0; element < elements.GetRowCount(); ++element)
        {
            VAprinfoPlanRadius radius;
            radius.radius = elements.GetValue(element, 0).GetDouble();
            radius.width = elements.GetValue(element, 2).GetDouble();
            radius.wear = elements.GetValue(element, 3).GetDouble();
            radius.latStart = elements.GetValue(element, 4).GetDouble();
            radius.latEnd = elements.GetValue(element, 5).GetDouble();
            radius.longStart = elements.GetValue(element, 6).GetDouble();
            radius.longEnd = elements.GetValue(element, 7).GetDouble();
            // The radius is stored as read even when it is too small; only the curvature of its
            // marks is replaced by 0 below.
            plan.radius.push_back(radius);
            VAprinfoLevelRadius levelRadius;
            levelRadius.level = elements.GetValue(element, 1).GetDouble();
            level.radius.push_back(levelRadius);

            // A radius too small to be real (a missing one is stored as 0) gives the element no
            // curvature instead of an invented one.
            float value = 0;
            // For orientation -1 and radius 500 m the mark is -50000 / 500 = -100. A radius of
            // exactly 100 m, or a negative one, takes the other branch.
            if (radius.radius > MinElementRadius)
                value = static_cast<float>(plan.orientation * 50000.0 / radius.radius);
            else
                VLogStream(LOG_LEVEL_WARN) << CurveHead(*this, L"Кривая на плане (паспорт)", plan.base)
                                           << L": радиус элемента " << radius.radius
                                           << L" м не больше 100 м, кривизна элемента принята равной 0";
            const double planStart = ReadAbsCoord(*this, elements, element, 8);
            // An element starting at 2050 with length 300 gives equal marks at 2050 and 2350; the
            // stretch up to the next element's first mark is the transition between them.
            plan.label.push_back(MakeLabel(planStart, value));
            plan.label.push_back(MakeLabel(planStart + elements.GetValue(element, 10).GetDouble(), value));
            const float levelValue = static_cast<float>(plan.orientation * levelRadius.level);
            const double levelStart = ReadAbsCoord(*this, elements, element, 11);
            level.label.push_back(MakeLabel(levelStart, levelValue));
            level.label.push_back(MakeLabel(levelStart + elements.GetValue(element, 13).GetDouble(), levelValue));
        }
        // The closing marks are added before CheckLabels so that the checks see the whole curve.
        plan.label.push_back(MakeLabel(plan.end, 0));
        level.label.push_back(MakeLabel(level.end, 0));

        const std::wstring planHead = CurveHead(*this, L"Кривая на плане (паспорт)", plan.base);
        const std::wstring levelHead = CurveHead(*this, L"Кривая на уровне (паспорт)", level.base);
        std::wstring skipped;
        // The first reason found is the one logged, and a fault in either curve drops both.
        // Touching curves pass: after a curve ending at 3000, one starting at 3000 is accepted.
        if (const std::wstring text = plan.CheckLabels(); !text.empty())
            skipped = planHead + L": " + text + L" (пропущена)";
        else if (const std::wstring levelText = level.CheckLabels(); !levelText.empty())
            skipped = levelHead + L": " + levelText + L" (пропущена)";
        else if (plan.base < planLimit)
            skipped = planHead + L" пересекается с предыдущей (пропущена)";
        else if (level.base < levelLimit)
            skipped = levelHead + L" пересекается с предыдущей (пропущена)";
        if (!skipped.empty())
        {
            VLogStream(LOG_LEVEL_WARN) << skipped;
            continue;
        }
        // Moved only for accepted curves, so a skipped curve cannot cause the next one to be
        // skipped.
        planLimit = plan.end;
        levelLimit = level.end;
        // A stored angle of 0 is taken as not given and is worked out from the finished marks.
        if (plan.angle == 0)
            plan.angle = plan.GetAngle();
        curves.curvePlanList.Add(plan);
        curves.curveLevelList.Add(level);
    }
    // Covers accepted curves only; the skipped ones were written to the log and do not appear in
    // message.
    ReportProblems(curves.CheckPlanOverlaps(absCoordBase, absCoordEnd, *this), message);
    ReportProblems(curves.CheckLevelOverlaps(absCoordBase, absCoordEnd, *this), message);
    curves.dataSource = SourceSystem;
    return curves;
}

// Plan and level curves come from separate tables and are assembled independently, so the two
// lists may differ in length and an index in one says nothing about the other.
VAprinfoCurves VAprinfo::LoadPassportCurvesZeroLines(VIBDatabase& database, VIBTransaction& transaction,
                                                     std::int64_t wayId, const std::wstring& dateText)
{
    VAprinfoCurves curves;
    VIBDataHandlerParameter rows;
    RunPeriodQuery(database, transaction,
                   L"select z.crv_start_km, z.crv_start_m, z.crv_end_km, z.crv_end_m, z.crv_len_1, z.crv_len_2, "
                   L"z.radius, z.width, z.wear, z.enu_side_id, z.id from apr_zline_plan z "
                   L"inner join apr_zline_period p on p.id = z.apr_zline_period_id",
                   L"order by z.crv_start_km, z.crv_start_m", wayId, dateText, rows, *this);
    std::optional<VAprinfoPlanCurve> plan;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VAprinfoPlanRadius element;
        element.radius = rows.GetValue(row, 6).GetDouble();
        // Guards the division by the radius below. A row skipped here does not end the open curve;
        // the distance check on the next usable row decides that.
        if (std::abs(element.radius) < 1)
            continue;
        const double width = rows.GetValue(row, 7).GetDouble();
        // A width of 0 means not given and becomes 1520, the default LoadStraightNorms uses too.
        element.width = width == 0 ? 1520.0 : width;
        element.wear = rows.GetValue(row, 8).GetDouble();
        VZeroLineRow line = ReadZeroLineRow(*this, rows, row, 10);
        line.side = static_cast<double>(rows.GetValue(row, 9).GetInt64());
        // Side 1 with radius 400 m gives 125, side -1 gives -125.
        line.value = static_cast<float>(line.side * 50000.0 / element.radius);
        AddZeroLineRow(line, element, plan, curves.curvePlanList);
    }
    // Must come before the overlap check, or the last curve would be missing from it.
    EndOpenCurve(plan, curves.curvePlanList);
    if (rows.GetRowCount() > 0)
        ReportProblems(curves.CheckPlanOverlaps(absCoordBase, absCoordEnd, *this), message);

    // rows is reused for the level table, so everything that needs the plan rows has to be done by
    // now.
    RunPeriodQuery(database, transaction,
                   L"select z.lvl_start_km, z.lvl_start_m, z.lvl_end_km, z.lvl_end_m, z.lvl_len_1, z.lvl_len_2, "
                   L"z.lvl, z.id from apr_zline_level z "
                   L"inner join apr_zline_period p on p.id = z.apr_zline_period_id",
                   L"order by z.lvl_start_km, z.lvl_start_m", wayId, dateText, rows, *this);
    std::optional<VAprinfoLevelCurve> level;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VZeroLineRow line = ReadZeroLineRow(*this, rows, row, 7);
        VAprinfoLevelRadius element;
        element.level = rows.GetValue(row, 6).GetDouble();
        line.value = element.level;
        AddZeroLineRow(line, element, level, curves.curveLevelList);
    }
    EndOpenCurve(level, curves.curveLevelList);
    if (rows.GetRowCount() > 0)
        ReportProblems(curves.CheckLevelOverlaps(absCoordBase, absCoordEnd, *this), message);
    curves.dataSource = SourceZeroLines;
    return curves;
}
