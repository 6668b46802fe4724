/*
 * Reads a track repair project from the database, checks it against the way it lies on and renders
 * it as HTML. Load fetches the header, LoadLists then fills the lists that are still empty and
 * finishes with CheckSpeedSections, and GetHtml prints what is in memory without touching the
 * database. Load belongs first, because the check also covers the repair section from the header.
 * Queries go through Run, which turns a failure into false and a text in errorText, and the
 * callers pass that false on.
 */
#include "calclib/aprinfo/repairproject.h"

#include "baselib/core/exception.h"
#include "baselib/html/htmlpage.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/aprinfo/aprinfodbrules.h"
#include "t6flib/coords/waysection.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "t6flib/coords/tracktexts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

namespace
{

// Load reads these columns by position, so a column may be added at the end but not moved. The
// inner joins drop a project whose repair type, way or direction row is missing, and Load then
// reports it as having no data.
const wchar_t HEADER_SQL[] =
    L"select p.start_km, p.start_m, p.end_km, p.end_m, p.category_ar, t.id, t.name, d.code, w.code, "
    L"p.start_date, p.end_date, p.category_br, d.name "
    L"from repair_project p "
    L"inner join enu_repair_type t on t.id = p.enu_repair_type_id "
    L"inner join adm_way w on w.id = p.adm_way_id "
    L"inner join adm_direction d on d.id = w.adm_direction_id "
    L"where p.id = ?";

const wchar_t CATEGORY_SQL[] = L"select name from enu_waycat where id = ?";

// The order matters beyond display: where two records overlap, MakeSpeedSections lets the later
// one win.
const wchar_t BASE_SPEEDS_SQL[] = L"select start_km, start_m, end_km, end_m, speed1, speed2 from repair_speeds "
                                  L"where repair_project_id = ? order by start_km, start_m";

// One row holds one speed for one train kind, unlike the base speeds, where a row holds two
// speeds.
const wchar_t TRAIN_SPEEDS_SQL[] =
    L"select s.start_km, s.start_m, s.end_km, s.end_m, s.speed, t.enu_type_train_id "
    L"from repair_speed_tr s inner join repair_train t on t.id = s.repair_train_id "
    L"where t.repair_project_id = ? order by s.start_km, s.start_m";

// Supplies only the kilometre and three counts of an estimate; GetHtml also prints its points,
// grade and speed, which this query does not fill.
const wchar_t ESTIMATES_SQL[] =
    L"select km, ove2, ove3, ove4 from repair_oversteps where repair_project_id = ? order by km";

// A curve or a norm without its norm row still loads, with the norm 0.
const wchar_t CURVES_SQL[] =
    L"select c.start_km, c.start_m, c.end_km, c.end_m, c.prlength1, c.prlength2, c.prlevel, c.prradius, "
    L"c.num_curve, c.col_radius, c.enu_side_id, n.norma "
    L"from repair_curves c left join enu_norma_width n on n.id = c.enu_norma_width_id "
    L"where c.repair_project_id = ? order by c.start_km, c.start_m";

const wchar_t LEVEL_NORMS_SQL[] =
    L"select r.start_km, r.start_m, r.end_km, r.end_m, n.norma "
    L"from repair_norma_level r left join enu_norma_level n on n.id = r.enu_norma_level_id "
    L"where r.repair_project_id = ? order by r.start_km, r.start_m";

// Gives std::sort the strict less-than it needs, built from the coordinate's greater-than. Equal
// coordinates give false in both directions, so sections that merely touch do not count as
// overlapping.
bool IsBefore(const VWayCoord& a, const VWayCoord& b)
{
    return b > a;
}

// Expects four neighbouring columns: start km, start m, end km, end m. The end is therefore read
// two columns after the start, and every query that feeds this helper must keep the four together
// in that order.
VWaySection ReadSection(const VIBDataHandlerParameter& rows, std::size_t row, std::size_t kmColumn)
{
    VWaySection section;
    section.start = ReadWayCoord(rows, row, kmColumn);
    section.end = ReadWayCoord(rows, row, kmColumn + 2);
    return section;
}

// A speed column: NULL, negative or beyond 32 bits is no speed.
std::int32_t ReadSpeed(const VIBDataHandlerParameter& rows, std::size_t row, std::size_t column)
{
    const VIBField& value = rows.GetValue(row, column);
    if (value.IsNull())
        return NoSpeed;
    // The range is tested while the value still has 64 bits. Narrowing first would turn 4294967336
    // into a believable 40.
    const std::int64_t speed = value.GetInt64();
    if (speed < 0 || speed > std::numeric_limits<std::int32_t>::max())
        return NoSpeed;
    return static_cast<std::int32_t>(speed);
}

// The classic locale keeps digit grouping and decimal commas out of the numbers, whatever the
// global locale is: 1200.5 is printed as 1200.5.
std::wostringstream MakeStream()
{
    std::wostringstream stream;
    stream.imbue(std::locale::classic());
    return stream;
}

// The text goes in as it is, without escaping, so a caller with free text must pass it through
// HtmlEscape first.
std::wstring Cell(const std::wstring& text)
{
    return L"<td>" + text + L"</td>";
}

} // namespace

