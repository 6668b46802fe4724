/*
 * Turns the rows of REM.00.xml into REPAIR_PROJECT values for the shared step frame.
 * RmnkRepairStep describes the step and hands the frame two functions: MapRepair as the row rule
 * and ClearRepairsOfWay as the source of the row guard. MapRepair pushes its values in the order
 * of the step's fields, so the enum places, the field list and the pushes must change together.
 * The guard reads the way id back from the first of those values.
 */
#include "keeper/rmnk/repairstep.h"

#include "keeper/rmnk/rmnksteps.h"
#include "keeper/rmnk/stephelpers.h"
#include "dblib/connection/database.h"

#include <ibase.h>

#include <array>
#include <memory>

namespace
{

// ENU_REPAIR_TYPE ids of the package codes 0 to 11.
constexpr std::array<std::int32_t, 12> REPAIR_TYPES = {0, 1, 2, 7, 6, 8, 10, 11, 16, 0, 26, 3};

// The places of the fields among the step's fields.
enum VRepairField : std::size_t
{
    WAY_ID,
    TYPE,
    START_DATE,
    END_DATE,
    CATEGORY_BEFORE,
    CATEGORY_AFTER,
    SPEED_BEFORE,
    // Place 7, where the four section fields start; they fill places 7 to 10, followed by rowstamp
    // and bpd_id at 11 and 12.
    BEGIN_KM
};

// Returns at the first failed check, leaving the values pushed so far in the result; a row that
// passes holds 13 values and is marked INSERTED.
VRmnkRowResult MapRepair(const VRmnkStep& step, const VRmnkRowSettings& settings, const VRmnkFields& fields)
{
    VRmnkRowResult result;
    if (!StartRmnkRow(step, settings, fields, result))
        return result;
    const std::wstring wayKey = result.direction + L" - " + result.way;
    // Without a way map the iterator is a mere placeholder; the next test checks the map first, so
    // the placeholder is never compared or read.
    const auto way = settings.wayIds ? settings.wayIds->find(wayKey) : VWayIdCache::const_iterator();
    if (!settings.wayIds || way == settings.wayIds->end())
    {
        const std::wstring text = L"Не удалось определить ID пути " + result.way + L" направления " + result.direction;
        result = RmnkJournalled(result, 'E', -17, text, true, true);
        result.logText = text + L"Ремонты этого пути не загружены.";
        return result;
    }
    result.values.push_back(VIBField::FromInt64(way->second));

    // Holds the result by reference, so a refusal carries the direction and way already set there;
    // the text joins the field's prefix, the offending value and the way key.
    const auto refused = [&](int code, const std::wstring& prefix, const std::wstring& text) {
        return RmnkJournalled(result, 'E', code, prefix + text + L" Направление-путь: " + wayKey, true, true);
    };
    const std::wstring typeText = fields(step.fields.at(TYPE).name);
    const std::optional<std::int32_t> type = ParseRmnkNumber(typeText);
    if (!type)
        return refused(-7, step.fields.at(TYPE).prefix, typeText);
    // The sign is tested before the cast, since a negative code would become a huge index. Code 3
    // gives type 7; code 12 is refused with -18, while text that is no number got -7 above.
    if (*type < 0 || static_cast<std::size_t>(*type) >= REPAIR_TYPES.size())
        return refused(-18, step.fields.at(TYPE).prefix, typeText);
    result.values.push_back(VIBField::FromLong(REPAIR_TYPES[static_cast<std::size_t>(*type)]));

    const std::wstring dateText = fields(step.fields.at(START_DATE).name);
    ISC_DATE date = 0;
    if (!TextToSqlDate(dateText, date))
        return refused(-19, step.fields.at(START_DATE).prefix, dateText);
    // A repair has one date in the package, so the same value fills start_date and end_date.
    result.values.emplace_back(SQL_TYPE_DATE, &date);
    result.values.emplace_back(SQL_TYPE_DATE, &date);
    // Not in the package: no category before or after, no speed before.
    result.values.push_back(VIBField::FromLong(0));
    result.values.push_back(VIBField::FromLong(0));
    result.values.push_back(VIBField::FromLong(-1));

    // Each section number must parse; the first that does not refuses the whole row with its own
    // field's prefix.
    for (std::size_t place = BEGIN_KM; place < BEGIN_KM + 4; ++place)
    {
        const VRmnkField& field = step.fields.at(place);
        const std::wstring text = fields(field.name);
        const std::optional<std::int32_t> number = ParseRmnkNumber(text);
        if (!number)
            return refused(-7, field.prefix, text);
        result.values.push_back(VIBField::FromLong(*number));
    }
    // The import's stamps: 0, not NULL.
    result.values.push_back(VIBField::FromInt64(0));
    result.values.push_back(VIBField::FromLong(0));
    result.action = VRmnkRowResult::VAction::INSERTED;
    return result;
}

// Clears a way's stored repairs before its first row is inserted, when the import clears data;
// the refused rows before it leave them.
VRmnkRowGuard ClearRepairsOfWay(VRmnkImportContext& context)
{
    if (!context.clearData)
        return {};
    // Shared by the copies of the guard's function, so that they work on one clearing state.
    const auto clearing =
        std::make_shared<VRmnkWayClearing>(context, "delete from repair_project where adm_way_id = ?");
    VRmnkRowGuard guard;
    // Takes the context by reference, so the context must outlive the guard. The empty return
    // means there is no journal entry to make.
    guard.check = [&context, clearing](const VRmnkRowResult& row) -> std::optional<VRmnkJournalEntry> {
        clearing->BeforeInsert(context.transaction, row.values.at(WAY_ID).GetInt64());
        return std::nullopt;
    };
    return guard;
}

} // namespace

