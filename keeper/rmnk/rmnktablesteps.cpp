/*
 * Two import steps are described here and run by the shared step frame. The sleeper step is plain
 * data: fields, columns and a period, with no rule of its own. The curve point step adds
 * MapCurvePoint, which turns a package row into the column values, and CurvePointGuard, which then
 * reads the way, kilometre, metre and kind back out of those values by position to turn away
 * repeats. VCurvePointValue, the pushes in the rule and the field list of the step must therefore
 * keep one order. The two RMNK_ functions find their step by its name and hand it to RunRmnkStep.
 */
#include "keeper/rmnk/rmnktablesteps.h"

#include "keeper/imports/packagefiles.h"
#include "keeper/rmnk/rmnksteps.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"

#include <ibase.h>

#include <map>
#include <memory>
#include <set>
#include <tuple>

namespace
{

// The places of the curve point's values.
enum VCurvePointValue : std::size_t
{
    // These are indexes into both VRmnkRowResult::values and the field list of the step. The two
    // stamp columns come after UROV and have no name here, because nothing reads them back.
    WAY_ID,
    KM,
    M,
    IZN,
    RIHT,
    SHAB,
    PTYPE,
    UROV
};

// The journal entry and the log line are worded differently, so logText is set on the result that
// RmnkJournalled gives back.
VRmnkRowResult TypeRefused(VRmnkRowResult result, int code, const std::wstring& text)
{
    result = RmnkJournalled(result, 'E', code, L"Неверное значение типа точки излома: " + text, false, false);
    result.logText = L"Неверное значение типа: " + text;
    return result;
}

// A field of a point that is stored only when it is a number; no message otherwise.
VIBField OptionalNumber(const VRmnkFields& fields, const char* name)
{
    // The NULL carries the type SQL_LONG, so the column gets the same parameter type whether or
    // not there is a number.
    const std::optional<std::int32_t> number = ParseRmnkNumber(fields(name));
    return number ? VIBField::FromLong(*number) : VIBField::Null(SQL_LONG);
}

// Values are pushed strictly in column order, and a refusal returns at once with the list half
// filled. INSERTED is set only at the very end, when all ten values are there.
VRmnkRowResult MapCurvePoint(const VRmnkStep& step, const VRmnkRowSettings& settings, const VRmnkFields& fields)
{
    VRmnkRowResult result;
    // On false the result already holds the outcome and is passed on as it is. On true it holds
    // the direction and way used below.
    if (!StartRmnkRow(step, settings, fields, result))
        return result;
    const std::wstring wayKey = result.direction + L" - " + result.way;
    // Without a way map the iterator is only a placeholder: the test below checks the pointer
    // first and so never compares it.
    const auto way = settings.wayIds ? settings.wayIds->find(wayKey) : VWayIdCache::const_iterator();
    if (!settings.wayIds || way == settings.wayIds->end())
        return RmnkJournalled(result, 'E', -17,
                              L"Не удалось определить ID пути " + result.way + L" направления " + result.direction,
                              true, true);
    result.values.push_back(VIBField::FromInt64(way->second));

    const std::wstring typeText = fields("type");
    // The type is parsed before the kilometre and metre, so text that is no number is reported
    // ahead of their errors, although the value is stored after them.
    const std::optional<std::int32_t> type = ParseRmnkNumber(typeText);
    if (!type)
        return TypeRefused(result, -7, typeText);
    for (const std::size_t place : {KM, M})
    {
        // The place serves as the index of the field, which gives both the attribute to read and
        // the prefix of the message.
        const VRmnkField& field = step.fields.at(place);
        const std::wstring text = fields(field.name);
        const std::optional<std::int32_t> number = ParseRmnkNumber(text);
        if (!number)
            return RmnkJournalled(result, 'E', -7, field.prefix + text + L" Направление-путь: " + wayKey, true, true);
        result.values.push_back(VIBField::FromLong(*number));
    }
    // The type decides which columns are filled. Type 0 keeps izn, riht and shab and leaves urov
    // NULL: way, km, m, izn, riht, shab, 0, NULL, then the two stamps. Type 1 does the reverse.
    // Another number, such as 2, is refused with -18, but only after the kilometre and metre have
    // passed.
    if (*type == 0)
    {
        for (const char* name : {"izn", "riht", "shab"})
            result.values.push_back(OptionalNumber(fields, name));
        result.values.push_back(VIBField::FromLong(*type));
        result.values.push_back(VIBField::Null(SQL_DOUBLE));
    }
    else if (*type == 1)
    {
        for (int i = 0; i < 3; ++i)
            result.values.push_back(VIBField::Null(SQL_LONG));
        result.values.push_back(VIBField::FromLong(*type));
        // A decimal comma is accepted: "12,5" is read as 12.5. Text that is no number gives NULL
        // without a message.
        const std::optional<double> level =
            ReadClassicReal(WStringToUtf8(FirstCommaAsPoint(fields("urov"))), std::chars_format::general);
        // The column is single precision.
        result.values.push_back(level ? VIBField::FromDouble(static_cast<float>(*level)) : VIBField::Null(SQL_DOUBLE));
    }
    else
        return TypeRefused(result, -18, typeText);
    // The import's stamps: 0, not NULL.
    result.values.push_back(VIBField::FromInt64(0));
    result.values.push_back(VIBField::FromLong(0));
    result.action = VRmnkRowResult::VAction::INSERTED;
    return result;
}

using VPointPlace = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

// The way is left out because the sets compared are already kept per way. Type comes first, so
// points of different kinds may share a kilometre and metre.
VPointPlace PlaceOf(const VRmnkRowResult& row)
{
    return {row.values.at(PTYPE).GetInt64(), row.values.at(KM).GetInt64(), row.values.at(M).GetInt64()};
}

// The points of each way met so far, read from the database (or cleared) when the way is first
// met and extended by every point inserted.
VRmnkRowGuard CurvePointGuard(VRmnkImportContext& context)
{
    // Shared by both callbacks, which outlive this function. The context is captured by reference
    // and must outlive them.
    const auto ways = std::make_shared<std::map<std::int64_t, std::set<VPointPlace>>>();
    VRmnkRowGuard guard;
    guard.check = [&context, ways](const VRmnkRowResult& row) -> std::optional<VRmnkJournalEntry> {
        const std::vector<VIBField> way = {VIBField::FromInt64(row.values.at(WAY_ID).GetInt64())};
        // The way's entry is created here, so the delete or the query runs once per way. After a
        // delete the set starts empty, yet repeats within the package are still caught: of two
        // points of type 0 at 12 km 300 m, the second finds the place recorded by the first.
        const auto [points, first] = ways->try_emplace(way.front().GetInt64());
        if (first && context.clearData)
            context.database->ExecuteImmediateWithParams(context.transaction,
                                                         "delete from apr_crv_points where adm_way_id = ?", way);
        else if (first)
        {
            VIBDataHandlerParameter stored;
            context.database->ExecuteQueryWithParams(
                context.transaction, "select p.ptype, p.km, p.m from apr_crv_points p where p.adm_way_id = ?", way,
                stored);
            for (std::size_t r = 0; r < stored.GetRowCount(); ++r)
                points->second.emplace(stored.GetValue(r, 0).GetInt64(), stored.GetValue(r, 1).GetInt64(),
                                       stored.GetValue(r, 2).GetInt64());
        }
        if (points->second.count(PlaceOf(row)) == 0)
            return std::nullopt;
        return VRmnkJournalEntry{'W', -7,
                                 (ClassicFormat(L"Точка излома уже загружена: %1%:%2% Направление-путь: %3% - %4%") %
                                  row.values.at(KM).GetInt64() % row.values.at(M).GetInt64() % row.direction % row.way)
                                     .str(),
                                 row.direction, row.way};
    };
    // The place is recorded here and not in the check, so a point that was never stored does not
    // block a later one at the same place. The check has to come first for a way: an entry made
    // here would make it look already read or cleared.
    guard.stored = [ways](const VRmnkRowResult& row) {
        (*ways)[row.values.at(WAY_ID).GetInt64()].insert(PlaceOf(row));
    };
    return guard;
}

} // namespace

