/*
 * Lists the steps of the import and supplies four of them itself, each a record of its file,
 * table, columns and messages together with the row rule it points to. These four records are
 * built once, on the first call of their function, and VektonSteps copies every step into one list
 * that VektonStepOf searches by entity. A row rule turns the fields of one row into values, or
 * refuses the row with a finding. The values carry no column names, so their order in a rule has
 * to match the columns of its step.
 */
#include "keeper/vekton/vektonsteps.h"

#include "keeper/vekton/checksectionstep.h"
#include "keeper/vekton/curvepointsstep.h"
#include "keeper/vekton/gnssstep.h"
#include "keeper/vekton/insulatedjointstep.h"
#include "keeper/vekton/lineclassstep.h"
#include "keeper/vekton/longrailsstep.h"
#include "keeper/vekton/railbracestep.h"
#include "keeper/vekton/repairstep.h"
#include "keeper/vekton/rfidstep.h"
#include "keeper/vekton/setspeedstep.h"
#include "keeper/vekton/straightsidestep.h"
#include "keeper/vekton/structurestep.h"
#include "keeper/vekton/subgradestep.h"
#include "keeper/vekton/switchstep.h"
#include "keeper/vekton/tempspeedstep.h"
#include "keeper/vekton/vektonreadings.h"
#include "keeper/vekton/waycategorystep.h"
#include "baselib/core/exception.h"

#include <algorithm>
#include <utility>

namespace
{

// Storing the rule does not call it, so BoltslotRow can come back here for its rowstamp without
// entering the initialisation of the static a second time.
const VVektonStep& BoltslotStep()
{
    static const VVektonStep step = [] {
        VVektonStep s;
        s.entity = VVektonEntity::BOLTSLOT;
        s.name = "ImportBoltslot";
        s.file = L"NAKL";
        s.rowElement = L"nakl";
        s.entityName = "nakl";
        s.title = L"Диаметр отверстий";
        s.noun = L"диаметров отверстий";
        s.table = "APR_BOLTSLOT";
        s.idField = L"NAKLID";
        s.journalPosition = true;
        // BoltslotRow takes only the kinds 0 and 1, so a row of TYPE 2 that reached it would be
        // refused.
        s.ignoreField = L"TYPE";
        s.ignoreValue = L"2";
        s.columns = {"start_km", "start_m", "end_km", "end_m", "enu_norma_diameter_id", "rowstamp"};
        s.lookupFailure = L"Не удалось определить период диаметров отверстий пути %1% направления %2%";
        s.lookupFailureEnd = L". Диаметры отверстий этого пути не загружены.";
        s.rule = BoltslotRow;
        return s;
    }();
    return step;
}

const VVektonStep& CrosstieStep()
{
    static const VVektonStep step = [] {
        VVektonStep s;
        s.entity = VVektonEntity::CROSSTIE;
        s.name = "ImportCrosstie";
        s.file = L"GB";
        s.rowElement = L"gb";
        s.entityName = "gb";
        s.title = L"Тип шпал";
        s.noun = L"типов шпал";
        s.table = "APR_CROSSTIE";
        s.idField = L"GBID";
        s.journalPosition = true;
        // Six columns for the six values of CrosstieRow: four bounds, the sleeper type and the
        // rowstamp.
        s.columns = {"start_km", "start_m", "end_km", "end_m", "enu_crosstie_type_id", "rowstamp"};
        s.lookupFailure = L"Не удалось определить период типов шпал пути %1% направления %2%";
        s.lookupFailureEnd = L". Типы шпал этого пути не загружены.";
        s.rule = CrosstieRow;
        return s;
    }();
    return step;
}

const VVektonStep& ChamferedJointsStep()
{
    static const VVektonStep step = [] {
        VVektonStep s;
        s.entity = VVektonEntity::CHAMFERED_JOINTS;
        s.name = "ImportChamferedJoints";
        s.file = L"UPSEXT";
        s.rowElement = L"upsext";
        s.entityName = "upsext";
        s.title = L"Уравнительные приборы";
        s.noun = L"уравнительных приборов";
        s.table = "APR_CHAM_JOINT";
        s.idField = L"UPSEXTID";
        s.journalPosition = true;
        // There is no kind column: ChamferedJointRow adds only the rowstamp to the four bounds,
        // which makes five values.
        s.columns = {"start_km", "start_m", "end_km", "end_m", "rowstamp"};
        s.lookupFailure = L"Не удалось определить период уравнительных приборов пути %1% направления %2%";
        s.lookupFailureEnd = L". Уравнительные приборы этого пути не загружены.";
        s.rule = ChamferedJointRow;
        return s;
    }();
    return step;
}

const VVektonStep& WayCodeStep()
{
    static const VVektonStep step = [] {
        VVektonStep s;
        s.entity = VVektonEntity::VEKTON_CODE;
        s.name = "ImportVektonCode";
        s.file = L"WAY";
        s.rowElement = L"way";
        s.entityName = "vekton_code";
        s.title = L"Коды путей ВЕКТОН";
        s.noun = L"кодов пути ВЕКТОН";
        s.table = "ADM_VEKTON_CODE";
        s.lookup = VVektonLookup::WAY;
        s.roadColumn = true;
        // The road's curves hang on its way codes.
        s.inPlace = true;
        s.wayField = L"NOM";
        s.idField = L"WAYID";
        // WayCodeRow reads neither a stretch nor a rowstamp, so one column is enough, and
        // journalPosition is not set because the rule fills in no kilometre or metre.
        s.columns = {"vekton_id"};
        s.lookupFailure = L"Не удалось определить ID пути %1% направления %2%";
        s.lookupFailureCode = -17;
        s.lookupFailureLog = L"Не удалось определить ID пути. Идентификатор пути ВЕКТОН не загружен. Направление-путь: ";
        s.titledNotLoaded = true;
        s.blankBeforeRs = true;
        s.rule = WayCodeRow;
        return s;
    }();
    return step;
}

} // namespace

