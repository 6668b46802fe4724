/*
 * Describes the import of the break points of curves and turns one row of PLAN into the values of
 * one table row. CurvePointRow, the rule held by the step, reads kilometre, metre and type as
 * required and refuses the row at the first bad one. The other measured values become NULL without
 * a finding when they cannot be read. Values are pushed in the order of the step's columns.
 */
#include "keeper/vekton/curvepointsstep.h"

#include "keeper/vekton/vektonreadings.h"

#include <utility>

namespace
{

// Takes the row by value and hands it back without values but with its earlier findings. A
// kilometre or metre already read stays set, so a refused row still carries its position.
VVektonRowResult Refused(VVektonRowResult row, VVektonFinding finding)
{
    row.refused = true;
    row.values.clear();
    row.findings.push_back(std::move(finding));
    return row;
}

// A bad text and an absent value both end as NULL, and no finding tells them apart.
VIBField WholeOrNull(const VVektonRowFields& fields, const std::wstring& name)
{
    const std::optional<std::int32_t> value = ReadVektonInt32(fields.text(name));
    return value ? VIBField::FromLong(*value) : VIBField::Null(SQL_LONG);
}

} // namespace

const VVektonStep& CurvePointsStep()
{
    static const VVektonStep step = [] {
        VVektonStep s;
        s.entity = VVektonEntity::CRV_POINTS;
        s.name = "ImportCrvPoints";
        s.file = L"PLAN";
        s.rowElement = L"plan";
        s.entityName = "plan";
        s.title = L"Точки излома кривых";
        s.noun = L"точек излома кривых";
        s.table = "APR_CRV_POINTS";
        // The points belong to the way itself, so the step looks up the way's ID and not a period;
        // the failure texts below speak of that ID.
        s.lookup = VVektonLookup::WAY;
        s.idField = L"PLANID";
        s.journalPosition = true;
        // CurvePointRow has to push its eight values in this order; the names differ from the
        // package's fields in places, such as ptype for TYPE.
        s.columns = {"km", "m", "izn", "riht", "shab", "ptype", "urov", "rowstamp"};
        s.lookupFailure = L"Не удалось определить ID пути %1% направления %2%";
        s.lookupFailureCode = -17;
        s.lookupFailureLog =
            L"Не удалось определить ID пути. Точки излома кривых на этом пути загружены не будут. Направление-путь: ";
        s.rule = CurvePointRow;
        return s;
    }();
    return step;
}

VVektonRowResult CurvePointRow(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    VVektonRowResult row;
    const std::wstring kmText = fields.text(L"KM");
    row.km = ReadVektonInt32(kmText);
    if (!row.km)
        return Refused(std::move(row),
                       VektonFinding('E', -7, L"Ошибочный километр: " + kmText + L" Направление-путь: " + wayKey, true));
    const std::wstring mText = fields.text(L"M");
    row.m = ReadVektonInt32(mText);
    if (!row.m)
        return Refused(std::move(row),
                       VektonFinding('E', -7, L"Ошибочный метр: " + mText + L" Направление-путь: " + wayKey, true));
    // The first five columns are set at once, before the type is checked; if the type is bad,
    // Refused clears them again.
    row.values = {VIBField::FromLong(*row.km), VIBField::FromLong(*row.m), WholeOrNull(fields, L"IZN"),
                  WholeOrNull(fields, L"RIHT"), WholeOrNull(fields, L"SHAB")};
    const std::wstring typeText = fields.text(L"TYPE");
    const std::optional<std::int32_t> type = ReadVektonInt32(typeText);
    if (!type)
    {
        VVektonFinding finding = VektonFinding('E', -7, L"Неверное значение типа: " + typeText, true);
        // Unlike a bad kilometre or metre, a bad type is marked as not for the journal, though the
        // row is refused all the same.
        finding.journalled = false;
        return Refused(std::move(row), std::move(finding));
    }
    row.values.push_back(VIBField::FromLong(*type));
    // The column is single precision.
    const std::optional<double> level = ReadVektonDecimal(fields.number(L"UROV"));
    // The cast drops the digits a float cannot hold before the value is bound as a double: 0.1
    // goes out as about 0.1000000015.
    row.values.push_back(level ? VIBField::FromDouble(static_cast<float>(*level)) : VIBField::Null(SQL_DOUBLE));
    // Read last, so a refused row never gets as far as a rowstamp finding.
    row.values.push_back(VektonRowstamp(CurvePointsStep(), fields, row.findings));
    return row;
}