// Keeps the values as entered and derives from them the signed curvature, the signed level and the
// absolute bounds of the part between the two transitions. The bounds are computed with the given
// aprinfo and hold only for the way it describes.
VRepairCurve VRepairCurve::Make(const VAprinfo& aprinfo, const VWaySection& section, std::int32_t prlength1,
                                std::int32_t prlength2, float level, float radius, std::int32_t num,
                                std::int32_t colRadius, std::int32_t side, float norma)
{
    VRepairCurve curve;
    curve.section = section;
    curve.prlength1 = prlength1;
    curve.prlength2 = prlength2;
    curve.radius = radius;
    // A radius of 500 gives a curvature of 100. A magnitude of 5 or less is taken over unchanged,
    // which also keeps a radius of 0 out of the division.
    curve.curvature = std::fabs(radius) > 5 ? 50000.0f / radius : radius;
    curve.level = level;
    // Side 0 leaves both values as they are. With side -1, a curvature of 100 and a level of 75
    // become -100 and -75, while the radius field keeps the sign it was given.
    if (side != 0)
    {
        curve.curvature *= static_cast<float>(side);
        curve.level *= static_cast<float>(side);
    }
    curve.num = num;
    curve.colRadius = colRadius;
    curve.side = side;
    // The transitions are cut off at both ends: a section from 10000 to 10500 with transitions of
    // 80 and 60 gives 10080 to 10440.
    curve.circStart = aprinfo.GetAbsCoord(section.start) + prlength1;
    curve.circEnd = aprinfo.GetAbsCoord(section.end) - prlength2;
    curve.norma = norma;
    return curve;
}

VRepairProject::VRepairProject(std::int64_t id) : id(id)
{
}

// Runs one query and reports failure by its result, so callers need no handler of their own for
// it. On failure errorText gets the exception's message, the database's own error text and, after
// a blank line, the statement. An exception of a type other than the two caught here passes
// through.
bool VRepairProject::Run(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& sql,
                         const std::vector<VIBField>& params, VIBDataHandlerParameter& rows)
{
    std::wstring failure;
    try
    {
        database.ExecuteQueryWithParams(transaction, WStringToUtf8(sql), params, rows);
        return true;
    }
    catch (const VException& e)
    {
        failure = e.GetMessage();
    }
    catch (const std::exception& e)
    {
        failure = Utf8ToWString(e.what());
    }
    // Built after the handlers so that both share one format.
    errorText = failure + L": " + database.GetErrorTextW() + L"\n\n" + sql;
    return false;
}

// Works on the object it is called on, so its error text lands there too. Load calls it on a
// temporary project and has to copy that text back.
bool VRepairProject::LoadCategoryName(VIBDatabase& database, VIBTransaction& transaction, std::int64_t category,
                                      std::wstring& name)
{
    VIBDataHandlerParameter rows;
    if (!Run(database, transaction, CATEGORY_SQL, {VIBField::FromInt64(category)}, rows))
        return false;
    // No row and several rows are refused alike, with the same message; name is then left
    // untouched.
    if (rows.GetRowCount() != 1)
    {
        errorText = L"Неуникальные данные о категории пути";
        return false;
    }
    name = ReadText(rows, 0, 0);
    return true;
}

