#include "keeper/vekton/repairstep.h"

#include "keeper/rmnk/stephelpers.h"
#include "keeper/vekton/vektonreadings.h"
#include "keeper/vekton/vektonsteps.h"

#include <ibase.h>

#include <array>
#include <iterator>

namespace
{

// ENU_REPAIR_TYPE of the ВЕКТОН kinds 0 to 13.
constexpr std::array<std::int32_t, 14> REPAIR_TYPES = {0, 1, 2, 7, 6, 8, 10, 11, 16, 0, 26, 3, 30, 27};

// The row refused with the code: the prefix, the field's text and the way.
VVektonRowResult Refused(int code, const std::wstring& prefix, const std::wstring& value, const std::wstring& wayKey)
{
    VVektonRowResult row = VektonRefused({}, prefix, value, wayKey);
    row.findings.back().code = code;
    return row;
}

} // namespace

const VVektonStep& RepairStep()
{
    static const VVektonStep step = [] {
        VVektonStep s;
        s.entity = VVektonEntity::REPAIRS;
        s.name = "ImportRepairs";
        s.file = L"REM";
        s.rowElement = L"rem";
        s.entityName = "rem";
        s.title = L"Ремонты";
        s.noun = L"ремонтов";
        s.table = "REPAIR_PROJECT";
        s.lookup = VVektonLookup::WAY;
        // The speeds, trains and estimates of a repair go with it when it is deleted.
        s.inPlace = true;
        // Estimates are the user's work on the repair; a repair without a ВЕКТОН id was entered
        // here or by the passport import.
        s.replacedRows = "bpd_id is not null and not exists "
                         "(select 1 from repair_estim e where e.repair_project_id = repair_project.id)";
        s.idField = L"REMID";
        s.journalPosition = true;
        s.columns = {"enu_repair_type_id", "start_date", "end_date", "category_br", "category_ar", "speed_br",
                     "start_km",           "start_m",    "end_km",   "end_m",       "rowstamp"};
        s.lookupFailure = L"Не удалось определить ID пути %1% направления %2%";
        s.lookupFailureCode = -17;
        s.lookupFailureEnd = L". Ремонты этого пути не загружены.";
        s.rule = RepairRow;
        return s;
    }();
    return step;
}

std::optional<std::int32_t> RepairTypeOf(std::int32_t kind)
{
    if (kind < 0 || static_cast<std::size_t>(kind) >= REPAIR_TYPES.size())
        return std::nullopt;
    return REPAIR_TYPES[static_cast<std::size_t>(kind)];
}

VVektonRowResult RepairRow(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    const std::wstring typeText = fields.text(L"TYPE");
    const std::optional<std::int32_t> kind = ReadVektonInt32(typeText);
    if (!kind)
        return Refused(-7, L"Ошибочный тип ремонта: ", typeText, wayKey);
    const std::optional<std::int32_t> type = RepairTypeOf(*kind);
    if (!type)
        return Refused(-18, L"Ошибочный тип ремонта: ", typeText, wayKey);

    const std::wstring dateText = fields.text(L"DATEREM");
    ISC_DATE date = 0;
    if (!TextToSqlDate(dateText, date))
        return Refused(-19, L"Ошибочная дата ремонта: ", dateText, wayKey);

    VVektonRowResult stretch = VektonStretchRow(fields, wayKey);
    if (stretch.refused)
        return stretch;
    VVektonRowResult row;
    row.km = stretch.km;
    row.m = stretch.m;
    row.values.push_back(VIBField::FromLong(*type));
    row.values.emplace_back(SQL_TYPE_DATE, &date);
    row.values.emplace_back(SQL_TYPE_DATE, &date);
    // Not in the package: no category before or after, no speed before.
    row.values.push_back(VIBField::FromLong(0));
    row.values.push_back(VIBField::FromLong(0));
    row.values.push_back(VIBField::FromLong(-1));
    row.values.insert(row.values.end(), std::make_move_iterator(stretch.values.begin()),
                      std::make_move_iterator(stretch.values.end()));
    row.values.push_back(VektonRowstamp(RepairStep(), fields, row.findings));
    return row;
}