VVektonRowResult VektonStretchRow(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    struct VBound
    {
        const wchar_t* field;
        const wchar_t* prefix;
    };
    // The order matters twice: the first two entries become the row's position, and all four line
    // up with the leading start_km, start_m, end_km and end_m in the columns of the stretch steps.
    static const VBound BOUNDS[] = {
        {L"BEGIN_KM", L"Ошибочный начальный километр: "},
        {L"BEGIN_M", L"Ошибочный начальный метр: "},
        {L"END_KM", L"Ошибочный конечный километр: "},
        {L"END_M", L"Ошибочный конечный метр: "},
    };
    VVektonRowResult row;
    for (const VBound& bound : BOUNDS)
    {
        const std::wstring_view text = fields.view(bound.field);
        const std::optional<std::int32_t> value = ReadVektonInt32(text);
        if (!value)
            return VektonRefused(std::move(row), bound.prefix, std::wstring(text), wayKey);
        // The number of values stored so far tells which bound this is, so the test has to come
        // before the push. For 12, 300, 13 and 50, km becomes 12 and m becomes 300, while 13 and
        // 50 go into the values alone.
        if (row.values.empty())
            row.km = *value;
        else if (row.values.size() == 1)
            row.m = *value;
        row.values.push_back(VIBField::FromLong(*value));
    }
    return row;
}

VVektonRowResult WayCodeRow(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    VVektonRowResult row;
    const std::wstring assetNum = fields.text(L"ASSETNUM");
    // An empty identifier has a code of its own, -20, and returns before the length is looked at.
    if (assetNum.empty())
    {
        row.refused = true;
        row.findings.push_back(
            VektonFinding('E', -20, L"Пустой идентификатор пути ВЕКТОН. Направление-путь: " + wayKey, true));
        return row;
    }
    // The column keeps 40 characters.
    if (const std::optional<VIBField> value = VektonTextValue(L"ASSETNUM", assetNum, 40, row))
        row.values.push_back(*value);
    // When VektonTextValue gives none, the row goes back without a value.
    return row;
}