// Reads the header only if the project has no usable section yet, and otherwise succeeds without a
// query. All checks come before the final move, so the lists and the old header survive a failure;
// only errorText changes.
bool VRepairProject::Load(VIBDatabase& database)
{
    const VWayCoord zero;
    // A section counts as present when its start is not beyond its end and the two are not both
    // zero. So 0 to 0 and 5 km to 3 km are both read anew, while 0 km to 3 km is kept.
    if (!(repairSection.start > repairSection.end) && !(repairSection.start == zero && repairSection.end == zero))
        return true;
    try
    {
        // Header and category names are read in one transaction, and Commit is reached only after
        // every query and row check has passed.
        VTransactionGuard guard(database, true);
        VIBDataHandlerParameter rows;
        if (!Run(database, guard.Get(), HEADER_SQL, {VIBField::FromInt64(id)}, rows))
            return false;
        if (rows.GetRowCount() == 0)
        {
            errorText = L"Отсутствуют данные о ремонте";
            return false;
        }
        if (rows.GetRowCount() > 1)
        {
            errorText = L"Неуникальные данные о ремонте";
            return false;
        }
        // Filled aside under the same id, so that a half-read header never shows in this project.
        VRepairProject loaded(id);
        loaded.repairSection = ReadSection(rows, 0, 0);
        loaded.categoryAfter = rows.GetValue(0, 4).GetInt64();
        loaded.repairTypeId = rows.GetValue(0, 5).GetInt64();
        loaded.repairTypeName = ReadText(rows, 0, 6);
        loaded.directionCode = ReadText(rows, 0, 7);
        loaded.wayCode = ReadText(rows, 0, 8);
        loaded.startDate = VTime(rows.GetValue(0, 9).GetTimestamp());
        loaded.endDate = VTime(rows.GetValue(0, 10).GetTimestamp());
        loaded.categoryBefore = rows.GetValue(0, 11).GetInt64();
        loaded.directionName = ReadText(rows, 0, 12);
        if (!loaded.LoadCategoryName(database, guard.Get(), loaded.categoryBefore, loaded.categoryBeforeName))
        {
            // The category lookup ran on the temporary object; without this copy its message would
            // vanish with it.
            errorText = loaded.errorText;
            return false;
        }
        // An unchanged category needs no second query.
        if (loaded.categoryAfter == loaded.categoryBefore)
            loaded.categoryAfterName = loaded.categoryBeforeName;
        else if (!loaded.LoadCategoryName(database, guard.Get(), loaded.categoryAfter, loaded.categoryAfterName))
        {
            errorText = loaded.errorText;
            return false;
        }
        guard.Commit();
        // The header is taken whole, so a failure above leaves the project as it was.
        loaded.speedSections = std::move(speedSections);
        // The assignment below replaces the whole object, so lists that were filled earlier are
        // first carried over into the new one. A list added to the class must be carried over here
        // as well, or a reload loses it.
        loaded.curves = std::move(curves);
        loaded.levelNorms = std::move(levelNorms);
        loaded.kmEstimates = std::move(kmEstimates);
        loaded.profMarks = std::move(profMarks);
        loaded.opMarks = std::move(opMarks);
        *this = std::move(loaded);
        return true;
    }
    catch (const VException& e)
    {
        // Reached by exceptions raised outside Run, such as those from the transaction guard.
        errorText = e.GetDescription();
        return false;
    }
}