VRmnkStep RmnkCrosstieStep()
{
    VRmnkStep step;
    // The spelling with three "s" is the lookup key and must match the name passed to FindRmnkStep
    // below.
    step.name = "RMNK_ImportCrossstie";
    step.file = L"GB.00.xml";
    step.table = L"gb";
    step.target = "APR_CROSSTIE";
    step.wayField = "put_nom";
    step.period = true;
    step.fields = RmnkSectionFields({{"type", "enu_crosstie_type_id", VRmnkFieldKind::SLEEPER_TYPE, L""}});
    step.kmColumn = "start_km";
    step.mColumn = "start_m";
    step.summary = L"типов шпал: %1% из %2%";
    return step;
}

VRmnkStep RmnkCurvePointStep()
{
    // No period is set: the points hang on the way ID itself. The last two fields have no source
    // attribute, since the rule supplies their zeros.
    VRmnkStep step;
    step.name = "RMNK_ImportCrvPoints";
    step.file = L"PLAN.00.xml";
    step.table = L"plan";
    step.target = "APR_CRV_POINTS";
    step.wayField = "put_nom";
    // In the order of VCurvePointValue.
    step.fields = {
        {"put_nom", "adm_way_id", VRmnkFieldKind::NUMBER, L""},
        {"km", "km", VRmnkFieldKind::NUMBER, L"Ошибочный километр: "},
        {"m", "m", VRmnkFieldKind::NUMBER, L"Ошибочный метр: "},
        {"izn", "izn", VRmnkFieldKind::NUMBER, L""},
        {"riht", "riht", VRmnkFieldKind::NUMBER, L""},
        {"shab", "shab", VRmnkFieldKind::NUMBER, L""},
        {"type", "ptype", VRmnkFieldKind::NUMBER, L""},
        {"urov", "urov", VRmnkFieldKind::NUMBER, L""},
        {"", "rowstamp", VRmnkFieldKind::NUMBER, L""},
        {"", "bpd_id", VRmnkFieldKind::NUMBER, L""},
    };
    step.kmColumn = "km";
    step.mColumn = "m";
    step.rule = &MapCurvePoint;
    step.prepare = &CurvePointGuard;
    step.summary = L"точек излома кривых: %1% из %2%";
    return step;
}

VRmnkStepResult RMNK_ImportCrossstie(VRmnkImportContext& context, VRmnkStepCounters& counters)
{
    return RunRmnkStep(context, counters, FindRmnkStep("RMNK_ImportCrossstie"));
}

VRmnkStepResult RMNK_ImportCrvPoints(VRmnkImportContext& context, VRmnkStepCounters& counters)
{
    return RunRmnkStep(context, counters, FindRmnkStep("RMNK_ImportCrvPoints"));
}