VVektonRowResult ChamferedJointRow(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    VVektonRowResult row = VektonStretchRow(fields, wayKey);
    // A refused row goes back as it is, and its rowstamp is not read.
    if (!row.refused)
        row.values.push_back(VektonRowstamp(ChamferedJointsStep(), fields, row.findings));
    return row;
}

VVektonRowResult BoltslotRow(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    VVektonRowResult row = VektonStretchRow(fields, wayKey);
    if (row.refused)
        return row;
    const std::wstring typeText = fields.text(L"TYPE");
    const std::optional<std::int32_t> type = ReadVektonInt32(typeText);
    // The test for a missing number comes first, since reading *type from an empty optional is
    // undefined. A 2, a -1 and a text that is no number all end here, and the text as read goes
    // into the refusal.
    if (!type || (*type != 0 && *type != 1))
        return VektonRefused(std::move(row), L"Ошибочный тип диаметров отверстий пути: ", typeText, wayKey);
    // The kinds of the norm table: 2 the diameter of kind 0, 1 that of kind 1.
    row.values.push_back(VIBField::FromLong(*type == 0 ? 2 : 1));
    // Only the findings are passed, so VektonRowstamp can add a finding but cannot set refused.
    // The value is pushed last because rowstamp is the last column.
    row.values.push_back(VektonRowstamp(BoltslotStep(), fields, row.findings));
    return row;
}

// The flag is compared as text and not read as a number, so a text of "01" or an empty one stores
// 2, and a bad TYPE never refuses the row as it does in BoltslotRow.
VVektonRowResult CrosstieRow(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    VVektonRowResult row = VektonStretchRow(fields, wayKey);
    if (row.refused)
        return row;
    // ENU_CROSSTIE_TYPE: 1 "ЖБ (до 96)" for the flag exactly "1", 2 "ЖБ" for every other text.
    row.values.push_back(VIBField::FromLong(fields.text(L"TYPE") == L"1" ? 1 : 2));
    row.values.push_back(VektonRowstamp(CrosstieStep(), fields, row.findings));
    return row;
}

// The list holds copies, so a step found here has another address than the one its own function
// returns; compare steps by entity, not by pointer. A new step can be found by VektonStepOf only
// once it is entered here.
const std::vector<VVektonStep>& VektonSteps()
{
    // In the order of the dialog's list.
    static const std::vector<VVektonStep> steps = {
        StructureStep(),
        SwitchStep(),
        ChamferedJointsStep(),
        SetSpeedStep(),
        CrosstieStep(),
        CheckSectionStep(),
        TempSpeedStep(),
        StraightSideStep(),
        SubgradeStep(),
        InsulatedJointStep(),
        WayCategoryStep(),
        RailsBraceStep(),
        BoltslotStep(),
        LongRailsStep(),
        RailsSectionsStep(),
        RepairStep(),
        RfidStep(),
        GnssStep(),
        CurvePointsStep(),
        WayClassStep(),
        WayCodeStep(),
        LineClassStep(),
    };
    return steps;
}

const VVektonStep& VektonStepOf(VVektonEntity entity)
{
    const std::vector<VVektonStep>& steps = VektonSteps();
    // The first match wins, so two steps with the same entity would leave the second out of reach
    // here. The reference returned points into the static list and stays valid after the call.
    const auto found =
        std::find_if(steps.begin(), steps.end(), [entity](const VVektonStep& step) { return step.entity == entity; });
    if (found == steps.end())
        throw VSimpleException(L"Шаг импорта ВЕКТОН не найден", L"", V_SOURCE);
    return *found;
}