// Cuts the way at every start and end of both inputs and gives each piece the speeds of the
// records covering it. Base 1 to 10 km with passenger 100 and freight 80, plus a train record 4 to
// 6 km with freight 60, gives 1 to 4 with 100/80, 4 to 6 with 100/60 and 6 to 10 with 100/80.
// Empty input gives an empty result.
std::vector<VRepairSpeedSection> VRepairProject::MakeSpeedSections(const std::vector<VRepairSpeedSection>& base,
                                                                   const std::vector<VRepairSpeedSection>& trains)
{
    std::vector<VWayCoord> cuts;
    for (const auto* records : {&base, &trains})
        for (const VRepairSpeedSection& record : *records)
        {
            cuts.push_back(record.section.start);
            cuts.push_back(record.section.end);
        }
    std::sort(cuts.begin(), cuts.end(), IsBefore);
    // std::unique removes only neighbouring duplicates, so the sort must come first. A duplicate
    // left in would produce a piece of zero length.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    std::vector<VRepairSpeedSection> sections;
    // Starts at 1 because each piece needs the cut before it; with no cuts the loop does not run.
    for (std::size_t i = 1; i < cuts.size(); ++i)
    {
        VRepairSpeedSection piece;
        piece.section.start = cuts[i - 1];
        piece.section.end = cuts[i];
        for (const auto* records : {&base, &trains})
            for (const VRepairSpeedSection& record : *records)
            {
                // Skips records that only touch the piece: one ending at 4 km adds nothing to the
                // piece from 4 to 6 km. As every record border is a cut, a record that passes
                // covers the whole piece. A record whose end is not beyond its start adds cuts but
                // no speeds.
                if (!(record.section.end > piece.section.start) || !IsBefore(record.section.start, piece.section.end))
                    continue;
                // Only categories the record has are written, so a train record changes its own
                // category and leaves the others from the base. Since the base comes first in the
                // outer loop, train records override it.
                for (VSpeedCategory category : AllSpeedCategories())
                    if (record.spd.HasSpeed(category))
                        piece.spd.SetSpeed(category, record.spd.GetSpeed(category));
            }
        // A gap between records is kept as a piece without speeds, and GetHtml leaves such pieces
        // out.
        sections.push_back(piece);
    }
    return sections;
}

// Base speeds are required, while train speeds may be absent. The member list is set only after
// both queries have succeeded, so after a failure it is still empty and the next LoadLists tries
// again.
bool VRepairProject::LoadSpeeds(VIBDatabase& database, VIBTransaction& transaction)
{
    VIBDataHandlerParameter rows;
    if (!Run(database, transaction, BASE_SPEEDS_SQL, {VIBField::FromInt64(id)}, rows))
        return false;
    if (rows.GetRowCount() == 0)
    {
        errorText = L"Список проектных скоростей на ремонте пуст";
        return false;
    }
    std::vector<VRepairSpeedSection> base;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VRepairSpeedSection record{ReadSection(rows, row, 0), {}};
        record.spd.SetSpeed(SPEED_PASSENGER, ReadSpeed(rows, row, 4));
        record.spd.SetSpeed(SPEED_FREIGHT, ReadSpeed(rows, row, 5));
        base.push_back(record);
    }
    VIBDataHandlerParameter trainRows;
    if (!Run(database, transaction, TRAIN_SPEEDS_SQL, {VIBField::FromInt64(id)}, trainRows))
        return false;
    std::vector<VRepairSpeedSection> trains;
    for (std::size_t row = 0; row < trainRows.GetRowCount(); ++row)
    {
        VRepairSpeedSection record{ReadSection(trainRows, row, 0), {}};
        const std::int64_t kind = trainRows.GetValue(row, 5).GetInt64();
        // The range must be checked before the cast to the category type. A row with an unknown
        // kind sets no speed, yet its borders still split the sections.
        if (kind >= 0 && kind < SPEED_CATEGORY_COUNT)
            record.spd.SetSpeed(static_cast<VSpeedCategory>(kind), ReadSpeed(trainRows, row, 4));
        trains.push_back(record);
    }
    speedSections = MakeSpeedSections(base, trains);
    return true;
}

// Serves both mark tables, which share their columns. The table name is joined into the statement
// because a parameter can stand only for a value, so it must be a fixed name from the code, as in
// LoadLists.
bool VRepairProject::LoadMarks(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& table,
                               std::vector<VRepairProfMark>& marks)
{
    VIBDataHandlerParameter rows;
    if (!Run(database, transaction,
             L"select km, m, profile from " + table + L" where repair_project_id = ? order by km, m",
             {VIBField::FromInt64(id)}, rows))
        return false;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        const VWayCoord coord = ReadWayCoord(rows, row, 0);
        // Rows are appended, so the caller passes an empty list; otherwise marks would appear
        // twice.
        marks.push_back({coord.km, coord.m, static_cast<float>(rows.GetValue(row, 2).GetDouble())});
    }
    return true;
}

