/*
 * Describes two section imports, rail fastenings and rail types, as data for the common step
 * runner. Both put rows under a way's period and translate the package's type code through a list
 * of ids; each entry point finds its description by name and runs it.
 */
#include "keeper/rmnk/tracksteps.h"

#include "keeper/rmnk/rmnksteps.h"

// The id lists are positional, starting at code 0: fastening code 3 becomes 17 and rail code 2
// becomes 4. Inserting or dropping an entry shifts the meaning of every later code.
std::vector<VRmnkStep> RmnkTrackSteps()
{
    VRmnkStep braces;
    braces.name = "RMNK_ImportRailsBrace";
    braces.file = L"SCR.00.xml";
    braces.table = L"scr";
    braces.target = "APR_RAILS_BRACE";
    braces.wayField = "put_nom";
    braces.period = true;
    // ENU_BRACE_TYPE ids of the package codes 0 to 10.
    braces.fields = RmnkSectionFields({{"type", "enu_brace_type_id", VRmnkFieldKind::CODE, L"Ошибочный тип: ", 0, true,
                                        {15, 7, 4, 17, 18, 20, 11, 10, 21, 8, 14}}});
    braces.summary = L"типов скреплений: %1% из %2%";

    VRmnkStep rails;
    rails.name = "RMNK_ImportRailsSections";
    rails.file = L"RLT.00.xml";
    rails.table = L"rlt";
    rails.target = "APR_RAILS_SECTIONS";
    rails.wayField = "put_nom";
    rails.period = true;
    // ENU_RAILS_TYPE ids of the package codes 0 to 3.
    rails.fields = RmnkSectionFields(
        {{"type", "enu_rails_type_id", VRmnkFieldKind::CODE, L"Ошибочный тип рельсов: ", 0, true, {1, 2, 4, 5}}});
    // Fixed column values, the same for each rail section whatever the package row holds.
    rails.constants = {{"rowstamp", VIBField::FromInt64(0)}, {"bpd_id", VIBField::FromLong(0)}};
    rails.kmColumn = "start_km";
    rails.mColumn = "start_m";
    rails.summary = L"типов рельсов: %1% из %2%";

    return {braces, rails};
}

VRmnkStepResult RMNK_ImportRailsBrace(VRmnkImportContext& context, VRmnkStepCounters& counters)
{
    // The name must match the one set in RmnkTrackSteps.
    return RunRmnkStep(context, counters, FindRmnkStep("RMNK_ImportRailsBrace"));
}

VRmnkStepResult RMNK_ImportRailsSections(VRmnkImportContext& context, VRmnkStepCounters& counters)
{
    return RunRmnkStep(context, counters, FindRmnkStep("RMNK_ImportRailsSections"));
}
