/*
 * Turns a row's stretch and its numeric TYPE into the values of one table row, for two kinds of
 * track element that differ only in their step description, code table and error text. Each step
 * holds a pointer to its rule, and the rule goes back to the step for the rowstamp, both ending in
 * the shared KindRow. The values are positional, so their order there has to agree with the column
 * lists of both steps.
 */
#include "keeper/vekton/railbracestep.h"

#include "keeper/vekton/vektonreadings.h"
#include "keeper/vekton/vektonsteps.h"

#include <utility>

namespace
{

// The stretch of the row, its kind through the codes and the rowstamp of the step's file.
VVektonRowResult KindRow(const VVektonStep& step, const std::vector<std::int32_t>& kinds, const std::wstring& badKind,
                         const VVektonRowFields& fields, const std::wstring& wayKey)
{
    // The stretch is checked first, so a row with both a bad stretch and a bad TYPE reports only
    // the stretch.
    VVektonRowResult row = VektonStretchRow(fields, wayKey);
    if (row.refused)
        return row;
    const std::wstring typeText = fields.text(L"TYPE");
    const std::optional<std::int32_t> type = ReadVektonInt32(typeText);
    // The order of the tests matters: an unreadable TYPE must not be dereferenced, and a negative
    // one is caught before the cast to unsigned. With eleven kinds, "10" passes and "11" is
    // refused.
    if (!type || *type < 0 || static_cast<std::size_t>(*type) >= kinds.size())
    {
        row.refused = true;
        // Drops the stretch values already collected, so a refused row carries none.
        row.values.clear();
        row.findings.push_back(VektonFinding('E', -7, badKind + typeText + L" Направление-путь: " + wayKey, true));
        return row;
    }
    row.values.push_back(VIBField::FromLong(kinds[static_cast<std::size_t>(*type)]));
    row.values.push_back(VektonRowstamp(step, fields, row.findings));
    return row;
}

} // namespace

const std::vector<std::int32_t>& RailsBraceKinds()
{
    // The position is the code, so an inserted or removed entry shifts every later one: code 0
    // gives 15, code 3 gives 17.
    static const std::vector<std::int32_t> kinds = {15, 7, 4, 17, 18, 20, 11, 10, 21, 8, 14};
    return kinds;
}

const std::vector<std::int32_t>& RailsTypeKinds()
{
    static const std::vector<std::int32_t> kinds = {1, 2, 4, 5};
    return kinds;
}

const VVektonStep& RailsBraceStep()
{
    // Built once, on the first call. The rule is only stored here, not called, so its own call of
    // RailsBraceStep finds the step complete.
    static const VVektonStep step = [] {
        VVektonStep s;
        s.entity = VVektonEntity::RAILS_BRACE;
        s.name = "ImportRailsBrace";
        s.file = L"SCR";
        s.rowElement = L"scr";
        s.entityName = "scr";
        s.title = L"Тип скреплений";
        s.noun = L"типов скреплений";
        s.table = "APR_RAILS_BRACE";
        s.idField = L"SCRID";
        s.journalPosition = true;
        // Same order as KindRow fills the values: the stretch's four, the kind, the rowstamp.
        s.columns = {"start_km", "start_m", "end_km", "end_m", "enu_brace_type_id", "rowstamp"};
        s.lookupFailure = L"Не удалось определить период типов скреплений пути %1% направления %2%";
        s.lookupFailureEnd = L". Типы скреплений этого пути не загружены.";
        s.rule = RailsBraceRow;
        return s;
    }();
    return step;
}

const VVektonStep& RailsSectionsStep()
{
    static const VVektonStep step = [] {
        VVektonStep s;
        s.entity = VVektonEntity::RAILS_SECTIONS;
        s.name = "ImportRailsSections";
        s.file = L"RLT";
        s.rowElement = L"rlt";
        s.entityName = "rlt";
        s.title = L"Тип рельсов";
        s.noun = L"типов рельсов";
        s.table = "APR_RAILS_SECTIONS";
        s.idField = L"RLTID";
        s.journalPosition = true;
        s.columns = {"start_km", "start_m", "end_km", "end_m", "enu_rails_type_id", "rowstamp"};
        s.lookupFailure = L"Не удалось определить период типов рельсов пути %1% направления %2%";
        s.lookupFailureEnd = L". Типы рельсов этого пути не загружены.";
        s.rule = RailsSectionRow;
        return s;
    }();
    return step;
}

VVektonRowResult RailsBraceRow(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    return KindRow(RailsBraceStep(), RailsBraceKinds(), L"Ошибочный тип: ", fields, wayKey);
}

VVektonRowResult RailsSectionRow(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    // The same TYPE means different ids in the two tables: "3" gives 5 here, but 17 for the
    // braces.
    return KindRow(RailsSectionsStep(), RailsTypeKinds(), L"Ошибочный тип рельсов: ", fields, wayKey);
}