// Fills each list only if it is empty, so a repeated call neither duplicates rows nor overwrites
// what is there. A list with no rows in the database is queried again on each call. False means
// either a failed load or complaints from the final check, and errorText tells which.
bool VRepairProject::LoadLists(VIBDatabase& database, const VAprinfo& aprinfo)
{
    try
    {
        VTransactionGuard guard(database, true);
        VIBTransaction& transaction = guard.Get();
        const std::vector<VIBField> project = {VIBField::FromInt64(id)};
        // The emptiness test comes first and short-circuits, so LoadSpeeds runs, and can fail,
        // only when there is something to load.
        if (speedSections.empty() && !LoadSpeeds(database, transaction))
            return false;
        if (kmEstimates.empty())
        {
            VIBDataHandlerParameter rows;
            if (!Run(database, transaction, ESTIMATES_SQL, project, rows))
                return false;
            for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
                kmEstimates.push_back({rows.GetValue(row, 0).GetInt64(), rows.GetValue(row, 1).GetInt64(),
                                       rows.GetValue(row, 2).GetInt64(), rows.GetValue(row, 3).GetInt64()});
        }
        if (opMarks.empty() && !LoadMarks(database, transaction, L"repair_opmarks", opMarks))
            return false;
        if (profMarks.empty() && !LoadMarks(database, transaction, L"repair_profmarks", profMarks))
            return false;
        if (curves.empty())
        {
            VIBDataHandlerParameter rows;
            if (!Run(database, transaction, CURVES_SQL, project, rows))
                return false;
            // The arguments follow the column order of CURVES_SQL. Transition lengths are read as
            // floating point and cut toward zero, so 80.7 becomes 80.
            for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
                curves.push_back(VRepairCurve::Make(
                    aprinfo, ReadSection(rows, row, 0), static_cast<std::int32_t>(rows.GetValue(row, 4).GetDouble()),
                    static_cast<std::int32_t>(rows.GetValue(row, 5).GetDouble()),
                    static_cast<float>(rows.GetValue(row, 6).GetDouble()),
                    static_cast<float>(rows.GetValue(row, 7).GetDouble()), ReadInt(rows, row, 8),
                    ReadInt(rows, row, 9), ReadInt(rows, row, 10), static_cast<float>(rows.GetValue(row, 11).GetDouble())));
        }
        if (levelNorms.empty())
        {
            VIBDataHandlerParameter rows;
            if (!Run(database, transaction, LEVEL_NORMS_SQL, project, rows))
                return false;
            for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
            {
                VRepairLevelNorm norm;
                norm.section = ReadSection(rows, row, 0);
                // Stored beside the km and metre form, which GetHtml prints; like the curve
                // bounds, it depends on the aprinfo passed in.
                norm.start = aprinfo.GetAbsCoord(norm.section.start);
                norm.end = aprinfo.GetAbsCoord(norm.section.end);
                norm.norma = ReadInt(rows, row, 4);
                levelNorms.push_back(norm);
            }
        }
        // The check below works on memory alone, so the transaction can end before it.
        guard.Commit();
    }
    catch (const VException& e)
    {
        errorText = e.GetDescription();
        return false;
    }
    // Lists stay loaded even when the check complains. The assignment also clears an older message
    // when nothing is found.
    errorText = CheckSpeedSections(aprinfo);
    return errorText.empty();
}

// Returns an empty text for a valid coordinate. The kilometre is tested before the metre so that
// the message names the kilometre when that is what is wrong.
std::wstring CheckWayCoordText(const VAprinfo& aprinfo, const VWayCoord& coord, const std::wstring& prefix)
{
    if (!aprinfo.IsKmInList(coord.km))
        return prefix + L" " + WayCoordToString(coord) + L": километр вне границ пути";
    if (!aprinfo.IsValidWayCoord(coord))
        return prefix + L" " + WayCoordToString(coord) + L": метр вне границ километра";
    return L"";
}

