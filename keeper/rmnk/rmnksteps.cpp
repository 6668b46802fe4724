/*
 * Keeps the table of import step descriptors and the entry points that run four of them. MakeSteps
 * describes directions, ways, way categories and bolt-hole diameters itself and collects the other
 * descriptors from their own modules. An entry point finds its descriptor by name through
 * FindRmnkStep and gives it to RunRmnkStep, so adding a step means both a row in the table and a
 * function in RmnkPositions.
 */
#include "keeper/rmnk/rmnksteps.h"

#include "keeper/rmnk/railsteps.h"
#include "keeper/rmnk/repairstep.h"
#include "keeper/rmnk/rmnkkmstep.h"
#include "keeper/rmnk/rmnktablesteps.h"
#include "keeper/rmnk/speedstep.h"
#include "keeper/rmnk/stationstep.h"
#include "keeper/rmnk/structuresteps.h"
#include "keeper/rmnk/switchstep.h"
#include "keeper/rmnk/tracksteps.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <algorithm>

// The four section fields take indexes 0 to 3 and the step's own fields start at 4; an empty
// argument gives just the four.
std::vector<VRmnkField> RmnkSectionFields(std::vector<VRmnkField> own)
{
    std::vector<VRmnkField> fields = {
        {"begin_km", "start_km", VRmnkFieldKind::NUMBER, L"Ошибочный начальный километр: "},
        {"begin_m", "start_m", VRmnkFieldKind::NUMBER, L"Ошибочный начальный метр: "},
        {"end_km", "end_km", VRmnkFieldKind::NUMBER, L"Ошибочный конечный километр: "},
        {"end_m", "end_m", VRmnkFieldKind::NUMBER, L"Ошибочный конечный метр: "},
    };
    fields.insert(fields.end(), own.begin(), own.end());
    return fields;
}

namespace
{

std::vector<VRmnkStep> MakeSteps()
{
    VRmnkStep directions;
    directions.name = "RMNK_ImportDir";
    directions.file = L"UP.00.xml";
    directions.table = L"up";
    directions.target = "ADM_DIRECTION";
    directions.directions = VRmnkDirectionSource::OWN_ROW;
    directions.journalsWay = false;
    directions.fields = {
        {"type", "enu_dir_type_id", VRmnkFieldKind::DIRECTION_TYPE, L""},
        {"up_nom", "code", VRmnkFieldKind::TEXT, L"", 16},
        {"name", "name", VRmnkFieldKind::TEXT, L"", 255},
    };
    directions.replacedBy = {"code"};
    directions.summary = L"направлений: %1% из %2%";

    VRmnkStep ways;
    ways.name = "RMNK_ImportWay";
    ways.file = L"WAY.00.xml";
    ways.table = L"way";
    ways.target = "ADM_WAY";
    // Ways are tied to a direction through adm_direction_id, which is why RmnkPositions places
    // directions before ways.
    ways.directions = VRmnkDirectionSource::STORED_DIRECTIONS;
    ways.wayField = "nom";
    ways.journalsWay = false;
    ways.directionColumn = "adm_direction_id";
    ways.fields = {{"nom", "code", VRmnkFieldKind::TEXT, L"", 16}};
    // A way's code identifies it only together with its direction, as in the "direction - way"
    // keys of the run's wayIds, so both columns are listed.
    ways.replacedBy = {"adm_direction_id", "code"};
    ways.summary = L"путей: %1% из %2%";

    VRmnkStep categories;
    categories.name = "RMNK_ImportWayCat";
    categories.file = L"CAT.00.xml";
    categories.table = L"cat";
    categories.target = "APR_WAYCAT";
    categories.wayField = "put_nom";
    categories.period = true;
    categories.fields = RmnkSectionFields({{"cat", "enu_waycat_id", VRmnkFieldKind::NUMBER, L"Ошибочная категория пути: "}});
    categories.summary = L"категорий пути: %1% из %2%";

    VRmnkStep boltslots;
    boltslots.name = "RMNK_ImportBoltslot";
    boltslots.file = L"NAKL.00.xml";
    boltslots.table = L"nakl";
    boltslots.target = "APR_BOLTSLOT";
    boltslots.wayField = "put_nom";
    boltslots.period = true;
    boltslots.fields = RmnkSectionFields({{"type", "enu_norma_diameter_id", VRmnkFieldKind::DIAMETER_KIND,
                                       L"Ошибочный тип диаметров отверстий пути: "}});
    // Rows of continuous welded rail.
    boltslots.skipField = "type";
    // Compared as text, not as a number. The continuous welded rail position reads the same nakl
    // table.
    boltslots.skipValue = L"2";
    boltslots.summary = L"диаметров отверстий: %1% из %2%";

    // The order here does not set the order of the import, which comes from RmnkPositions; steps
    // are looked up by name.
    std::vector<VRmnkStep> steps = {directions, ways, RmnkKmStep(), RmnkCrosstieStep(), categories, boltslots,
                                    RmnkCurvePointStep()};
    // The vectors in the braced list live until the loop ends, so the reference stays valid while
    // the rows are copied.
    for (const std::vector<VRmnkStep>& more :
         {RmnkStructureSteps(), RmnkRailSteps(), RmnkSwitchSteps(), RmnkStationSteps()})
        steps.insert(steps.end(), more.begin(), more.end());
    for (const std::vector<VRmnkStep>& more :
         {RmnkTrackSteps(), std::vector<VRmnkStep>{RmnkRepairStep(), RmnkSpeedStep()}})
        steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

} // namespace

const std::vector<VRmnkStep>& RmnkSteps()
{
    // Built on the first call rather than at program start, so it does not depend on the
    // initialisation order of other modules. The first call may come from the run's worker thread;
    // the language makes this initialisation thread-safe. The table is not changed afterwards, so
    // references into it stay valid.
    static const std::vector<VRmnkStep> steps = MakeSteps();
    return steps;
}

const VRmnkStep& FindRmnkStep(const std::string& name)
{
    const std::vector<VRmnkStep>& steps = RmnkSteps();
    // Takes the first match: of two steps with the same name, the later one would never be found.
    const auto found = std::find_if(steps.begin(), steps.end(), [&](const VRmnkStep& step) { return step.name == name; });
    // During a run the exception is caught in RunStep and ends the import, which is then rolled
    // back.
    if (found == steps.end())
        throw VSimpleException(L"Неизвестный шаг импорта", Utf8ToWString(name), V_SOURCE);
    return *found;
}

VRmnkStepResult RMNK_ImportDir(VRmnkImportContext& context, VRmnkStepCounters& counters)
{
    return RunRmnkStep(context, counters, FindRmnkStep("RMNK_ImportDir"));
}

// Once its position has passed, the run reloads the way and direction caches, because a replaced
// way has a new id.
VRmnkStepResult RMNK_ImportWay(VRmnkImportContext& context, VRmnkStepCounters& counters)
{
    return RunRmnkStep(context, counters, FindRmnkStep("RMNK_ImportWay"));
}

VRmnkStepResult RMNK_ImportWayCat(VRmnkImportContext& context, VRmnkStepCounters& counters)
{
    return RunRmnkStep(context, counters, FindRmnkStep("RMNK_ImportWayCat"));
}

// Stands at index 12 in RmnkPositions, directly before RMNK_ImportLongRails.
VRmnkStepResult RMNK_ImportBoltslot(VRmnkImportContext& context, VRmnkStepCounters& counters)
{
    return RunRmnkStep(context, counters, FindRmnkStep("RMNK_ImportBoltslot"));
}
