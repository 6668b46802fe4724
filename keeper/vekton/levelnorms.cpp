/*
 * Builds level norm sections out of single level points, in two stages. LevelPointRow reads each
 * point of the file into a row with one value, its level, and the frame gathers these rows by way.
 * The writer made by LevelNormWriter then pairs the points of a way through PairLevelNorms and
 * returns the rows that are really stored, along with refused ones for broken sections.
 */
#include "keeper/vekton/levelnorms.h"

#include "baselib/core/exception.h"
#include "dblib/functions/queryvalues.h"
#include "keeper/vekton/vektonreadings.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::optional<std::int32_t> ReadVektonLevel(const std::wstring& numberText)
{
    const std::optional<double> value = ReadVektonDecimal(numberText);
    if (!value)
        return std::nullopt;
    const double rounded = std::round(*value);
    // The range is checked on the rounded double, before the cast, because casting a value that
    // does not fit is undefined. A level of 5.5 becomes 6 and so counts as a norm, 5.4 becomes 5
    // and does not.
    if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

VLevelPairing PairLevelNorms(std::vector<VLevelPoint> points)
{
    VLevelPairing pairing;
    if (points.size() < 4)
        return pairing;
    // The stable sort leaves points of the same kilometre and metre in the order they came in,
    // which decides which of them opens a section and which closes it.
    std::stable_sort(points.begin(), points.end(), [](const VLevelPoint& a, const VLevelPoint& b) {
        return a.km != b.km ? a.km < b.km : a.m < b.m;
    });
    std::optional<VLevelPoint> open;
    for (const VLevelPoint& point : points)
    {
        if (!open)
        {
            if (point.level == 6 || point.level == -6)
                open = point;
            continue;
        }
        // Either way the point is used up. Levels 6, 6, -6, 0 give one section of norm 6 and a
        // missing end at the 0; levels 6, -6, -6, 6 give no section and two missing ends, at the
        // first -6 and at the last 6.
        if (point.level == open->level)
            pairing.sections.push_back({open->level, open->km, open->m, point.km, point.m});
        else
            pairing.missingEnds.push_back(point);
        open.reset();
    }
    return pairing;
}

VLevelNormIds ReadLevelNormIds(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction)
{
    const auto idOf = [&](std::int32_t norma) {
        const std::optional<std::int32_t> id = ReadVektonInt32(SelectSingleValue(
            database, transaction, "select id from enu_norma_level where norma = ?", {VIBField::FromLong(norma)}));
        if (!id)
            throw VSimpleException(L"В таблице ENU_NORMA_LEVEL нет нормы уровня " + std::to_wstring(norma), L"",
                                   V_SOURCE);
        return *id;
    };
    return {idOf(6), idOf(-6)};
}

namespace
{

const std::wstring MISSING_END = L"Нет конечной точки нормы уровня";

// The rows to write of one way: its sections, and a missing end where a point broke one, in the
// order of the points that closed or broke them.
VVektonWayWriter LevelNormWriter(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction)
{
    // Read once, when the writer is made, so a missing norm stops the step before any way is
    // written. The writer keeps only a copy of the ids and holds on to neither database nor
    // transaction.
    const VLevelNormIds ids = ReadLevelNormIds(database, transaction);
    return [ids](const std::wstring& direction, const std::wstring& way, std::vector<VVektonRowResult> gathered) {
        std::vector<VLevelPoint> points;
        points.reserve(gathered.size());
        for (const VVektonRowResult& row : gathered)
            points.push_back({*row.km, *row.m, static_cast<std::int32_t>(row.values.at(0).GetInt64())});
        gathered.clear();
        const VLevelPairing pairing = PairLevelNorms(std::move(points));
        std::vector<VVektonRowResult> rows;
        for (const VLevelNormSection& section : pairing.sections)
        {
            VVektonRowResult row;
            row.values = {VIBField::FromLong(ids.Of(section.norma)), VIBField::FromLong(section.startKm),
                          VIBField::FromLong(section.startM), VIBField::FromLong(section.endKm),
                          VIBField::FromLong(section.endM)};
            // The row takes its place from the end of the section, the point that closed it, and
            // the sort below orders by that place. A section and a missing end at the same place
            // keep this order, the section first.
            row.km = section.endKm;
            row.m = section.endM;
            rows.push_back(std::move(row));
        }
        for (const VLevelPoint& point : pairing.missingEnds)
        {
            VVektonRowResult row;
            row.refused = true;
            row.km = point.km;
            row.m = point.m;
            VVektonFinding finding = VektonFinding('W', -16, MISSING_END, false);
            finding.logText = MISSING_END + L". Направление " + direction + L" путь " + way + L". " +
                              std::to_wstring(point.km) + L" км " + std::to_wstring(point.m) + L" м.";
            row.findings.push_back(std::move(finding));
            rows.push_back(std::move(row));
        }
        std::stable_sort(rows.begin(), rows.end(), [](const VVektonRowResult& a, const VVektonRowResult& b) {
            return *a.km != *b.km ? *a.km < *b.km : *a.m < *b.m;
        });
        return rows;
    };
}

} // namespace

const VVektonStep& LevelNormsStep()
{
    static const VVektonStep step = [] {
        VVektonStep s;
        s.entity = VVektonEntity::CRV_POINTS;
        s.name = "ImportNormaLevel";
        s.file = L"PLAN";
        s.rowElement = L"plan";
        s.entityName = "plan_nl";
        s.title = L"Нормы уровня";
        s.noun = L"норм уровня";
        s.table = "APR_NORMA_LEVEL";
        s.keepField = L"TYPE";
        s.keepValue = L"1";
        s.defaultNod = true;
        s.updateRefusal = L"Обновление норм уровня пока не поддерживается";
        // These are the columns of the rows the gathering writer returns, five values each. The
        // single value LevelPointRow yields is only its input and matches no column.
        s.columns = {"enu_norma_level_id", "start_km", "start_m", "end_km", "end_m"};
        s.lookupFailure = L"Не удалось определить период норм уровня пути %1% направления %2%";
        s.lookupFailureEnd = L". Нормы уровня этого пути не загружены.";
        s.rule = LevelPointRow;
        s.gather = LevelNormWriter;
        return s;
    }();
    return step;
}

VVektonRowResult LevelPointRow(const VVektonRowFields& fields, const std::wstring&)
{
    VVektonRowResult row;
    const auto refuse = [&](const std::wstring& label, const std::wstring& name) {
        VVektonFinding finding = VektonFinding('E', -7, label + fields.text(name), true);
        finding.logText = finding.text + L" RS: " + fields.text(L"ROWSTAMP");
        row.refused = true;
        row.values.clear();
        row.findings.push_back(std::move(finding));
        return row;
    };
    const std::optional<std::int32_t> level = ReadVektonLevel(fields.number(L"UROV"));
    if (!level)
        return refuse(L"Ошибочное значение уровня: ", L"UROV");
    row.km = ReadVektonInt32(fields.text(L"KM"));
    if (!row.km)
        return refuse(L"Ошибочный километр: ", L"KM");
    row.m = ReadVektonInt32(fields.text(L"M"));
    if (!row.m)
        return refuse(L"Ошибочный метр: ", L"M");
    row.values = {VIBField::FromLong(*level)};
    return row;
}

VVektonStepResult ImportNormaLevel(VVektonImportContext& context, VIBTransaction& journalTransaction)
{
    return RunVektonStep(context, journalTransaction, LevelNormsStep());
}
