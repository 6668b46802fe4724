/*
 * Turns one kilometre row into values for TPL_NST_KM and plugs that step into the shared step
 * frame. RmnkKmStep builds the descriptor with MapKilometre as its row rule and
 * KeepTriggerFromImport as its preparation. RMNK_ImportKm fetches the descriptor back from the
 * step table by name and hands it to RunRmnkStep.
 */
#include "keeper/rmnk/rmnkkmstep.h"

#include "keeper/imports/importperiods.h"
#include "keeper/rmnk/rmnksteps.h"
#include "baselib/text/classicformat.h"

#include <ibase.h>

namespace
{

VRmnkRowResult MapKilometre(const VRmnkStep& step, const VRmnkRowSettings& settings, const VRmnkFields& fields)
{
    VRmnkRowResult result;
    if (!StartRmnkRow(step, settings, fields, result))
        return result;
    const std::wstring km = fields("km");
    std::vector<std::int32_t> numbers;
    for (const VRmnkField& field : step.fields)
    {
        // len, always NULL.
        if (field.name.empty())
            continue;
        const std::wstring text = fields(field.name);
        const std::optional<std::int32_t> number = ParseRmnkNumber(text);
        if (!number)
        {
            // With km "12" and begin_m "x" the log line ends in "километр №12"; when km itself
            // fails to parse, numbers is still empty and that part is left out.
            std::wstring line = field.prefix + text + L". Путь " + result.way + L", направление " + result.direction;
            // The kilometre is named once it is read.
            if (!numbers.empty())
                line += L", километр №" + km;
            // This assignment replaces the whole result, so logText must be set after it.
            result = RmnkJournalled(result, 'E', -7, field.prefix + text, true, true);
            result.logText = line + L". Данный километр не загружен.";
            return result;
        }
        numbers.push_back(*number);
        result.values.push_back(VIBField::FromLong(*number));
    }
    // VALID_NST_KM holds no kilometre of length 0; it is not there to be stored.
    if (numbers.at(1) == numbers.at(2))
        return RmnkJournalled(
            result, 'W', -7,
            (ClassicFormat(L"Несуществующий километр %1% не загружен: длина 0 не допускается схемой БД") % km).str(),
            true, true);
    // Fills the place of the nameless len field, so that values stays parallel to step.fields.
    result.values.push_back(VIBField::Null(SQL_LONG));
    result.action = VRmnkRowResult::VAction::INSERTED;
    return result;
}

VRmnkRowGuard KeepTriggerFromImport(VRmnkImportContext& context)
{
    SuspendNstKmTrigger(context.database, context.transaction);
    return {};
}

} // namespace

VRmnkStep RmnkKmStep()
{
    VRmnkStep step;
    // Must equal the name RMNK_ImportKm looks up, or FindRmnkStep throws.
    step.name = "RMNK_ImportKm";
    step.file = L"KM.00.xml";
    step.table = L"km";
    step.target = "TPL_NST_KM";
    step.wayField = "put_nom";
    step.period = true;
    step.fields = {
        {"km", "km", VRmnkFieldKind::NUMBER, L"Ошибочный номер километра: "},
        {"begin_m", "start_m", VRmnkFieldKind::NUMBER, L"Ошибочный начальный метр: "},
        {"end_m", "end_m", VRmnkFieldKind::NUMBER, L"Ошибочный конечный метр: "},
        {"", "len", VRmnkFieldKind::NUMBER, L""},
    };
    // A refused kilometre names its direction alone, with the kilometre and its start.
    step.journalsWay = false;
    step.kmColumn = "km";
    step.mColumn = "start_m";
    step.rule = &MapKilometre;
    step.prepare = &KeepTriggerFromImport;
    step.summary = L"нестандартных километров: %1% из %2%";
    return step;
}

VRmnkStepResult RMNK_ImportKm(VRmnkImportContext& context, VRmnkStepCounters& counters)
{
    return RunRmnkStep(context, counters, FindRmnkStep("RMNK_ImportKm"));
}