VRmnkStep RmnkRepairStep()
{
    VRmnkStep step;
    step.name = "RMNK_ImportRepairs";
    step.file = L"REM.00.xml";
    step.table = L"rem";
    step.target = "REPAIR_PROJECT";
    step.wayField = "put_nom";
    // In the order of VRepairField and the values.
    step.fields = {
        {"put_nom", "adm_way_id", VRmnkFieldKind::NUMBER, L""},
        {"type", "enu_repair_type_id", VRmnkFieldKind::NUMBER, L"Ошибочный тип ремонта: "},
        {"daterem", "start_date", VRmnkFieldKind::TEXT, L"Ошибочная дата ремонта: "},
        {"daterem", "end_date", VRmnkFieldKind::TEXT, L"Ошибочная дата ремонта: "},
        {"", "category_br", VRmnkFieldKind::NUMBER, L""},
        {"", "category_ar", VRmnkFieldKind::NUMBER, L""},
        {"", "speed_br", VRmnkFieldKind::NUMBER, L""},
    };
    // Appended after the seven fields above, which puts the first section field at BEGIN_KM.
    const std::vector<VRmnkField> section = RmnkSectionFields({});
    step.fields.insert(step.fields.end(), section.begin(), section.end());
    step.fields.push_back({"", "rowstamp", VRmnkFieldKind::NUMBER, L""});
    step.fields.push_back({"", "bpd_id", VRmnkFieldKind::NUMBER, L""});
    step.kmColumn = "start_km";
    step.mColumn = "start_m";
    step.rule = &MapRepair;
    step.prepare = &ClearRepairsOfWay;
    step.summary = L"ремонтов: %1% из %2%";
    return step;
}

// The name looked up must stay equal to the one set in RmnkRepairStep.
VRmnkStepResult RMNK_ImportRepairs(VRmnkImportContext& context, VRmnkStepCounters& counters)
{
    return RunRmnkStep(context, counters, FindRmnkStep("RMNK_ImportRepairs"));
}