// Collects every complaint, one per line, instead of stopping at the first, so the user sees them
// together. It covers marks and curves as well as speeds, and an empty result means nothing was
// found.
std::wstring VRepairProject::CheckSpeedSections(const VAprinfo& aprinfo) const
{
    std::wstring text;
    // Skips empty lines, so the coordinate checks can be passed in directly without testing their
    // results.
    const auto add = [&text](const std::wstring& line) {
        if (!line.empty())
            text += line + L"\n";
    };
    add(CheckWayCoordText(aprinfo, repairSection.start, L"Начало участка ремонта"));
    add(CheckWayCoordText(aprinfo, repairSection.end, L"Конец участка ремонта"));
    for (const VRepairSpeedSection& speeds : speedSections)
    {
        for (VSpeedCategory category : AllSpeedCategories())
        {
            // A speed of 62 is reported, while 60 and 0 pass.
            if (speeds.spd.HasSpeed(category) && speeds.spd.GetSpeed(category) % 5 != 0)
            {
                add(L"На участке " + FormatWaySection(speeds.section) + L" скорость " + L" " +
                    SpeedCategoryName(category) + L" (" + std::to_wstring(speeds.spd.GetSpeed(category)) +
                    L") не кратна " + L"5");
                // One such complaint per section is enough. This leaves only the category loop, so
                // the borders below are still checked.
                break;
            }
        }
        // Neighbouring sections share a border, so a bad coordinate can be reported twice: as the
        // end of one and the start of the next.
        add(CheckWayCoordText(aprinfo, speeds.section.start, L"Начало участка проектной скорости"));
        add(CheckWayCoordText(aprinfo, speeds.section.end, L"Конец участка проектной скорости"));
    }
    for (const VRepairProfMark& mark : opMarks)
        add(CheckWayCoordText(aprinfo, VWayCoord(mark.km, mark.m), L"Метка проектного профиля"));
    for (const VRepairProfMark& mark : profMarks)
        add(CheckWayCoordText(aprinfo, VWayCoord(mark.km, mark.m), L"Метка исполненного профиля"));
    for (std::size_t i = 0; i < curves.size(); ++i)
    {
        // Only the start is checked against the way; GetHtml shows an end equal to the default
        // coordinate as a dash.
        add(CheckWayCoordText(aprinfo, curves[i].section.start, L"Начало проектной кривой"));
        // Compares neighbours only, which relies on the curves being sorted by start, as
        // CURVES_SQL returns them. A curve starting exactly where the previous one ends is
        // accepted.
        if (i > 0 && IsBefore(curves[i].section.start, curves[i - 1].section.end))
            add(L"Пересечение границ проектных кривых " +
                FormatWaySection({20, curves[i - 1].section.end, curves[i].section.start}));
    }
    return text;
}

// Gives lines without an enclosing element, so that GetHtml can place them inside its own
// paragraph. The type name is free text from the database and is therefore escaped.
std::wstring VRepairProject::GetShortHtml() const
{
    return L"<b>Дата начала/конца ремонта:</b> " + startDate.FormatDate() + L" - " + endDate.FormatDate() +
           L"<br>\n" + L"<b>Границы ремонта:</b> " + FormatWaySection(repairSection) + L"<br>\n" +
           L"<b>Тип ремонта:</b> " + HtmlEscape(repairTypeName) + L"<br>\n";
}

