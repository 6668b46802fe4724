#include "keeper/editors/speedhandlers.h"

#include "keeper/editors/speedtemplates.h"

#include <utility>
#include <vector>

namespace
{

const wchar_t DIRECTIONS[] = L"Направления";
const wchar_t MAIN_WAYS[] = L"Главные пути";
const wchar_t SPEEDS[] = L"Скорости по приказу";
const wchar_t TEMPORARY[] = L"Временные ограничения";
const wchar_t TRAIN_SPEEDS[] = L"Скорости по приказу (скоростные поезда)";
const wchar_t VARIANTS[] = L"Планируемые скорости";
const wchar_t REPAIRS[] = L"Ремонты";

// The columns of a repair project row.
constexpr int PROJECT_START_DATE = 1;
constexpr int PROJECT_START_KM = 8;
constexpr int PROJECT_END_KM = 10;

// The grids of "Ремонты" after the projects, in the order of the notebook's tabs; the train
// types' speeds (3) follow the train types instead.
constexpr int REPAIR_TRAINS = 2;
constexpr int REPAIR_TRAIN_SPEEDS = 3;
const int REPAIR_DETAILS[] = {1, REPAIR_TRAINS, 4, 5, 6, 7, 8};

const VKeeperKey SELECTED_ID = {VKeeperKeyRow::SELECTED, {}, KEEPER_ID_COLUMN};
const VKeeperKey MAIN_WAY_ID = {VKeeperKeyRow::CURRENT, {MAIN_WAYS, 0}, KEEPER_ID_COLUMN};

// The keys of a period page: its id, its start date and the way's id.
VKeeperSelectionHandler PeriodHandler(const wchar_t* page, VKeeperEmptyDateRule emptyDate,
                                      std::vector<VKeeperColumnWidth> widths)
{
    return {{page, 0},
            true,
            {{DIRECTIONS, 0}, {MAIN_WAYS, 0}, {page, 0}},
            {SELECTED_ID, {VKeeperKeyRow::SELECTED, {}, 0}, MAIN_WAY_ID},
            std::move(emptyDate),
            {{{page, 1}, std::move(widths)}}};
}

// A variant's name is key 1.
VKeeperVerdict LeaveUnnamedVariant(const VKeeperSelection& selection)
{
    return selection.keys.at(1).empty() ? VKeeperVerdict::LEAVE : VKeeperVerdict::LOAD;
}

// A project's start and end kilometres are the last two keys.
VKeeperVerdict LeaveProjectWithoutKilometres(const VKeeperSelection& selection)
{
    const std::vector<std::wstring>& keys = selection.keys;
    return keys.at(keys.size() - 2).empty() || keys.back().empty() ? VKeeperVerdict::LEAVE : VKeeperVerdict::LOAD;
}

std::vector<VKeeperChild> RepairDetails()
{
    std::vector<VKeeperChild> children;
    for (int index : REPAIR_DETAILS)
        children.push_back({{REPAIRS, index}, {}});
    return children;
}

} // namespace

const std::vector<VKeeperSelectionHandler>& SpeedSelectionHandlers()
{
    static const std::vector<VKeeperSelectionHandler> handlers = {
        PeriodHandler(SPEEDS, {}, {}),
        PeriodHandler(TEMPORARY, {}, {}),
        PeriodHandler(TRAIN_SPEEDS, {VKeeperEmptyDate::USE_1970, 1, 0, 2, L"APR_SPEED_TR_PERIOD", {L"enu_type_train_id"}},
                      {{0, 30}, {1, 30}}),
        // The variant grid itself needs no current row: the event's row is the variant.
        {{VARIANTS, 0},
         true,
         {{DIRECTIONS, 0}, {MAIN_WAYS, 0}},
         {SELECTED_ID, {VKeeperKeyRow::SELECTED, {}, 0}},
         {},
         {{{VARIANTS, 1}, {}}},
         LeaveUnnamedVariant},
        {{REPAIRS, 0},
         true,
         {{DIRECTIONS, 0}, {MAIN_WAYS, 0}, {REPAIRS, 0}},
         {SELECTED_ID, {VKeeperKeyRow::SELECTED, {}, PROJECT_START_DATE}, MAIN_WAY_ID,
          {VKeeperKeyRow::SELECTED, {}, PROJECT_START_KM}, {VKeeperKeyRow::SELECTED, {}, PROJECT_END_KM}},
         {VKeeperEmptyDate::USE_1970, 1, 0, 2, L"REPAIR_PROJECT", {L"start_km", L"end_km"}},
         RepairDetails(),
         LeaveProjectWithoutKilometres},
        // The train row's id names the project too; its kilometres are read from the project row.
        {{REPAIRS, REPAIR_TRAINS},
         true,
         {{DIRECTIONS, 0}, {MAIN_WAYS, 0}, {REPAIRS, 0}, {REPAIRS, REPAIR_TRAINS}},
         {SELECTED_ID, {VKeeperKeyRow::CURRENT, {REPAIRS, 0}, PROJECT_START_KM},
          {VKeeperKeyRow::CURRENT, {REPAIRS, 0}, PROJECT_END_KM}},
         {},
         {{{REPAIRS, REPAIR_TRAIN_SPEEDS}, {}}},
         LeaveProjectWithoutKilometres},
    };
    return handlers;
}

void BindSpeedHandlers(const VKeeperTableEditors& editors, const VKeeperSelectionContext& context)
{
    BindSelectionHandlers(SpeedSelectionHandlers(), SpeedGridTemplates(), editors, context);
}
