/*
 * Describes the import of engineering structures as data and leaves the work to the common step
 * runner. One step reads the package file, and the row's "type" value picks one of three kinds,
 * each a step description with its own target table, constants and message ending. The entry point
 * finds the description by name and runs it.
 */
#include "keeper/rmnk/structuresteps.h"

#include "keeper/rmnk/rmnksteps.h"

#include <ibase.h>

namespace
{

// A section of one kind of structure, refused with the end of its message.
VRmnkStep StructureKind(const std::string& target, std::vector<std::pair<std::string, VIBField>> constants,
                        const std::wstring& failedEnd)
{
    VRmnkStep kind;
    kind.name = "RMNK_ImportISSO";
    kind.target = target;
    kind.period = true;
    // The empty list adds no field of the kind's own to the common section fields; what tells the
    // kinds apart is in the constants.
    kind.fields = RmnkSectionFields({});
    kind.constants = std::move(constants);
    kind.failedEnd = failedEnd;
    kind.kmColumn = "start_km";
    kind.mColumn = "start_m";
    return kind;
}

} // namespace

std::vector<VRmnkStep> RmnkStructureSteps()
{
    VRmnkStep structures;
    structures.name = "RMNK_ImportISSO";
    structures.file = L"ISSOEXT.00.xml";
    structures.table = L"issoext";
    structures.entity = L"isso";
    structures.wayField = "put_nom";
    // The kind is compared as the package writes it: " 1" or "01" is no structure of ours.
    structures.kindField = "type";
    // The order matters: the tunnel kind is addressed below by its index 1, so a kind inserted
    // before it would take over the tunnel's journal setting.
    structures.kinds = {
        {{L"0", L"1", L"2", L"4", L"6"},
         StructureKind("BLD_BRIDGE_SECTION",
                       {{"name", VIBField::Null(SQL_TEXT)},
                        {"enu_bridge_type_id", VIBField::FromLong(1)},
                        {"enu_point_object_type_id", VIBField::FromLong(100)}},
                       L". Данный мост не загружен.")},
        {{L"3"},
         StructureKind("BLD_TUNNEL_SECTION",
                       {{"name", VIBField::Null(SQL_TEXT)}, {"enu_point_object_type_id", VIBField::FromLong(100)}},
                       L".")},
        {{L"5"},
         StructureKind("APR_CROSSINGS",
                       {{"name", VIBField::FromText(L"")},
                        {"enu_side_id", VIBField::FromLong(0)},
                        {"enu_point_object_type_id", VIBField::FromLong(41)}},
                       L". Данный переезд не загружен.")},
    };
    // A tunnel's journal row keeps the field alone.
    structures.kinds[1].step.journalsFieldAlone = true;
    structures.summary = L"искусственных сооружений: %1% из %2%";
    return {structures};
}

VRmnkStepResult RMNK_ImportISSO(VRmnkImportContext& context, VRmnkStepCounters& counters)
{
    // The text must equal the name set in RmnkStructureSteps, as the step is looked up by it.
    return RunRmnkStep(context, counters, FindRmnkStep("RMNK_ImportISSO"));
}