// With page set, the result is a complete HTML page; without it, a fragment to embed in another
// one. Lists must be loaded beforehand, since an empty one simply leaves its table out.
std::wstring VRepairProject::GetHtml(bool page) const
{
    std::wostringstream out = MakeStream();
    if (page)
        out << HtmlPageBegin(L"Информация о проектных данных ремонта", L"", 1);
    out << L"<p><b>Направление/путь:</b> " << HtmlEscape(directionCode) << L"-" << HtmlEscape(wayCode) << L" ("
        << HtmlEscape(directionName) << L")<br>\n";
    out << GetShortHtml();
    out << L"<b>Категория пути до/после ремонта:</b> " << HtmlEscape(categoryBeforeName) << L"/"
        << HtmlEscape(categoryAfterName) << L"<br>\n";
    out << L"<b>ID ремонта в базе данных:</b> " << id << L"</p>\n\n";

    // Unlike the tables below, this heading is printed even when there are no rows.
    out << L"<h4>Проектные скорости</h4><table><thead>\n"
        << L"<tr><th>Начало участка</th><th>Конец участка</th><th>Скорости</th></tr></thead><tbody>\n";
    for (const VRepairSpeedSection& speeds : speedSections)
        if (speeds.spd.IsDefined())
            out << L"<tr>" << Cell(WayCoordToString(speeds.section.start)) << Cell(WayCoordToString(speeds.section.end))
                << Cell(speeds.spd.ToLongString()) << L"</tr>\n";
    out << L"</tbody></table>\n\n";

    if (!curves.empty())
    {
        out << L"<h4>Проектные кривые</h4><table><thead>\n"
            << L"<tr><th>Начало участка</th><th>Конец участка</th><th>Первая<br>переходная</th><th>Вторая<br>переходная</th>"
            << L"<th>Возвышение</th><th>Радиус</th><th>Норма ШК</th><th>Ориентация</th>"
            << L"<th>Номер кривой</th><th>Количество радиусов</th></tr></thead><tbody>\n";
        // The level printed is the signed one from VRepairCurve::Make, whereas the radius appears
        // as it was entered.
        for (const VRepairCurve& curve : curves)
        {
            out << L"<tr>" << Cell(WayCoordToString(curve.section.start))
                << (curve.section.end == VWayCoord() ? Cell(L"-") : Cell(WayCoordToString(curve.section.end)))
                << L"<td>" << curve.prlength1 << L"</td><td>" << curve.prlength2 << L"</td><td>" << curve.level
                << L"</td><td>" << curve.radius << L"</td><td>" << curve.norma << L"</td>"
                << Cell(SideShortName(curve.side)) << L"<td>" << curve.num << L"</td><td>" << curve.colRadius
                << L"</td></tr>\n";
        }
        out << L"</tbody></table>\n\n";
    }
    if (!levelNorms.empty())
    {
        out << L"<h4>Нормы возвышения в прямых</h4><table><thead>\n"
            << L"<tr><th>Начало участка</th><th>Конец участка</th><th>Норма</th></tr></thead><tbody>\n";
        for (const VRepairLevelNorm& norm : levelNorms)
            out << L"<tr>" << Cell(WayCoordToString(norm.section.start)) << Cell(WayCoordToString(norm.section.end))
                << L"<td>" << norm.norma << L"</td></tr>\n";
        out << L"</tbody></table>\n\n";
    }
    // Both mark lists have the same layout, so one lambda writes either, and writes nothing for an
    // empty list.
    const auto writeMarks = [&out](const std::wstring& title, const std::vector<VRepairProfMark>& marks) {
        if (marks.empty())
            return;
        out << L"<h4>" << title << L"</h4><table><thead>\n"
            << L"<tr><th>Координата</th><th>Профиль</th></tr></thead><tbody>\n";
        for (const VRepairProfMark& mark : marks)
            out << L"<tr>" << Cell(WayCoordToString(VWayCoord(mark.km, mark.m))) << L"<td>" << mark.profile
                << L"</td></tr>\n";
        out << L"</tbody></table>\n\n";
    };
    writeMarks(L"Опорные метки профиля", opMarks);
    writeMarks(L"Проектные метки профиля", profMarks);
    if (!kmEstimates.empty())
    {
        out << L"<h4>Оценка км</h4><table><thead>\n"
            << L"<tr><th rowspan=2>Километр</th><th colspan=3>Отступления</th>"
            << L"<th rowspan=2>Баллы</th><th rowspan=2>Оценка ГРК</th><th rowspan=2>Допустимая<br>скорость</th></tr>\n"
            << L"<tr><th>2 степень</th><th>3 степень</th><th>4 степень</th></tr></thead><tbody>\n";
        // LoadLists sets the first four values; the last three columns show what the estimate
        // holds otherwise.
        for (const VRepairKmEstimate& estimate : kmEstimates)
            out << L"<tr><td>" << estimate.km << L"</td><td> " << estimate.ove2 << L"</td><td>" << estimate.ove3
                << L"</td><td>" << estimate.ove4 << L"</td><td>" << estimate.points << L"</td><td>" << estimate.grade
                << L"</td><td>" << estimate.speed << L"</td></tr>\n";
        out << L"</tbody></table>\n\n";
    }
    out << L"</p>\n\n";
    // Must test the same flag as the opening above, so that the page's begin and end stay paired.
    if (page)
        out << HtmlPageEnd();
    return out.str();
}
