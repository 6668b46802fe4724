/*
 * Holds the one ordered table that ties each entry of the import dialog to its progress texts, its
 * step function and the package tables it reads. RunRmnkImport walks the table by index and calls
 * the step of each checked position. Before that, it passes the total from RmnkChosenRows to the
 * disk space check, so the tables listed here decide how much room an import is taken to need.
 */
#include "keeper/rmnk/rmnkpositions.h"

#include "keeper/imports/rmnkpackagereader.h"
#include "keeper/rmnk/admstep.h"
#include "keeper/rmnk/railsteps.h"
#include "keeper/rmnk/repairstep.h"
#include "keeper/rmnk/rmnkkmstep.h"
#include "keeper/rmnk/rmnksteps.h"
#include "keeper/rmnk/rmnktablesteps.h"
#include "keeper/rmnk/speedstep.h"
#include "keeper/rmnk/stationstep.h"
#include "keeper/rmnk/structuresteps.h"
#include "keeper/rmnk/switchstep.h"
#include "keeper/rmnk/tracksteps.h"

// An index is the identity of a kind: the flags in VRmnkRunChoices::checked use the same
// numbering, and the run reloads its caches after index 1 (ways) and recomputes the kilometres'
// absolute starts after index 3 (administrative structure). Moving an entry means changing those
// constants as well.
const std::array<VRmnkPosition, RMNK_POSITION_COUNT>& RmnkPositions()
{
    // Built once, on the first call. The array would accept fewer than RMNK_POSITION_COUNT entries
    // and leave the rest with a null step, while one too many does not compile.
    static const std::array<VRmnkPosition, RMNK_POSITION_COUNT> positions = {{
        {L"Направления", L"Подготовка к загрузке направлений...", L"Импорт направлений: ", &RMNK_ImportDir, {L"up"}},
        {L"Пути", L"Подготовка к загрузке путей...", L"Импорт путей: ", &RMNK_ImportWay, {L"way"}},
        {L"Нестандартные километры", L"Подготовка к загрузке нестандартных километров...",
         L"Импорт нестандартных километров: ", &RMNK_ImportKm, {L"km"}},
        {L"Административная структура", L"Подготовка к загрузке административной структуры...",
         L"Импорт административной структуры: ", &RMNK_ImportAdm, {L"podr", L"podrgr"}},
        {L"Искусственные сооружения", L"Подготовка к загрузке искусственных сооружений...",
         L"Импорт искусственных сооржуений: ", &RMNK_ImportISSO, {L"issoext"}},
        {L"Станции", L"Подготовка к загрузке границ станций...", L"Импорт границ станций: ", &RMNK_ImportStationsSW, {L"stankm", L"str"}},
        {L"Стрелки", L"Подготовка к загрузке стрелок...", L"Импорт стрелок: ", &RMNK_ImportSwitches, {L"str"}},
        {L"Скорости", L"Подготовка к загрузке скоростей...", L"Импорт скоростей: ", &RMNK_ImportSpeeds, {L"vus"}},
        {L"Тип шпал", L"Подготовка к загрузке типов шпал...", L"Импорт типов шпал: ", &RMNK_ImportCrossstie, {L"gb"}},
        {L"Участки с левой рихтовочной нитью", L"Подготовка к загрузке участков с левой рихтовочной нитью...",
         L"Импорт участков с левой рихтовочной нитью: ", &RMNK_ImportLSide, {L"lrr"}},
        {L"Категория пути", L"Подготовка к загрузке категорий пути...", L"Импорт категорий пути: ",
         &RMNK_ImportWayCat, {L"cat"}},
        {L"Тип скреплений", L"Подготовка к загрузке типов скреплений...", L"Импорт типов скреплений: ",
         &RMNK_ImportRailsBrace, {L"scr"}},
        {L"Диаметр отверстий в рельсах", L"Подготовка к загрузке диаметров отверстий в рельсах...",
         L"Импорт диаметров отверстий в рельсах: ", &RMNK_ImportBoltslot, {L"nakl"}},
        {L"Бесстыковой путь", L"Подготовка к загрузке бесстыкового пути...", L"Импорт бесстыкового пути: ",
         &RMNK_ImportLongRails, {L"nakl"}},
        {L"Тип рельсов", L"Подготовка к загрузке типов рельсов...", L"Импорт типов рельсов: ",
         &RMNK_ImportRailsSections, {L"rlt"}},
        {L"Ремонты", L"Подготовка к загрузке ремонтов...", L"Импорт ремонтов: ", &RMNK_ImportRepairs, {L"rem"}},
        {L"Точки излома кривых", L"Подготовка к загрузке точек излома кривых...", L"Импорт точек излома кривых: ",
         &RMNK_ImportCrvPoints, {L"plan"}},
    }};
    return positions;
}

// Adds up the row counts table by table; an unchecked kind or one without a step adds nothing, so
// no choice at all gives 0. If nakl has 300 rows and both the bolt-hole diameters and the
// continuous welded rail are checked, it contributes 600.
std::uint64_t RmnkChosenRows(const std::wstring& folder, const std::array<bool, RMNK_POSITION_COUNT>& checked)
{
    std::uint64_t rows = 0;
    for (std::size_t p = 0; p < RMNK_POSITION_COUNT; ++p)
        if (checked[p] && RmnkPositions()[p].step)
            for (const std::wstring& table : RmnkPositions()[p].tables)
                rows += CountRmnkPackageRows(folder, table);
    return rows;
}
